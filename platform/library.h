// Loading a dynamic library by its bare file name and finding its exports.
#pragma once

namespace platform {

// Loads the library the way the system searches (the program's folder first); null when
// it cannot be loaded. Libraries are never unloaded.
void* LoadLibraryByName(const char* bareFileName);
// Address of an export by its exact (ANSI) name; null when the library or name is missing.
void* FindExport(void* library, const char* name);

} // namespace platform
