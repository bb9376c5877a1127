// Reading and writing whole files by UTF-8 path, portable across Windows and Linux.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

enum class ReadStatus { Ok, Missing, NotAFile, TooLarge, Unreadable };

// Reads the file into out. Files larger than maxBytes are refused without being read.
ReadStatus ReadWholeFile(const std::string& utf8Path, std::size_t maxBytes, std::string& out);

// Writes through a temporary file beside the target and renames it over the target, so a
// failed write never leaves a truncated file behind.
bool WriteFileAtomically(const std::string& utf8Path, std::string_view bytes);

// Joins a folder and a relative path; backslashes in the relative part become the native
// separator so skins written with Windows paths work everywhere.
std::string JoinPath(const std::string& folder, std::string_view relative);

} // namespace ui
