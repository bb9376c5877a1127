// What differs between the five mice, as data: library family, image size, default
// files, table sizes. Code that serves several mice reads these instead of switching on
// the variant, except where the devices genuinely behave differently.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "device/device_variant.h"

namespace mouse {

using halvoren::Variant;

enum class MouseFamily {
    Tern,  // Tern, Plover, Avocet: every setting is its own device call
    Heron, // Heron, Heron_Driver: the library keeps a copy that a commit writes
};

struct MouseTraits {
    Variant variant;
    MouseFamily family;
    std::string_view name;            // "Tern": the control-name and entry-point suffix word
    std::size_t imageSize;            // bytes of a configuration image
    std::string_view defaultFileBase; // "KVMXTernBData_Cfg": <base>1.bin .. <base>3.bin
    int profiles;                     // key tables of the standard model
    int fireMacros;                   // fire-macro slots of the standard model
    int keyButtons;                   // key buttons on the page (the key count until the skin says)
    bool canBeStripModel;             // Tern: the device may report the LED-strip model
    unsigned fullReadDelayMs;         // wait before the device is opened for a full read
    int defaultProductId;
};

// Tern on the LED-strip model: two profiles, seven fire macros.
inline constexpr int kStripProfiles = 2;
inline constexpr int kStripFireMacros = 7;
inline constexpr int kStripColourCount = 32;
inline constexpr int kStageCount = 7;
inline constexpr int kFirePresetCount = 3;
inline constexpr int kMaxProfiles = 3;
inline constexpr int kLedModeDataSize = 8;
inline constexpr int kFireMacroStepBytes = 24;

inline constexpr std::size_t kStandardImageSize = 2048;
inline constexpr std::size_t kHeronDriverImageSize = 40960;

inline constexpr std::array<MouseTraits, 5> kMice{{
    {Variant::Tern, MouseFamily::Tern, "Tern", kStandardImageSize, "KVMXTernBData_Cfg", 3, 10, 12, true, 0,
     halvoren::kDefaultMouseProductId},
    {Variant::Plover, MouseFamily::Tern, "Plover", kStandardImageSize, "KVMXPloverBData_Cfg", 3, 10, 12, false, 500,
     halvoren::kDefaultMouseProductId},
    {Variant::Avocet, MouseFamily::Tern, "Avocet", kStandardImageSize, "KVMXStiltData_Cfg", 2, 7, 12, false, 0,
     halvoren::kDefaultMouseProductId},
    {Variant::Heron, MouseFamily::Heron, "Heron", kStandardImageSize, "KVMXheronData_Cfg", 2, 10, 9, false, 0,
     halvoren::kHeronProductId},
    {Variant::Heron_Driver, MouseFamily::Heron, "Heron_Driver", kHeronDriverImageSize, "Driver_KVMXheronData_Cfg", 2,
     0, 9, false, 0, halvoren::kHeronProductId},
}};

inline constexpr bool IsMouse(Variant v) {
    for (const MouseTraits& t : kMice)
        if (t.variant == v) return true;
    return false;
}

// The traits of a mouse; asking for the keyboard is a programmer error.
const MouseTraits& TraitsOf(Variant v);

} // namespace mouse
