// The keyboard's profile block (216 bytes) and the default image, without a device: how
// the key tables are made from the default image, how a block read from the keyboard
// changes them, and the block a write sends. Also the macro name and step fields.
//
// Block layout: key codes 0 .. 151 (KB_00 ...), the combination list at 152 (16 entries,
// first byte then second byte), the function layer FN_1 .. FN_12 at 184, zero to 215.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "keyboard/keyboard_state.h"

namespace keyboard {

using ProfileBlock = std::array<std::uint8_t, kProfileBlockSize>;
using MacroNameField = std::array<std::uint8_t, kMacroNameBytes>;
using MacroStepField = std::array<std::uint8_t, kMacroStepBytes>;

// A key with that code as both its default and its current assignment: a plain key, or a
// multimedia function when the code names one.
KeyboardKey DefaultKey(int code);

// Makes both profiles' key tables (keyCount keys) and function layers from the default
// image. An image too short to hold them leaves every table empty and answers false.
bool TakeDefaultTables(std::span<const std::uint8_t> image, int keyCount, KeyboardState& state);

// The keyboard's macro at an index (0 .. 5), or nothing when the keyboard has none there.
using MacroFetch = std::function<std::optional<DeviceMacro>(int index)>;

// What a block read from the keyboard changes in a profile's tables. A byte that names
// nothing known sets only the key's code; a function-layer byte equal to its default code
// leaves the entry as the user has it; a macro is linked by name to the device macro list,
// so keys that play the same macro share one entry; a combination key keeps the block's two
// bytes of its combination.
void ApplyProfileBlock(KeyboardState& state, int profile, const ProfileBlock& block, const MacroFetch& fetchMacro);

// Forgets the entries of the device macro list that no key of the four tables plays any
// more (a read of a keyboard whose macros changed), keeping the order of the others.
void DropUnusedMacros(KeyboardState& state);

// The block that writes a profile. A macro key names its macro's place in the device macro
// list; combination entry k carries the bytes of the key whose code is 0xE0 + k (the
// combination list's entry when no key of the profile carries its own), so writing never
// gives a stored combination another key's bytes.
ProfileBlock BuildProfileBlock(const KeyboardState& state, int profile);

// The name as the keyboard takes it: 16 UTF-16 units, big-endian, zero-padded. A longer
// name is refused (nothing), never cut.
std::optional<MacroNameField> EncodeMacroName(const std::u16string& name);
// The name as the keyboard reports it: UTF-16 units in little-endian order, up to the
// first zero unit.
std::u16string DecodeMacroName(std::span<const std::uint8_t, kMacroNameBytes> field);
// The steps zero-padded to 144 bytes; a longer step stream is refused (nothing).
std::optional<MacroStepField> PadMacroSteps(const std::vector<std::uint8_t>& steps);

} // namespace keyboard
