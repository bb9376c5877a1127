// Native builds load the emulator's libraries (built as shared objects under the same file
// names) from the program folder, which is the working folder of the test run.
#include <dlfcn.h>

#include <string>

#include "platform/library.h"
#include "platform/process.h"

namespace platform {

void* LoadLibraryByName(const char* bareFileName) {
    const std::string path = ProgramFolder() + bareFileName;
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* FindExport(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

} // namespace platform
