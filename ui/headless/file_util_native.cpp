// Whole-file reading and writing for the native build, through std::filesystem.
#include "ui/core/file_util.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace ui {
namespace fs = std::filesystem;

static fs::path PathFromUtf8(std::string_view s) {
    // Going through std::u8string makes the path read the bytes as UTF-8, whatever the system's
    // narrow-character encoding.
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(s.data()), s.size()));
}

ReadStatus ReadWholeFile(const std::string& utf8Path, std::size_t maxBytes, std::string& out) {
    out.clear();
    std::error_code ec;
    const fs::path p = PathFromUtf8(utf8Path);
    // The error_code overloads do not throw. A status that cannot be read is reported as Missing.
    const auto st = fs::status(p, ec);
    if (ec || !fs::exists(st)) return ReadStatus::Missing;
    if (!fs::is_regular_file(st)) return ReadStatus::NotAFile;
    const auto size = fs::file_size(p, ec);
    if (ec) return ReadStatus::Unreadable;
    // The limit is checked before anything is allocated or read.
    if (size > maxBytes) return ReadStatus::TooLarge;
    std::ifstream in(p, std::ios::binary);
    if (!in) return ReadStatus::Unreadable;
    out.resize(static_cast<std::size_t>(size));
    // A zero-size file skips the read and returns an empty string as Ok.
    if (size > 0 && !in.read(out.data(), static_cast<std::streamsize>(size))) {
        out.clear();
        return ReadStatus::Unreadable;
    }
    return ReadStatus::Ok;
}

ReadStatus ReadFilePrefix(const std::string& utf8Path, std::size_t maxBytes, std::string& out, bool& more) {
    out.clear();
    more = false;
    std::error_code ec;
    const fs::path p = PathFromUtf8(utf8Path);
    const auto st = fs::status(p, ec);
    if (ec || !fs::exists(st)) return ReadStatus::Missing;
    if (!fs::is_regular_file(st)) return ReadStatus::NotAFile;
    std::ifstream in(p, std::ios::binary);
    if (!in) return ReadStatus::Unreadable;
    // The size only sizes the buffer; what is read decides, as the file may change.
    const auto size = fs::file_size(p, ec);
    // When the size cannot be read, the buffer gets maxBytes.
    out.resize(ec ? maxBytes : static_cast<std::size_t>(std::min<std::uintmax_t>(size, maxBytes)));
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    // A short read sets only eof and fail, not bad, so reaching the end early is not an error.
    if (in.bad()) {
        out.clear();
        return ReadStatus::Unreadable;
    }
    out.resize(static_cast<std::size_t>(in.gcount()));
    // Example with maxBytes 4: a 10-byte file reads 4 bytes and peek finds a fifth, so more is
    // true. A 4-byte file reads 4 bytes and peek hits end of file, so more stays false.
    if (out.size() == maxBytes) more = in.peek() != std::ifstream::traits_type::eof();
    return ReadStatus::Ok;
}

bool FileExists(const std::string& utf8Path) {
    std::error_code ec;
    // Any error, such as a missing path, reads as false.
    return fs::is_regular_file(PathFromUtf8(utf8Path), ec);
}

bool FolderExists(const std::string& utf8Path) {
    std::error_code ec;
    return fs::is_directory(PathFromUtf8(utf8Path), ec);
}

static bool EndsWithIgnoringCase(std::string_view s, std::string_view tail) {
    if (s.size() < tail.size()) return false;
    // The tail is compared byte by byte, folding only ASCII letters. An empty tail matches every
    // name.
    return std::equal(tail.begin(), tail.end(), s.end() - static_cast<std::ptrdiff_t>(tail.size()), [](char a, char b) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    });
}

std::vector<std::string> ListFiles(const std::string& utf8Folder, std::string_view extension) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error opening or advancing the folder ends the loop, and the names found so far are
    // returned.
    for (fs::directory_iterator it(PathFromUtf8(utf8Folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        // Folders, and entries whose type cannot be read, are skipped.
        if (!it->is_regular_file(typeEc)) continue;
        const std::u8string name = it->path().filename().u8string();
        std::string utf8(reinterpret_cast<const char*>(name.data()), name.size());
        if (EndsWithIgnoringCase(utf8, extension)) names.push_back(std::move(utf8));
    }
    // Names are sorted by byte value, so upper-case names come before lower-case ones.
    std::sort(names.begin(), names.end());
    return names;
}

CopyResult CopyFileIfAbsent(const std::string& fromUtf8, const std::string& toUtf8) {
    std::error_code ec;
    const fs::path to = PathFromUtf8(toUtf8);
    // symlink_status also counts a link to a missing file as existing, so nothing is written
    // through such a link.
    if (fs::exists(fs::symlink_status(to, ec))) return CopyResult::Existed;
    // skip_existing: a file that appears meanwhile is not replaced either.
    const bool copied = fs::copy_file(PathFromUtf8(fromUtf8), to, fs::copy_options::skip_existing, ec);
    if (ec) return CopyResult::Failed;
    return copied ? CopyResult::Copied : CopyResult::Existed;
}

bool RenameFile(const std::string& fromUtf8, const std::string& toUtf8) {
    std::error_code ec;
    const fs::path from = PathFromUtf8(fromUtf8), to = PathFromUtf8(toUtf8);
    if (!fs::is_regular_file(from, ec)) return false;
    // rename() would replace the target; a target that is the same file (a change of case
    // on a file system that ignores case) is no other file.
    if (fs::exists(fs::symlink_status(to, ec)) && !fs::equivalent(from, to, ec)) return false;
    fs::rename(from, to, ec);
    return !ec;
}

bool RemoveFile(const std::string& utf8Path) {
    std::error_code ec;
    const fs::path p = PathFromUtf8(utf8Path);
    // A directory is never removed. A link, even one to a directory, is removed as the link
    // itself.
    if (fs::is_directory(fs::symlink_status(p, ec))) return false;
    fs::remove(p, ec);
    // Success means nothing is left at the path, so removing a file that was already absent
    // returns true.
    return !ec && !fs::exists(fs::symlink_status(p, ec));
}

bool WriteFileAtomically(const std::string& utf8Path, std::string_view bytes) {
    const fs::path target = PathFromUtf8(utf8Path);
    fs::path temp = target;
    // The temporary sits beside the target with .tmp appended, so the rename stays within one
    // folder.
    temp += ".tmp";
    {
        // The inner scope closes the stream before the rename, so all bytes are written and the
        // file is no longer open.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            fs::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    // rename replaces an existing target. Until it succeeds, the target keeps its previous
    // contents.
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return false;
    }
    return true;
}

} // namespace ui
