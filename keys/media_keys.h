// The keyboard's multimedia functions, numbered 0xA0 .. 0xB7 in its key tables.
#pragma once

#include <string_view>

namespace halvoren {

inline constexpr int kFirstMediaKey = 0xA0;
inline constexpr int kLastMediaKey = 0xB7;

// The English name of a media code; empty for other codes. The names are the keyboard
// firmware's own, trailing blanks included.
std::string_view MediaKeyName(int code);

} // namespace halvoren
