// The keyboard's step stream: the Wren stores a macro as its loop part, its steps and an end
// code, with step codes of its own. The macro pages work on the same rows as for the mice
// (key rows 0x82/0x02, button rows 0xA1 .. 0x30, delay rows 0xFE, movement as an X row 0xFB
// and a Y row 0xFA); only the stream differs. Used through step_encoding.h with
// MacroFamily::Keyboard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "macro/step_encoding.h"

namespace halvoren::keyboardsteps {

// Codes of the keyboard's stream.
inline constexpr std::uint8_t kKeyPress = 0x81, kKeyRelease = 0x01;
inline constexpr std::uint8_t kButtonPress = 0x82, kButtonRelease = 0x02;
inline constexpr std::uint8_t kMovement = 0x03; // X, Y
inline constexpr std::uint8_t kDelay = 0x04;    // high, low: steps of 8 ms
inline constexpr std::uint8_t kLoopCount = 0x05; // count - 1
inline constexpr std::uint8_t kEnd = 0x06;
inline constexpr std::uint8_t kLoopUntilPressed = 0x07; // then 0x05 0xFF
inline constexpr std::uint8_t kLoopWhileHeld = 0x08;    // then 0x05 0xFF

// How long one step of a keyboard delay lasts.
inline constexpr int kDelayUnitMs = 8;

DecodedSteps Decode(std::span<const std::uint8_t> bytes, const StepNames& names);
// The stream of the rows; rows the keyboard has no step for (modifier rows, the mice's
// combined movement) are left out. Nothing when it would be longer than capacity.
std::optional<std::vector<std::uint8_t>> Encode(std::span<const MacroStep> rows, const MacroLoop& loop,
                                                std::size_t capacity);
// The exact length of the stream Encode would write.
std::size_t EncodedSize(std::span<const MacroStep> rows, const MacroLoop& loop);

} // namespace halvoren::keyboardsteps
