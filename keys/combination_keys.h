// The keyboard's key combinations: codes 0xE0 .. 0xEF stand for entries 0 .. 15 of the
// combination list that each keyboard profile block carries.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace halvoren {

inline constexpr int kFirstCombinationKey = 0xE0;
inline constexpr int kLastCombinationKey = 0xEF;
// Entry k of the combination list: two bytes at 152 + 2k of the profile block, the first
// a key code or a modifier code (0x81..0x8F: 0x80 plus a modifier mask), then a key code.
inline constexpr std::size_t kCombinationListOffset = 152;

// The display text of a combination code, read from the profile block: Ctrl+Shift+C for a
// modifier code 0x83 and key C, Right Ctrl+C for key codes 0x91 and C. Empty for other
// codes, for an entry beyond the end of the block and for an entry that names no key.
std::string CombinationKeyText(int code, std::span<const std::uint8_t> profileBlock);

} // namespace halvoren
