// The keyboard key dialog's rules without a window: what the key tab captures and when two
// keys make a combination, what each tab gives a key, and how the keyboard's 16
// combinations and 6 macros are shared out and renumbered over all keys.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "keyboard/key_assignment_rules.h"
#include "keyboard/key_capture.h"
#include "keyboard/profile_block.h"
#include "keyboard_key_fixture.h"
#include "keys/keyboard_layout.h"
#include "ui/core/messages.h"

namespace {

using keyboard::ApplyAssignment;
using keyboard::ApplyOutcome;
using keyboard::Assignment;
using keyboard::KeyboardCapture;
using keyboard::KeyboardState;
using keyboard::KeyKind;
using keyboard::KeyRef;

// System-key messages are the ones that arrive while Alt is held.
constexpr unsigned kDown = ui::msg::KeyDown, kUp = ui::msg::KeyUp, kSysDown = ui::msg::SysKeyDown;
constexpr int kA = 0x41, kB = 0x42, kC = 0x43;

class KeyboardKeyRules : public ::testing::Test {
protected:
    // Combination names such as "Ctrl+C" are built from English modifier words.
    void SetUp() override { halvoren::FollowLanguage("English"); }
};

TEST_F(KeyboardKeyRules, CaptureTiming) {
    struct Event {
        int vk;
        unsigned message;
        std::int64_t at;
        // False stands for a ticked modifier box, where keys never pair.
        bool pairing = true;
    };
    struct Case {
        const char* what;
        std::vector<Event> events;
        // The captured code: the last key in the low byte, a pair's first key in the high byte,
        // and 0 when nothing was captured.
        int code;
    } cases[] = {
        {"one key", {{kA, kDown, 1000}}, 0x04},
        {"a second key within 500 ms makes a pair", {{kA, kDown, 1000}, {kA, kUp, 1050}, {kB, kDown, 1499}}, 0x0405},
        {"a key 500 ms later starts anew", {{kA, kDown, 1000}, {kB, kDown, 1500}}, 0x05},
        {"a third key starts anew", {{kA, kDown, 0}, {kB, kDown, 100}, {kC, kDown, 200}}, 0x06},
        {"after a pair, two more keys pair again", {{kA, kDown, 0}, {kB, kDown, 100}, {kC, kDown, 200}, {0x44, kDown, 300}}, 0x0607},
        {"a tapped key twice is a pair", {{kA, kDown, 0}, {kA, kUp, 40}, {kA, kDown, 90}}, 0x0404},
        {"a held key's repeats are no second press", {{kA, kDown, 0}, {kA, kDown, 33}, {kA, kDown, 66}}, 0x04},
        {"a system key (with Alt held) counts", {{0xA4, kSysDown, 0}, {kC, kSysDown, 10}}, 0x06},
        {"modifier keys alone capture nothing",
         {{0xA0, kDown, 0}, {0xA1, kDown, 1}, {0xA2, kDown, 2}, {0xA3, kDown, 3}, {0xA4, kDown, 4}, {0xA5, kDown, 5},
          {0x5B, kDown, 6}, {0x5C, kDown, 7}, {0x10, kDown, 8}, {0x11, kDown, 9}, {0x12, kDown, 10}},
         0},
        {"a held Ctrl does not pair with the key", {{0xA2, kDown, 0}, {kC, kDown, 100}}, 0x06},
        {"keys without a name (volume, browser) are not captured", {{0xAD, kDown, 0}, {0xA6, kDown, 1}}, 0},
        {"a key without a name does not end a pair's wait", {{kA, kDown, 0}, {0xAD, kDown, 50}, {kB, kDown, 100}}, 0x0405},
        {"key releases capture nothing", {{kA, kUp, 0}, {kB, ui::msg::SysKeyUp, 0}}, 0},
        {"without pairing (a modifier box ticked) every key starts anew", {{kA, kDown, 0, false}, {kB, kDown, 100, false}}, 0x05},
    };
    // Worked cases: A down at 1000 and B down at 1499 are 499 ms apart, which makes the pair
    // 0x0405; B at 1500 is too late and captures 0x05 alone. A third key after a pair starts anew,
    // and a fourth pairs with it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case, so no earlier key can pair.
        KeyboardCapture capture;
        for (const Event& e : c.events) capture.OnKey(e.vk, e.message, e.at, e.pairing);
        EXPECT_EQ(capture.Code(), c.code);
    }
}

TEST_F(KeyboardKeyRules, TheKeyTabGivesAKeyACombinationOrNothing) {
    struct Case {
        // Modifier bits: Ctrl 0x01, Shift 0x02, Alt 0x04, Win 0x08.
        int captured, modifiers;
        bool some;
        KeyKind kind;
        int code;
        std::uint16_t bytes;
        const char* name;
    } cases[] = {
        {0x04, 0, true, KeyKind::Key, 0x04, 0, "A"},
        {0x0405, 0, true, KeyKind::Combination, 0, 0x0405, "A+B"},
        {0x06, 0x01, true, KeyKind::Combination, 0, 0x8106, "Ctrl+C"},
        // The modifier words in the order the keyboard's own read names them.
        {0x06, 0x01 | 0x04 | 0x02, true, KeyKind::Combination, 0, 0x8706, "Ctrl+Shift+Alt+C"},
        {0x2C, 0x08, true, KeyKind::Combination, 0, 0x882C, "Win+Space bar"},
        {0, 0x01 | 0x02, true, KeyKind::Combination, 0, 0x8300, "Ctrl+Shift"},
        // Modifiers and a pair: the keyboard holds modifiers with one key, the last one.
        {0x0405, 0x01, true, KeyKind::Combination, 0, 0x8105, "Ctrl+B"},
        {0, 0, false, KeyKind::Key, 0, 0, ""},
    };
    // A combination's high byte is 0x80 plus the modifiers, so 0x01|0x02|0x04 gives 0x87. With a
    // pair plus modifiers only the last key is kept: 0x0405 with Ctrl becomes 0x8105. A
    // combination's code is 0 here because its entry is decided only when it is applied.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // nullopt when nothing was captured and no modifier is ticked.
        const std::optional<Assignment> a = keyboard::KeyTabAssignment(c.captured, c.modifiers);
        ASSERT_EQ(a.has_value(), c.some);
        if (!a) continue;
        EXPECT_EQ(a->kind, c.kind);
        EXPECT_EQ(a->code, c.code);
        EXPECT_EQ(a->combination, c.bytes);
        EXPECT_EQ(a->name, c.name);
        EXPECT_FALSE(a->macro);
    }
}

TEST_F(KeyboardKeyRules, EachChoiceEntersTheStateAndTheNextReplacesIt) {
    KeyboardState s = kbtest::MakeState();
    const KeyRef key{1, false, "KB_03"};
    // Reads the key afresh at each call, so each check sees the state after the latest step.
    auto Key = [&] { return *keyboard::FindKey(s, key); };
    struct Step {
        const char* what;
        std::optional<Assignment> choice;
        KeyKind kind;
        int code;
        const char* name;
        std::size_t combinations, macros;
    } steps[] = {
        {"key", keyboard::KeyTabAssignment(0x06, 0), KeyKind::Key, 0x06, "C", 0, 0},
        {"combination", keyboard::KeyTabAssignment(0x06, 0x01), KeyKind::Combination, 0xE0, "Ctrl+C", 1, 0},
        {"macro", keyboard::MacroAssignment(s.library[1]), KeyKind::Macro, 0xC0, "Reload", 0, 1},
        {"media", keyboard::MediaAssignment(0xA4), KeyKind::Media, 0xA4, "Mute", 0, 0},
        {"nothing chosen keeps the key", std::nullopt, KeyKind::Media, 0xA4, "Mute", 0, 0},
        {"default", keyboard::DefaultAssignment(Key()), KeyKind::Key, 0x07, "D", 0, 0},
    };
    // The steps act on one key in turn, each replacing the last. When the key leaves its
    // combination or macro, the count drops back to 0, and applying nothing still reports Applied.
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        ASSERT_EQ(ApplyAssignment(s, key, st.choice), ApplyOutcome::Applied);
        EXPECT_EQ(Key().kind, st.kind);
        EXPECT_EQ(Key().code, st.code);
        EXPECT_EQ(Key().name, st.name);
        EXPECT_EQ(Key().macro.has_value(), st.kind == KeyKind::Macro);
        EXPECT_EQ(s.combinations.size(), st.combinations) << "a combination no key uses any more is dropped";
        EXPECT_EQ(s.deviceMacros.size(), st.macros) << "a macro no key plays any more leaves the keyboard";
    }
    // 0xB8 lies past the last media function, and 0x04 is not a media function at all.
    EXPECT_FALSE(keyboard::MediaAssignment(0xB8)) << "past the last media function";
    EXPECT_FALSE(keyboard::MediaAssignment(0x04));
    // A key name missing from the tables is reported rather than created.
    EXPECT_EQ(ApplyAssignment(s, {0, false, "KB_FF"}, keyboard::KeyTabAssignment(0x04, 0)), ApplyOutcome::UnknownKey);
}

TEST_F(KeyboardKeyRules, CtrlCReachesTheCombinationListAsItsTwoBytes) {
    KeyboardState s = kbtest::MakeState();
    ASSERT_EQ(ApplyAssignment(s, {0, false, "KB_05"}, keyboard::KeyTabAssignment(0x06, 0x01)), ApplyOutcome::Applied);
    ASSERT_EQ(s.combinations.size(), 1u);
    // Ctrl makes the high byte 0x81 and C the low byte 0x06; as the only combination it takes
    // entry 0, code 0xE0.
    EXPECT_EQ(s.combinations[0].bytes >> 8, 0x81);
    EXPECT_EQ(s.combinations[0].bytes & 0xFF, 0x06);
    EXPECT_EQ(s.combinations[0].text, "Ctrl+C");
    EXPECT_EQ(s.keys[0]["KB_05"].code, 0xE0);
}

TEST_F(KeyboardKeyRules, RenumberingWalksTheTablesInNameOrderAndKeepsEachCombinationsBytes) {
    KeyboardState s = kbtest::MakeState();
    // Writes a combination straight into a key, bypassing ApplyAssignment, and leaves a stale code
    // for Renumber to replace.
    auto Give = [&](int profile, bool fn, const char* name, int captured, int mods) {
        keyboard::KeyboardKey& k = *keyboard::FindKey(s, {profile, fn, name});
        const Assignment a = *keyboard::KeyTabAssignment(captured, mods);
        k.kind = a.kind;
        k.combination = a.combination;
        k.name = a.name;
        k.code = 0xEF; // stale: renumbering decides
    };
    Give(1, true, "FN_1", 0x0405, 0);    // A+B
    Give(0, true, "FN_2", 0x06, 0x01);   // Ctrl+C
    Give(0, true, "FN_10", 0x07, 0x02);  // Shift+D
    Give(1, false, "KB_00", 0x08, 0x04); // Alt+E
    Give(0, false, "KB_10", 0x0405, 0);  // A+B again: shares FN_1's entry
    // Renumber walks keys[0], keys[1], fnLayer[0] and fnLayer[1], each in name order. KB_10 gets
    // E0 (A+B), KB_00 gets E1 (Alt+E, 0x8408), FN_10 gets E2 (Shift+D, 0x8207) and FN_2 gets E3
    // (Ctrl+C, 0x8106). FN_1's A+B reuses E0.
    keyboard::Renumber(s);
    EXPECT_EQ(s.keys[0]["KB_10"].code, 0xE0);
    EXPECT_EQ(s.keys[1]["KB_00"].code, 0xE1);
    EXPECT_EQ(s.fnLayer[0]["FN_10"].code, 0xE2) << "FN_10 comes before FN_2";
    EXPECT_EQ(s.fnLayer[0]["FN_2"].code, 0xE3);
    EXPECT_EQ(s.fnLayer[1]["FN_1"].code, 0xE0);
    const std::vector<std::uint16_t> expected{0x0405, 0x8408, 0x8207, 0x8106};
    ASSERT_EQ(s.combinations.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(s.combinations[i].bytes, expected[i]) << i;

    // A new combination on another key leaves every other entry with its own bytes.
    ASSERT_EQ(ApplyAssignment(s, {0, false, "KB_01"}, keyboard::KeyTabAssignment(0x0A, 0x08)), ApplyOutcome::Applied);
    ASSERT_EQ(s.combinations.size(), 5u);
    // For each combination key, code minus 0xE0 is its entry, which must hold that key's own
    // bytes.
    for (const auto* tables : {&s.keys, &s.fnLayer})
        for (const keyboard::KeyTable& table : *tables)
            for (const auto& [name, k] : table)
                if (k.kind == KeyKind::Combination)
                    EXPECT_EQ(s.combinations[k.code - 0xE0].bytes, k.combination) << name << " plays another key's combination";
}

TEST_F(KeyboardKeyRules, AKeyKnownOnlyByItsCodeKeepsItsEntrysBytes) {
    KeyboardState s = kbtest::MakeState();
    // Two entries given directly, while the keys below know their combination only by code:
    // profile 1's KB_00 points at entry 0 (Ctrl+C) and profile 0's KB_05 at entry 1 (A+B).
    s.combinations = {{0x8106, "Ctrl+C"}, {0x0405, "A+B"}};
    for (auto [profile, name, code] : {std::tuple{1, "KB_00", 0xE0}, std::tuple{0, "KB_05", 0xE1}}) {
        keyboard::KeyboardKey& k = s.keys[profile][name];
        k.kind = KeyKind::Combination;
        k.code = code;
        k.combination = 0;
    }
    // Renumber takes the bytes from each key's old entry. Profile 0 is walked first, so KB_05's
    // A+B becomes entry 0 and KB_00's Ctrl+C entry 1.
    keyboard::Renumber(s);
    EXPECT_EQ(s.keys[0]["KB_05"].code, 0xE0);
    EXPECT_EQ(s.keys[0]["KB_05"].combination, 0x0405);
    EXPECT_EQ(s.keys[1]["KB_00"].code, 0xE1);
    EXPECT_EQ(s.keys[1]["KB_00"].combination, 0x8106);
    ASSERT_EQ(s.combinations.size(), 2u);
    EXPECT_EQ(s.combinations[0].bytes, 0x0405);
    EXPECT_EQ(s.combinations[1].bytes, 0x8106);
}

TEST_F(KeyboardKeyRules, TheSeventeenthCombinationIsRefusedAndTheKeyKeepsItsFunction) {
    KeyboardState s = kbtest::MakeState();
    // Ctrl with 0x04 to 0x13 on KB_00 to KB_0F of profile 0 fills all sixteen entries, 0x8104 to
    // 0x8113.
    for (int i = 0; i < keyboard::kMaxCombinations; ++i)
        ASSERT_EQ(ApplyAssignment(s, {0, false, kbtest::KeyName(i)}, keyboard::KeyTabAssignment(0x04 + i, 0x01)), ApplyOutcome::Applied);
    ASSERT_EQ(s.combinations.size(), 16u);
    const std::string before = kbtest::Picture(s);
    // On a plain key of the other profile, and on the function layer.
    for (const KeyRef& ref : {KeyRef{1, false, "KB_00"}, KeyRef{0, true, "FN_1"}}) {
        SCOPED_TRACE(ref.name);
        // A+B would be a seventeenth entry and is refused, on a plain key and on the function
        // layer alike.
        const ApplyOutcome out = ApplyAssignment(s, ref, keyboard::KeyTabAssignment(0x0405, 0));
        EXPECT_EQ(out, ApplyOutcome::TooManyCombinations);
        EXPECT_FALSE(keyboard::RefusalTextId(out).empty()) << "the user is told";
        EXPECT_EQ(kbtest::Picture(s), before);
    }
    // One of the sixteen again shares its entry; a key that gives up its combination for a
    // new one leaves the count at sixteen.
    EXPECT_EQ(ApplyAssignment(s, {1, false, "KB_00"}, keyboard::KeyTabAssignment(0x04, 0x01)), ApplyOutcome::Applied);
    EXPECT_EQ(s.keys[1]["KB_00"].code, 0xE0);
    // KB_0F is the only user of entry 15, so its new A+B takes that place again and keeps code
    // 0xEF.
    EXPECT_EQ(ApplyAssignment(s, {0, false, "KB_0F"}, keyboard::KeyTabAssignment(0x0405, 0)), ApplyOutcome::Applied);
    EXPECT_EQ(s.keys[0]["KB_0F"].code, 0xEF);
    EXPECT_EQ(s.combinations.back().bytes, 0x0405);
}

// Each profile block has its own sixteen combination entries, so a keyboard read (or an
// image loaded) can hold more than sixteen over both profiles: here ten Ctrl+ letters on
// profile 0 (entries 0 to 9) and ten Shift+ letters on profile 1 (entries 6 to 15), on
// keys KB_00 to KB_09 of each. After any change, every profile's block still gives each of
// its combination keys the key's own bytes; a new combination while more than sixteen are
// in use is refused, as a seventeenth always is, and changes nothing.
TEST_F(KeyboardKeyRules, MoreThanSixteenCombinationsOverBothProfilesKeepTheirOwnBytes) {
    KeyboardState s = kbtest::MakeState();
    for (int p = 0; p < keyboard::kProfiles; ++p) {
        // A zeroed block, then each key position gets its plain code by index, from 0x04 upward.
        keyboard::ProfileBlock block{};
        for (int i = 0; i < s.keyCount; ++i) block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x04 + i % 26);
        for (int k = 0; k < 10; ++k) {
            // Profile 0 uses entries 0 to 9 and profile 1 entries 6 to 15. Key k's byte is 0xE0
            // plus its entry, and that entry's two bytes are the modifier byte (0x81 Ctrl, 0x82
            // Shift) and 0x04 + k. For example, profile 1's key 9 is entry 15, byte 0xEF, with
            // bytes 0x820D.
            const std::size_t entry = static_cast<std::size_t>(p == 0 ? k : k + 6);
            block[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(0xE0 + entry);
            block[keyboard::kCombinationOffset + 2 * entry] = p == 0 ? 0x81 : 0x82;
            block[keyboard::kCombinationOffset + 2 * entry + 1] = static_cast<std::uint8_t>(0x04 + k);
        }
        // The function layer's entries get F1 onward (0x3A + n).
        for (int n = 0; n < keyboard::kFnKeys; ++n) block[keyboard::kFnOffset + static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(0x3A + n);
        keyboard::ApplyProfileBlock(s, p, block, {});
    }
    // Ten Ctrl combinations plus ten Shift combinations, none shared, make twenty.
    ASSERT_EQ(keyboard::CombinationsInUse(s), 20);
    // Rebuilds each profile's block and checks that, for every combination key, the two bytes at
    // its entry equal its own combination, high byte first.
    auto EveryKeyKeepsItsBytes = [](const KeyboardState& state) {
        for (int p = 0; p < keyboard::kProfiles; ++p) {
            const keyboard::ProfileBlock block = keyboard::BuildProfileBlock(state, p);
            for (const auto* table : {&state.keys[p], &state.fnLayer[p]})
                for (const auto& [name, k] : *table) {
                    if (k.kind != KeyKind::Combination) continue;
                    const int entry = k.code - 0xE0;
                    ASSERT_TRUE(entry >= 0 && entry < keyboard::kMaxCombinations) << p << " " << name;
                    const std::size_t at = keyboard::kCombinationOffset + 2 * static_cast<std::size_t>(entry);
                    EXPECT_EQ(block[at] << 8 | block[at + 1], k.combination) << "profile " << p << " " << name;
                }
        }
    };
    EveryKeyKeepsItsBytes(s);

    // After the second step Shift+A is gone (19 in use); the third reuses Ctrl+A from profile 0,
    // so the count stays at 19. Alt with 0x14 in the fourth would be new and is refused.
    struct Step {
        const char* what;
        KeyRef key;
        std::optional<Assignment> choice;
        ApplyOutcome outcome;
    } steps[] = {
        {"a plain key", {0, false, "KB_10"}, keyboard::KeyTabAssignment(0x05, 0), ApplyOutcome::Applied},
        {"a combination key gets a plain key", {1, false, "KB_00"}, keyboard::KeyTabAssignment(0x06, 0), ApplyOutcome::Applied},
        {"a combination the other profile has", {1, false, "KB_11"}, keyboard::KeyTabAssignment(0x04, 0x01), ApplyOutcome::Applied},
        {"a new combination while more than sixteen are in use", {0, false, "KB_12"}, keyboard::KeyTabAssignment(0x14, 0x04), ApplyOutcome::TooManyCombinations},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        const std::string before = kbtest::Picture(s);
        ASSERT_EQ(ApplyAssignment(s, st.key, st.choice), st.outcome);
        if (st.outcome != ApplyOutcome::Applied) EXPECT_EQ(kbtest::Picture(s), before);
        EveryKeyKeepsItsBytes(s);
    }
    EXPECT_EQ(s.keys[1]["KB_00"].kind, KeyKind::Key);
    // Ctrl+A shared from profile 0 rather than a new entry.
    EXPECT_EQ(s.keys[1]["KB_11"].combination, 0x8104);
    // Key 9 holds letter byte 0x04 + 9 = 0x0D with Ctrl.
    EXPECT_EQ(s.keys[0]["KB_09"].combination, 0x810D) << "the read combinations are all still there";
    EXPECT_EQ(s.keys[1]["KB_09"].combination, 0x820D);
}

TEST_F(KeyboardKeyRules, MacrosShareOnePlaceAndTheSeventhIsRefused) {
    KeyboardState s = kbtest::MakeState();
    ASSERT_EQ(ApplyAssignment(s, {0, false, "KB_00"}, keyboard::MacroAssignment(s.library[0])), ApplyOutcome::Applied);
    ASSERT_EQ(ApplyAssignment(s, {1, true, "FN_3"}, keyboard::MacroAssignment(s.library[0])), ApplyOutcome::Applied);
    // Both keys play the same place, code 0xC0, on either profile and table.
    ASSERT_EQ(s.deviceMacros.size(), 1u) << "the same macro for two keys uses one place";
    EXPECT_EQ(s.keys[0]["KB_00"].code, 0xC0);
    EXPECT_EQ(s.fnLayer[1]["FN_3"].code, 0xC0);
    // KB_01 to KB_05 take library macros 1 to 5, filling all six places.
    for (int i = 1; i < keyboard::kMaxDeviceMacros; ++i)
        ASSERT_EQ(ApplyAssignment(s, {0, false, kbtest::KeyName(i)}, keyboard::MacroAssignment(s.library[i])), ApplyOutcome::Applied);
    ASSERT_EQ(s.deviceMacros.size(), 6u);
    const std::string before = kbtest::Picture(s);
    // Library macro 6 ("Crouch") would be a seventh place.
    const ApplyOutcome out = ApplyAssignment(s, {0, false, "KB_10"}, keyboard::MacroAssignment(s.library[6]));
    EXPECT_EQ(out, ApplyOutcome::TooManyMacros);
    EXPECT_EQ(keyboard::RefusalTextId(out), "*080");
    EXPECT_EQ(kbtest::Picture(s), before);
    // The only key playing "Dash" takes the seventh macro instead: still six places, and
    // the codes follow the keys in table order.
    ASSERT_EQ(ApplyAssignment(s, {0, false, "KB_05"}, keyboard::MacroAssignment(s.library[6])), ApplyOutcome::Applied);
    ASSERT_EQ(s.deviceMacros.size(), 6u);
    EXPECT_EQ(s.deviceMacros[5].name, u"Crouch");
    EXPECT_EQ(s.keys[0]["KB_05"].code, 0xC5);
}

TEST_F(KeyboardKeyRules, AnEditedLibraryMacroIsTheOneTheKeyboardKeeps) {
    KeyboardState s = kbtest::MakeState();
    ASSERT_EQ(ApplyAssignment(s, {0, false, "KB_00"}, keyboard::MacroAssignment(s.library[0])), ApplyOutcome::Applied);
    // The library copy of "Burst" is edited to 20 steps after KB_00 was given it.
    s.library[0].data.assign(20, 0x22);
    // Giving the edited macro to another key replaces the steps of the one device macro, and
    // KB_00's copy shows the new steps too.
    ASSERT_EQ(ApplyAssignment(s, {1, false, "KB_07"}, keyboard::MacroAssignment(s.library[0])), ApplyOutcome::Applied);
    ASSERT_EQ(s.deviceMacros.size(), 1u);
    EXPECT_EQ(s.deviceMacros[0].steps, s.library[0].data);
    EXPECT_EQ(s.keys[0]["KB_00"].macro->steps, s.library[0].data);
}

TEST_F(KeyboardKeyRules, ALibraryMacroMustFitTheKeyboardsBuffers) {
    using keyboard::MacroFit;
    struct Case {
        std::u16string name;
        std::size_t steps;
        MacroFit fit;
    } cases[] = {
        {u"Sixteen chars ok", 144, MacroFit::Fits},
        {u"Seventeen chars!!", 8, MacroFit::NameTooLong},
        {u"Long", 145, MacroFit::StepsTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        const MacroFit fit = keyboard::CheckLibraryMacro(kbtest::LibraryMacro(c.name, c.steps));
        EXPECT_EQ(fit, c.fit);
        // Only a macro that fits has no refusal text.
        EXPECT_EQ(keyboard::RefusalTextId(fit).empty(), c.fit == MacroFit::Fits);
    }
}

} // namespace
