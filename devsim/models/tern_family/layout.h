// The configuration memory of the Tern family (Tern, Plover, Avocet): 2048 bytes, one
// layout for all three; a variant leaves the fields it lacks at zero. Two-byte values
// are stored high byte first. devsim/README.md shows the same table.
#pragma once

#include <cstddef>

namespace devsim::tern {

inline constexpr std::size_t kMemorySize = 2048;

// Bytes 0..7: the common header (see core/config_memory.h).
inline constexpr std::size_t kVid = 8;             // 2 bytes
inline constexpr std::size_t kPid = 10;            // 2 bytes
inline constexpr std::size_t kActiveProfile = 12;  // 0-based
inline constexpr std::size_t kCurrentStage = 13;   // 1-based
inline constexpr std::size_t kStageCount = 14;     // 1..7
inline constexpr std::size_t kReportRate = 15;     // 0..3
inline constexpr std::size_t kLedMode = 16;
inline constexpr std::size_t kLedSpeed = 17;
inline constexpr std::size_t kLedBrightness = 18;  // 1 full, 0 half
inline constexpr std::size_t kLedRgbFlag = 19;     // Avocet's third LED-rate value
inline constexpr std::size_t kSensorRotation = 20; // 2 bytes, signed
inline constexpr std::size_t kUserColour = 22;     // r, g, b
inline constexpr std::size_t kRandomTime = 25;     // Avocet: 0 off, 1..255
inline constexpr std::size_t kStripPower = 26;     // Tern strip model
inline constexpr std::size_t kVoice = 27;          // level, reaction on, test on
inline constexpr std::size_t kNextMacroId = 30;    // 2 bytes: id of the next stored macro
inline constexpr std::size_t kLedModeBlock = 32;   // 8 bytes: effect of strip mode 1..8
inline constexpr std::size_t kStages = 40;         // 7 x (value index, r, g, b)
inline constexpr std::size_t kStageSize = 4;
inline constexpr std::size_t kFirePresets = 68;    // 3 x (count, 0, interval 2 bytes)
inline constexpr std::size_t kFirePresetSize = 4;
inline constexpr std::size_t kCombos = 80;         // Avocet: combo slot 2, then slot 4, 4 bytes each
inline constexpr std::size_t kProductStringLength = 88; // 1 byte, 0..62
inline constexpr std::size_t kProductString = 90;  // 62 bytes
inline constexpr std::size_t kProductStringMax = 62;
inline constexpr std::size_t kKeyTables = 152;     // 3 profiles x 12 keys x (T, P1, P2, P3)
inline constexpr std::size_t kKeysPerProfile = 12;
inline constexpr std::size_t kKeySize = 4;
inline constexpr std::size_t kStripEffects = 296;  // 32 x (A, B, C)
inline constexpr std::size_t kStripEffectCount = 32;
inline constexpr std::size_t kFireMacros = 392;    // 10 x 32: 24 steps, X adj, Y adj, r, g, b, 3 zero
inline constexpr std::size_t kFireMacroSize = 32;
inline constexpr std::size_t kFireMacroSteps = 24;
inline constexpr std::size_t kMacroArea = 712;     // to the end: the stored macros
inline constexpr std::size_t kStageSlots = 7;
inline constexpr std::size_t kFirePresetCount = 3;

// A stored macro: id (2), data length (2), name (16, UTF-16 big-endian), data. The list
// ends at an id of 0 or where the next header no longer fits.
inline constexpr std::size_t kMacroHeader = 20;
inline constexpr std::size_t kMacroName = 16;

static_assert(kFireMacros + 10 * kFireMacroSize <= kMacroArea);
static_assert(kKeyTables + 3 * kKeysPerProfile * kKeySize <= kStripEffects);
static_assert(kStripEffects + kStripEffectCount * 3 <= kFireMacros);

} // namespace devsim::tern
