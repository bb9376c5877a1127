// The configuration memory of the Heron family: one layout for Heron (2048 bytes) and
// Heron_Driver (40960 bytes). The settings sit at fixed offsets at the start; the fire
// macros take the last 560 bytes; the stored macros fill the space between. Two-byte
// values are stored high byte first. devsim/README.md shows the same table.
#pragma once

#include <cstddef>

namespace devsim::heron {

// Bytes 0..7: the common header (see core/config_memory.h).
inline constexpr std::size_t kVid = 8;              // 2 bytes
inline constexpr std::size_t kPid = 10;             // 2 bytes
inline constexpr std::size_t kActiveProfile = 12;   // 0..1
inline constexpr std::size_t kStageStep = 13;       // stage count + 1: 2..8
inline constexpr std::size_t kLedType = 14;
inline constexpr std::size_t kLedOff = 15;          // 0 on, 1 off
inline constexpr std::size_t kLedControl = 16;      // brightness: 1 full, 0 half
inline constexpr std::size_t kLedCount = 17;
inline constexpr std::size_t kLedMode = 18;         // 1..7
inline constexpr std::size_t kRbMode = 19;
inline constexpr std::size_t kLedStep = 20;         // effect speed
inline constexpr std::size_t kSpecialKeys = 21;     // 4 flags: B4CPI, LCPI, FireFn, SaveKeyMode
inline constexpr std::size_t kPressTypes = 25;      // 3 flags: middle key, stage key, gun key
inline constexpr std::size_t kFireCount = 28;       // shots - 1, 255 continuous
inline constexpr std::size_t kFireTime = 29;        // interval
inline constexpr std::size_t kSensorOrientation = 30; // quarter turns 0..3
inline constexpr std::size_t kKeyCount = 31;        // keys the device has per profile
inline constexpr std::size_t kLedSource = 32;
// The current stage where the device's own stage check finds it: the 1-based stage,
// then its bitwise complement. A raw write here moves the device's stage.
inline constexpr std::size_t kCurrentStage = 48;
inline constexpr std::size_t kCurrentStageCheck = 49;
inline constexpr std::size_t kStages = 56;          // 7 x (value index, red, green, blue)
inline constexpr std::size_t kStageSize = 4;
inline constexpr std::size_t kStageSlots = 7;
// Heron_Driver: the four-byte CPI/LED block the program keeps beside its images (byte 1:
// LED off). Heron leaves it at zero.
inline constexpr std::size_t kCpiLedBlock = 160;
inline constexpr std::size_t kCpiLedBlockSize = 4;
inline constexpr std::size_t kKeyTables = 164;      // 2 profiles x 16 keys x (kind, P1, P2)
inline constexpr std::size_t kProfiles = 2;
inline constexpr std::size_t kKeysPerProfile = 16;
inline constexpr std::size_t kKeySize = 3;
// Stored macros: a macro at slot address A is a 32-byte name (UTF-16 big-endian units)
// at A and its byte stream at A + 32. The program packs them from kMacroArea on.
inline constexpr std::size_t kMacroArea = 289;
inline constexpr std::size_t kMacroName = 32;
// Fire macros, from the end of the memory: per slot a 32-byte record (byte 16 stop flag,
// 17 Y-axis offset, 18..20 red, green, blue) followed by 24 bytes of steps.
inline constexpr std::size_t kFireSlots = 10;
inline constexpr std::size_t kFireRecord = 32;
inline constexpr std::size_t kFireStopFlag = 16;
inline constexpr std::size_t kFireYAxis = 17;
inline constexpr std::size_t kFireColour = 18;
inline constexpr std::size_t kFireSteps = 24;
inline constexpr std::size_t kFireSlotSize = kFireRecord + kFireSteps;
inline constexpr std::size_t kFireAreaSize = kFireSlots * kFireSlotSize;

// Where the fire macros start (and the macro area ends) in a memory of `size` bytes.
constexpr std::size_t FireArea(std::size_t size) { return size - kFireAreaSize; }

static_assert(kStages + kStageSlots * kStageSize <= kCpiLedBlock);
static_assert(kKeyTables + kProfiles * kKeysPerProfile * kKeySize <= kMacroArea);
static_assert(kMacroArea < FireArea(2048));

} // namespace devsim::heron
