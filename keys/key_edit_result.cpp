/*
 * Turns what the key assignment dialog has chosen into the four-byte KeyAssignment a key gets,
 * with separate builders for the Tern and Heron families and ListItemResult choosing among them by
 * tab and family. The rest are checks the dialog runs around a change: KeepsLeftClick scans the
 * active profile's table for a remaining left click, KeysUsingMacro and OldMacroCanGo decide
 * whether a replaced macro can be deleted, and CaptureKey with ToggleModifierWord build the key
 * label. No function here holds state of its own between calls.
 */
#include "keys/key_edit_result.h"

#include <algorithm>

#include "keys/builtin_macro.h"
#include "keys/key_names.h"
#include "keys/virtual_keys.h"

namespace halvoren::keyedit {

// Bits 8..15 of value go to P1 and bits 0..7 to P2, and higher bits are dropped; for example,
// 0x00010102 gives P1 0x01 and P2 0x02.
KeyAssignment MouseButtonResult(std::uint32_t value) {
    return {assign::kMouseButton, std::uint8_t(value >> 8), std::uint8_t(value), 0};
}

KeyAssignment ValueResult(std::uint32_t value) { return AssignmentFromValue(Family::TernFamily, value); }

// Text matching neither entry counts as the third fire key, index 2; when both texts are equal,
// the first wins.
int FireKeyIndexFromText(std::string_view itemText, std::string_view firstText, std::string_view secondText) {
    if (itemText == firstText) return 0;
    if (itemText == secondText) return 1;
    return 2;
}

KeyAssignment FireKeyResult(const FireKeySetting& preset) {
    // The count has four bits on the device; a larger one would spill into the flags.
    const int count = std::clamp(preset.count, 0, 0x0F);
    // Worked example: count 20, interval 300 and continuous give P1 0x0F|0x10|0x80 = 0x9F, P2
    // 0x01, P3 0x2C.
    const int interval = std::clamp(preset.interval, 0, 0xFFFF);
    std::uint8_t p1 = std::uint8_t(count | 0x10);
    if (preset.continuous) p1 |= 0x80;
    return {assign::kTernFireKey, p1, std::uint8_t(interval >> 8), std::uint8_t(interval)};
}

KeyAssignment KeyResult(std::uint8_t modifierMask, std::uint8_t keyCode) {
    // Only the Ctrl, Shift, Alt and Win bits survive the mask, and the key code goes in the last
    // byte, where HeronKeyResult puts it in P2.
    return {assign::kKey, std::uint8_t(modifierMask & 0x0F), 0, keyCode};
}

KeyAssignment MacroResult(int deviceId) {
    return {assign::kTernMacro, std::uint8_t(deviceId >> 8), std::uint8_t(deviceId), 0};
}

KeyAssignment HeronValueResult(std::uint32_t value) { return AssignmentFromValue(Family::HeronFamily, value); }

KeyAssignment HeronConsumerResult(std::uint32_t value) {
    return {assign::kConsumer, std::uint8_t(value >> 8), std::uint8_t(value), 0};
}

KeyAssignment HeronKeyResult(std::uint8_t modifierMask, std::uint8_t keyCode) {
    return {assign::kKey, std::uint8_t(modifierMask & 0x0F), keyCode, 0};
}

KeyAssignment HeronMacroResult(int slotAddress, std::uint8_t firstDataByte) {
    // A first data byte of exactly 1 picks the alternative type; every other value, 0 included,
    // picks the plain Heron macro type.
    const std::uint8_t type = firstDataByte == 1 ? assign::kHeronMacroAlt : assign::kHeronMacro;
    return {type, std::uint8_t(slotAddress >> 8), std::uint8_t(slotAddress), 0};
}

// The mouse tab is checked before the family, so a Heron mouse item also goes through
// MouseButtonResult; only the Heron family splits multimedia and web off as consumer usages.
KeyAssignment ListItemResult(Variant variant, Tab tab, std::uint32_t value) {
    if (tab == Tab::Mouse) return MouseButtonResult(value);
    if (FamilyOf(variant) != Family::HeronFamily) return ValueResult(value);
    if (tab == Tab::Multimedia || tab == Tab::Web) return HeronConsumerResult(value);
    return HeronValueResult(value);
}

std::optional<KeyAssignment> FireMacroResult(int preset, const FireMacroOptions& o) {
    if (preset < 0 || preset >= kFireMacroPresets) return std::nullopt;
    int first = preset;
    int span = 1;
    // Unless stripModel is set and with fewer than seven presets offered, preset 5 takes slots 5
    // and 6, and preset 6 starts at slot 7 and spans three, so it needs slotsRead of at least 10.
    if (!o.stripModel && preset == 5) span = o.sevenPresets ? 1 : 2;
    if (!o.stripModel && preset == 6) {
        first = 7;
        span = o.sevenPresets ? 1 : 3;
    }
    // A preset the device cannot hold would make the mouse play slots it never stored.
    if (first + span > o.slotsRead) return std::nullopt;
    std::uint8_t p1 = std::uint8_t(first);
    if (o.keepLeft) p1 |= 0x10;
    return KeyAssignment{assign::kTernFireMacro, p1, std::uint8_t(span), o.parameter};
}

std::optional<KeyAssignment> BuiltInMacroAssignment(Variant variant, bool stripModel) {
    const std::optional<int> id = BuiltInMacroId(variant, stripModel);
    if (!id) return std::nullopt;
    // P3 is 0xFF here, where MacroResult leaves it 0.
    return KeyAssignment{assign::kTernMacro, std::uint8_t(*id >> 8), std::uint8_t(*id), 0xFF};
}

namespace {

bool IsLeftButton(const KeyAssignment& a) { return a.type == assign::kMouseButton && a.p1 == 1; }

} // namespace

bool KeepsLeftClick(const LeftClickCheck& c) {
    // The left-button item settles it at once, and the built-in macro is only looked for on the
    // fire profile. The edited key's old entry is skipped because it is about to be replaced.
    if (c.tab == Tab::Mouse && c.chosenItem == 0) return true;
    const std::optional<KeyAssignment> builtIn =
        c.activeProfile == kFireProfile ? BuiltInMacroAssignment(c.variant, c.stripModel) : std::nullopt;
    if (c.tab == Tab::Special && builtIn && c.result == builtIn) return true;
    for (std::size_t i = 0; i < c.table.size(); ++i) {
        if (int(i) == c.editedIndex) continue;
        if (IsLeftButton(c.table[i]) || (builtIn && c.table[i] == *builtIn)) return true;
    }
    return false;
}

std::string_view ModifierWord(std::uint8_t bit) {
    switch (bit) {
    case modifier::kCtrl: return "Ctrl";
    case modifier::kShift: return "Shift";
    case modifier::kAlt: return "Alt";
    case modifier::kWin: return "Win";
    default: return {};
    }
}

std::optional<KeyCapture> CaptureKey(unsigned virtualKey, bool released, std::uint8_t mask, bool azerty) {
    if (!released) return std::nullopt;
    // Alt, Win and the sided Control and Alt keys are chosen with the boxes, not captured.
    switch (virtualKey) {
    case 0x12: case 0x5B: case 0x5C: case 0xA2: case 0xA3: case 0xA4: case 0xA5: return std::nullopt;
    default: break;
    }
    KeyCapture k;
    k.code = VirtualKeyToKeyCode(virtualKey, azerty);
    // The name comes from the same layout as the code, so an AZERTY capture is labelled after the
    // printed key.
    k.label = std::string(KeyCodeName(k.code, azerty));
    // Each word goes in front of what is there already, so the last one checked leads.
    for (std::uint8_t bit : {modifier::kCtrl, modifier::kAlt, modifier::kShift, modifier::kWin})
        if (mask & bit) k.label = std::string(ModifierWord(bit)) + "+" + k.label;
    // With Ctrl and Shift in the mask and the A key, the label reads Shift+Ctrl+A.
    return k;
}

std::string ToggleModifierWord(std::string_view label, std::string_view word, bool wasChecked) {
    std::string text(label);
    // Adding puts the word in front, or alone on an empty label. Removing tries "word+" before
    // "+word", so removing Ctrl from Shift+Ctrl+A gives Shift+A.
    if (!wasChecked) return text.empty() ? std::string(word) : std::string(word) + "+" + text;
    const std::string withPlus = std::string(word) + "+";
    if (std::size_t at = text.find(withPlus); at != std::string::npos) return text.erase(at, withPlus.size());
    const std::string plusWord = "+" + std::string(word);
    if (std::size_t at = text.find(plusWord); at != std::string::npos) return text.erase(at, plusWord.size());
    // The word alone (the label held nothing else).
    if (text == word) return {};
    return text;
}

int KeysUsingMacro(std::span<const std::vector<KeyAssignment>> tables, int deviceId) {
    // The id is rebuilt with P1 high and P2 low, as MacroResult stores it; P1 0x01 and P2 0x02
    // match id 258.
    int n = 0;
    for (const std::vector<KeyAssignment>& table : tables)
        for (const KeyAssignment& a : table)
            if (a.type == assign::kTernMacro && ((a.p1 << 8) | a.p2) == deviceId) ++n;
    return n;
}

bool OldMacroCanGo(const KeyAssignment& before, const KeyAssignment& after, int keysUsingIt) {
    if (before.type != assign::kTernMacro) return false;
    // Choosing the same macro again keeps it.
    if (after.type == assign::kTernMacro && after.p1 == before.p1 && after.p2 == before.p2) return false;
    // Exactly one key must use it; a count of 0 or more than 1 keeps the macro.
    return keysUsingIt == 1;
}

std::optional<std::size_t> MacroIndexInFolder(int nodeIndex, int folderNodeIndex, std::size_t folderSize) {
    // Computed in long long so the subtraction cannot overflow int; node 7 under folder node 4 is
    // place 2, valid when folderSize is at least 3.
    const long long place = (long long)nodeIndex - folderNodeIndex - 1;
    if (folderNodeIndex < 0 || place < 0 || std::size_t(place) >= folderSize) return std::nullopt;
    return std::size_t(place);
}

} // namespace halvoren::keyedit
