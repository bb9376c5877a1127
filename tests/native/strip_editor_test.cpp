// The LED strip editor built from its skin in a window of its own, against the device
// emulator's strip model: what each control change stores and the exact calls that reach
// the device, refusals that send nothing, loop count corrections, visibility texts, the
// step swatch, and the two effects that follow a stage colour change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "lighting/strip_editor.h"
#include "mouse/tern_strip_writes.h"
#include "mouse_test_support.h"
#include "ui/core/button.h"
#include "ui/core/combo.h"
#include "ui/core/edit.h"
#include "ui/core/slider.h"
#include "ui_test_support.h"

namespace {

namespace fs = std::filesystem;
using mousetest::EmulatedMouseTest;
using Lines = std::vector<std::string>;
using lighting::EffectBytes;

// The open call the emulator traces before each write; every write opens the device again, so each
// expected call list starts with this line and the stage test has it twice.
const std::string kOpen = "InitMCUDevice_Tern(12058,43009,0) -> 0";

// Runs each write at once, as the page's device job would, and keeps what was asked.
class DirectHost : public lighting::StripEditorHost {
public:
    explicit DirectHost(mouse::MouseDeviceState& s) : s_(s) {}
    // Builds a fresh device over the shared state for each request, so the write runs at once
    // inside the control's handler and its trace lines are already there when CallsOf takes the
    // trace.
    void RequestStripWrite(const lighting::StripWrite& write) override {
        mouse::TernFamilyDevice device(s_);
        results.push_back(mouse::RunStripWrite(device, s_, write));
    }
    ui::NativeHandle PickerOwner() const override { return nullptr; }
    // Keeps each message id the editor asks to show, so a refusal is checked by its id.
    void TellUser(std::string_view textId) override { told.emplace_back(textId); }
    // One entry per write request, in order, false where RunStripWrite reported failure.
    std::vector<bool> results;
    std::vector<std::string> told;

private:
    // Bound to the fixture's state, which is declared before the host so it already exists when
    // the host is built.
    mouse::MouseDeviceState& s_;
};

class StripEditorTest : public EmulatedMouseTest {
protected:
    // The order matters: the strip model is switched on and read from the emulator first, so the
    // editor's first Refresh sees the model and its 32 effect colours.
    void SetUp() override {
        EmulatedMouseTest::SetUp();
        if (IsSkipped()) return;
        SetStrip(true);
        ASSERT_TRUE(mouse::TernFamilyDevice(state).ReadAll());
        ASSERT_EQ(state.stripModel, 1);
        ASSERT_EQ(state.stripColours.size(), 32u);
        // Skin files are looked up from this root, so the window file below is named by its path
        // relative to it.
        const std::string skinRoot = std::string(HALVOREN_FIXTURES_DIR) + "/../../skin/";
        ui::CResourceManager::Instance().SetResourcePath(skinRoot);
        // A window holding what the page's strip section holds.
        const fs::path file = files_ / "strip_window.xml";
        // A minimal window that includes the common styles and the Tern strip section, so the
        // section's controls are found by the same names as on the page.
        std::ofstream(file) << R"(<Window size="1000,640"><Include source="XML\common_styles.xml"/>)"
                               R"(<VerticalLayout><Include source="XML\strip_section_Tern.xml"/></VerticalLayout></Window>)";
        window = std::make_unique<uitest::TestWindow>(fs::relative(file, skinRoot).generic_string());
        // Only the editor's class name is built here and null is returned for every other name;
        // the assignment inside the callback is how the tests get the editor instance.
        window->factory = [this](const std::string& c) -> ui::CControlUI* {
            if (!ui::EqualsNoCase(c, lighting::StripEditor::kClassName)) return nullptr;
            return editor = new lighting::StripEditor(&window->GetPaintManager(), state, host);
        };
        ASSERT_TRUE(window->Create(nullptr, "test", ui::style::Popup | ui::style::Visible, 0));
        // Each skin error is reported as its own failure without stopping the setup.
        for (const std::string& e : window->SkinErrors()) ADD_FAILURE() << "skin error: " << e;
        uitest::Settle(*window);
        ASSERT_NE(editor, nullptr);
        // Refresh after settling loads the controls from the model, and the paint lays them out
        // before any test looks at them.
        editor->Refresh();
        ui::headless::Paint(*window);
    }
    void TearDown() override {
        // The window goes first, while the headless layer it was created in still exists.
        window.reset();
        ui::headless::Reset();
        EmulatedMouseTest::TearDown();
    }

    template <class T = ui::CControlUI>
    T* C(std::string_view name) {
        // A missing name or a control of another type gives a failure naming the control and
        // returns null.
        auto* c = dynamic_cast<T*>(window->GetPaintManager().FindControl(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Device calls made by `act`, exactly.
    Lines CallsOf(const std::function<void()>& act) {
        // Tracing starts just before the action, and one pump runs the notifications the action
        // posted before the trace is taken.
        StartTrace();
        act();
        ui::headless::Pump();
        return TakeTrace();
    }
    // The edited effect's bytes, or value-initialised bytes when the model has none, so
    // comparisons still run.
    EffectBytes Edited() { return editor->Model().Edited().value_or(EffectBytes{}); }
    // The trace line for writing `effect` with the bytes the model holds now; called after the
    // action, it names the stored values, e.g. effect 5 holding 1,2,3 gives the call with
    // (5,1,2,3).
    std::string EffectLine(int effect) {
        const EffectBytes e = editor->Model().EffectAt(effect);
        return "Devcie_Set_Uart_Led_Data_Tern(" + std::to_string(effect) + "," + std::to_string(e.a) + "," +
               std::to_string(e.b) + "," + std::to_string(e.c) + ") -> 0";
    }
    void Choose(std::string_view option) { C<ui::COptionUI>(option)->Selected(true); }

    // Declared before host, which binds to it.
    mouse::MouseDeviceState state{mouse::Variant::Tern};
    DirectHost host{state};
    std::unique_ptr<uitest::TestWindow> window;
    lighting::StripEditor* editor = nullptr;
};

TEST_F(StripEditorTest, EveryModeListOffersTheSameEffects) {
    ASSERT_EQ(editor->EffectCount(), lighting::kStripEffectCount);
    for (int m = 1; m <= lighting::kStripModeCount; ++m) {
        auto* list = C<ui::CComboUI>("result_led_switch_Tern_" + std::to_string(m));
        ASSERT_EQ(list->GetCount(), lighting::kStripEffectCount) << m;
        // Item 20 of each mode's list carries the same user data as in mode 1's list.
        EXPECT_EQ(list->GetItemAt(20)->GetUserData(), C<ui::CComboUI>("result_led_switch_Tern_1")->GetItemAt(20)->GetUserData());
        // Each list shows the effect its mode plays, or no selection (-1) when the mode names
        // none.
        EXPECT_EQ(list->GetCurSel(), editor->Model().EffectOf(m - 1).value_or(-1)) << m;
    }
}

TEST_F(StripEditorTest, ParameterChangesWriteOnlyTheirBitsOfTheEditedEffect) {
    const int effect = editor->EditedEffect();
    ASSERT_GE(effect, 0);
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<EffectBytes(EffectBytes)> expect;
    } cases[] = {
        {"direction down-up", [&] { Choose("result_uart_LED_direction_down_change_up_Tern"); },
         [](EffectBytes e) { return lighting::WithDirection(e, 6); }},
        {"speed 2",
         [&] {
             // The slider announces "valuechanged" for the user's own moves only.
             auto* speed = C<ui::CSliderUI>("result_uart_mode_speed_Tern");
             speed->SetValue(2);
             window->GetPaintManager().SendNotify(speed, "valuechanged");
         },
         [](EffectBytes e) { return lighting::WithSpeedSlider(e, 2); }},
        {"rhythm", [&] { Choose("result_uart_LED_voice_rhythm_Tern"); },
         [](EffectBytes e) { return lighting::WithRhythm(e, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected bytes come from the pure setter applied to the bytes before the action, so
        // each case starts from what the previous case stored.
        const EffectBytes want = c.expect(Edited());
        const Lines calls = CallsOf(c.act);
        EXPECT_EQ(Edited(), want);
        // Exactly one open and one write of the edited effect per change, nothing for other
        // effects.
        EXPECT_EQ(calls, (Lines{kOpen, EffectLine(effect)}));
    }
}

TEST_F(StripEditorTest, EqualPairColoursAreRefusedWithAMessageAndNothingSent) {
    const int effect = editor->EditedEffect();
    // With the pair on, both colour groups are in use and the equal rule applies.
    C<ui::CCheckBoxUI>("result_uart_LED_transition_bg_color_enable_Tern")->SetCheck(true);
    ASSERT_TRUE(lighting::IsColourPairOn(Edited()));
    Choose("result_uart_LED_bg_red_Tern");
    ASSERT_EQ(lighting::BackgroundColourOf(Edited()), 0);
    EXPECT_EQ(CallsOf([&] { Choose("result_uart_LED_transition_blue_Tern"); }), (Lines{kOpen, EffectLine(effect)}));
    ASSERT_EQ(lighting::TransitionColourOf(Edited()), 2);

    const EffectBytes before = Edited();
    // Blue as background equals the stored blue transition, so the choice is refused.
    const Lines calls = CallsOf([&] { Choose("result_uart_LED_bg_blue_Tern"); });
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Edited(), before);
    EXPECT_EQ(host.told, (std::vector<std::string>{"strip.pair_equal"}));
    EXPECT_TRUE(C<ui::COptionUI>("result_uart_LED_bg_red_Tern")->IsSelected()) << "the stored background is selected again";
    EXPECT_FALSE(C<ui::COptionUI>("result_uart_LED_bg_blue_Tern")->IsSelected());

    // With the pair off the groups are disabled and nothing is compared.
    C<ui::CCheckBoxUI>("result_uart_LED_transition_bg_color_enable_Tern")->SetCheck(false);
    // A disabled group takes no choice, so no pair comparison can happen.
    EXPECT_FALSE(C("uart_LED_bg_color_Tern")->IsEnabled());
    // ...and, on every mode, they show the edited effect's stored colours, never a choice
    // made on another effect.
    const char* words[] = {"red", "green", "blue", "yellow", "cyan", "purple", "white", "orange"};
    for (int m = 1; m <= lighting::kStripModeCount; ++m) {
        Choose("result_uart_led_mode_Tern_" + std::to_string(m));
        for (int c = 0; c < 8; ++c) {
            EXPECT_EQ(C<ui::COptionUI>(std::string("result_uart_LED_transition_") + words[c] + "_Tern")->IsSelected(),
                      c == lighting::TransitionColourOf(Edited())) << "mode " << m << " colour " << c;
            EXPECT_EQ(C<ui::COptionUI>(std::string("result_uart_LED_bg_") + words[c] + "_Tern")->IsSelected(),
                      c == lighting::BackgroundColourOf(Edited())) << "mode " << m << " colour " << c;
        }
    }
}

TEST_F(StripEditorTest, LoopCountsAreCorrectedAndStoredWhenLeft) {
    const int effect = editor->EditedEffect();
    auto* edit = C<ui::CEditUI>("result_uart_LED_loop_count_direction_Tern");
    edit->SetText("40");
    window->GetPaintManager().SendNotify(edit, "textchanged");
    EXPECT_EQ(edit->GetText(), "32");
    // Typing only corrects the text; the count is written when the field loses focus.
    const Lines calls = CallsOf([&] { window->GetPaintManager().SendNotify(edit, "killfocus"); });
    // Count 32 is stored as 31 in bits 3-7 of C.
    EXPECT_EQ(Edited().c >> 3, 31);
    EXPECT_EQ(calls, (Lines{kOpen, EffectLine(effect)}));
    // Leaving it again with the same value sends nothing.
    EXPECT_TRUE(CallsOf([&] { window->GetPaintManager().SendNotify(edit, "killfocus"); }).empty());

    auto* colour = C<ui::CEditUI>("result_uart_LED_loop_count_color_Tern");
    colour->SetText("0");
    window->GetPaintManager().SendNotify(colour, "textchanged");
    // The colour loop count has a minimum of 1, so 0 is shown as 1.
    EXPECT_EQ(colour->GetText(), "1");
}

TEST_F(StripEditorTest, ModeAndSwitchChangesReachTheDevice) {
    // Mode 4 chosen: the LED block carries it, and its effect is edited.
    EXPECT_EQ(CallsOf([&] { Choose("result_uart_led_mode_Tern_4"); }),
              (Lines{kOpen, "Device_Set_LED_Breath_Mode_Tern(3) -> 0"}));
    // The -2 fallback differs from any value EditedEffect returns, so a mode naming no effect
    // fails here.
    EXPECT_EQ(editor->EditedEffect(), editor->Model().EffectOf(3).value_or(-2));
    // Mode 4 now plays effect 21: the whole block goes, and effect 21 is edited.
    const Lines calls = CallsOf([&] { C<ui::CComboUI>("result_led_switch_Tern_4")->SelectItem(21); });
    // Slot 3 of the mode block, mode 4's, now names effect 21.
    EXPECT_EQ(state.ledModeData[3], 21);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], kOpen);
    // Only the call's name is checked, as the whole block's bytes are not restated here.
    EXPECT_EQ(calls[1].rfind("Devcie_Set_Led_Mode_Data_Tern(", 0), 0u) << calls[1];
    EXPECT_EQ(editor->EditedEffect(), 21);
}

TEST_F(StripEditorTest, VisibilityTextsDecideTheGroupsShown) {
    // Effect 0 shows only the plain colour group; effect 31 hides every group.
    C<ui::CComboUI>("result_led_switch_Tern_" + std::to_string(state.ledMode + 1))->SelectItem(0);
    ui::headless::Paint(*window);
    EXPECT_TRUE(C("uart_LED_RGB_Tern")->IsVisible());
    EXPECT_FALSE(C("uart_LED_direction_Tern")->IsVisible());
    EXPECT_FALSE(C("uart_LED_Step_RGB_Tern")->IsVisible());
    // Effect 3: directions left-right and right-left only.
    C<ui::CComboUI>("result_led_switch_Tern_" + std::to_string(state.ledMode + 1))->SelectItem(3);
    EXPECT_TRUE(C("result_uart_LED_direction_left2right_Tern")->IsVisible());
    EXPECT_TRUE(C("result_uart_LED_direction_right2left_Tern")->IsVisible());
    EXPECT_FALSE(C("result_uart_LED_direction_loop_Tern")->IsVisible());
}

TEST_F(StripEditorTest, StepSwatchShowsLevels) {
    const int effect = editor->EditedEffect();
    EffectBytes e = Edited();
    // Low three bits of A, B and C set to levels 4, 0 and 2, the higher bits kept.
    e.a = static_cast<std::uint8_t>((e.a & ~7) | 4);
    e.b = static_cast<std::uint8_t>(e.b & ~7);
    e.c = static_cast<std::uint8_t>((e.c & ~7) | 2);
    // Written straight into the emulator's table and reloaded, so the swatch comes from the model,
    // not from a control change.
    state.stripColours[effect] = {1, e.a, e.b, e.c};
    editor->Refresh();
    // Levels 4, 0, 2 map to bytes 255, 0, 128, so the opaque colour is 0xFFFF0080.
    EXPECT_EQ(C("result_uart_Step_RGB_Tern")->GetBkColor(), 0xFFFF0080u);
}

TEST_F(StripEditorTest, StageColourChangeWritesItsTwoEffects) {
    state.currentStage = 1;
    state.stages[0] = {200, 10, 70, state.stages[0].valueIndex};
    const Lines calls = CallsOf([&] { window->GetPaintManager().SendNotify(nullptr, "Change_DPIColor_Tern_Data", 0, 2); });
    // The colour effect takes the stage's bytes as they stand.
    EXPECT_EQ(editor->Model().EffectAt(21), (EffectBytes{200, 10, 70}));
    const EffectBytes level = editor->Model().EffectAt(16);
    // The level effect gets direction bits 4, B 1 and C 2.
    EXPECT_EQ(level.a & 7, 4);
    EXPECT_EQ(level.b, 1);
    EXPECT_EQ(level.c, 2);
    // Effect 16 is written before effect 21, each with its own open.
    EXPECT_EQ(calls, (Lines{kOpen, EffectLine(16), kOpen, EffectLine(21)}));
}

TEST_F(StripEditorTest, AFailedWriteIsNotReportedAsSuccess) {
    Fail(mouse::Variant::Tern, "Devcie_Set_Uart_Led_Data_Tern", 1);
    Choose("result_uart_LED_direction_loop_Tern");
    ASSERT_FALSE(host.results.empty());
    // The host's last result must show the failed strip write.
    EXPECT_FALSE(host.results.back());
}

} // namespace
