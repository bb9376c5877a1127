// The Avocet's key-switch rules: which combos and key-slot flags each choice makes, and
// which choices the page shows checked for what the mouse holds.
#include <gtest/gtest.h>

#include "mouse/avocet_key_switch.h"
#include "mouse/mouse_page_avocet.h"

namespace {

using mouse::Byte;
using mouse::KeySlot;
using mouse::KeySwitch;
using mouse::KeySwitchChoices;

// Two profiles with one slot of every kind the rules look at, the same in both.
mouse::MouseDeviceState TwoProfiles() {
    mouse::MouseDeviceState s(mouse::Variant::Avocet);
    const std::vector<KeySlot> table = {{1, 1, 0, 0, 0},  {1, 4, 0, 0, 1},  {1, 8, 0, 0, 2}, {1, 16, 0, 0, 3},
                                        {9, 0, 0, 0, 4},  {9, 1, 0, 0, 5},  {9, 2, 0, 0, 6}, {11, 3, 1, 0, 7},
                                        {3, 0, 0xE9, 0, 8}};
    s.keyTables[0] = table;
    s.keyTables[1] = table;
    return s;
}

KeySwitchChoices Only(std::initializer_list<KeySwitch> on) {
    KeySwitchChoices c{};
    for (KeySwitch k : on) c[static_cast<int>(k)] = true;
    return c;
}

using Combo = std::array<Byte, 4>;
constexpr Combo kNone{}, kLed = mouse::kBackLedCombo, kSwitch = mouse::kSwitchCombo;

struct Case {
    const char* what;
    KeySwitchChoices chosen;
    KeySwitchChoices kept; // after the rules dropped what the choices exclude
    Combo a, b;
    // b3 of the middle, back, forward, CPI and fire slots (both profiles alike).
    std::array<Byte, 5> flags;
};

TEST(AvocetKeySwitch, ChoicesBecomeCombosAndKeyFlagsAndShowAsChosen) {
    using K = KeySwitch;
    const Case cases[] = {
        {"nothing", Only({}), Only({}), {0x33, 0, 0, 0}, {0x44, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {"back light", Only({K::BackLed}), Only({K::BackLed}), kLed, {0x44, 0, 0, 0}, {0, 2, 0, 0, 0}},
        {"middle", Only({K::Middle}), Only({K::Middle}), kNone, kSwitch, {8, 0, 0, 0, 8}},
        {"a CPI button", Only({K::CpiUp}), Only({K::CpiUp}), kNone, kSwitch, {0, 0, 0, 8, 8}},
        {"back", Only({K::Back}), Only({K::Back}), kSwitch, kNone, {0, 2, 0, 0, 2}},
        {"forward", Only({K::Forward}), Only({K::Forward}), kSwitch, kNone, {0, 0, 2, 0, 2}},
        {"back light wins over back and forward", Only({K::BackLed, K::Back, K::Forward}), Only({K::BackLed}), kLed,
         {0x44, 0, 0, 0}, {0, 2, 0, 0, 0}},
        {"middle and back: the back's combo", Only({K::Middle, K::Back}), Only({K::Middle, K::Back}), kSwitch, kNone,
         {8, 2, 0, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mouse::MouseDeviceState s = TwoProfiles();
        s.comboA = {0x33, 0, 0, 0};
        s.comboB = {0x44, 0, 0, 0};
        KeySwitchChoices choices = c.chosen;
        mouse::ApplyKeySwitchChoices(choices, s);
        EXPECT_EQ(choices, c.kept);
        EXPECT_EQ(s.comboA, c.a);
        EXPECT_EQ(s.comboB, c.b);
        for (int p = 0; p < 2; ++p) {
            const auto& t = s.keyTables[p];
            EXPECT_EQ((std::array<Byte, 5>{t[1].b3, t[2].b3, t[3].b3, t[4].b3, t[7].b3}), c.flags) << "profile " << p + 1;
            EXPECT_EQ(t[0].b3, 0) << "the left button is no switch";
            EXPECT_EQ(t[8].b3, 0) << "a media key is no switch";
        }
    }
}

TEST(AvocetKeySwitch, TheRefreshShowsWhatTheRulesMade) {
    using K = KeySwitch;
    struct Shown {
        const char* what;
        KeySwitchChoices chosen, shown;
    };
    // A CPI choice flags every CPI slot, so all three CPI options show; the fire key
    // follows every switch but the back light.
    const Shown cases[] = {
        {"nothing", Only({}), Only({})},
        {"back light", Only({K::BackLed}), Only({K::BackLed})},
        {"middle", Only({K::Middle}), Only({K::Middle, K::Gun})},
        {"CPI", Only({K::Cpi}), Only({K::Cpi, K::CpiUp, K::CpiDown, K::Gun})},
        {"back", Only({K::Back}), Only({K::Back, K::Gun})},
        {"forward", Only({K::Forward}), Only({K::Forward, K::Gun})},
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.what);
        mouse::MouseDeviceState s = TwoProfiles();
        KeySwitchChoices choices = c.chosen;
        mouse::ApplyKeySwitchChoices(choices, s);
        EXPECT_EQ(mouse::KeySwitchChoicesShown(s), c.shown);
    }
    // A flag without its combo (another program changed the combos) shows nothing.
    mouse::MouseDeviceState s = TwoProfiles();
    s.keyTables[0][1].b3 = 8;
    s.comboB = {0x07, 0x01, 0, 0}; // second byte without the switch bits
    EXPECT_EQ(mouse::KeySwitchChoicesShown(s), Only({}));
    s.comboB = {0x07, 0x81, 0, 0};
    EXPECT_EQ(mouse::KeySwitchChoicesShown(s), Only({K::Middle}));
}

TEST(AvocetRandomTime, TypedTextBecomesWhatTheMouseStores) {
    const std::pair<const char*, int> cases[] = {{"300", 255}, {"255", 255}, {"42", 42}, {"1", 1},
                                                 {"0", 1},     {"", 1},      {"x", 1},   {"99999999999999999999", 255}};
    for (const auto& [text, time] : cases) EXPECT_EQ(mouse::RandomTimeForText(text), time) << '"' << text << '"';
}

TEST(AvocetLed, AnOptionsModeIsTheNumberInItsUserData) {
    EXPECT_EQ(mouse::LedModeOfUserData("4"), 4);
    EXPECT_EQ(mouse::LedModeOfUserData(""), 0);
    EXPECT_EQ(mouse::LedModeOfUserData("breath"), 0);
}

} // namespace
