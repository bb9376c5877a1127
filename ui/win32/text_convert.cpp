/*
 * Converts between UTF-8 and UTF-16 in two passes: a first call with no output buffer gives the
 * length, a second fills a string of exactly that size.
 */
#include "ui/win32/text_convert.h"

#include "ui/win32/windows_include.h"

namespace ui::win32 {

std::wstring Widen(std::string_view utf8) {
    // Empty input returns early, since a zero-length conversion gives a count of 0.
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string Narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

} // namespace ui::win32
