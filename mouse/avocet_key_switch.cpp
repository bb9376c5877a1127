/*
 * Translates the Avocet key-switch check boxes into device state and back. ApplyKeySwitchChoices
 * settles conflicts between the choices, sets the two combo assignments (comboA, comboB) and
 * writes a flag into b3 of the matching key slots of profiles 0 and 1. KeySwitchChoicesShown reads
 * the same slot kinds, button codes, flag values and combos to work out which boxes the page
 * should check. Both functions rely on the constants below, so a change to a code or flag has to
 * be made on both sides.
 */
#include "mouse/avocet_key_switch.h"

namespace mouse {

namespace {

// Values of KeySlot::kind: an ordinary button, a CPI key, a fire key.
constexpr Byte kKindButton = 1, kKindCpi = 9, kKindFire = 11;
// Values of KeySlot::b1 for button slots: middle, back, forward.
constexpr Byte kMiddle = 4, kBack = 8, kForward = 16;
// Flags written into b3. Middle and CPI slots take kHeld; back and forward slots take kHeldLight.
constexpr Byte kHeld = 8, kHeldLight = 2;

bool On(const KeySwitchChoices& c, KeySwitch k) { return c[static_cast<int>(k)]; }
void Set(KeySwitchChoices& c, KeySwitch k, bool on) { c[static_cast<int>(k)] = on; }

// A combo of the switch kind: 7, then a second byte whose masked bits are 0x81.
bool IsSwitchCombo(const std::array<Byte, 4>& combo) { return combo[0] == 0x07 && (combo[1] & 0x87) == 0x81; }

// Null when the state holds fewer profiles than asked for. Callers skip a missing table.
std::vector<KeySlot>* Table(MouseDeviceState& s, int profile) {
    return profile < static_cast<int>(s.keyTables.size()) ? &s.keyTables[profile] : nullptr;
}

} // namespace

// The blocks run in order, and later ones overwrite the combos set by earlier ones. The Middle and
// CPI blocks empty comboA and use comboB, and the back/forward block empties comboB. Because the
// BackLed block unchecks Back and Forward first, the back/forward block never runs together with
// it.
void ApplyKeySwitchChoices(KeySwitchChoices& choices, MouseDeviceState& s) {
    Byte f = 0;
    if (On(choices, KeySwitch::BackLed)) {
        Set(choices, KeySwitch::Back, false);
        Set(choices, KeySwitch::Forward, false);
        s.comboA = kBackLedCombo;
        f = kHeldLight;
    }
    // g is the middle button's flag and l the fire keys' flag. l starts from g and is raised by
    // the CPI or back/forward blocks.
    Byte g = 0;
    if (On(choices, KeySwitch::Middle)) {
        s.comboA = {};
        s.comboB = kSwitchCombo;
        g = kHeld;
    }
    Byte h = 0, l = g;
    if (On(choices, KeySwitch::Cpi) || On(choices, KeySwitch::CpiUp) || On(choices, KeySwitch::CpiDown)) {
        s.comboA = {};
        s.comboB = kSwitchCombo;
        h = kHeld;
        l = kHeld;
    }
    Byte m = 0;
    if (On(choices, KeySwitch::Back) || On(choices, KeySwitch::Forward)) {
        Set(choices, KeySwitch::BackLed, false);
        s.comboB = {};
        s.comboA = kSwitchCombo;
        // Forward gets the flag only if it was chosen itself. Choosing only Back leaves m at 0.
        m = On(choices, KeySwitch::Forward) ? kHeldLight : 0;
        l = kHeldLight;
        if (On(choices, KeySwitch::Back)) f = kHeldLight;
    }
    std::vector<KeySlot>* first = Table(s, 0);
    std::vector<KeySlot>* second = Table(s, 1);
    // The loop covers the first profile's key count, so a missing first table changes nothing.
    const std::size_t keys = first ? first->size() : 0;
    for (std::size_t i = 0; i < keys; ++i) {
        for (std::vector<KeySlot>* table : {first, second}) {
            if (!table || i >= table->size()) continue;
            KeySlot& slot = (*table)[i];
            // Every matching slot is written, including with 0. An unchecked choice therefore
            // clears a flag left from earlier.
            if (slot.kind == kKindButton && slot.b1 == kMiddle) slot.b3 = g;
            else if (slot.kind == kKindButton && slot.b1 == kBack) slot.b3 = f;
            else if (slot.kind == kKindButton && slot.b1 == kForward) slot.b3 = m;
            else if (slot.kind == kKindCpi) slot.b3 = h;
        }
        // A fire key of the first profile takes the flag for its button in both profiles.
        if ((*first)[i].kind == kKindFire) {
            (*first)[i].b3 = l;
            if (second && i < second->size()) (*second)[i].b3 = l;
        }
    }
}

// Checks each box on if any slot in either profile shows it. The switch combo is recognised by
// mask: 0xD1 & 0x87 = 0x81, so kSwitchCombo passes IsSwitchCombo.
KeySwitchChoices KeySwitchChoicesShown(const MouseDeviceState& s) {
    KeySwitchChoices shown{};
    const bool switchA = IsSwitchCombo(s.comboA), switchB = IsSwitchCombo(s.comboB);
    for (int profile = 0; profile < 2 && profile < static_cast<int>(s.keyTables.size()); ++profile) {
        for (const KeySlot& slot : s.keyTables[profile]) {
            if (slot.kind == kKindButton) {
                if (slot.b1 == kBack && slot.b3 == kHeldLight && s.comboA == kBackLedCombo)
                    Set(shown, KeySwitch::BackLed, true);
                // Back and forward count as held with either flag value. Middle and CPI need
                // exactly kHeld.
                const bool held = slot.b3 == kHeld || slot.b3 == kHeldLight;
                if (slot.b1 == kBack && held && switchA) Set(shown, KeySwitch::Back, true);
                if (slot.b1 == kForward && held && switchA) Set(shown, KeySwitch::Forward, true);
                if (slot.b1 == kMiddle && slot.b3 == kHeld && switchB) Set(shown, KeySwitch::Middle, true);
            } else if (slot.kind == kKindCpi && slot.b3 == kHeld && switchB) {
                // For a CPI slot, b1 picks which of the three CPI choices it stands for: 0 plain,
                // 1 up, 2 down.
                if (slot.b1 == 0) Set(shown, KeySwitch::Cpi, true);
                if (slot.b1 == 1) Set(shown, KeySwitch::CpiUp, true);
                if (slot.b1 == 2) Set(shown, KeySwitch::CpiDown, true);
            } else if (slot.kind == kKindFire && slot.b3 != 0 && (switchA || switchB)) {
                // Gun has no block of its own in ApplyKeySwitchChoices. It shows whenever a fire
                // slot carries any flag and either combo is a switch combo.
                Set(shown, KeySwitch::Gun, true);
            }
        }
    }
    return shown;
}

} // namespace mouse
