// The device encodings of a macro's steps: the byte stream a mouse stores and replays, and
// the rows the macro pages show. Pure functions; names of keys and buttons are handed in.
#pragma once

#include "macro/macro_step.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace halvoren {

// Tern covers Tern and Plover; Avocet is Tern with four loop modes; Heron_Driver is Heron
// with a two-byte length; Keyboard is the Wren's own stream (keyboard_steps.h).
enum class MacroFamily { Tern, Avocet, Heron, HeronDriver, Keyboard };

enum class LoopMode {
    None,      // the stream has no loop setting
    Count,     // repeat count times
    All,       // repeat while held (Avocet: "continue")
    AnyKeyStop, // Avocet only: repeat until any key
    Stop,       // Avocet and keyboard: repeat until the button is pressed again
};

struct MacroLoop {
    LoopMode mode = LoopMode::None;
    int count = 1; // used with LoopMode::Count
    bool operator==(const MacroLoop&) const = default;
};

// Heron family byte 0: what the mouse does when the button is released.
enum class HeronStopMode : std::uint8_t { Continue = 0, Stop = 1 };

struct DecodedSteps {
    std::vector<MacroStep> rows;
    MacroLoop loop;
    HeronStopMode stopMode = HeronStopMode::Continue; // Heron family only
    // False when the walk reached the end of the bytes before the stream's own end
    // (Tern: the 0x00 terminator; Heron: the end marker within the given length).
    bool complete = false;
};

// Names for row texts: the key name of a key code and the text of a button code. Either
// may be empty; the row then gets an empty word.
struct StepNames {
    std::function<std::string(int keyCode)> key;
    std::function<std::string(int buttonCode)> button;
};

// "Control", "Shift", "Alt", "LWin", "RWin" for the single masks 0x01, 0x02, 0x04, 0x08,
// 0x80; empty for any other mask.
std::string ModifierWord(int mask);

// The display text of a row with the given code and value; empty for codes that are no rows
// of the family.
std::string StepRowText(MacroFamily family, std::uint8_t code, int value, const StepNames& names);

// Reads a stream into rows and loop setting. Never reads outside bytes; a stream that runs
// past its end gives the rows read so far and complete = false.
DecodedSteps DecodeSteps(MacroFamily family, std::span<const std::uint8_t> bytes, const StepNames& names);

// Writes rows and loop setting as a stream (Tern: loop, steps, 0xFC, 0x00; Heron: stop mode,
// length, loop, steps, 0xFC, checksum). Only code and value of the rows are used; rows with
// codes the family does not know are left out. Returns nothing when the stream would be
// longer than capacity bytes (or, Heron, longer than its length field can say).
std::optional<std::vector<std::uint8_t>> EncodeSteps(MacroFamily family, std::span<const MacroStep> rows,
                                                     const MacroLoop& loop, HeronStopMode stopMode,
                                                     std::size_t capacity);

// Whether a step of bytesToAdd bytes may still be added to rows, by the estimate the macro
// pages check before recording or inserting a step: a start for the stream's framing and
// loop setting, then the rows' bytes, where modifier rows count nothing. The step fits when
// the estimate plus bytesToAdd stays below capacity. Being an estimate, it can pass rows
// whose stream is longer than capacity (many modifier rows); EncodeSteps has the last word.
bool CheckCapacity(MacroFamily family, std::span<const MacroStep> rows, const MacroLoop& loop,
                   std::size_t capacity, int bytesToAdd = 3);

// How many milliseconds one unit of a delay row's value lasts: 1, but 8 for the keyboard,
// whose delay rows hold the keyboard's own steps of 8 ms.
int DelayUnitMs(MacroFamily family);

// The data of a macro just created: 0x00 0x00 for the mice, an empty stream repeated once
// for the keyboard.
std::vector<std::uint8_t> EmptyMacroData(MacroFamily family);

// The Heron checksum of the bytes from the length field to the end marker.
std::uint8_t HeronChecksum(std::span<const std::uint8_t> lengthToEndMarker);

} // namespace halvoren
