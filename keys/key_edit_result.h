// What the key assignment dialog decides, without any window: the bytes each tab gives a
// key, whether a change leaves the mouse a left click, the label of a captured key, and
// whether the macro a key leaves behind can go from the device. The dialog only reads its
// controls into these and writes what they answer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/device_variant.h"
#include "keys/fire_key_setting.h"
#include "keys/key_assignment.h"

namespace halvoren::keyedit {

// The dialog's tabs, in the order the skin shows them.
enum class Tab { Mouse, Special, Multimedia, Web, Pc, Key, Macro, FireMacro, LedSwitch };

// The profile (0-based, as the mouse state counts) on which the fire-macro tab and the
// built-in macro are offered.
inline constexpr int kFireProfile = 1;

// Mouse tab: the item's value carries the button in its two low bytes.
KeyAssignment MouseButtonResult(std::uint32_t value);
// Special (other than a fire key), multimedia, web, PC and lighting-switch items: the
// value's four bytes, highest first.
KeyAssignment ValueResult(std::uint32_t value);
// Which fire key the special list's fire-key entry stands for, from its text compared
// with the texts of the first two fire keys: 0, 1 or 2.
int FireKeyIndexFromText(std::string_view itemText, std::string_view firstText, std::string_view secondText);
// A fire key: its preset's count with bit 4 set (bit 7 when it keeps firing while held)
// and its fire time, high byte first.
KeyAssignment FireKeyResult(const FireKeySetting& preset);
// Key tab: the modifier mask of the check boxes and the captured key code.
KeyAssignment KeyResult(std::uint8_t modifierMask, std::uint8_t keyCode);
// Macro tab: a macro stored on the device under that id.
KeyAssignment MacroResult(int deviceId);

// The Heron family keeps three bytes per key and reads some tabs differently; these give
// its results for the same choices.
// Special, PC and fire-macro items: the value's three low bytes, highest first.
KeyAssignment HeronValueResult(std::uint32_t value);
// Multimedia and web items: a consumer usage, its 16 bits after the type.
KeyAssignment HeronConsumerResult(std::uint32_t value);
// Key tab: the modifier mask, then the key code (no spare byte between them).
KeyAssignment HeronKeyResult(std::uint8_t modifierMask, std::uint8_t keyCode);
// Macro tab: the macro stored at that slot address; a macro whose data starts with 1 plays
// as type 14, any other as type 6.
KeyAssignment HeronMacroResult(int slotAddress, std::uint8_t firstDataByte);
// The result of a list tab (mouse, special other than a fire key, multimedia, web, PC,
// fire macro in the Heron family, lighting switch) for the variant's family.
KeyAssignment ListItemResult(Variant variant, Tab tab, std::uint32_t value);

// What the fire-macro tab depends on besides the chosen preset.
struct FireMacroOptions {
    bool stripModel = false;
    bool sevenPresets = false;    // the page's fire-macro configuration offers seven presets
    bool keepLeft = false;        // the left button keeps working while the macro fires
    std::uint8_t parameter = 0;   // the fire-macro parameter the device last showed
    int slotsRead = 0;            // fire-macro slots the device has (and were read)
};
inline constexpr int kFireMacroPresets = 7;
// Fire-macro tab, preset k (0..6): P1 is the preset's first slot (plus 0x10 to keep the
// left button), P2 the slots it spans. No result for a preset outside the list or one
// whose slots go past the slots the device has.
std::optional<KeyAssignment> FireMacroResult(int preset, const FireMacroOptions& options);

// The built-in macro as the special list offers it: 0x10, id high, id low, 0xFF.
std::optional<KeyAssignment> BuiltInMacroAssignment(Variant variant, bool stripModel);

// What the left-click rule looks at.
struct LeftClickCheck {
    Variant variant = Variant::Tern;
    bool stripModel = false;
    int activeProfile = 0;
    std::span<const KeyAssignment> table; // the active profile's keys
    int editedIndex = 0;                  // the key being changed (skipped)
    Tab tab = Tab::Mouse;
    int chosenItem = -1;                  // index chosen in the tab's list
    std::optional<KeyAssignment> result;  // what the key would get
};
// The mouse must keep a left click: the first mouse item (the left button) is always
// fine; so is the built-in macro on the fire profile; otherwise another key of the table
// must be the left button (or, on the fire profile, the built-in macro).
bool KeepsLeftClick(const LeftClickCheck& check);

// Keyboard capture: a released key (modifier keys chosen by the boxes excepted) gives
// its key code and the label shown, the key's name behind the checked modifiers' words.
struct KeyCapture {
    std::uint8_t code = 0;
    std::string label;
};
std::optional<KeyCapture> CaptureKey(unsigned virtualKey, bool released, std::uint8_t modifierMask, bool azerty);
// The capture label with a modifier word put in front (wasChecked false) or taken out
// (wasChecked true) as its box is clicked.
std::string ToggleModifierWord(std::string_view label, std::string_view word, bool wasChecked);
// The modifier word of a mask bit: "Ctrl", "Shift", "Alt", "Win".
std::string_view ModifierWord(std::uint8_t bit);

// Keys of every profile's table that play the macro with that id.
int KeysUsingMacro(std::span<const std::vector<KeyAssignment>> tables, int deviceId);
// The macro a key played can go from the device once the key plays something else and
// no other key plays it.
bool OldMacroCanGo(const KeyAssignment& before, const KeyAssignment& after, int keysUsingIt);

// A macro of the folder tree: the tree lists each folder's macros right under its node,
// so the macro's place in its folder is the distance between the two nodes less one.
// Nothing for a folder node or a place outside the folder's list.
std::optional<std::size_t> MacroIndexInFolder(int nodeIndex, int folderNodeIndex, std::size_t folderSize);

} // namespace halvoren::keyedit
