// The keyboard's profile block without a keyboard: default tables, the read rules, the block
// a write sends, and the macro fields.
#include <gtest/gtest.h>

#include <map>

#include "keyboard/keyboard_page.h"
#include "keyboard/profile_block.h"
#include "keys/media_keys.h"

namespace {

using namespace keyboard;

// An image whose default tables are easy to tell apart: profile 0 keys A, B, C ..., profile
// 1 keys 1, 2, 3 ..., function layers F1 .. F12 (profile 0) and media keys (profile 1).
std::vector<std::uint8_t> DefaultImage(int keys) {
    // Worked example: profile 0 key 29 gets 0x04 + 29 % 26 = 0x07, and profile 1 function key 12
    // gets 0xA0 + 11 = 0xAB.
    std::vector<std::uint8_t> image(kImageSize, 0);
    for (int i = 0; i < keys; ++i) {
        image[kDefaultKeysOffset[0] + i] = static_cast<std::uint8_t>(0x04 + i % 26);
        image[kDefaultKeysOffset[1] + i] = static_cast<std::uint8_t>(0x1E + i % 10);
    }
    for (int j = 0; j < kFnKeys; ++j) {
        image[kDefaultFnOffset[0] + j] = static_cast<std::uint8_t>(0x3A + j);
        image[kDefaultFnOffset[1] + j] = static_cast<std::uint8_t>(0xA0 + j);
    }
    return image;
}

// keyCount is set before the tables are taken because the same key count decides how many keys
// each table gets.
KeyboardState StateWithDefaults(int keys = 8) {
    KeyboardState s;
    s.keyCount = keys;
    EXPECT_TRUE(TakeDefaultTables(DefaultImage(keys), keys, s));
    return s;
}

// Macros the fake keyboard holds, by index.
MacroFetch Macros(std::map<int, DeviceMacro> held) {
    // The map is captured by value so the fetch stays usable after the argument is gone; an index
    // the map lacks gives nullopt, a slot the keyboard does not hold.
    return [held](int index) -> std::optional<DeviceMacro> {
        auto it = held.find(index);
        if (it == held.end()) return std::nullopt;
        return it->second;
    };
}

// A macro whose step field is full length and filled with one tag value.
DeviceMacro Macro(const std::u16string& name, std::uint8_t tag) { return {name, std::vector<std::uint8_t>(kMacroStepBytes, tag)}; }

TEST(KeyboardProfileBlock, DefaultTablesComeFromTheirOffsetsInTheImage) {
    KeyboardState s = StateWithDefaults(30);
    ASSERT_EQ(s.keys[0].size(), 30u);
    EXPECT_EQ(s.keys[0].at("KB_00").code, 0x04);
    EXPECT_EQ(s.keys[0].at("KB_00").name, "A");
    // KB_1D is index 29 in hex; its default is 0x04 + 3 = 0x07.
    EXPECT_EQ(s.keys[0].at("KB_1D").defaultCode, 0x04 + 29 % 26) << "names are two upper-case hex digits";
    EXPECT_EQ(s.keys[1].at("KB_01").defaultName, "2");
    EXPECT_EQ(s.fnLayer[0].at("FN_1").code, 0x3A) << "profile 0's layer sits at 488";
    EXPECT_EQ(s.fnLayer[1].at("FN_12").code, 0xAB) << "profile 1's layer sits at 264";
    EXPECT_EQ(s.fnLayer[0].at("FN_1").kind, KeyKind::Key);
    EXPECT_EQ(s.fnLayer[1].at("FN_12").kind, KeyKind::Media) << "a media default is named like a media key";
    EXPECT_EQ(s.fnLayer[1].at("FN_12").defaultName, halvoren::MediaKeyName(0xAB));

    // An image of 400 bytes is too short, so the call fails and empties all four tables, including
    // the entry put in beforehand.
    KeyboardState none;
    none.keys[0]["KB_00"] = DefaultKey(0x04);
    EXPECT_FALSE(TakeDefaultTables(std::vector<std::uint8_t>(400, 0), 8, none)) << "too short for the function layer at 488";
    EXPECT_TRUE(none.keys[0].empty() && none.keys[1].empty() && none.fnLayer[0].empty() && none.fnLayer[1].empty());
}

TEST(KeyboardProfileBlock, ReadingABlockFollowsWhatEachByteNames) {
    struct Case {
        const char* what;
        int byte;
        KeyKind kind;
        std::string name;
    };
    ProfileBlock block{};
    // Combination entry 1 occupies the block's combination bytes 2 and 3; 0xE1 below names it.
    block[kCombinationOffset + 2] = 0x83; // combination 1: Ctrl+Shift, C
    block[kCombinationOffset + 3] = 0x06;
    const Case cases[] = {
        {"a key", 0x05, KeyKind::Key, "B"},
        {"a media function", 0xA3, KeyKind::Media, std::string(halvoren::MediaKeyName(0xA3))},
        {"a combination the block defines", 0xE1, KeyKind::Combination, "Ctrl+Shift+C"},
        {"a keyboard macro", 0xC2, KeyKind::Macro, "Burst"},
        // Nothing known: the key keeps its name and kind and takes only the code.
        {"a byte without a name", 0x32, KeyKind::Key, "A"},
        {"a combination the block leaves empty", 0xE5, KeyKind::Key, "A"},
        {"a macro the keyboard does not have", 0xC4, KeyKind::Key, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyboardState s = StateWithDefaults();
        // Byte 0 of the block is profile 0's KB_00; each case replaces just that byte.
        block[0] = static_cast<std::uint8_t>(c.byte);
        // The fetch holds only slot 2, so 0xC2 finds Burst and 0xC4 finds nothing.
        ApplyProfileBlock(s, 0, block, Macros({{2, Macro(u"Burst", 7)}}));
        const KeyboardKey& key = s.keys[0].at("KB_00");
        EXPECT_EQ(key.code, c.byte);
        EXPECT_EQ(key.kind, c.kind);
        EXPECT_EQ(key.name, c.name);
        EXPECT_EQ(key.defaultCode, 0x04) << "the default never changes";
        EXPECT_EQ(key.macro.has_value(), c.kind == KeyKind::Macro);
        // The combination value joins the entry's two bytes high then low: 0x83 and 0x06 give
        // 0x8306.
        if (c.kind == KeyKind::Combination) EXPECT_EQ(key.combination, 0x8306);
    }
}

TEST(KeyboardProfileBlock, AFunctionLayerByteEqualToItsDefaultKeepsTheUsersUnwrittenChange) {
    KeyboardState s = StateWithDefaults();
    KeyboardKey& fn1 = s.fnLayer[0].at("FN_1");
    fn1.code = 0xA5;
    fn1.kind = KeyKind::Media;
    fn1.name = "changed";
    ProfileBlock block{};
    // Every function byte equals its default, except FN_2 which becomes 0x05.
    for (int j = 0; j < kFnKeys; ++j) block[kFnOffset + j] = static_cast<std::uint8_t>(0x3A + j); // the defaults
    block[kFnOffset + 1] = 0x05;                                                                   // FN_2: B
    // No macro bytes appear in the block, so no fetch is passed.
    ApplyProfileBlock(s, 0, block, nullptr);
    EXPECT_EQ(s.fnLayer[0].at("FN_1").code, 0xA5);
    EXPECT_EQ(s.fnLayer[0].at("FN_1").name, "changed");
    EXPECT_EQ(s.fnLayer[0].at("FN_2").name, "B");
    EXPECT_EQ(s.fnLayer[1].at("FN_2").code, 0xA1) << "the other profile is not touched";
}

TEST(KeyboardProfileBlock, KeysPlayingMacrosOfOneNameShareOneDeviceEntryAndAreWrittenWhereItSits) {
    KeyboardState s = StateWithDefaults();
    // The keyboard holds "Burst" in slots 3 and 0 and "Walk" in slot 5.
    const MacroFetch held = Macros({{0, Macro(u"Burst", 1)}, {3, Macro(u"Burst", 1)}, {5, Macro(u"Walk", 2)}});
    ProfileBlock p0{};
    p0[0] = 0xC3;
    p0[1] = 0xC5;
    ProfileBlock p1{};
    p1[2] = 0xC0;
    ApplyProfileBlock(s, 0, p0, held);
    ApplyProfileBlock(s, 1, p1, held);
    ASSERT_EQ(s.deviceMacros.size(), 2u);
    EXPECT_EQ(s.deviceMacros[0].name, u"Burst");
    EXPECT_EQ(s.deviceMacros[1].name, u"Walk");
    EXPECT_EQ(s.keys[1].at("KB_02").macro->name, u"Burst");
    // The write puts the list in slots 0 and 1: every key must name its macro's new slot.
    EXPECT_EQ(BuildProfileBlock(s, 0)[0], 0xC0);
    EXPECT_EQ(BuildProfileBlock(s, 0)[1], 0xC1);
    EXPECT_EQ(BuildProfileBlock(s, 1)[2], 0xC0);

    // A read after the keyboard lost "Walk" forgets it; "Burst" keeps its place.
    p0[1] = 0x05;
    ApplyProfileBlock(s, 0, p0, held);
    DropUnusedMacros(s);
    ASSERT_EQ(s.deviceMacros.size(), 1u);
    EXPECT_EQ(s.deviceMacros[0].name, u"Burst");
}

TEST(KeyboardProfileBlock, TheWrittenBlockCarriesKeysCombinationsAndTheFunctionLayerInPlace) {
    KeyboardState s = StateWithDefaults(8);
    ProfileBlock read{};
    // Keys 0 to 7 read as codes 0x04 to 0x0B, then key 3 takes combination entry 2 and key 5 entry
    // 0.
    for (int i = 0; i < 8; ++i) read[i] = static_cast<std::uint8_t>(0x04 + i);
    read[3] = 0xE2;
    read[5] = 0xE0;
    const std::uint8_t combos[] = {0x81, 0x06, 0, 0, 0x94, 0x1D}; // entries 0 and 2
    std::copy(std::begin(combos), std::end(combos), read.begin() + kCombinationOffset);
    for (int j = 0; j < kFnKeys; ++j) read[kFnOffset + j] = static_cast<std::uint8_t>(0xA0 + j);
    ApplyProfileBlock(s, 0, read, nullptr);
    // The combination list the key dialog keeps may hold other bytes: each key's own win.
    s.combinations = {{0x8204, "Shift+A"}, {0x8205, "Shift+B"}, {0x8206, "Shift+C"}, {0x8207, "Shift+D"}};

    const ProfileBlock written = BuildProfileBlock(s, 0);
    EXPECT_TRUE(std::equal(read.begin(), read.begin() + 8, written.begin())) << "key codes";
    // With keyCount 8 the bytes between the last key and the combination area are zero.
    EXPECT_TRUE(std::all_of(written.begin() + 8, written.begin() + kCombinationOffset, [](auto b) { return b == 0; }));
    EXPECT_EQ(written[kCombinationOffset + 0], 0x81) << "entry 0: the key with 0xE0 keeps Ctrl+C";
    EXPECT_EQ(written[kCombinationOffset + 1], 0x06);
    EXPECT_EQ(written[kCombinationOffset + 2], 0x82) << "entry 1: no key of the profile has it: the list's entry";
    EXPECT_EQ(written[kCombinationOffset + 3], 0x05);
    EXPECT_EQ(written[kCombinationOffset + 4], 0x94) << "entry 2: the key with 0xE2 keeps Right Alt+Z";
    EXPECT_EQ(written[kCombinationOffset + 5], 0x1D);
    EXPECT_EQ(written[kCombinationOffset + 8], 0x00) << "entries past the list are zero";
    EXPECT_TRUE(std::equal(read.begin() + kFnOffset, read.begin() + kFnOffset + kFnKeys, written.begin() + kFnOffset));
    EXPECT_TRUE(std::all_of(written.begin() + kFnOffset + kFnKeys, written.end(), [](auto b) { return b == 0; }));
}

TEST(KeyboardProfileBlock, MacroFieldsRefuseWhatDoesNotFitInsteadOfCuttingIt) {
    // Sixteen characters at two bytes each fill all 32 bytes of the field; one more character is
    // refused.
    const auto name = EncodeMacroName(u"Sixteen chars!!!");
    ASSERT_TRUE(name);
    EXPECT_EQ((*name)[0], 0x00);
    EXPECT_EQ((*name)[1], 'S') << "big-endian units";
    EXPECT_EQ((*name)[31], '!');
    EXPECT_FALSE(EncodeMacroName(u"Seventeen chars!!"));
    const auto short_ = EncodeMacroName(u"Go");
    EXPECT_TRUE(std::all_of(short_->begin() + 4, short_->end(), [](auto b) { return b == 0; })) << "zero-padded";

    // Exactly kMacroStepBytes is accepted, one more is refused, and a shorter list is zero-padded.
    EXPECT_TRUE(PadMacroSteps(std::vector<std::uint8_t>(kMacroStepBytes, 1)));
    EXPECT_FALSE(PadMacroSteps(std::vector<std::uint8_t>(kMacroStepBytes + 1, 1)));
    EXPECT_EQ((*PadMacroSteps({0x05, 0x00, 0x06}))[3], 0);

    // Read back little-endian: 'G' and 'o', then a zero unit ends the name, so the later 'x' is
    // ignored.
    std::array<std::uint8_t, kMacroNameBytes> reported{'G', 0, 'o', 0, 0, 0, 'x', 0};
    EXPECT_EQ(DecodeMacroName(reported), u"Go") << "little-endian units up to the first zero";
}

TEST(KeyboardProfileBlock, KeyPicturesKeepTheirFolderAndTheSpaceBarKeepsItsShape) {
    struct Case {
        int defaultCode, code;
        const char* picture;
    };
    // The picture depends on whether the code differs from the default and whether the default is
    // 0x2C; a key remapped to 0x2C keeps the ordinary change picture.
    for (const Case& c : {Case{0x04, 0x04, "Image\\key_normal.png"}, Case{0x04, 0x05, "Image\\key_change.png"},
                          Case{0x2C, 0x2C, "Image\\key_normal_Spacebar.png"},
                          Case{0x2C, 0x04, "Image\\key_change_Spacebar.png"},
                          Case{0x04, 0x2C, "Image\\key_change.png"}}) {
        KeyboardKey key = DefaultKey(c.defaultCode);
        key.code = c.code;
        EXPECT_EQ(KeyPicture(key), c.picture) << c.defaultCode << " -> " << c.code;
    }
}

} // namespace
