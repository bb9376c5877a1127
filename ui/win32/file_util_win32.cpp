// Whole-file reading and writing on Windows, straight through the system.
#include "ui/win32/windows_include.h"

#include <algorithm>

#include "ui/core/file_util.h"
#include "ui/win32/text_convert.h"

namespace ui {

ReadStatus ReadWholeFile(const std::string& utf8Path, std::size_t maxBytes, std::string& out) {
    out.clear();
    const std::wstring path = win32::Widen(utf8Path);
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info)) return ReadStatus::Missing;
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return ReadStatus::NotAFile;
    const unsigned long long size = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > maxBytes) return ReadStatus::TooLarge;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return ReadStatus::Unreadable;
    out.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < out.size()) {
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(out.size() - done, 1u << 30));
        if (!ReadFile(h, out.data() + done, want, &n, nullptr) || n == 0) break;
        done += n;
    }
    CloseHandle(h);
    if (done != out.size()) {
        out.clear();
        return ReadStatus::Unreadable;
    }
    return ReadStatus::Ok;
}

bool WriteFileAtomically(const std::string& utf8Path, std::string_view bytes) {
    const std::wstring target = win32::Widen(utf8Path);
    const std::wstring temp = target + L".tmp";
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        ok = WriteFile(h, bytes.data() + done, want, &n, nullptr) && n > 0;
        done += n;
    }
    ok = CloseHandle(h) && ok;
    if (ok && MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    DeleteFileW(temp.c_str());
    return false;
}

} // namespace ui
