// The key and function catalogue: key names, virtual-key conversion and the French layout,
// assignment texts of both mouse families with their side effects on the fire presets,
// keyboard combinations and media names. Texts are checked by their ids: with no language
// loaded an id shows as itself.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "keys/assignment_text.h"
#include "keys/builtin_macro.h"
#include "keys/combination_keys.h"
#include "keys/consumer_usages.h"
#include "keys/key_names.h"
#include "keys/keyboard_layout.h"
#include "keys/media_keys.h"
#include "keys/mouse_buttons.h"
#include "keys/virtual_keys.h"
#include "ui/core/resource_manager.h"

namespace halvoren {
namespace {

// Every test starts and ends with no texts and no language followed, so a text id resolves to
// itself and the US layout is in force.
class KeyCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        ui::CResourceManager::Instance().ClearTexts();
        FollowLanguage("");
    }
    // The language in force is French exactly when its display name is the text of "*200";
    // the shell hands the name over after loading the language's texts.
    static void UseLanguage(const std::string& displayName, const std::string& frenchName = "Français") {
        // "*200" is set before FollowLanguage runs, so the comparison it makes sees the French
        // name of this language.
        ui::CResourceManager::Instance().SetText("*200", frenchName);
        FollowLanguage(displayName);
    }
};

// ---- key names --------------------------------------------------------------------------

using KeyCatalogueNames = KeyCatalogueTest;

TEST_F(KeyCatalogueNames, EveryCodeHasItsFixedName) {
    struct Row {
        int code;
        const char* name;
    };
    const Row rows[] = {
        {0x00, ""}, {0x03, ""},                   // below the letters
        {0x04, "A"}, {0x1D, "Z"},                 // letters, both ends
        {0x1E, "1"}, {0x26, "9"}, {0x27, "0"},    // digits: 0 comes after 9
        {0x28, "Enter"}, {0x2C, "Space bar"}, {0x31, "OEM_5"},
        {0x32, ""},                               // the gap in the punctuation run
        {0x33, "OEM_1"}, {0x36, "OEM_Comma"}, {0x38, "OEM_2"}, {0x39, "Caps Lock"},
        {0x3A, "F1"}, {0x45, "F12"}, {0x46, "Print Screen"}, {0x4F, "Right Arrow"}, {0x52, "Up Arrow"},
        {0x53, "Num Lock"}, {0x54, "Divide (numeric pad)"}, {0x58, "Separator (numeric pad)"},
        {0x59, "1 (numeric pad)"}, {0x61, "9 (numeric pad)"}, {0x62, "0 (numeric pad)"},
        {0x63, "Decimal (numeric pad)"}, {0x64, ""}, {0x65, "Applications"}, {0x66, ""}, {0x67, ""},
        {0x68, "F13"}, {0x73, "F24"}, {0x74, ""}, {0x75, "Help"}, {0x76, ""}, {0x77, "Select"}, {0x78, ""},
        {0x7D, ""}, {0x7E, "UKB_Fn"}, {0x7F, "UKB_LED"},
        {0x80, ""}, {0x81, "Left Ctrl"}, {0x82, "Left Shift"}, {0x83, ""}, {0x84, "Left Alt"}, {0x88, "Win"},
        {0x90, ""}, {0x91, "Right Ctrl"}, {0x92, "Right Shift"}, {0x94, "Right Alt"}, {0x98, "Win"},
        {0x9B, ""}, {0x9C, "Clear"}, {0x9D, ""},
        {0xC0, ""}, {0xD1, ""}, {0xE2, ""},       // codes the media virtual keys produce
        {0xFF, ""}, {-1, ""}, {0x104, ""},        // outside a byte: no wrap-around to "A"
    };
    // The one-argument form uses the layout in force, which the fixture keeps US. The failure
    // message shows the code in hex.
    for (const Row& r : rows) EXPECT_EQ(KeyCodeName(r.code), r.name) << std::hex << r.code;

    // Exactly the listed codes are named: 26 letters, 10 digits, 17 punctuation and
    // control keys, 24 function keys, 14 navigation keys, 16 keypad keys, Applications,
    // Help, Select, Fn, LED, 8 modifiers and Clear.
    int named = 0;
    // Scans every byte code, so a name on any code missing from the table above fails the count.
    for (int c = 0; c < 256; ++c) named += !KeyCodeName(c).empty();
    EXPECT_EQ(named, 121);
}

TEST_F(KeyCatalogueNames, FrenchLayoutRenamesItsMovedKeysOnly) {
    struct Row {
        int code;
        const char* qwerty;
        const char* azerty;
    };
    const Row rows[] = {
        {0x04, "A", "Q"},         {0x14, "Q", "A"},          {0x1A, "W", "Z"},
        {0x1D, "Z", "W"},         {0x10, "M", "OEM_COMMA"},  {0x33, "OEM_1", "M"},
        {0x36, "OEM_Comma", "OEM_Period"}, {0x37, "OEM_Period", "OEM_2"}, {0x38, "OEM_2", "OEM_8"},
        {0x34, "OEM_7", "OEM_3"},
        {0x05, "B", "B"},         {0x35, "OEM_3", "OEM_3"},  {0x9C, "Clear", "Clear"}, // unchanged
    };
    // The second argument picks the layout directly, whatever the language in force.
    for (const Row& r : rows) {
        EXPECT_EQ(KeyCodeName(r.code, false), r.qwerty) << std::hex << r.code;
        EXPECT_EQ(KeyCodeName(r.code, true), r.azerty) << std::hex << r.code;
    }
}

TEST_F(KeyCatalogueNames, ModifierWordsAndFunctionLayerNames) {
    // The rows show the bit order: bit 0 Ctrl, bit 1 Shift, bit 2 Alt, bit 3 Win. For example 0x0A
    // has bits 1 and 3 and gives "Shift+Win+", each word followed by a plus.
    EXPECT_EQ(ModifierWords(0x0F), "Ctrl+Shift+Alt+Win+");
    EXPECT_EQ(ModifierWords(0x0A), "Shift+Win+");
    EXPECT_EQ(ModifierWords(0xF0), "") << "bits above Win are no modifiers";

    // Only layers 1 to 12 have names; 0 and 13 give empty strings.
    const std::pair<int, const char*> fn[] = {{0, ""}, {1, "FN_1"}, {10, "FN_10"}, {12, "FN_12"}, {13, ""}};
    for (auto [n, name] : fn) EXPECT_EQ(FunctionLayerName(n), name) << n;
}

// ---- virtual keys and the French layout -------------------------------------------------

TEST_F(KeyCatalogueNames, VirtualKeysConvertInBothLayouts) {
    struct Row {
        unsigned vk;
        int qwerty;
        int azerty;
    };
    // Each row gives the US and French key code for one virtual key. Rows that differ are the keys
    // the French layout moves, for example 0x41 giving 0x04 or 0x14.
    const Row rows[] = {
        {0x08, 0x2A, 0x2A}, {0x0C, 0x9C, 0x9C}, {0x0D, 0x28, 0x28},
        {0x10, 0x00, 0x00},                       // generic Shift: no key
        {0x11, 0x91, 0x91},                       // generic Control: Right Ctrl
        {0x12, 0xE2, 0xE2},                       // Alt: a code without a name
        {0x13, 0x48, 0x48}, {0x20, 0x2C, 0x2C}, {0x25, 0x50, 0x50}, {0x28, 0x51, 0x51}, {0x2F, 0x75, 0x75},
        {0x2A, 0x00, 0x00},                       // Print (not Print Screen) is no key
        {0x30, 0x27, 0x27}, {0x31, 0x1E, 0x1E}, {0x39, 0x26, 0x26}, {0x3A, 0x00, 0x00},
        {0x41, 0x04, 0x14}, {0x51, 0x14, 0x04}, {0x57, 0x1A, 0x1D}, {0x5A, 0x1D, 0x1A}, {0x4D, 0x10, 0x33},
        {0x42, 0x05, 0x05},                       // letters the layouts share
        {0x5B, 0x88, 0x88}, {0x5C, 0x98, 0x98}, {0x5D, 0x65, 0x65},
        {0x60, 0x62, 0x62}, {0x61, 0x59, 0x59}, {0x69, 0x61, 0x61}, {0x6C, 0x58, 0x58}, {0x6F, 0x54, 0x54},
        {0x70, 0x3A, 0x3A}, {0x7B, 0x45, 0x45}, {0x7C, 0x68, 0x68}, {0x87, 0x73, 0x73}, {0x88, 0x00, 0x00},
        {0x90, 0x53, 0x53}, {0x91, 0x47, 0x47},
        {0xA0, 0x82, 0x82}, {0xA1, 0x92, 0x92}, {0xA2, 0x81, 0x81}, {0xA3, 0x91, 0x91},
        {0xA4, 0x00, 0x00}, {0xA5, 0x00, 0x00},   // left and right Alt are no keys
        {0xA6, 0xCA, 0xCA}, {0xAC, 0xC9, 0xC9}, {0xAD, 0xC4, 0xC4}, {0xB3, 0xC3, 0xC3}, {0xB5, 0xD1, 0xD1},
        {0xB6, 0x00, 0x00},
        {0xBA, 0x33, 0x33}, {0xBB, 0x2E, 0x2E}, {0xBC, 0x36, 0x10}, {0xBD, 0x2D, 0x2D},
        {0xBE, 0x37, 0x36}, {0xBF, 0x38, 0x37}, {0xC0, 0x35, 0x34},
        {0xDB, 0x2F, 0x2F}, {0xDE, 0x34, 0x34},
        {0xDF, 0x00, 0x38},                       // OEM_8 exists only on French keyboards
        {0xFF, 0x00, 0x00},
        {0x141, 0x00, 0x00}, {0xFFFF, 0x00, 0x00}, // beyond a byte: no wrap-around to 'A'
    };
    // Both forms are checked explicitly, so the result does not depend on the language the fixture
    // left in force.
    for (const Row& r : rows) {
        EXPECT_EQ(VirtualKeyToKeyCode(r.vk, false), r.qwerty) << std::hex << r.vk;
        EXPECT_EQ(VirtualKeyToKeyCode(r.vk, true), r.azerty) << std::hex << r.vk;
    }
}

TEST_F(KeyCatalogueNames, EitherControlKeyReadsRightCtrlAndAltHasNoName) {
    // Both the generic Control 0x11 and 0xA3 give 0x91, while 0xA2 gives 0x81, so only a key
    // reported as the left one reads Left Ctrl.
    EXPECT_EQ(KeyCodeName(VirtualKeyToKeyCode(0x11)), "Right Ctrl");
    EXPECT_EQ(KeyCodeName(VirtualKeyToKeyCode(0xA3)), "Right Ctrl");
    EXPECT_EQ(KeyCodeName(VirtualKeyToKeyCode(0xA2)), "Left Ctrl");
    EXPECT_EQ(VirtualKeyToKeyCode(0x12), 0xE2);
    EXPECT_EQ(KeyCodeName(VirtualKeyToKeyCode(0x12)), "");
}

TEST_F(KeyCatalogueNames, FrenchLayoutFollowsTheLanguageHandedOver) {
    struct Row {
        const char* languageName;
        const char* frenchName; // text of "*200" in the language in force
        bool azerty;
        const char* why;
    };
    const Row rows[] = {
        {"Français", "Français", true, "the French language"},
        {"FRANÇAIS", "français", true, "case is ignored, accented letters included"},
        {"English", "Français", false, "another language"},
        {"Francais", "Français", false, "an unaccented spelling is another name"},
        {"Français ", "Français", false, "no trimming"},
        {"", "Français", false, "no language in force"},
        {"中文", "法语", false, "the Chinese file names French in Chinese"},
    };
    // Each row sets both texts afresh, so no row depends on the one before it.
    for (const Row& r : rows) {
        UseLanguage(r.languageName, r.frenchName);
        EXPECT_EQ(IsAzertyLayout(), r.azerty) << r.why;
        // Under the French layout the key at virtual key 0x41 has code 0x14. Its French name is
        // "A", so the next checks agree however the language is set.
        EXPECT_EQ(VirtualKeyToKeyCode(0x41), r.azerty ? 0x14 : 0x04) << r.why;
        EXPECT_EQ(KeyCodeName(0x14), r.azerty ? "A" : "Q") << r.why;
        EXPECT_EQ(KeyCodeName(VirtualKeyToKeyCode(0x41)), "A") << r.why << ": the key pressed keeps its name";
    }
    // A switch takes effect at the next conversion.
    UseLanguage("Français");
    // Under French, 0x5A converts to 0x1A; once English is followed, the same key gives 0x1D. No
    // reload of texts is needed, as only FollowLanguage changes between the two calls.
    EXPECT_EQ(VirtualKeyToKeyCode(0x5A), 0x1A);
    FollowLanguage("English");
    EXPECT_EQ(VirtualKeyToKeyCode(0x5A), 0x1D);
}

TEST_F(KeyCatalogueNames, NoLanguageLoadedMeansTheUsLayout) {
    // Before any language file "*200" shows as itself, which no display name equals.
    EXPECT_FALSE(IsAzertyLayout());
    // 0xBC gives 0x36 here, its US code; the French layout would give 0x10.
    EXPECT_EQ(VirtualKeyToKeyCode(0xBC), 0x36);
}

TEST_F(KeyCatalogueNames, CaseFoldingCoversLatinLettersOnly) {
    // Accented capitals fold to their small letters, but the pair × ÷ is excluded even though it
    // sits in the same range. Strings of different length never match, and two empty strings do.
    EXPECT_TRUE(EqualsIgnoringCase("ÀÉÎÕÜ", "àéîõü"));
    EXPECT_FALSE(EqualsIgnoringCase("×", "÷")) << "the multiplication sign is no capital of the division sign";
    EXPECT_FALSE(EqualsIgnoringCase("ab", "abc"));
    EXPECT_TRUE(EqualsIgnoringCase("", ""));
    // A lone byte that starts a multibyte sequence is compared as itself, so 0xC3 and 0xE3 differ.
    EXPECT_FALSE(EqualsIgnoringCase("\xC3", "\xE3")) << "a cut sequence compares by its byte";
}

// ---- mouse buttons, consumer usages, media keys -----------------------------------------

TEST_F(KeyCatalogueNames, MacroButtonsInBothCodeForms) {
    // Each button has three accepted forms: the bare bit, the bit plus 0x20, and the bit plus
    // 0xA0. No bit, two bits, a bit plus 0x80 alone, or a value above a byte all give an empty
    // text.
    const std::pair<int, const char*> rows[] = {
        {0x01, "*054"}, {0x21, "*054"}, {0xA1, "*054"}, {0x02, "*055"}, {0x22, "*055"}, {0xA2, "*055"},
        {0x04, "*056"}, {0x24, "*056"}, {0xA4, "*056"},
        {0x08, "*078"}, {0x28, "*078"}, {0xA8, "*078"}, // fourth button
        {0x10, "*079"}, {0x30, "*079"}, {0xB0, "*079"}, // fifth button
        {0x00, ""}, {0x03, ""}, {0x20, ""}, {0xA3, ""}, {0x81, ""}, {0x130, ""},
    };
    // With no texts loaded, each id comes back as itself.
    for (auto [code, text] : rows) EXPECT_EQ(MouseButtonTextRef(code), text) << std::hex << code;

    ui::CResourceManager::Instance().SetText("*078", "Button 4");
    // The text is looked up when MouseButtonTextRef runs, so a text set afterwards shows at once.
    EXPECT_EQ(MouseButtonTextRef(0xA8), "Button 4") << "resolved when the text is built";
}

TEST_F(KeyCatalogueNames, ConsumerUsagesFallIntoTheirTabsByPage) {
    for (const ConsumerUsage& u : ConsumerUsages()) {
        // The group follows from the usage value: below 0x100 Multimedia, below 0x200 Pc,
        // otherwise Web.
        ConsumerGroup expected = u.usage < 0x100 ? ConsumerGroup::Multimedia
                                 : u.usage < 0x200 ? ConsumerGroup::Pc
                                                   : ConsumerGroup::Web;
        EXPECT_EQ(u.group, expected) << std::hex << u.usage;
        EXPECT_EQ(ConsumerUsageTextId(u.usage), u.textId);
    }
    // The catalogue has 17 usages. A value off the list, such as 0x00E3 or 0x0228, has no text id.
    EXPECT_EQ(ConsumerUsages().size(), 17u);
    EXPECT_EQ(ConsumerUsageTextId(0x00E3), "");
    EXPECT_EQ(ConsumerUsageTextId(0x0228), "");
}

TEST_F(KeyCatalogueNames, MediaNamesKeepTheFirmwaresSpelling) {
    // The names are compared byte for byte, trailing spaces included, so "Play/Pause " and "WWW
    // Search " keep their final space.
    const std::pair<int, const char*> rows[] = {
        {0x9F, ""},
        {0xA0, "Scan Next Track"},
        {0xA3, "Play/Pause "},
        {0xA5, "Bass Boost"},
        {0xAD, "Media Select"},
        {0xB1, "WWW Search "},
        {0xB7, "WWW Favorites"},
        {0xB8, ""},
        {-0xA0, ""},
    };
    for (auto [code, name] : rows) EXPECT_EQ(MediaKeyName(code), name) << std::hex << code;
    // Every code from the first media key to the last has a name, so the run has no gaps.
    for (int c = kFirstMediaKey; c <= kLastMediaKey; ++c) EXPECT_FALSE(MediaKeyName(c).empty()) << std::hex << c;
}

// ---- keyboard combinations ----------------------------------------------------------------

TEST_F(KeyCatalogueNames, CombinationTextsReadTheirOwnEntryOfTheProfileBlock) {
    struct Row {
        int code;
        std::uint8_t first, second;
        const char* text;
        const char* why;
    };
    // The rows show how the first byte is read: 0x83 gives modifier words (Ctrl+Shift), 0x91 gives
    // a key name (Right Ctrl), and a zero second byte leaves the modifiers alone.
    const Row rows[] = {
        {0xE0, 0x83, 0x06, "Ctrl+Shift+C", "modifier code: words in fixed order"},
        {0xE0, 0x91, 0x06, "Right Ctrl+C", "0x91 is a key code, not a modifier mask"},
        {0xE7, 0x8C, 0x3A, "Alt+Win+F1", "a middle entry"},
        {0xEF, 0x8F, 0x04, "Ctrl+Shift+Alt+Win+A", "the last entry"},
        {0xE3, 0x04, 0x05, "A+B", "two plain keys"},
        {0xE2, 0x81, 0x00, "Ctrl", "modifiers alone, as the key dialog names them"},
        {0xE2, 0x00, 0x00, "", "an unused entry is no combination"},
        {0xDF, 0x83, 0x06, "", "below the combination codes"},
        {0xF0, 0x83, 0x06, "", "above the combination codes"},
    };
    for (const Row& r : rows) {
        // Every other entry holds Right Ctrl+Z, so reading a neighbour shows.
        std::vector<std::uint8_t> block(216, 0);
        for (int k = 0; k < 16; ++k) {
            block[152 + 2 * k] = 0x91;
            block[153 + 2 * k] = 0x1D;
        }
        // Codes outside 0xE0..0xEF write entry 0, so their empty result shows that the code itself
        // is refused, not that the entry is blank.
        int entry = (r.code >= 0xE0 && r.code <= 0xEF) ? r.code - 0xE0 : 0;
        block[152 + 2 * entry] = r.first;
        block[153 + 2 * entry] = r.second;
        EXPECT_EQ(CombinationKeyText(r.code, block), r.text) << r.why;
    }
}

TEST_F(KeyCatalogueNames, CombinationBeyondAShortBlockIsEmpty) {
    // 155 bytes hold all of entry 0 (152, 153) but only the first byte of entry 1 (154). An entry
    // needs both bytes, and an empty span gives nothing for any code.
    std::vector<std::uint8_t> block(155, 0);
    block[152] = 0x83;
    block[153] = 0x06;
    block[154] = 0x83; // entry 1 has its first byte only
    EXPECT_EQ(CombinationKeyText(0xE0, block), "Ctrl+Shift+C");
    EXPECT_EQ(CombinationKeyText(0xE1, block), "");
    EXPECT_EQ(CombinationKeyText(0xEF, std::span<const std::uint8_t>()), "");
}

// ---- assignment texts ---------------------------------------------------------------------

using KeyCatalogueAssignment = KeyCatalogueTest;

// One expected text for one assignment on one variant.
struct TextRow {
    Variant variant;
    KeyAssignment a;
    const char* text;
};

// Macros known to the lookup: device ids in the Tern family, slot addresses in the Heron.
const std::map<int, std::string> kMacros{{0x0131, "Reload"}, {0x0710, "Sweep"}, {0x0121, "Burst"}};

// The lookup returns nullopt for an id not in kMacros, so an unknown macro gets no name. The fire
// state pointer may be null.
AssignmentSources WithMacros(FireKeyState* fire = nullptr) {
    return {fire, [](int id) -> std::optional<std::string> {
                auto it = kMacros.find(id);
                if (it == kMacros.end()) return std::nullopt;
                return it->second;
            }};
}

// A fresh FireKeyState for each row keeps side effects on presets from carrying over. The message
// shows the variant name and the four bytes in hex.
void ExpectTexts(std::initializer_list<TextRow> rows) {
    for (const TextRow& r : rows) {
        FireKeyState fire;
        EXPECT_EQ(AssignmentText(r.variant, r.a, WithMacros(&fire)), r.text)
            << InfoOf(r.variant).name << " " << int(r.a.type) << "," << std::hex << int(r.a.p1) << "," << int(r.a.p2)
            << "," << int(r.a.p3);
    }
}

constexpr Variant T = Variant::Tern, P = Variant::Plover, A = Variant::Avocet;
constexpr Variant H = Variant::Heron, HD = Variant::Heron_Driver;

// Type 0 is disabled whatever its bytes. For type 1, 0x08 gives *079 and 0x10 gives *078, the
// reverse of MouseButtonTextRef. For type 2, P1 holds the modifiers and P2 and P3 the keys, with
// unnamed parts dropped; a result with no named part is empty.
TEST_F(KeyCatalogueAssignment, TernFamilyButtonsKeysAndConsumerControls) {
    ExpectTexts({
        {T, {0, 0, 0, 0}, "*095"},
        {A, {0, 1, 1, 0}, "*095"},
        {T, {1, 0x01, 0x01, 0}, "*054"},
        {T, {1, 0x02, 0, 0}, "*055"},
        {T, {1, 0x04, 0, 0}, "*056"},
        {T, {1, 0x08, 0, 0}, "*079"}, // fifth button: assignment bits swap 4 and 5
        {T, {1, 0x10, 0, 0}, "*078"},
        {T, {1, 0x03, 0, 0}, ""},
        {T, {1, 0x20, 0, 0}, ""},
        {T, {2, 0x00, 0x00, 0x04}, "A"},
        {T, {2, 0x03, 0x00, 0x06}, "Ctrl+Shift+C"},
        {P, {2, 0x08, 0x07, 0x00}, "*099"}, // Win+D is "show desktop"
        {T, {2, 0x08, 0x07, 0x04}, "Win+D+A"},
        {T, {2, 0x08, 0x00, 0x07}, "Win+D"}, // only the first key position counts for "show desktop"
        {T, {2, 0x09, 0x07, 0x00}, "Ctrl+Win+D"},
        {A, {2, 0x0F, 0x04, 0x05}, "Ctrl+Shift+Alt+Win+A+B"},
        {T, {2, 0x01, 0x00, 0x00}, "Ctrl"},
        {T, {2, 0x00, 0x32, 0x00}, ""}, // no named part at all
        {T, {2, 0x10, 0xE2, 0x04}, "A"}, // bit 4 is no modifier, 0xE2 no name
        {T, {3, 0x02, 0x24, 0}, "*032"},
        {T, {3, 0x00, 0xE3, 0}, ""},
        {P, {3, 0x00, 0xB5, 0}, "*019"},
        {A, {3, 0x01, 0x94, 0}, "*029"},
        {T, {3, 0x02, 0x2A, 0}, "*036"},
    });
}

// Each type accepts only the listed P1 values. For type 7, P1 & 0x87 picks the text, so 0xFA
// becomes 0x82 and gives *127.
TEST_F(KeyCatalogueAssignment, TernFamilySpecialFunctions) {
    ExpectTexts({
        {T, {4, 1, 0, 0}, "*119"}, {T, {4, 3, 0, 0}, "*121"}, {T, {4, 0, 0, 0}, ""}, {T, {4, 4, 0, 0}, ""},
        {T, {5, 0x37, 9, 9}, "*093"},
        {T, {7, 0x80, 0, 0}, "*115"}, {T, {7, 0x81, 0, 0}, "*116"}, {T, {7, 0x82, 0, 0}, "*127"},
        {T, {7, 0xFA, 0, 0}, "*127"}, // only bits 0x87 of P1 choose
        {T, {7, 0x83, 0, 0}, ""},     {T, {7, 0x02, 0, 0}, ""},
        {T, {8, 0, 0, 0}, "*092"},    {T, {8, 1, 0, 0}, "*129"}, {T, {8, 2, 0, 0}, ""},
        {P, {9, 0, 0, 0}, "*089"},    {P, {9, 1, 0, 0}, "*090"}, {P, {9, 2, 0, 0}, "*091"}, {P, {9, 3, 0, 0}, ""},
        {A, {10, 0, 0, 0}, "*125"},   {A, {10, 1, 0, 0}, "*126"}, {A, {10, 2, 0, 0}, ""},
        {T, {12, 5, 5, 5}, "*128"},   {T, {13, 0, 0, 0}, ""},    {T, {14, 0, 0, 0}, "*094"},
        {T, {15, 0, 0, 0}, ""},       {T, {17, 0, 0, 0}, ""},    {T, {0xFF, 0, 0, 0}, ""},
    });
}

// Type 11 reads the model from P1 with bit 0x10 ignored, so 0x05 and 0x15 agree. Which models have
// a text depends on the variant and P2: 0x06 with P2 1 is named on the Tern and the Avocet but not
// on the Plover.
TEST_F(KeyCatalogueAssignment, TernFamilyFireMacrosByModel) {
    ExpectTexts({
        {T, {11, 0x00, 1, 0}, "*100"}, {T, {11, 0x10, 1, 0}, "*100"}, // keep-left adds 0x10
        {T, {11, 0x05, 2, 0}, "*105"}, {T, {11, 0x15, 2, 0}, "*105"},
        {T, {11, 0x06, 1, 0}, "*106"}, {T, {11, 0x07, 3, 0}, "*106"}, // strip model and ten-slot Tern
        {T, {11, 0x16, 1, 0}, "*106"}, {T, {11, 0x17, 3, 0}, "*106"},
        {T, {11, 0x08, 1, 0}, ""},     {T, {11, 0x20, 1, 0}, ""},     {T, {11, 0x8F, 1, 0}, ""},
        {P, {11, 0x06, 1, 0}, ""},     {P, {11, 0x07, 3, 0}, "*106"}, {P, {11, 0x17, 3, 0}, "*106"},
        {A, {11, 0x06, 1, 0}, "*106"}, {A, {11, 0x16, 1, 0}, "*106"}, {A, {11, 0x07, 1, 0}, ""},
        {A, {11, 0x8F, 1, 0}, "*131"}, {A, {11, 0x9F, 1, 0}, ""},
    });
}

TEST_F(KeyCatalogueAssignment, TernFamilyMacrosAndTheBuiltInMacro) {
    // The macro id is P1 << 8 | P2, so {0x01, 0x31} is 0x0131 and gives "Reload". An id equal to
    // the variant's built-in macro id gives *130 instead; the Tern has two such ids, 0x0122 and
    // 0x0710.
    ExpectTexts({
        {T, {16, 0x07, 0x10, 0xFF}, "*130"},
        {T, {16, 0x01, 0x22, 0x00}, "*130"}, // the Tern shows both of its ids as built-in
        {P, {16, 0x06, 0xA0, 0xFF}, "*130"},
        {P, {16, 0x07, 0x10, 0x00}, "Sweep"}, // the Tern's id is a user macro on the Plover
        {A, {16, 0x01, 0x30, 0xFF}, "*130"},
        {A, {16, 0x01, 0x31, 0x00}, "Reload"},
        {T, {16, 0x01, 0x31, 0x00}, "Reload"},
        {T, {16, 0x02, 0x00, 0x00}, ""}, // on no list
    });
    // Without a macro list a user macro has no name; the built-in macro still has its text.
    EXPECT_EQ(AssignmentText(T, {16, 0x01, 0x31, 0}), "");
    // Called without sources, so no macro lookup is available; the built-in id 0x0710 still gives
    // *130.
    EXPECT_EQ(AssignmentText(T, {16, 0x07, 0x10, 0xFF}), "*130");
}

// The Heron family numbers its types differently and reads only one key, P2, for type 2. Its
// macros (types 6 and 14) use slot address P1 << 8 | P2: 0x0121 is 289 and gives "Burst", while
// 0x00F0 gives *097.
TEST_F(KeyCatalogueAssignment, HeronFamilyTexts) {
    ExpectTexts({
        {H, {0, 0, 0, 0}, "*095"},
        {H, {1, 0x01, 0x01, 0}, "*054"}, {H, {1, 0x08, 0, 0}, "*079"}, {H, {1, 0x10, 0, 0}, "*078"},
        {H, {1, 0x03, 0, 0}, ""},
        {H, {2, 0x03, 0x06, 0}, "Ctrl+Shift+C"},
        {H, {2, 0x08, 0x07, 0}, "*099"},
        {HD, {2, 0x08, 0x04, 0}, "Win+A"},
        {H, {2, 0x00, 0x04, 0x05}, "A"}, // the Heron family has no second key
        {H, {3, 0x02, 0x24, 0}, "*032"}, {H, {3, 0x00, 0xE3, 0}, ""},
        {H, {4, 1, 0, 0}, ""},
        {H, {5, 0, 0, 0}, "*089"}, {H, {7, 3, 0, 0}, "*090"}, {H, {8, 0, 0, 0}, "*091"},
        {H, {9, 0, 0, 0}, "*092"}, {HD, {10, 0, 0, 0}, "*093"},
        {H, {11, 0, 0, 0}, ""},
        {H, {12, 0, 0, 0}, ""}, {H, {12, 1, 0, 0}, "*100"}, {H, {12, 5, 0, 0}, "*104"},
        {H, {12, 6, 0, 0}, "*105"}, {H, {12, 7, 0, 0}, "*105"}, {H, {12, 8, 0, 0}, "*106"},
        {HD, {12, 10, 0, 0}, "*106"}, {H, {12, 11, 0, 0}, ""}, {H, {12, 0x11, 0, 0}, ""},
        {H, {13, 0, 0, 0}, "*098"}, {H, {15, 0, 0, 0}, "*096"}, {H, {16, 0x07, 0x10, 0}, "*094"},
        {H, {17, 0, 0, 0}, ""},
        {H, {6, 0x00, 0xF0, 0}, "*097"}, {HD, {14, 0x00, 0xF0, 0}, "*097"},
        {H, {6, 0x01, 0x21, 0}, "Burst"}, // slot address 289
        {HD, {14, 0x01, 0x21, 0}, "Burst"},
        {H, {6, 0x01, 0x22, 0}, ""},
        {Variant::Wren, {0, 0, 0, 0}, ""}, // the keyboard has no button assignments
    });
}

// Texts are looked up on each call, so replacing "*095" changes the next result without rebuilding
// anything.
TEST_F(KeyCatalogueAssignment, TextsAreResolvedWhenBuilt) {
    auto& rm = ui::CResourceManager::Instance();
    rm.SetText("*095", "Disabled");
    rm.SetText("*032", "Web back");
    EXPECT_EQ(AssignmentText(T, {0, 0, 0, 0}), "Disabled");
    EXPECT_EQ(AssignmentText(H, {3, 0x02, 0x24, 0}), "Web back");
    rm.SetText("*095", "Désactivé");
    EXPECT_EQ(AssignmentText(T, {0, 0, 0, 0}), "Désactivé");

    // Key names follow the layout in force too.
    UseLanguage("Français");
    // Key code 0x14 is named "A" under the French layout and "Q" under the US one, and the
    // assignment text follows the layout in force.
    EXPECT_EQ(AssignmentText(T, {2, 0x01, 0x00, 0x14}), "Ctrl+A");
    FollowLanguage("English");
    EXPECT_EQ(AssignmentText(T, {2, 0x01, 0x00, 0x14}), "Ctrl+Q");
}

// ---- side effects on the fire presets -------------------------------------------------------

using Presets = std::array<FireKeySetting, 3>;

} // namespace

// gtest finds PrintTo by argument-dependent lookup, so it has to sit in the namespace of
// FireKeySetting and not in the unnamed one. It makes failing preset comparisons readable.
void PrintTo(const FireKeySetting& f, std::ostream* os) {
    *os << "{count " << f.count << ", interval " << f.interval << ", continuous " << int(f.continuous) << "}";
}

namespace {

// For type 6 the rows show: the low nibble of P1 is the count, P2 and P3 are the time with the
// high byte first, and the matched preset's index picks the text, *122 + index. For example 0x97
// matches count 7, the third preset, and gives *124.
TEST_F(KeyCatalogueAssignment, FireKeysBringTheirPresetInLine) {
    struct Row {
        Variant variant;
        Presets before;
        KeyAssignment a;
        const char* text;
        Presets after;
        const char* why;
    };
    // Counts 2, 5 and 7, so each count selects exactly one preset.
    const Presets counts2_5_7{{{2, 40, 0}, {5, 50, 0}, {7, 60, 0}}};
    const Row rows[] = {
        {T, counts2_5_7, {6, 0x92, 0x00, 0x64}, "*122", {{{2, 100, 1}, {5, 50, 0}, {7, 60, 0}}},
         "count 2 matches preset 1: time 100 and continue stored"},
        {T, counts2_5_7, {6, 0x12, 0x01, 0x00}, "*122", {{{2, 256, 0}, {5, 50, 0}, {7, 60, 0}}},
         "bit 4 alone: not continuous; time high byte first"},
        {T, counts2_5_7, {6, 0x02, 0x00, 0x10}, "*122", {{{2, 16, 1}, {5, 50, 0}, {7, 60, 0}}},
         "Tern: anything but a bare bit 4 is continuous"},
        {P, counts2_5_7, {6, 0x02, 0x00, 0x10}, "*122", {{{2, 16, 0}, {5, 50, 0}, {7, 60, 0}}},
         "Plover: only bit 7 is continuous"},
        {P, counts2_5_7, {6, 0x97, 0x00, 0x0A}, "*124", {{{2, 40, 0}, {5, 50, 0}, {7, 10, 1}}},
         "the third preset"},
        {T, {{{2, 40, 1}, {2, 50, 0}, {7, 60, 0}}}, {6, 0x12, 0x00, 0x20}, "*122",
         {{{2, 32, 0}, {2, 50, 0}, {7, 60, 0}}}, "the first preset with the count wins"},
        {T, {{{2, 40, 1}, {2, 50, 1}, {7, 60, 0}}}, {6, 0x12, 0x00, 0x00}, "",
         {{{2, 40, 1}, {2, 50, 1}, {7, 60, 0}}}, "no fire time: no preset matches and none loses its interval"},
        {T, counts2_5_7, {6, 0x93, 0x00, 0x64}, "", counts2_5_7, "no preset with count 3"},
        {A, {{{2, 40, 0}, {2, 100, 1}, {2, 200, 0}}}, {6, 0x12, 0x00, 0x64}, "*123",
         {{{2, 40, 0}, {2, 100, 0}, {2, 200, 0}}}, "Avocet: count and time must match; only the flag is taken"},
        {A, {{{2, 40, 0}, {2, 100, 0}, {2, 200, 0}}}, {6, 0x92, 0x00, 0x4D}, "",
         {{{2, 40, 0}, {2, 100, 0}, {2, 200, 0}}}, "Avocet: no preset with that time, nothing changes"},
    };
    for (const Row& r : rows) {
        FireKeyState state{r.before, 0};
        // The assignment text and the presets it may have rewritten are checked together. An empty
        // text always comes with unchanged presets.
        EXPECT_EQ(AssignmentText(r.variant, r.a, WithMacros(&state)), r.text) << r.why;
        EXPECT_EQ(state.fireKeys, r.after) << r.why;
    }
    // Without the presets a fire key has no text.
    EXPECT_EQ(AssignmentText(T, {6, 0x92, 0x00, 0x64}), "");
}

TEST_F(KeyCatalogueAssignment, FireMacrosStoreTheirParameterWhateverTheirText) {
    FireKeyState state;
    // Type 11 stores P3 as the fire macro parameter, here 0x37.
    EXPECT_EQ(AssignmentText(T, {11, 0x01, 1, 0x37}, WithMacros(&state)), "*101");
    EXPECT_EQ(state.fireMacroParameter, 0x37);
    EXPECT_EQ(AssignmentText(P, {11, 0x3F, 1, 0x42}, WithMacros(&state)), "");
    EXPECT_EQ(state.fireMacroParameter, 0x42) << "stored even when the preset has no name";

    // Heron-family fire macros and other Tern-family types leave the state alone.
    const Presets before = state.fireKeys;
    // These calls on Heron-family fire macros, Heron macros and Tern keys must change neither the
    // parameter nor the presets.
    EXPECT_EQ(AssignmentText(H, {12, 1, 0x55, 0x66}, WithMacros(&state)), "*100");
    EXPECT_EQ(AssignmentText(H, {6, 0x00, 0xF0, 0x66}, WithMacros(&state)), "*097");
    EXPECT_EQ(AssignmentText(T, {2, 0, 0, 4}, WithMacros(&state)), "A");
    EXPECT_EQ(state.fireMacroParameter, 0x42);
    EXPECT_EQ(state.fireKeys, before);
}

// ---- shared helpers of the key dialogs -------------------------------------------------------

TEST_F(KeyCatalogueAssignment, ListValuesBecomeAssignmentBytesHighestFirst) {
    // A Tern-family value splits into four bytes, highest first: 0x100710FF gives type 0x10, then
    // 0x07, 0x10, 0xFF. A Heron-family value uses only its low three bytes, and the fourth byte
    // stays 0.
    EXPECT_EQ(AssignmentFromValue(Family::TernFamily, 0x100710FFu), (KeyAssignment{0x10, 0x07, 0x10, 0xFF}));
    EXPECT_EQ(AssignmentFromValue(Family::HeronFamily, 0x030224u), (KeyAssignment{0x03, 0x02, 0x24, 0x00}));
    EXPECT_EQ(AssignmentFromValue(Family::HeronFamily, 0xAB030224u), (KeyAssignment{0x03, 0x02, 0x24, 0x00}))
        << "a fourth byte has no place in a Heron assignment";
    EXPECT_EQ(AssignmentByteCount(FamilyOf(Variant::Avocet)), 4u);
    EXPECT_EQ(AssignmentByteCount(FamilyOf(Variant::Heron_Driver)), 3u);

    // The Tern's two built-in ids are chosen by the flag. The Heron has none, so Heron-family
    // macros never read as built-in.
    EXPECT_EQ(BuiltInMacroId(Variant::Tern, true), 0x0122);
    EXPECT_EQ(BuiltInMacroId(Variant::Tern, false), 0x0710);
    EXPECT_EQ(BuiltInMacroId(Variant::Plover), 0x06A0);
    EXPECT_EQ(BuiltInMacroId(Variant::Avocet), 0x0130);
    EXPECT_EQ(BuiltInMacroId(Variant::Heron), std::nullopt);
}

} // namespace
} // namespace halvoren
