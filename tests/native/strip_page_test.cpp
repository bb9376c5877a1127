// The LED strip editor on the Tern page (strip model) of the real main window, against the
// device emulator: its changes run as the page's device jobs, and a stage change makes the
// two stage-colour effects follow after the stage write.
#include <gtest/gtest.h>

#include <string>

#include "lighting/strip_editor.h"
#include "tern_page_fixture.h"
#include "ui/core/container.h"

namespace {

using Lines = std::vector<std::string>;
using lighting::EffectBytes;

// The editor on the Tern page of the real main window: its writes run as the page's jobs.
class StripPageTest : public mousetest::TernPageTest {
    void BeforeStart() override { SetStrip(true); }
};

TEST_F(StripPageTest, TheEditorsChangesAreThePagesJobs) {
    lighting::StripEditor* editor = page->StripEditor();
    ASSERT_NE(editor, nullptr) << "the strip section holds the editor";
    Click("led_Settings_Tern");
    ASSERT_EQ(Control<ui::CTabLayoutUI>("Setting_switch_Tern")->GetCurSel(), 3);
    const int effect = editor->EditedEffect();
    ASSERT_GE(effect, 0);
    auto effectLine = [&](int n) {
        const EffectBytes e = editor->Model().EffectAt(n);
        return "Devcie_Set_Uart_Led_Data_Tern(" + std::to_string(n) + "," + std::to_string(e.a) + "," + std::to_string(e.b) +
               "," + std::to_string(e.c) + ") -> 0";
    };
    const Lines direction = CallsOf([&] { Control<ui::COptionUI>("result_uart_LED_direction_loop_Tern")->Selected(true); });
    EXPECT_EQ(direction, (Lines{Open(), effectLine(effect)}));
    EXPECT_EQ(lighting::DirectionOf(editor->Model().EffectAt(effect)), 4);
    const bool power = State().ledPowerFlag != 0;
    EXPECT_EQ(CallsOf([&] { Control<ui::CCheckBoxUI>("uart_LED_power_on_off_Tern")->SetCheck(!power); }),
              (Lines{Open(), std::string("Devcie_Set_LED_Power_Tern(") + (power ? "0" : "1") + ") -> 0"}));

    // Another stage becomes current: after the stage write, effects 16 and 21 follow its colour.
    ASSERT_GE(State().stageCount, 2);
    const int other = State().currentStage == 1 ? 2 : 1;
    const mouse::DpiStage stage2 = State().stages[other - 1];
    const Lines stage = CallsOf(
        [&] { Control<ui::COptionUI>("result_DPI" + std::to_string(other) + "_check_Tern")->Selected(true); });
    ASSERT_GE(stage.size(), 4u);
    EXPECT_EQ(Lines(stage.end() - 4, stage.end()), (Lines{Open(), effectLine(16), Open(), effectLine(21)}));
    EXPECT_EQ(editor->Model().EffectAt(21), (EffectBytes{static_cast<std::uint8_t>(stage2.red),
                                                         static_cast<std::uint8_t>(stage2.green),
                                                         static_cast<std::uint8_t>(stage2.blue)}));
    EXPECT_TRUE(Control("device_Mouse_Tern_page")->IsEnabled()) << "the page is usable after every job";
}

} // namespace
