// The Avocet's key-switch modes: eight choices of what the back, middle, forward, CPI and
// gun buttons do while held, which the mouse keeps as two combo assignments (slots 2 and 4)
// and as flags in b3 of the key slots of both profiles. Pure rules, no device and no
// controls: the page shows and sends what these compute.
#pragma once

#include <array>
#include <string_view>

#include "mouse/mouse_device_state.h"

namespace mouse {

enum class KeySwitch { BackLed, Middle, Cpi, CpiUp, CpiDown, Back, Forward, Gun, Count };
inline constexpr int kKeySwitchCount = static_cast<int>(KeySwitch::Count);

// The check box of each choice, in KeySwitch order ("%s" is the suffix).
inline constexpr std::array<const char*, kKeySwitchCount> kKeySwitchOptions{
    "result_back_key_switch_led_%s",      "result_middle_key_switch_mode_%s", "result_cpi_key_switch_mode_%s",
    "result_cpi+_key_switch_mode_%s",     "result_cpi-_key_switch_mode_%s",   "result_back_key_switch_mode_%s",
    "result_forward_key_switch_mode_%s", "result_gun_key_switch_mode_%s"};

using KeySwitchChoices = std::array<bool, kKeySwitchCount>;

// The combo that makes a button switch while held; the back-button lighting combo.
inline constexpr std::array<Byte, 4> kSwitchCombo{0x07, 0xD1, 0xF0, 0x18};
inline constexpr std::array<Byte, 4> kBackLedCombo{0x0E, 0x00, 0x00, 0x00};

// Turns the choices into the combos and the key-slot flags of both profiles. The back
// lighting excludes the back and forward switches: `choices` comes back with the ones
// the rules dropped unchecked.
void ApplyKeySwitchChoices(KeySwitchChoices& choices, MouseDeviceState& state);

// The choices the slots and combos of the state show.
KeySwitchChoices KeySwitchChoicesShown(const MouseDeviceState& state);

} // namespace mouse
