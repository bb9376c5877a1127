// The six device libraries: their file names (the variant table's rows) and, for tests,
// the names each one must export (written out here independently of the entry-point
// tables, which tests compare with these lists).
#pragma once

#include <span>
#include <string_view>

#include "device/device_variant.h"

namespace device {

using halvoren::Variant;

// Bare file name, loaded through the system's search order (the program folder first).
inline constexpr const char* LibraryFileName(Variant v) { return halvoren::InfoOf(v).library; }

// How the program's own device emulator describes its libraries (the start of the file
// description in their version information).
inline constexpr std::string_view kEmulatorDescription = "Halvoren device emulator";

// Every name the variant's library must export, in lookup order (12, 78, 29, 55, 46, 51
// names).
std::span<const std::string_view> ExpectedExportNames(Variant v);

} // namespace device
