// Reading and writing whole files by UTF-8 path, portable across Windows and Linux.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

enum class ReadStatus { Ok, Missing, NotAFile, TooLarge, Unreadable };

// Reads the file into out. Files larger than maxBytes are refused without being read.
ReadStatus ReadWholeFile(const std::string& utf8Path, std::size_t maxBytes, std::string& out);

// Reads at most maxBytes of the file into out (never more); more is set when the file
// holds bytes beyond them. Statuses as ReadWholeFile, without TooLarge.
ReadStatus ReadFilePrefix(const std::string& utf8Path, std::size_t maxBytes, std::string& out, bool& more);

// Writes through a temporary file beside the target, flushed to the disk, and renames it
// over the target with the rename written through, so neither a failed write nor a power
// cut leaves a truncated file behind.
bool WriteFileAtomically(const std::string& utf8Path, std::string_view bytes);

// True when a regular file (FileExists) or a folder (FolderExists) is at the path.
bool FileExists(const std::string& utf8Path);
bool FolderExists(const std::string& utf8Path);

// The names (UTF-8, no folder) of the regular files of a folder whose names end in
// extension (".hex"; compared without regard to ASCII case), sorted by their bytes. Empty
// when the folder cannot be listed.
std::vector<std::string> ListFiles(const std::string& utf8Folder, std::string_view extension);

enum class CopyResult { Copied, Existed, Failed };
// Copies a file unless the target already exists; an existing target is never replaced.
CopyResult CopyFileIfAbsent(const std::string& fromUtf8, const std::string& toUtf8);

// Renames a file; never replaces an existing file (false then), except that a name may
// change only in case where the file system ignores case.
bool RenameFile(const std::string& fromUtf8, const std::string& toUtf8);

// Deletes a file; true when no file is at the path afterwards. (Not DeleteFile: that is a
// macro of the Windows headers.)
bool RemoveFile(const std::string& utf8Path);

// Joins a folder and a relative path; backslashes in the relative part become the native
// separator so skins written with Windows paths work everywhere.
std::string JoinPath(const std::string& folder, std::string_view relative);
// The last part of a path (after its last "\\" or "/").
std::string FileNameOf(std::string_view path);

} // namespace ui
