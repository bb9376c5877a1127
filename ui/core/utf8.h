// Small UTF-8 helpers for text editing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ui::utf8 {

std::size_t NextBoundary(std::string_view s, std::size_t pos);
std::size_t PrevBoundary(std::string_view s, std::size_t pos);
std::size_t CountCodePoints(std::string_view s);
void Append(std::string& out, char32_t cp);

// Conversions between UTF-8 and UTF-16 (names the device stores as UTF-16 units). Broken
// sequences become U+FFFD; a lone surrogate is kept as its code point.
std::string FromUtf16(std::u16string_view s);
std::u16string ToUtf16(std::string_view s);

} // namespace ui::utf8
