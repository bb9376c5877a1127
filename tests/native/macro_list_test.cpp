// The macro step list's wheel: momentum that adds up, reverses harder, fades over its ticks
// and stops at the list's ends.
#include <gtest/gtest.h>

#include <algorithm>

#include "macro/macro_list_ui.h"
#include "ui/headless/headless.h"
#include "ui_test_support.h"

namespace {

using halvoren::SmoothWheel;

TEST(SmoothWheel, NotchesAddSpeedReversalsBrakeHarderAndTheSpeedFades) {
    SmoothWheel w;
    w.Notch(1);
    EXPECT_EQ(w.Velocity(), 8);
    w.Notch(1); // on top of what is still pending: all of it
    EXPECT_EQ(w.Velocity(), 16);
    w.Notch(-1); // against the motion: 16 - 12
    EXPECT_EQ(w.Velocity(), 4);
    // int(sqrt(4)) * 5 = 10 ticks, each scrolling velocity * (left / total)^2, the last ones 0.
    std::vector<int> steps;
    while (w.Running()) steps.push_back(w.Tick());
    EXPECT_EQ(steps, (std::vector<int>{4, 3, 2, 1, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(w.Tick(), 0);
    // The speed never passes 100 however fast the wheel turns.
    for (int i = 0; i < 30; ++i) w.Notch(-1);
    EXPECT_EQ(w.Velocity(), -100);
}

class MacroListTest : public uitest::UiTest {};

TEST_F(MacroListTest, TheWheelScrollsALongStepListSmoothlyToItsEnd) {
    auto w = uitest::OpenSkinFile(
        uitest::InlineSkin(R"(<Window size="300,200"><VerticalLayout><MacroList name="steps" vscrollbar="true"/></VerticalLayout></Window>)"),
        nullptr, [](const std::string& cls) -> ui::CControlUI* {
            return cls == "macrolist" || cls == "MacroList" ? new halvoren::MacroListUI : nullptr;
        });
    auto* list = w->Find<halvoren::MacroListUI>("steps");
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 40; ++i) list->AddRow({0xFE, i, std::to_string(i) + " ms"});
    uitest::Settle(*w);
    ASSERT_GT(list->GetScrollRange(), 0);

    // One notch down: the list moves over several ticks, not at once.
    ui::headless::Wheel(*w, uitest::Center(list), -120);
    EXPECT_EQ(list->GetScrollPos(), 0);
    std::vector<int> positions;
    for (int i = 0; i < 20; ++i) {
        ui::headless::AdvanceTime(SmoothWheel::kTickMs);
        ui::headless::Pump();
        positions.push_back(list->GetScrollPos());
    }
    EXPECT_GT(positions.front(), 0);
    EXPECT_GT(positions.back(), positions.front());
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));

    // Many fast notches end at the bottom and the wheel's timer stops there.
    for (int i = 0; i < 40; ++i) ui::headless::Wheel(*w, uitest::Center(list), -120);
    for (int i = 0; i < 200 && ui::headless::ActiveTimers() > 0; ++i) {
        ui::headless::AdvanceTime(SmoothWheel::kTickMs);
        ui::headless::Pump();
    }
    EXPECT_EQ(list->GetScrollPos(), list->GetScrollRange());
    EXPECT_EQ(ui::headless::ActiveTimers(), 0);
}

} // namespace
