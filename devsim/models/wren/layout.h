// The Wren keyboard's configuration memory (its EEPROM): 2048 bytes. The program reads
// the default key codes straight out of the default image, so the key tables sit where it
// looks: profile 0 keys at 80, profile 1 keys at 304, the function layer of profile 1 at
// 264 and that of profile 0 at 488 (each function layer follows the other profile's key
// table). devsim/README.md shows the same table.
#pragma once

#include <cstddef>

namespace devsim::wren {

inline constexpr std::size_t kMemorySize = 2048;
inline constexpr int kProfiles = 2;

// Bytes 0..7: the common header (see core/config_memory.h).
inline constexpr std::size_t kActiveProfile = 8;  // 0..1
inline constexpr std::size_t kLedRecords = 10;    // per profile: type, speed, brightness, sync
inline constexpr std::size_t kLedRecordSize = 4;
inline constexpr std::size_t kMacroPresent = 18;  // 6 flags: 1 where a macro is stored

// The profile block the library exchanges (216 bytes): key codes 0..151, the combination
// list 152..183 (16 entries, high byte first), the function layer 184..195, zero to 215.
inline constexpr std::size_t kProfileBlock = 216;
inline constexpr std::size_t kKeyBytes = 184;     // keys and combinations, stored together
inline constexpr std::size_t kFnOffsetInBlock = 184;
inline constexpr std::size_t kFnKeys = 12;

inline constexpr std::size_t kKeys[kProfiles] = {80, 304};
inline constexpr std::size_t kFnLayer[kProfiles] = {488, 264};

// Six macros: a 32-byte name (UTF-16, big-endian units as written) and 144 bytes of steps.
inline constexpr int kMacros = 6;
inline constexpr std::size_t kMacroArea = 520;
inline constexpr std::size_t kMacroName = 32;
inline constexpr std::size_t kMacroSteps = 144;
inline constexpr std::size_t kMacroSize = kMacroName + kMacroSteps;

static_assert(kLedRecords + kProfiles * kLedRecordSize <= kMacroPresent);
static_assert(kMacroPresent + kMacros <= kKeys[0]);
static_assert(kKeys[0] + kKeyBytes == kFnLayer[1] && kFnLayer[1] + kFnKeys <= kKeys[1]);
static_assert(kKeys[1] + kKeyBytes == kFnLayer[0] && kFnLayer[0] + kFnKeys <= kMacroArea);
static_assert(kMacroArea + kMacros * kMacroSize <= kMemorySize);

} // namespace devsim::wren
