// The strip effects' bit fields, the colour pair rule, loop count corrections, step levels,
// the visibility text and the two effects that follow the stage colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lighting/strip_effects.h"

namespace {

using namespace lighting;

// Each setter runs on all-one and all-zero bytes: the result from full shows which bits it
// cleared, from none which it set; e.g. direction 2 turns 0xFF into 0xFA, only the low three bits
// of A replaced by 2.
TEST(StripEffects, EachFieldChangesOnlyItsBits) {
    // Every other bit set, so a setter that spills into a neighbour or clears too much shows.
    const EffectBytes full{0xFF, 0xFF, 0xFF};
    const EffectBytes none{0x00, 0x00, 0x00};
    struct Case {
        const char* what;
        // A plain function pointer is enough because the captureless lambdas below convert to it.
        EffectBytes (*set)(EffectBytes);
        EffectBytes fromFull, fromNone;
    } cases[] = {
        {"direction 2", [](EffectBytes e) { return WithDirection(e, 2); }, {0xFA, 0xFF, 0xFF}, {0x02, 0, 0}},
        {"direction 9 clamps to 6", [](EffectBytes e) { return WithDirection(e, 9); }, {0xFE, 0xFF, 0xFF}, {0x06, 0, 0}},
        {"direction -3 clamps to 0", [](EffectBytes e) { return WithDirection(e, -3); }, {0xF8, 0xFF, 0xFF}, {0, 0, 0}},
        {"speed slider 2 stores 5", [](EffectBytes e) { return WithSpeedSlider(e, 2); }, {0xDF, 0xFF, 0xFF}, {0x50, 0, 0}},
        {"speed slider 12 stores 0", [](EffectBytes e) { return WithSpeedSlider(e, 12); }, {0x8F, 0xFF, 0xFF}, {0, 0, 0}},
        {"speed slider -1 stores 7", [](EffectBytes e) { return WithSpeedSlider(e, -1); }, {0xFF, 0xFF, 0xFF}, {0x70, 0, 0}},
        {"classic", [](EffectBytes e) { return WithRhythm(e, false); }, {0xF7, 0xFF, 0xFF}, {0, 0, 0}},
        {"rhythm", [](EffectBytes e) { return WithRhythm(e, true); }, {0xFF, 0xFF, 0xFF}, {0x08, 0, 0}},
        {"pair off", [](EffectBytes e) { return WithColourPair(e, false); }, {0xFF, 0xF7, 0xFF}, {0, 0, 0}},
        {"pair on", [](EffectBytes e) { return WithColourPair(e, true); }, {0xFF, 0xFF, 0xFF}, {0, 0x08, 0}},
        {"loop colour 3", [](EffectBytes e) { return WithLoopCountColour(e, 3); }, {0xFF, 0xFF, 0xFA}, {0, 0, 0x02}},
        {"loop colour 20 clamps to 8", [](EffectBytes e) { return WithLoopCountColour(e, 20); }, {0xFF, 0xFF, 0xFF}, {0, 0, 0x07}},
        {"loop colour 0 clamps to 1", [](EffectBytes e) { return WithLoopCountColour(e, 0); }, {0xFF, 0xFF, 0xF8}, {0, 0, 0}},
        {"loop direction 32", [](EffectBytes e) { return WithLoopCountDirection(e, 32); }, {0xFF, 0xFF, 0xFF}, {0, 0, 0xF8}},
        {"loop direction 5", [](EffectBytes e) { return WithLoopCountDirection(e, 5); }, {0xFF, 0xFF, 0x27}, {0, 0, 0x20}},
        {"loop direction 99 clamps to 32", [](EffectBytes e) { return WithLoopCountDirection(e, 99); }, {0xFF, 0xFF, 0xFF}, {0, 0, 0xF8}},
    };
    // Speed is stored in bits 4-6 of A as 7 minus the slider, clamped to 0-7: slider 2 stores 5
    // (0x50), 12 stores 0, -1 stores 7; loop counts are stored minus one, so colour 3 gives 2 and
    // direction 5 gives 4 << 3 = 0x20.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.set(full), c.fromFull);
        EXPECT_EQ(c.set(none), c.fromNone);
    }
}

TEST(StripEffects, FieldsReadBackWhatWasStored) {
    EffectBytes e{0xA5, 0x6B, 0x9C}; // A: speed 2, rhythm 0, direction 5; B: bg 6, pair on, transition 3
    EXPECT_EQ(DirectionOf(e), 5);
    // The slider reads back as 7 minus the stored speed.
    EXPECT_EQ(SpeedSliderOf(e), 7 - 2);
    EXPECT_FALSE(IsRhythm(e));
    EXPECT_EQ(TransitionColourOf(e), 3);
    EXPECT_EQ(BackgroundColourOf(e), 6);
    EXPECT_TRUE(IsColourPairOn(e));
    // Loop counts read back as the stored field plus one.
    EXPECT_EQ(LoopCountColourOf(e), (0x9C & 7) + 1);
    EXPECT_EQ(LoopCountDirectionOf(e), (0x9C >> 3) + 1);
    // Every slider position survives a store and a read.
    for (int slider = 0; slider < kSpeedSteps; ++slider)
        EXPECT_EQ(SpeedSliderOf(WithSpeedSlider(e, slider)), slider);
}

// Refused choices must leave the bytes untouched; stored ones change only their own colour field.
TEST(StripEffects, PairColoursMayNotBeEqualWhileBothAreInUse) {
    const EffectBytes start{0, 0x5A, 0}; // background 5 (purple), pair on, transition 2 (blue)
    struct Case {
        const char* what;
        bool transition; // which colour is chosen
        int colour;
        bool otherInUse;
        PairChoice want;
        EffectBytes after;
    } cases[] = {
        {"background = transition", false, 2, true, PairChoice::RefusedEqual, start},
        {"transition = background", true, 5, true, PairChoice::RefusedEqual, start},
        {"background, other colour", false, 7, true, PairChoice::Stored, {0, 0x7A, 0}},
        {"transition, other colour", true, 0, true, PairChoice::Stored, {0, 0x58, 0}},
        {"equal while the other group is off", false, 2, false, PairChoice::Stored, {0, 0x2A, 0}},
        {"colour 8 does not exist", true, 8, false, PairChoice::RefusedInvalid, start},
        {"colour -1 does not exist", false, -1, false, PairChoice::RefusedInvalid, start},
    };
    // e.g. background 7 over 0x5A gives 0x7A, bits 4-6 now 7 while the pair bit and transition 2
    // stay.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EffectBytes e = start;
        // otherInUse stands for the other colour's group being active; when it is false an equal
        // colour is stored, giving 0x2A, yet the pair bit in B stays set.
        const PairChoice got = c.transition ? ChooseTransitionColour(e, c.colour, c.otherInUse)
                                            : ChooseBackgroundColour(e, c.colour, c.otherInUse);
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(e, c.after);
    }
}

// shown holds the corrected text only when it differs from what was typed; count is what leaving
// the field stores.
TEST(StripEffects, LoopCountTextIsCorrectedWhileTyping) {
    struct Case {
        const char* text;
        int max;
        std::optional<std::string> shown; // nothing: left as typed
        std::optional<int> count;         // what leaving the field stores
    } cases[] = {
        {"40", kLoopDirectionMax, "32", 32},
        {"33", kLoopDirectionMax, "32", 32},
        {"32", kLoopDirectionMax, std::nullopt, 32},
        {"0", kLoopDirectionMax, "1", 1},
        {"-4", kLoopDirectionMax, "32", 32},
        {"99999999999999999999", kLoopDirectionMax, "32", 32},
        {"", kLoopDirectionMax, std::nullopt, std::nullopt},
        {"x1", kLoopDirectionMax, std::nullopt, std::nullopt},
        {"9", kLoopColourMax, "8", 8},
        {"8", kLoopColourMax, std::nullopt, 8},
        {"0", kLoopColourMax, "1", 1},
        {" 3 ", kLoopColourMax, std::nullopt, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " max " + std::to_string(c.max));
        // Per the table, numbers above the maximum, negative numbers and numbers too long to fit
        // all show as the maximum, 0 shows as 1, and empty or non-numeric text is left alone and
        // stores nothing.
        EXPECT_EQ(CorrectLoopText(c.text, c.max), c.shown);
        EXPECT_EQ(LoopCountOfText(c.text, c.max), c.count);
    }
    // 40 typed into the direction loop count ends as 31 in bits 3-7 of C.
    EXPECT_EQ(WithLoopCountDirection({}, *LoopCountOfText("40", kLoopDirectionMax)).c, 31 << 3);
}

// Bytes map to levels in steps of 64 from 1 upward: 0 is level 0, 1-63 level 1, 192-255 level 4;
// out-of-range bytes clamp.
TEST(StripEffects, StepLevelsOfBytesAndBack) {
    const struct {
        int byte, level;
    } levels[] = {{0, 0}, {1, 1}, {63, 1}, {64, 2}, {127, 2}, {128, 3}, {191, 3}, {192, 4}, {255, 4}, {300, 4}, {-5, 0}};
    for (auto c : levels) EXPECT_EQ(StepLevelOf(c.byte), c.level) << c.byte;
    const struct {
        int level;
        std::uint8_t byte;
    } bytes[] = {{0, 0}, {1, 64}, {2, 128}, {3, 192}, {4, 255}, {5, 255}, {7, 255}, {-1, 0}};
    for (auto c : bytes) EXPECT_EQ(StepLevelByte(c.level), c.byte) << c.level;
}

TEST(StripEffects, StepColourUsesOnlyTheLowBits) {
    // Low bits 4, 0, 2 under unrelated high bits show as (255, 0, 128).
    EXPECT_EQ(StepColourOf({0xF4, 0x70, 0x3A}), (Rgb{255, 0, 128}));
    // Bits past the top level the device might hold never wrap round to a dark colour.
    EXPECT_EQ(StepColourOf({0x07, 0x05, 0x06}), (Rgb{255, 255, 255}));
    // Pure white stores level 4 in every low three bits, the rest of each byte kept.
    EXPECT_EQ(WithStepColour({0xF0, 0x83, 0x0F}, {255, 255, 255}), (EffectBytes{0xF4, 0x84, 0x0C}));
    // 0, 100 and 150 fall in levels 0, 2 and 3, so the low bits of 0xFF become 0, 2 and 3.
    EXPECT_EQ(WithStepColour({0xFF, 0xFF, 0xFF}, {0, 100, 150}), (EffectBytes{0xF8, 0xFA, 0xFB}));
}

TEST(StripEffects, StageColourIsFollowedByItsTwoEffects) {
    std::vector<EffectBytes> effects(kStripEffectCount, EffectBytes{0xFF, 0xFF, 0xFF});
    // Every effect starts as 0xFF, so any stray write shows.
    ASSERT_TRUE(FollowStageColour(effects, {200, 10, 70}));
    EXPECT_EQ(effects[kStageLevelEffect], (EffectBytes{0xFC, 1, 2})); // direction bits = level 4
    // The colour effect takes the stage colour's bytes unchanged.
    EXPECT_EQ(effects[kStageColourEffect], (EffectBytes{200, 10, 70}));
    for (int i = 0; i < kStripEffectCount; ++i)
        if (i != kStageLevelEffect && i != kStageColourEffect)
            EXPECT_EQ(effects[i], (EffectBytes{0xFF, 0xFF, 0xFF})) << i;

    // A table the device did not fill (a failed read) is left alone, never indexed past.
    std::vector<EffectBytes> shortTable(kStageColourEffect, EffectBytes{1, 2, 3});
    EXPECT_FALSE(FollowStageColour(shortTable, {255, 255, 255}));
    EXPECT_EQ(shortTable, std::vector<EffectBytes>(kStageColourEffect, EffectBytes{1, 2, 3}));
}

TEST(StripEffects, ModeBlockNamesOnlyEffectsTheTableHas) {
    // Entries 32 and 255 lie past the 32-effect table and name nothing.
    const ModeBlock block{0, 31, 32, 255, 5, 16, 21, 7};
    EXPECT_EQ(EffectOfMode(block, 0, kStripEffectCount), 0);
    EXPECT_EQ(EffectOfMode(block, 1, kStripEffectCount), 31);
    EXPECT_EQ(EffectOfMode(block, 2, kStripEffectCount), std::nullopt);
    EXPECT_EQ(EffectOfMode(block, 3, kStripEffectCount), std::nullopt);
    // Mode 4 names effect 5, which a limit of 5 rules out.
    EXPECT_EQ(EffectOfMode(block, 4, 5), std::nullopt); // a skin list with fewer effects
    // Modes 8 and -1 lie outside the block's eight entries.
    EXPECT_EQ(EffectOfMode(block, 8, kStripEffectCount), std::nullopt);
    EXPECT_EQ(EffectOfMode(block, -1, kStripEffectCount), std::nullopt);
}

TEST(StripEffects, VisibilityTextHasOnePartPerGroup) {
    using K = GroupVisibility::Kind;
    // Seven parts split by ';': "all-true", "all-false", a blank part, or '.'-separated runs of
    // ','-separated names ending "-true" or "-false", names trimmed.
    const auto plan = ParseVisibility("all-true; ;a , b-true.c-false;all-false;all-false;x-false.y,z-true;all-true");
    ASSERT_TRUE(plan);
    const auto& g = *plan;
    EXPECT_EQ(g[0].kind, K::ShowAll);
    EXPECT_EQ(g[1].kind, K::HideGroup); // blanks only
    EXPECT_EQ(g[2].kind, K::Listed);
    EXPECT_EQ(g[2].show, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(g[2].hide, (std::vector<std::string>{"c"}));
    EXPECT_EQ(g[3].kind, K::HideAll);
    EXPECT_EQ(g[4].kind, K::HideAll);
    EXPECT_EQ(g[5].show, (std::vector<std::string>{"y", "z"}));
    EXPECT_EQ(g[5].hide, (std::vector<std::string>{"x"}));
    EXPECT_EQ(g[6].kind, K::ShowAll);

    // "all-" without "-true" hides; an empty part hides the group itself.
    const auto hidden = ParseVisibility(";;;;;;all-");
    ASSERT_TRUE(hidden);
    EXPECT_EQ((*hidden)[0].kind, K::HideGroup);
    EXPECT_EQ((*hidden)[6].kind, K::HideAll);

    // Empty text, six parts (";;;;;" included) and eight parts are all rejected; exactly seven
    // parts are accepted.
    for (const char* wrong : {"", "all-true;all-true;all-true;all-true;all-true;all-true",
                              "a;b;c;d;e;f;g;h", ";;;;;"}) {
        EXPECT_FALSE(ParseVisibility(wrong)) << '"' << wrong << '"';
    }
}

} // namespace
