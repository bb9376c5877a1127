// Key codes and their fixed English names. A key code is one byte: the USB HID
// keyboard/keypad usage for ordinary keys, plus the program's own codes for modifiers and
// a few special keys. Names are not translated.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace halvoren {

namespace keycode {
inline constexpr std::uint8_t kFn = 0x7E;  // keyboard Fn key
inline constexpr std::uint8_t kLed = 0x7F; // keyboard lighting key
// Modifier keys: 0x80 plus the modifier bit for the left key, 0x90 plus it for the right.
inline constexpr std::uint8_t kLeftModifierBase = 0x80;
inline constexpr std::uint8_t kRightModifierBase = 0x90;
inline constexpr std::uint8_t kLeftCtrl = 0x81;
inline constexpr std::uint8_t kLeftShift = 0x82;
inline constexpr std::uint8_t kLeftAlt = 0x84;
inline constexpr std::uint8_t kLeftWin = 0x88;
inline constexpr std::uint8_t kRightCtrl = 0x91;
inline constexpr std::uint8_t kRightShift = 0x92;
inline constexpr std::uint8_t kRightAlt = 0x94;
inline constexpr std::uint8_t kRightWin = 0x98;
inline constexpr std::uint8_t kClear = 0x9C;
} // namespace keycode

// Modifier mask: one byte of these bits.
namespace modifier {
inline constexpr std::uint8_t kCtrl = 0x01;
inline constexpr std::uint8_t kShift = 0x02;
inline constexpr std::uint8_t kAlt = 0x04;
inline constexpr std::uint8_t kWin = 0x08;
} // namespace modifier

// The name of a key code in the layout in force; empty for codes without a name (and for
// values outside a byte).
std::string_view KeyCodeName(int code);
// Same, for an explicitly chosen layout (no language lookup).
std::string_view KeyCodeName(int code, bool azerty);

// "Ctrl+", "Shift+", "Alt+", "Win+" for the bits of mask, in that order.
std::string ModifierWords(int mask);

// Joins the modifier words of mask ("Ctrl", "Shift", "Alt", "Win") and the given key
// names with "+", leaving out empty names: Ctrl+Shift+A, A, Ctrl+A+B; empty when nothing
// is left.
std::string JoinKeyParts(int mask, std::string_view first, std::string_view second = {});

// The keyboard's function-layer entries: "FN_1" .. "FN_12" for n = 1 .. 12, else empty.
inline constexpr int kFunctionLayerCount = 12;
std::string FunctionLayerName(int n);

} // namespace halvoren
