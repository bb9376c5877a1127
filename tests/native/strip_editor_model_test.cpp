// The strip editor's changes of the mouse state and the writes they ask for, without
// controls: the edited effect, mode and switch changes, refusals that store nothing, the
// stage colour, and device values no table has.
#include <gtest/gtest.h>

#include <optional>

#include "lighting/strip_editor_model.h"

namespace {

using namespace lighting;
using Kind = StripWrite::Kind;

class StripModelTest : public ::testing::Test {
protected:
    StripModelTest() : state(mouse::Variant::Tern) {
        state.stripModel = 1;
        for (int i = 0; i < kStripEffectCount; ++i) {
            mouse::StripLedEntry e;
            e.red = static_cast<mouse::Byte>(i);
            e.green = static_cast<mouse::Byte>(0x5A); // transition 2, pair on, background 5
            e.blue = static_cast<mouse::Byte>(0x10 + i);
            state.stripColours.push_back(e);
        }
        state.ledModeData = {3, 4, 5, 6, 7, 8, 9, 10};
        state.ledMode = 2;
        model.Refresh();
    }
    mouse::MouseDeviceState state;
    StripEditorModel model{state};
};

TEST_F(StripModelTest, TheActiveModesEffectIsEdited) {
    EXPECT_EQ(model.EditedEffect(), 5);
    EXPECT_EQ(model.Edited(), (EffectBytes{5, 0x5A, 0x15}));

    // Choosing mode 7 edits the effect it plays and writes the LED block.
    EXPECT_EQ(model.ChooseMode(6), (StripWrite{Kind::ActiveMode}));
    EXPECT_EQ(state.ledMode, 6);
    EXPECT_EQ(model.EditedEffect(), 9);

    // Another effect for the active mode: the block is written and that effect edited.
    EXPECT_EQ(model.SetModeEffect(6, 30), (StripWrite{Kind::ModeBlock}));
    EXPECT_EQ(state.ledModeData[6], 30);
    EXPECT_EQ(model.EditedEffect(), 30);
    // For another mode: the block changes, the edited effect stays.
    EXPECT_EQ(model.SetModeEffect(0, 12), (StripWrite{Kind::ModeBlock}));
    EXPECT_EQ(state.ledModeData[0], 12);
    EXPECT_EQ(model.EditedEffect(), 30);
}

TEST_F(StripModelTest, ValuesNoTableHasAreRefusedWithoutTouchingTheState) {
    const mouse::MouseDeviceState before = state;
    EXPECT_EQ(model.ChooseMode(8), std::nullopt);
    EXPECT_EQ(model.ChooseMode(-1), std::nullopt);
    EXPECT_EQ(model.SetModeEffect(1, 32), std::nullopt);
    EXPECT_EQ(model.SetModeEffect(1, -1), std::nullopt);
    EXPECT_EQ(model.SetModeEffect(8, 1), std::nullopt);
    EXPECT_EQ(state.ledModeData, before.ledModeData);
    EXPECT_EQ(state.ledMode, before.ledMode);

    // The device names effect 40 for the active mode: nothing is edited, nothing written.
    state.ledModeData[2] = 40;
    model.Refresh();
    EXPECT_EQ(model.EditedEffect(), -1);
    EXPECT_EQ(model.Edited(), std::nullopt);
    EXPECT_EQ(model.ChangeEdited({1, 2, 3}), std::nullopt);
    EXPECT_EQ(state.stripColours, before.stripColours);

    // A strip table the device did not give at all.
    state.stripColours.clear();
    state.ledModeData[2] = 5;
    model.Refresh();
    EXPECT_EQ(model.EditedEffect(), -1);
    EXPECT_EQ(model.FollowStage({1, 2, 3}), std::nullopt);
    EXPECT_EQ(model.EffectAt(5), EffectBytes{});
}

TEST_F(StripModelTest, EditsWriteTheEditedEffect) {
    EXPECT_EQ(model.ChangeEdited(WithDirection(*model.Edited(), 4)), (StripWrite{Kind::Effect, 5}));
    EXPECT_EQ(state.stripColours[5].red, 4);
    // Leaving a loop count edit with the stored value writes nothing.
    EXPECT_EQ(model.ChangeEdited(*model.Edited(), true), std::nullopt);
    EXPECT_EQ(model.ChangeEdited(WithLoopCountDirection(*model.Edited(), 32), true), (StripWrite{Kind::Effect, 5}));
    EXPECT_EQ(state.stripColours[5].blue, 0xF8 | (0x15 & 7));
}

TEST_F(StripModelTest, EqualPairColoursAreRefusedAndNothingIsWritten) {
    std::optional<StripWrite> write{StripWrite{Kind::Power}};
    EXPECT_EQ(model.ChooseBackground(2, true, &write), PairChoice::RefusedEqual);
    EXPECT_EQ(write, std::nullopt);
    EXPECT_EQ(state.stripColours[5].green, 0x5A);

    EXPECT_EQ(model.ChooseTransition(5, true, &write), PairChoice::RefusedEqual);
    EXPECT_EQ(write, std::nullopt);
    EXPECT_EQ(state.stripColours[5].green, 0x5A);

    EXPECT_EQ(model.ChooseBackground(6, true, &write), PairChoice::Stored);
    EXPECT_EQ(write, (StripWrite{Kind::Effect, 5}));
    EXPECT_EQ(state.stripColours[5].green, 0x6A);
}

TEST_F(StripModelTest, SoundAndPower) {
    EXPECT_EQ(model.SetSoundLevel(300), (StripWrite{Kind::SoundControl}));
    EXPECT_EQ(state.voiceControl[0], 255);
    EXPECT_EQ(model.SetSoundLevel(-2), (StripWrite{Kind::SoundControl}));
    EXPECT_EQ(state.voiceControl[0], 0);
    model.SetReaction(true);
    model.SetTest(false);
    EXPECT_EQ(state.voiceControl[1], 1);
    EXPECT_EQ(state.voiceControl[2], 0);
    EXPECT_EQ(model.SetPower(false), (StripWrite{Kind::Power}));
    EXPECT_EQ(state.ledPowerFlag, 0);
    model.SetPower(true);
    EXPECT_EQ(state.ledPowerFlag, 1);
}

TEST_F(StripModelTest, StageColourReachesItsTwoEffectsOnTheStripModelOnly) {
    state.stripColours[kStageLevelEffect].red = 0xA0;
    EXPECT_EQ(model.FollowStage({128, 0, 255}), (StripWrite{Kind::StageEffects}));
    EXPECT_EQ(BytesOf(state.stripColours[kStageLevelEffect]), (EffectBytes{0xA3, 0, 4}));
    EXPECT_EQ(BytesOf(state.stripColours[kStageColourEffect]), (EffectBytes{128, 0, 255}));
    EXPECT_EQ(state.stripColours[kStageLevelEffect].enabled, 1);

    const auto before = state.stripColours;
    state.stripModel = 0;
    EXPECT_EQ(model.FollowStage({1, 1, 1}), std::nullopt);
    EXPECT_EQ(state.stripColours, before);
}

} // namespace
