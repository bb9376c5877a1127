#include "ui/win32/windows_include.h"

#include "platform/library.h"

namespace platform {

void* LoadLibraryByName(const char* bareFileName) { return LoadLibraryA(bareFileName); }

void* FindExport(void* library, const char* name) {
    if (!library) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

} // namespace platform
