// The six device libraries: their file names and, for tests, the names each one must
// export (written out here independently of the entry-point tables, which tests compare
// with these lists).
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace device {

// In the order the libraries are loaded and their slots are laid out.
enum class Library { Wren, Heron, HeronDriver, Tern, Plover, Avocet };

inline constexpr int kLibraryCount = 6;
inline constexpr std::array<Library, kLibraryCount> kLibraries{Library::Wren, Library::Heron, Library::HeronDriver,
                                                               Library::Tern, Library::Plover, Library::Avocet};

inline constexpr int LibraryIndex(Library lib) { return static_cast<int>(lib); }

// Bare file name, loaded through the system's search order (the program folder first).
inline constexpr const char* LibraryFileName(Library lib) {
    switch (lib) {
    case Library::Wren: return "Corvantis_Wren.dll";
    case Library::Heron: return "Corvantis_heron.dll";
    case Library::HeronDriver: return "Corvantis_heron_Driver.dll";
    case Library::Tern: return "Corvantis_Tern.dll";
    case Library::Plover: return "Corvantis_Plover.dll";
    case Library::Avocet: return "Corvantis_Avocet.dll";
    }
    return "";
}

// Short name: "Wren", "Heron", "Heron_Driver", "Tern", "Plover", "Avocet".
inline constexpr std::string_view LibraryName(Library lib) {
    switch (lib) {
    case Library::Wren: return "Wren";
    case Library::Heron: return "Heron";
    case Library::HeronDriver: return "Heron_Driver";
    case Library::Tern: return "Tern";
    case Library::Plover: return "Plover";
    case Library::Avocet: return "Avocet";
    }
    return "";
}

// Every name the library must export, in lookup order (12, 78, 29, 55, 46, 51 names).
std::span<const std::string_view> ExpectedExportNames(Library lib);

} // namespace device
