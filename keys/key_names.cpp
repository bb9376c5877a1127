/*
 * Holds two compile-time 256-entry tables mapping key codes to English names: the US one and an
 * AZERTY copy that renames the codes the French conversion produces. Codes without an entry stay
 * empty. KeyCodeName picks a table by layout, reading IsAzertyLayout at each call when no layout
 * is given. ModifierWords and JoinKeyParts share one list of modifier words, so both spell
 * modifiers in Ctrl, Shift, Alt, Win order.
 */
#include "keys/key_names.h"

#include <array>
#include <utility>

#include "keys/keyboard_layout.h"

namespace halvoren {

namespace {

using NameTable = std::array<std::string_view, 256>;

// Consecutive codes named by consecutive entries of a list.
template <std::size_t N>
constexpr void NameRun(NameTable& t, int first, const std::array<std::string_view, N>& names) {
    // The caller keeps first + N within 256; the runs below do not overlap, for example letters
    // fill 0x04..0x1D and digits start at 0x1E.
    for (std::size_t i = 0; i < N; ++i) t[first + i] = names[i];
}

constexpr NameTable BuildStandardNames() {
    NameTable t{};
    NameRun(t, 0x04, std::array<std::string_view, 26>{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                                      "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"});
    NameRun(t, 0x1E, std::array<std::string_view, 10>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"});
    // Enter through OEM_5 fill 0x28..0x31, ending just before the unnamed 0x32.
    NameRun(t, 0x28, std::array<std::string_view, 10>{"Enter", "Esc", "Backspace", "Tab", "Space bar", "OEM_Minus",
                                                      "OEM_Plus", "OEM_4", "OEM_6", "OEM_5"});
    // 0x32 (non-US #) has no name.
    NameRun(t, 0x33, std::array<std::string_view, 7>{"OEM_1", "OEM_7", "OEM_3", "OEM_Comma", "OEM_Period", "OEM_2",
                                                     "Caps Lock"});
    NameRun(t, 0x3A, std::array<std::string_view, 12>{"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
                                                      "F11", "F12"});
    NameRun(t, 0x46, std::array<std::string_view, 14>{"Print Screen", "Scroll Lock", "Pause", "Insert", "Home",
                                                      "Page Up", "Delete", "End", "Page Down", "Right Arrow",
                                                      "Left Arrow", "Down Arrow", "Up Arrow", "Num Lock"});
    NameRun(t, 0x54, std::array<std::string_view, 16>{
                         "Divide (numeric pad)", "Multiply (numeric pad)", "Subtract (numeric pad)",
                         "Add (numeric pad)", "Separator (numeric pad)", "1 (numeric pad)", "2 (numeric pad)",
                         "3 (numeric pad)", "4 (numeric pad)", "5 (numeric pad)", "6 (numeric pad)",
                         "7 (numeric pad)", "8 (numeric pad)", "9 (numeric pad)", "0 (numeric pad)",
                         "Decimal (numeric pad)"});
    t[0x65] = "Applications";
    NameRun(t, 0x68, std::array<std::string_view, 12>{"F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21",
                                                      "F22", "F23", "F24"});
    t[0x75] = "Help";
    t[0x77] = "Select";
    // The program's own codes are set by their constants; both Win keys carry the same name, so
    // the label cannot tell left from right.
    t[keycode::kFn] = "UKB_Fn";
    t[keycode::kLed] = "UKB_LED";
    t[keycode::kLeftCtrl] = "Left Ctrl";
    t[keycode::kLeftShift] = "Left Shift";
    t[keycode::kLeftAlt] = "Left Alt";
    t[keycode::kLeftWin] = "Win";
    t[keycode::kRightCtrl] = "Right Ctrl";
    t[keycode::kRightShift] = "Right Shift";
    t[keycode::kRightAlt] = "Right Alt";
    t[keycode::kRightWin] = "Win";
    t[keycode::kClear] = "Clear";
    return t;
}

// French keyboards: the codes the AZERTY virtual-key conversion produces carry the names
// of the keys printed on them.
constexpr std::array<std::pair<std::uint8_t, std::string_view>, 10> kAzertyNames{{
    {0x04, "Q"},
    {0x14, "A"},
    {0x1A, "Z"},
    {0x1D, "W"},
    {0x10, "OEM_COMMA"},
    {0x33, "M"},
    {0x36, "OEM_Period"},
    {0x37, "OEM_2"},
    {0x38, "OEM_8"},
    {0x34, "OEM_3"},
}};

constexpr NameTable BuildAzertyNames() {
    NameTable t = BuildStandardNames();
    // Only the ten listed codes change; every other name stays the standard one.
    for (const auto& [code, name] : kAzertyNames) t[code] = name;
    return t;
}

// Both tables are constant-initialised, so callers in other files never see them unbuilt.
constexpr NameTable kStandardNames = BuildStandardNames();
constexpr NameTable kAzertyTable = BuildAzertyNames();

struct ModifierWord {
    int bit;
    std::string_view word;
};
constexpr std::array<ModifierWord, 4> kModifierWords{{
    {modifier::kCtrl, "Ctrl"},
    {modifier::kShift, "Shift"},
    {modifier::kAlt, "Alt"},
    {modifier::kWin, "Win"},
}};

} // namespace

std::string_view KeyCodeName(int code, bool azerty) {
    // Values outside a byte are rejected before indexing, so negative or large codes give an empty
    // name instead of reading past the table.
    if (code < 0 || code > 0xFF) return {};
    return (azerty ? kAzertyTable : kStandardNames)[code];
}

// The layout is read at every call, so a language change shows in the next name looked up.
std::string_view KeyCodeName(int code) { return KeyCodeName(code, IsAzertyLayout()); }

std::string ModifierWords(int mask) {
    std::string words;
    for (const auto& m : kModifierWords)
        if (mask & m.bit) (words += m.word) += '+';
    return words;
}

std::string JoinKeyParts(int mask, std::string_view first, std::string_view second) {
    std::string text;
    // A plus goes only between parts that are present, so empty names leave no stray separator.
    // Mask 0x01 with "A" gives Ctrl+A, and mask 0 with an empty first and "B" gives B.
    auto add = [&](std::string_view part) {
        if (part.empty()) return;
        if (!text.empty()) text += '+';
        text += part;
    };
    for (const auto& m : kModifierWords)
        if (mask & m.bit) add(m.word);
    add(first);
    add(second);
    return text;
}

std::string FunctionLayerName(int n) {
    // n = 3 gives FN_3; 0, negatives and anything above 12 give an empty string.
    if (n < 1 || n > kFunctionLayerCount) return {};
    return "FN_" + std::to_string(n);
}

} // namespace halvoren
