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

} // namespace ui::utf8
