// The mice's view of the variant table (device/device_variant.h) and the sizes every mouse
// shares. Code that serves several mice reads the variant's row instead of switching on
// the variant, except where the devices genuinely behave differently.
#pragma once

#include <cassert>

#include "device/device_variant.h"

namespace mouse {

using halvoren::Family;
using halvoren::Variant;

// Tern on the LED-strip model: two profiles, seven fire macros.
inline constexpr int kStripProfiles = 2;
inline constexpr int kStripFireMacros = 7;
inline constexpr int kStripColourCount = 32;
inline constexpr int kStageCount = 7;
inline constexpr int kFirePresetCount = 3;
inline constexpr int kMaxProfiles = 3;
inline constexpr int kLedModeDataSize = 8;
inline constexpr int kFireMacroStepBytes = 24;

using halvoren::kStandardImageSize;

// The row of a mouse; asking for the keyboard's is a programmer error.
inline const halvoren::VariantInfo& TraitsOf(Variant v) {
    assert(halvoren::IsMouse(v));
    return halvoren::InfoOf(v);
}

} // namespace mouse
