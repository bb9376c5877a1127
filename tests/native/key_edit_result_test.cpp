// The key dialog's decisions without a window: the bytes of each tab, the left-click rule,
// the capture label, and when the macro a key leaves can go from the device.
#include <gtest/gtest.h>

#include <vector>

#include "keys/key_edit_result.h"
#include "keys/key_names.h"

namespace {

using halvoren::KeyAssignment;
using halvoren::Variant;
using namespace halvoren::keyedit;

// Each builder packs its value into the four bytes of a KeyAssignment with its own type byte.
// MouseButtonResult gives type 1 and the value's low two bytes in order, so 0x0102 becomes 1,
// 0x01, 0x02, 0. ValueResult spreads all four bytes high to low, so 0x030000E9 becomes 3, 0, 0,
// 0xE9. KeyResult gives type 2 with the modifier mask second and the key code last. MacroResult
// gives type 16 with the macro id's two bytes in the middle.
TEST(KeyEditResult, ListItemsGiveTheirBytes) {
    EXPECT_EQ(MouseButtonResult(0x0102), (KeyAssignment{1, 0x01, 0x02, 0}));
    EXPECT_EQ(MouseButtonResult(0xAB0401), (KeyAssignment{1, 0x04, 0x01, 0})); // only two low bytes count
    EXPECT_EQ(ValueResult(0x030000E9), (KeyAssignment{3, 0, 0, 0xE9}));
    EXPECT_EQ(ValueResult(0x10071001), (KeyAssignment{0x10, 0x07, 0x10, 0x01}));
    EXPECT_EQ(KeyResult(0x03, 0x04), (KeyAssignment{2, 0x03, 0x00, 0x04}));
    EXPECT_EQ(MacroResult(0x0123), (KeyAssignment{16, 0x01, 0x23, 0}));
}

// ListItemResult chooses the packing by variant and tab. For the Heron variants a list value's low
// three bytes fill the first three places and the last byte is 0: 0x0A0102 becomes 0x0A, 0x01,
// 0x02, 0. Multimedia and Web put type 3 in front of the value's two low bytes. The Tern family
// gives the same bytes as ValueResult.
TEST(KeyEditResult, HeronFamilyGivesThreeBytesPerTab) {
    using halvoren::keyedit::Tab;
    struct Case {
        Variant variant;
        Tab tab;
        std::uint32_t value;
        KeyAssignment want;
    } cases[] = {
        {Variant::Heron, Tab::Mouse, 0x0102, {1, 0x01, 0x02, 0}},
        {Variant::Heron, Tab::Special, 0x0A0102, {0x0A, 0x01, 0x02, 0}},
        {Variant::Heron, Tab::Special, 0xFF0A0102, {0x0A, 0x01, 0x02, 0}}, // a fourth byte is not the Heron's
        {Variant::Heron_Driver, Tab::Pc, 0x050003, {0x05, 0x00, 0x03, 0}},
        {Variant::Heron, Tab::Multimedia, 0x00E9, {3, 0x00, 0xE9, 0}},
        {Variant::Heron_Driver, Tab::Web, 0x0223, {3, 0x02, 0x23, 0}},
        {Variant::Heron, Tab::FireMacro, 0x0C0201, {0x0C, 0x02, 0x01, 0}},
        // The Tern family keeps its four bytes: multimedia is the value's bytes as they are.
        {Variant::Tern, Tab::Multimedia, 0x030000E9, {3, 0, 0, 0xE9}},
        {Variant::Avocet, Tab::Special, 0x10071001, {0x10, 0x07, 0x10, 0x01}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListItemResult(c.variant, c.tab, c.value), c.want) << int(c.tab) << " " << std::hex << c.value;
    // On the Heron, key results carry the code in the third byte rather than the fourth; the mask
    // is cut to its low nibble, so 0xF9 & 0x0F gives 0x09.
    EXPECT_EQ(HeronKeyResult(0x03, 0x04), (KeyAssignment{2, 0x03, 0x04, 0}));
    EXPECT_EQ(HeronKeyResult(0xF9, 0x29), (KeyAssignment{2, 0x09, 0x29, 0})); // only the four modifier bits
    // A second argument of 1 gives type 14; both 0 and 2 give type 6, and the macro id fills the
    // middle two bytes either way.
    EXPECT_EQ(HeronMacroResult(0x0121, 1), (KeyAssignment{14, 0x01, 0x21, 0}));
    EXPECT_EQ(HeronMacroResult(0x0121, 0), (KeyAssignment{6, 0x01, 0x21, 0}));
    EXPECT_EQ(HeronMacroResult(0x0400, 2), (KeyAssignment{6, 0x04, 0x00, 0}));
}

// FireKeyResult writes type 6, then 0x10 ORed with the count and with 0x80 for hold, then the time
// in two bytes, high byte first. For {14, 4096, 1}: 0x10 | 0x0E | 0x80 = 0x9E, and 4096 = 0x1000.
// In the last case the count is held at 15 and the time at 0xFFFF.
TEST(KeyEditResult, FireKeyCarriesItsPresetCountTimeAndHold) {
    struct Case {
        halvoren::FireKeySetting preset;
        KeyAssignment want;
    } cases[] = {
        {{0, 0, 0}, {6, 0x10, 0x00, 0x00}},
        {{4, 300, 0}, {6, 0x14, 0x01, 0x2C}},
        {{14, 4096, 1}, {6, 0x9E, 0x10, 0x00}},
        {{40, 70000, 1}, {6, 0x9F, 0xFF, 0xFF}}, // never spills into the flag bits
    };
    for (const Case& c : cases) EXPECT_EQ(FireKeyResult(c.preset), c.want) << c.preset.count;
    // The index is 0 when the text equals the first label and 1 when it equals the second; any
    // other text gives 2.
    EXPECT_EQ(FireKeyIndexFromText("Fire key 1", "Fire key 1", "Fire key 2"), 0);
    EXPECT_EQ(FireKeyIndexFromText("Fire key 2", "Fire key 1", "Fire key 2"), 1);
    EXPECT_EQ(FireKeyIndexFromText("Fire key 3", "Fire key 1", "Fire key 2"), 2);
}

// A result is type 11 with a start slot, a slot count and the options' fourth field as its last
// byte; keepLeft adds 0x10 to the start. Presets 0 to 4 take one slot each. Preset 5 takes slots 5
// and 6, and preset 6 takes slots 7 to 9, unless the seven or strip option cuts them to one slot.
// A preset that runs past the slot count gives no result: 7 + 3 > 7 slots. With 0 slots even
// preset 0 gives nothing.
TEST(KeyEditResult, FireMacroPresetsOnBothModels) {
    struct Case {
        int preset;
        bool strip, seven, keepLeft;
        int slots;
        std::optional<KeyAssignment> want;
    } cases[] = {
        {0, false, false, false, 10, KeyAssignment{11, 0, 1, 0x21}},
        {4, false, false, true, 10, KeyAssignment{11, 0x14, 1, 0x21}},
        {5, false, false, false, 10, KeyAssignment{11, 5, 2, 0x21}},
        {6, false, false, false, 10, KeyAssignment{11, 7, 3, 0x21}},
        {5, false, true, false, 10, KeyAssignment{11, 5, 1, 0x21}},
        {6, false, true, true, 10, KeyAssignment{11, 0x17, 1, 0x21}},
        {5, true, false, false, 7, KeyAssignment{11, 5, 1, 0x21}},
        {6, true, false, false, 7, KeyAssignment{11, 6, 1, 0x21}},
        // Outside the list, or past the slots the device has.
        {7, false, false, false, 10, std::nullopt},
        {-1, false, false, false, 10, std::nullopt},
        {6, false, false, false, 7, std::nullopt},
        {0, false, false, false, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        // The fourth field, 0x21, comes back unchanged as the last byte of every result.
        FireMacroOptions o{c.strip, c.seven, c.keepLeft, 0x21, c.slots};
        EXPECT_EQ(FireMacroResult(c.preset, o), c.want) << c.preset << " strip " << c.strip << " seven " << c.seven;
    }
}

// KeepsLeftClick is true when the table, after this edit, still has a key giving left click. On
// profile 1, a key holding the built-in macro also counts. The cases change the edited key and the
// profile while the table stays the same, so each outcome follows from one change.
TEST(KeyEditResult, LeftClickRule) {
    // builtIn holds the Tern's built-in macro bytes; left and right are mouse buttons 1 and 2.
    const KeyAssignment left{1, 1, 0, 0}, right{1, 2, 0, 0}, builtIn{16, 0x07, 0x10, 0xFF};
    const std::vector<KeyAssignment> onlyKey0Left{left, right, right};
    const std::vector<KeyAssignment> key0BuiltIn{builtIn, right, right};
    struct Case {
        const char* what;
        const std::vector<KeyAssignment>* table;
        int profile, edited;
        Tab tab;
        int item;
        std::optional<KeyAssignment> result;
        bool ok;
    } cases[] = {
        {"left button chosen, none elsewhere", &key0BuiltIn, 0, 0, Tab::Mouse, 0, left, true},
        {"only left click replaced", &onlyKey0Left, 0, 0, Tab::Mouse, 1, right, false},
        {"only left click becomes a key", &onlyKey0Left, 0, 0, Tab::Key, -1, KeyAssignment{2, 0, 0, 4}, false},
        {"another key keeps the left click", &onlyKey0Left, 0, 1, Tab::Key, -1, KeyAssignment{2, 0, 0, 4}, true},
        {"built-in macro chosen on the fire profile", &onlyKey0Left, 1, 0, Tab::Special, 3, builtIn, true},
        {"built-in macro chosen elsewhere", &onlyKey0Left, 0, 0, Tab::Special, 3, builtIn, false},
        {"built-in macro kept on another key, fire profile", &key0BuiltIn, 1, 1, Tab::Web, 2, right, true},
        {"built-in macro kept on another key, first profile", &key0BuiltIn, 0, 1, Tab::Web, 2, right, false},
    };
    for (const Case& c : cases) {
        LeftClickCheck check;
        check.variant = Variant::Tern;
        check.activeProfile = c.profile;
        check.table = *c.table;
        check.editedIndex = c.edited;
        check.tab = c.tab;
        check.chosenItem = c.item;
        check.result = c.result;
        EXPECT_EQ(KeepsLeftClick(check), c.ok) << c.what;
    }
    // The strip model's built-in macro has its own id.
    LeftClickCheck strip;
    strip.stripModel = true;
    strip.activeProfile = 1;
    strip.table = onlyKey0Left;
    strip.tab = Tab::Special;
    strip.result = KeyAssignment{16, 0x01, 0x22, 0xFF};
    EXPECT_TRUE(KeepsLeftClick(strip));
    strip.result = builtIn;
    EXPECT_FALSE(KeepsLeftClick(strip));
}

// CaptureKey takes only key releases. Its label puts the set modifiers in front of the key name in
// the order Win, Shift, Alt, Ctrl. A capture can have code 0x00 and an empty label, as Shift does.
// Some modifier keys give no capture at all.
TEST(KeyEditResult, CaptureLabels) {
    using halvoren::modifier::kCtrl;
    using halvoren::modifier::kShift;
    struct Case {
        unsigned vk;
        bool released;
        std::uint8_t mask;
        std::optional<std::uint8_t> code;
        const char* label;
    } cases[] = {
        {0x41, true, kCtrl | kShift, 0x04, "Shift+Ctrl+A"},
        {0x41, true, 0x0F, 0x04, "Win+Shift+Alt+Ctrl+A"},
        {0x41, false, 0, std::nullopt, ""},  // presses are not taken
        {0x10, true, 0, 0x00, ""},           // Shift alone: no key
        {0x11, true, 0, 0x91, "Right Ctrl"}, // either Control key
        {0x12, true, 0, std::nullopt, ""},
        {0x5B, true, 0, std::nullopt, ""},
        {0xA2, true, 0, std::nullopt, ""},
        {0xA5, true, 0, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        std::optional<KeyCapture> k = CaptureKey(c.vk, c.released, c.mask, false);
        ASSERT_EQ(k.has_value(), c.code.has_value()) << c.vk;
        if (!k) continue;
        EXPECT_EQ(k->code, *c.code) << c.vk;
        EXPECT_EQ(k->label, c.label) << c.vk;
    }
    // The result takes the boxes, whatever the label says.
    std::optional<KeyCapture> a = CaptureKey(0x41, true, kCtrl | kShift, false);
    ASSERT_TRUE(a);
    EXPECT_EQ(KeyResult(kCtrl | kShift, a->code), (KeyAssignment{2, 0x03, 0x00, 0x04}));
}

// ToggleModifierWord adds the word when its box was unchecked and removes it when it was checked,
// together with its '+' joiner. Added words go into the fixed modifier order, so Shift lands
// before Ctrl. Removing a word that is absent leaves the text as it was.
TEST(KeyEditResult, ModifierBoxesEditTheLabel) {
    struct Case {
        const char* before;
        const char* word;
        bool wasChecked;
        const char* after;
    } cases[] = {
        {"", "Ctrl", false, "Ctrl"},
        {"A", "Ctrl", false, "Ctrl+A"},
        {"Ctrl+A", "Shift", false, "Shift+Ctrl+A"},
        {"Shift+Ctrl+A", "Ctrl", true, "Shift+A"},
        {"Shift+Ctrl", "Ctrl", true, "Shift"},
        {"Ctrl", "Ctrl", true, ""},
        {"A", "Alt", true, "A"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToggleModifierWord(c.before, c.word, c.wasChecked), c.after) << c.before;
}

// KeysUsingMacro counts, across every profile table, the keys whose type-16 assignment plays the
// given id. Id 6 is found in table 0 at key 2 and in table 1 at key 0, giving 2; an empty table
// adds nothing. OldMacroCanGo needs the old assignment to be a macro, the new one to be a
// different assignment, and a user count of 1.
TEST(KeyEditResult, OldMacroGoesOnlyWhenNoOtherKeyPlaysIt) {
    const KeyAssignment m5{16, 0, 5, 0}, m6{16, 0, 6, 0}, key{2, 0, 0, 4};
    const std::vector<std::vector<KeyAssignment>> tables{{m5, key, m6}, {m6, key}, {}};
    EXPECT_EQ(KeysUsingMacro(tables, 5), 1);
    EXPECT_EQ(KeysUsingMacro(tables, 6), 2);
    EXPECT_EQ(KeysUsingMacro(tables, 7), 0);
    EXPECT_TRUE(OldMacroCanGo(m5, key, 1));
    EXPECT_TRUE(OldMacroCanGo(m5, m6, 1));
    EXPECT_FALSE(OldMacroCanGo(m5, m5, 1)); // the same macro chosen again stays
    EXPECT_FALSE(OldMacroCanGo(m6, key, 2));
    EXPECT_FALSE(OldMacroCanGo(key, m5, 1));
}

// Counting from the folder node's index, node 4 under folder 3 is macro 0 and node 5 is macro 1.
// Node 6 = 3 + 2 + 1 falls past a two-macro folder. The folder node itself and a folder index of
// -1 give no place.
TEST(KeyEditResult, MacroPlaceInFolderStaysInsideTheFolder) {
    EXPECT_EQ(MacroIndexInFolder(4, 3, 2), std::optional<std::size_t>(0));
    EXPECT_EQ(MacroIndexInFolder(5, 3, 2), std::optional<std::size_t>(1));
    EXPECT_EQ(MacroIndexInFolder(6, 3, 2), std::nullopt);  // past the folder's list
    EXPECT_EQ(MacroIndexInFolder(3, 3, 2), std::nullopt);  // the folder node itself
    EXPECT_EQ(MacroIndexInFolder(1, -1, 2), std::nullopt); // a top-level node
}

} // namespace
