// Native builds load the emulator's libraries (built as shared objects under the same file
// names) from the program folder, which is the working folder of the test run.
#include <dlfcn.h>
#include <sys/stat.h>

#include <string>

#include "platform/library.h"
#include "platform/process.h"

namespace platform {

LoadedLibrary LoadLibraryByName(const char* bareFileName) {
    const std::string path = ProgramFolder() + bareFileName;
    LoadedLibrary loaded;
    loaded.module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    struct stat info {};
    if (loaded.module) loaded.problem = LibraryProblem::None;
    else loaded.problem = stat(path.c_str(), &info) == 0 ? LibraryProblem::CannotLoad : LibraryProblem::Missing;
    return loaded;
}

void* FindExport(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

// Shared objects carry no version information.
std::string LibraryDescription(void*) { return {}; }

} // namespace platform
