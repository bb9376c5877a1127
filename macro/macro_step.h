// One row of a macro's step list and the step codes of the two device encodings.
#pragma once

#include <cstdint>
#include <string>

namespace halvoren {

// A row of a step list. The row is what the pages show and edit; the device stream the
// row stands for is built from code and value (see step_encoding.h).
struct MacroStep {
    std::uint8_t code = 0;
    int value = 0; // key code, modifier mask, button code, milliseconds or packed movement
    std::string text; // display text with the inline icon prefix

    bool operator==(const MacroStep&) const = default;
};

namespace stepcode {
// Bit 7 of a key, modifier or button code marks a press; without it the code is the release.
inline constexpr std::uint8_t kPressBit = 0x80;

// Shared by both families.
inline constexpr std::uint8_t kModifierPress = 0x81;
inline constexpr std::uint8_t kModifierRelease = 0x01;
inline constexpr std::uint8_t kKeyPress = 0x82;
inline constexpr std::uint8_t kKeyRelease = 0x02;
inline constexpr std::uint8_t kLeftPress = 0xA1;
inline constexpr std::uint8_t kLeftRelease = 0x21;
inline constexpr std::uint8_t kRightPress = 0xA2;
inline constexpr std::uint8_t kRightRelease = 0x22;
inline constexpr std::uint8_t kMiddlePress = 0xA4;
inline constexpr std::uint8_t kMiddleRelease = 0x24;
inline constexpr std::uint8_t kFourthPress = 0xA8;
inline constexpr std::uint8_t kFourthRelease = 0x28;
inline constexpr std::uint8_t kFifthPress = 0xB0;
inline constexpr std::uint8_t kFifthRelease = 0x30;
inline constexpr std::uint8_t kDelay = 0xFE;       // Tern: two bytes of ms; Heron: one byte of ms / 8
inline constexpr std::uint8_t kLoopSetting = 0xFD; // followed by the loop byte
inline constexpr std::uint8_t kEndMarker = 0xFC;

// Tern family only.
inline constexpr std::uint8_t kMovement = 0x04;   // X and Y bytes
inline constexpr std::uint8_t kTerminator = 0x00; // after the end marker

// Heron family only.
inline constexpr std::uint8_t kHorizontalMovement = 0xFB;
inline constexpr std::uint8_t kVerticalMovement = 0xFA;
} // namespace stepcode

// Cells of "Image\macroicons.png" used as row icons.
namespace stepicon {
inline constexpr int kDelay = 0;
inline constexpr int kRelease = 1;
inline constexpr int kPress = 2;
inline constexpr int kMovement = 3;
} // namespace stepicon

} // namespace halvoren
