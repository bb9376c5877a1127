// Whole-file reading and writing on Windows, straight through the system.
#include "ui/win32/windows_include.h"

#include <algorithm>
#include <vector>

#include "ui/core/file_util.h"
#include "ui/win32/text_convert.h"

namespace ui {

ReadStatus ReadWholeFile(const std::string& utf8Path, std::size_t maxBytes, std::string& out) {
    // out is cleared first, so every failure returns with an empty string.
    out.clear();
    const std::wstring path = win32::Widen(utf8Path);
    WIN32_FILE_ATTRIBUTE_DATA info;
    // Size and kind come from the attributes before any open; a path that cannot be queried for
    // any reason is reported as Missing.
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info)) return ReadStatus::Missing;
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return ReadStatus::NotAFile;
    const unsigned long long size = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // Checked before the allocation below, which is sized from this value.
    if (size > maxBytes) return ReadStatus::TooLarge;
    // Sharing read and write lets the file be read while another program has it open for writing.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return ReadStatus::Unreadable;
    out.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < out.size()) {
        DWORD n = 0;
        // ReadFile takes a DWORD count, so reads go in chunks of at most 1 GiB (1u << 30).
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(out.size() - done, 1u << 30));
        // A zero-byte read means the file ended early; the loop stops, and the check below turns
        // the short count into Unreadable.
        if (!ReadFile(h, out.data() + done, want, &n, nullptr) || n == 0) break;
        done += n;
    }
    CloseHandle(h);
    // A file that shrank after its size was taken lands here; one that grew is read only up to the
    // size taken first.
    if (done != out.size()) {
        out.clear();
        return ReadStatus::Unreadable;
    }
    return ReadStatus::Ok;
}

// Reads at most maxBytes and sets more when the file holds at least one byte beyond them; a file
// shorter than its measured size returns what was read, as Ok.
ReadStatus ReadFilePrefix(const std::string& utf8Path, std::size_t maxBytes, std::string& out, bool& more) {
    out.clear();
    more = false;
    const std::wstring path = win32::Widen(utf8Path);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return ReadStatus::Missing;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return ReadStatus::NotAFile;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return ReadStatus::Unreadable;
    LARGE_INTEGER size{};
    // When the size cannot be taken, the buffer is sized for maxBytes and the read stops at the
    // end of the file.
    if (!GetFileSizeEx(h, &size)) size.QuadPart = static_cast<LONGLONG>(maxBytes);
    out.resize(static_cast<std::size_t>(std::min<unsigned long long>(static_cast<unsigned long long>(size.QuadPart), maxBytes)));
    std::size_t done = 0;
    bool failed = false;
    while (done < out.size()) {
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(out.size() - done, 1u << 30));
        if (!ReadFile(h, out.data() + done, want, &n, nullptr)) {
            failed = true;
            break;
        }
        if (n == 0) break; // the file got shorter meanwhile
        done += n;
    }
    // Probes one byte only when exactly maxBytes were read; with maxBytes 0, any non-empty file
    // sets more.
    if (!failed && done == maxBytes) {
        char probe;
        DWORD n = 0;
        more = ReadFile(h, &probe, 1, &n, nullptr) && n == 1;
    }
    CloseHandle(h);
    if (failed) {
        out.clear();
        return ReadStatus::Unreadable;
    }
    // Trims to the bytes actually read: a 10-byte buffer and a file cut to 6 bytes gives 6.
    out.resize(done);
    return ReadStatus::Ok;
}

bool FileExists(const std::string& utf8Path) {
    const DWORD a = GetFileAttributesW(win32::Widen(utf8Path).c_str());
    // Directories and devices do not count as files, and any failure to query counts as absent.
    return a != INVALID_FILE_ATTRIBUTES && !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

bool FolderExists(const std::string& utf8Path) {
    const DWORD a = GetFileAttributesW(win32::Widen(utf8Path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

static bool EndsWithIgnoringCase(std::wstring_view s, std::wstring_view tail) {
    if (s.size() < tail.size()) return false;
    // Only ASCII A to Z are folded; other letters must match exactly.
    const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (lower(s[s.size() - tail.size() + i]) != lower(tail[i])) return false;
    return true;
}

std::vector<std::string> ListFiles(const std::string& utf8Folder, std::string_view extension) {
    std::vector<std::string> names;
    std::wstring pattern = win32::Widen(utf8Folder);
    // Adds a separator unless one is already there; an empty folder gives the pattern "*", the
    // current directory.
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    // An empty extension matches every file.
    const std::wstring ext = win32::Widen(extension);
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(pattern.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        // Directories, "." and ".." among them, are skipped.
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) continue;
        // Matched by hand: the system's "*.hex" also matches 8.3 short names ("x.hexa").
        const std::wstring_view name(found.cFileName);
        if (EndsWithIgnoringCase(name, ext)) names.push_back(win32::Narrow(name));
    } while (FindNextFileW(h, &found));
    FindClose(h);
    // Sorted by the bytes of the UTF-8 names, so uppercase sorts before lowercase.
    std::sort(names.begin(), names.end());
    return names;
}

CopyResult CopyFileIfAbsent(const std::string& fromUtf8, const std::string& toUtf8) {
    const std::wstring to = win32::Widen(toUtf8);
    // bFailIfExists: an existing target is never replaced.
    if (CopyFileW(win32::Widen(fromUtf8).c_str(), to.c_str(), TRUE)) return CopyResult::Copied;
    const DWORD error = GetLastError();
    // Both error codes are taken as the target already being there.
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return CopyResult::Existed;
    return CopyResult::Failed;
}

bool RenameFile(const std::string& fromUtf8, const std::string& toUtf8) {
    // Without MOVEFILE_REPLACE_EXISTING an existing target is refused; a change of case
    // only is a rename of the same file, which the system allows.
    return MoveFileExW(win32::Widen(fromUtf8).c_str(), win32::Widen(toUtf8).c_str(), 0) != 0;
}

bool RemoveFile(const std::string& utf8Path) {
    const std::wstring path = win32::Widen(utf8Path);
    if (DeleteFileW(path.c_str())) return true;
    const DWORD error = GetLastError();
    // A missing file or folder counts as removed, so removing twice succeeds.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool WriteFileAtomically(const std::string& utf8Path, std::string_view bytes) {
    const std::wstring target = win32::Widen(utf8Path);
    // The temporary sits beside the target, so the final move stays on one volume; a stale one
    // from an earlier run is truncated by CREATE_ALWAYS.
    const std::wstring temp = target + L".tmp";
    // Share mode 0 keeps other openers out while the file is written.
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        // A write that reports zero bytes is a failure, so the loop cannot spin without progress.
        ok = WriteFile(h, bytes.data() + done, want, &n, nullptr) && n > 0;
        done += n;
    }
    // On the disk before the rename, and the rename itself written through: a power cut
    // then leaves the previous file or the new one, never an empty or partial one.
    ok = ok && FlushFileBuffers(h);
    // CloseHandle is evaluated first, so the handle is closed even when an earlier step failed.
    ok = CloseHandle(h) && ok;
    if (ok && MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    // Any failure removes the temporary and leaves the target as it was.
    DeleteFileW(temp.c_str());
    return false;
}

} // namespace ui
