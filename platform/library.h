// Loading a dynamic library by its bare file name and finding its exports.
#pragma once

#include <string>

namespace platform {

// Why a library is not there to use.
enum class LibraryProblem {
    None,       // loaded
    Missing,    // no such file where the system looks (the program's folder first)
    CannotLoad, // the file is there but does not load (damaged, or a library it needs is missing)
    OtherBuild, // the file is there but built for the other processor width (32/64-bit)
};
struct LoadedLibrary {
    void* module = nullptr; // null unless loaded
    LibraryProblem problem = LibraryProblem::Missing;
};

// Loads the library the way the system searches (the program's folder first). Libraries
// are never unloaded.
LoadedLibrary LoadLibraryByName(const char* bareFileName);
// Address of an export by its exact (ANSI) name; null when the library or name is missing.
void* FindExport(void* library, const char* name);
// The file description of a loaded library's version information (UTF-8), empty when it
// has none.
std::string LibraryDescription(void* library);

} // namespace platform
