// The program's copy of everything a mouse stores. One process-wide instance per mouse
// (MouseState(variant)), shared by the mouse's page and every dialog it opens; filled by
// a full read, changed by the page, written back one block at a time.
//
// The state is plain data: reads and writes live in tern_family_device.h and
// heron_family_device.h; no locks, since only the single device worker and the page's
// disabled device area keep them apart.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "keys/fire_key_setting.h"
#include "mouse/dpi_value_list.h"
#include "mouse/mouse_variant.h"

namespace mouse {

using Byte = std::uint8_t;

// One button's assignment (Tern family: four bytes; Heron family: kind, b1, b2) and its
// 0-based position in the table. Slot i of profile p goes to the device as key i+1 of
// profile p+1 (Tern family).
struct KeySlot {
    Byte kind = 0, b1 = 0, b2 = 0, b3 = 0;
    int keyIndex = 0;
    bool operator==(const KeySlot&) const = default;
};

// A sensitivity stage: colour and the slider position the device stores.
struct DpiStage {
    int red = 0, green = 0, blue = 0;
    int valueIndex = 0;
    bool operator==(const DpiStage&) const = default;
};

// A rapid-fire preset.
// One rapid-fire preset; the key catalogue keeps them in line with the key tables.
using FireKeySetting = halvoren::FireKeySetting;

// A fire macro, in the order the library returns the fields.
struct FireMacroEntry {
    Byte a = 0, b = 0;
    int c = 0, d = 0, e = 0;
    std::array<Byte, kFireMacroStepBytes> steps{};
    bool operator==(const FireMacroEntry&) const = default;
};

// One effect of the Tern's LED strip.
struct StripLedEntry {
    int enabled = 1;
    Byte red = 0, green = 0, blue = 0;
    bool operator==(const StripLedEntry&) const = default;
};

// A macro stored on the device, as the device list reports it.
struct DeviceMacro {
    std::u16string name;
    std::vector<Byte> data;
    int id = -1;
    bool operator==(const DeviceMacro&) const = default;
};

// What only the Heron family keeps (its pages fill these).
struct HeronFields {
    int stageStep = 0;                  // what the library calls the CPI step: stage count + 1
    int ledOnOff = 0;                   // 0 on, 1 off
    std::array<int, 4> specialKeys{};   // B4CPI, LCPI, FireFn, SaveKeyMode
    std::array<int, 3> pressTypes{};    // middle key, stage key, gun key
    // Heron_Driver, per profile: middle key 1, 2, stage key 1, 2, gun key 2.
    std::array<int, 5> driverPressTypes{};
    std::array<Byte, 4> driverCpiLedBlock{}; // Heron_Driver: the block its open call takes
    bool driverBlockKnown = false;           // taken from the block file, an image or the page
    // Heron: each fire-macro slot's 32-byte record as the library gave it (byte 16 stop
    // flag, 17 Y-axis offset, 18..20 colour); fireMacros holds the same slots unpacked.
    std::vector<std::array<Byte, 32>> fireRecords;
};

struct MouseDeviceState {
    explicit MouseDeviceState(Variant v);

    const halvoren::VariantInfo& traits() const { return *traits_; }
    Variant variant() const { return traits_->variant; }

    // --- connection ---
    int vendorId;
    int productId;
    int fireMacroSupport = 0;  // the page shows the fire-macro tab; third argument of the open
    int sevenFireMacros = 0;   // that tab's user data is "7"
    int stripModel = 0;        // reported by the device's read call (Tern)
    bool connected = false;    // the last full read succeeded

    // --- sensitivity ---
    int stageCount = 1;   // 1..7
    int currentStage = 1; // 1-based
    std::array<DpiStage, kStageCount> stages{};
    DpiValueList dpiValues;
    int reportRate = 0; // 0..3

    // --- profiles and keys ---
    int activeProfile = 0;
    int keyCount;
    std::array<std::vector<KeySlot>, kMaxProfiles> keyTables;

    // --- rapid fire and macros ---
    std::array<FireKeySetting, kFirePresetCount> firePresets{};
    std::vector<FireMacroEntry> fireMacros; // index = the device's fire-macro slot
    // P3 of the last fire-macro key shown; new fire-macro assignments carry it on.
    std::uint8_t fireMacroParameter = 0;
    std::vector<DeviceMacro> macros;

    // --- lighting ---
    int brightness = 0; // 1 full, 0 half
    int ledMode = 0;
    int ledSpeed = 0;
    std::array<Byte, kLedModeDataSize> ledModeData{};
    std::vector<StripLedEntry> stripColours; // strip model only
    std::array<Byte, 3> voiceControl{};      // level, flag, flag (strip model only)
    Byte ledPowerFlag = 0;                   // strip model only

    // --- Avocet ---
    int ledRateFlag = 1; // third argument of its LED-rate write: 0 for the "RGB" speed slider
    std::array<Byte, 4> comboA{}, comboB{};
    int randomTime = 0;

    HeronFields heron;

    // Profiles and fire macros the connected device actually has.
    int Profiles() const;
    int FireMacroSlots() const;
    bool HasKeyTable(int profile) const { return profile >= 0 && profile < Profiles(); }

private:
    const halvoren::VariantInfo* traits_;
};

// The process-wide state of a mouse; created on first use, lives until the process ends.
MouseDeviceState& MouseState(Variant v);

} // namespace mouse
