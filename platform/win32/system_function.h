// A function of a Windows system library that the program needs only now and then (the
// shell's, the crash dump writer's): the library is loaded from the system folder on the
// first call instead of at start, where it would only take memory.
#pragma once

#include "ui/win32/windows_include.h"

namespace platform::win32 {

// The function, or nullptr when the library or the function is missing.
template <typename Fn>
Fn SystemFunction(const wchar_t* library, const char* name) {
    HMODULE module = GetModuleHandleW(library);
    if (!module) module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

} // namespace platform::win32
