// Whole-file reading and writing for the native build, through std::filesystem.
#include "ui/core/file_util.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace ui {
namespace fs = std::filesystem;

static fs::path PathFromUtf8(std::string_view s) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(s.data()), s.size()));
}

ReadStatus ReadWholeFile(const std::string& utf8Path, std::size_t maxBytes, std::string& out) {
    out.clear();
    std::error_code ec;
    const fs::path p = PathFromUtf8(utf8Path);
    const auto st = fs::status(p, ec);
    if (ec || !fs::exists(st)) return ReadStatus::Missing;
    if (!fs::is_regular_file(st)) return ReadStatus::NotAFile;
    const auto size = fs::file_size(p, ec);
    if (ec) return ReadStatus::Unreadable;
    if (size > maxBytes) return ReadStatus::TooLarge;
    std::ifstream in(p, std::ios::binary);
    if (!in) return ReadStatus::Unreadable;
    out.resize(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(out.data(), static_cast<std::streamsize>(size))) {
        out.clear();
        return ReadStatus::Unreadable;
    }
    return ReadStatus::Ok;
}

bool WriteFileAtomically(const std::string& utf8Path, std::string_view bytes) {
    const fs::path target = PathFromUtf8(utf8Path);
    fs::path temp = target;
    temp += ".tmp";
    {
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
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return false;
    }
    return true;
}

} // namespace ui
