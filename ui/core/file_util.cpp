#include "ui/core/file_util.h"

// ReadWholeFile and WriteFileAtomically live in the backend (ui/win32, ui/headless): the
// Windows build reads and writes files through the system directly, so the program
// carries none of the C++ library's file streams and locales.

namespace ui {

std::string JoinPath(const std::string& folder, std::string_view relative) {
    std::string out = folder;
#ifdef _WIN32
    const char sep = '\\';
#else
    const char sep = '/';
#endif
    if (!out.empty() && out.back() != '/' && out.back() != '\\') out.push_back(sep);
    for (char c : relative) out.push_back((c == '\\' || c == '/') ? sep : c);
    return out;
}

std::string FileNameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace ui
