// What distinguishes Tern, Plover and Avocet: data, not code.
#pragma once

#include <cstdint>
#include <string_view>

#include "devsim/core/device_model.h"

namespace devsim::tern {

struct Traits {
    Variant variant;
    int profiles;              // profiles (key tables) of the standard model
    int fireMacroSlots;
    int macroDataField;        // largest data of one stored macro
    int ledModes;              // LED modes 0..ledModes-1
    std::uint16_t builtinMacroId;
    std::uint16_t defaultPid;
    bool hasStripModel;        // Tern: can be the LED-strip model
    bool hasCombos;            // Avocet
    bool hasRandomTime;        // Avocet
    RestartKind restartKind;
    std::string_view imageBaseName; // factory files: <base>1.bin .. <base>3.bin
};

// The strip model's differences from the standard Tern.
inline constexpr int kStripProfiles = 2;
inline constexpr int kStripFireMacroSlots = 7;
inline constexpr int kStripLedModes = 8;
inline constexpr std::uint16_t kStripBuiltinMacroId = 0x0122;

const Traits& TraitsOf(Variant v);

} // namespace devsim::tern
