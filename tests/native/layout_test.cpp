// Layout: stacks, padding, inset, min/max, floating children, the display scale,
// scrolling with the wheel, and which windows keep timers running.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ui_test_support.h"
#include "ui/core/container.h"
#include "ui/core/gif_anim.h"

namespace {

using uitest::Center;
using uitest::Open;
using namespace ui::headless;
using LayoutTest = uitest::UiTest;

struct LayoutCase {
    const char* what;
    const char* root; // the root control inside a 200x100 window
    std::vector<std::pair<const char*, ui::Rect>> expected;
};

const LayoutCase kLayouts[] = {
    // a vertical stack: fixed heights kept, the stretchy child takes what is left
    {"vertical fixed and stretch",
     R"(<VerticalLayout><Control name="a" height="20"/><Control name="b"/><Control name="c" height="30"/></VerticalLayout>)",
     {{"a", {0, 0, 200, 20}}, {"b", {0, 20, 200, 70}}, {"c", {0, 70, 200, 100}}}},
    // stretchy children share evenly; the last one takes the rounding rest
    {"even shares",
     R"(<VerticalLayout><Control name="a"/><Control name="b"/><Control name="c"/></VerticalLayout>)",
     {{"a", {0, 0, 200, 33}}, {"b", {0, 33, 200, 66}}, {"c", {0, 66, 200, 100}}}},
    // the same along x
    {"horizontal fixed and stretch",
     R"(<HorizontalLayout><Control name="a" width="50"/><Control name="b"/><Control name="c" width="30"/></HorizontalLayout>)",
     {{"a", {0, 0, 50, 100}}, {"b", {50, 0, 170, 100}}, {"c", {170, 0, 200, 100}}}},
    // inset shrinks the room, childpadding goes between children only
    {"inset and childpadding",
     R"(<VerticalLayout inset="10,5,20,15" childpadding="4"><Control name="a" height="20"/><Control name="b"/></VerticalLayout>)",
     {{"a", {10, 5, 180, 25}}, {"b", {10, 29, 180, 85}}}},
    // a child's padding is room around it on all four sides
    {"padding",
     R"(<HorizontalLayout><Control name="a" width="40" padding="5,10,5,20"/><Control name="b"/></HorizontalLayout>)",
     {{"a", {5, 10, 45, 80}}, {"b", {50, 0, 200, 100}}}},
    // a fixed size across the stack is kept, at the start or centred
    {"cross size and alignment",
     R"(<VerticalLayout childalign="center"><Control name="a" width="80" height="20"/><Control name="b" height="20"/></VerticalLayout>)",
     {{"a", {60, 0, 140, 20}}, {"b", {0, 20, 200, 40}}}},
    // hidden children take no room
    {"hidden child",
     R"(<VerticalLayout><Control name="h" height="20" visible="false"/><Control name="a" height="20"/></VerticalLayout>)",
     {{"a", {0, 0, 200, 20}}}},
    // min and max bound fixed sizes
    {"min and max of fixed children",
     R"(<HorizontalLayout><Control name="a" width="10" minwidth="40"/><Control name="b" width="300" maxwidth="100"/><Control name="c"/></HorizontalLayout>)",
     {{"a", {0, 0, 40, 100}}, {"b", {40, 0, 140, 100}}, {"c", {140, 0, 200, 100}}}},
    // a stretchy child held to its maximum leaves the rest to the other one
    {"stretch with max",
     R"(<HorizontalLayout><Control name="a"/><Control name="b" maxwidth="50"/></HorizontalLayout>)",
     {{"a", {0, 0, 150, 100}}, {"b", {150, 0, 200, 100}}}},
    // a stretchy child that needs a minimum gets it, and the other one gives way
    {"stretch with min",
     R"(<HorizontalLayout><Control name="a"/><Control name="b" minwidth="150"/></HorizontalLayout>)",
     {{"a", {0, 0, 50, 100}}, {"b", {50, 0, 200, 100}}}},
    // floating children sit at their pos inside the inset and take no room in the stack
    {"float",
     R"(<VerticalLayout inset="5,5,5,5"><Control name="a" height="20"/><Control name="f" float="true" pos="10,20,60,50"/><Control name="b" height="20"/></VerticalLayout>)",
     {{"a", {5, 5, 195, 25}}, {"f", {15, 25, 65, 55}}, {"b", {5, 25, 195, 45}}}},
    // a plain container: children overlap from the top-left, fixed sizes kept
    {"container",
     R"(<Container inset="2,2,2,2"><Control name="a"/><Control name="b" width="30" height="10"/></Container>)",
     {{"a", {2, 2, 198, 98}}, {"b", {2, 2, 32, 12}}}},
};

TEST_F(LayoutTest, Stacks) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.what);
        auto w = Open(std::string(R"(<Window size="200,100">)") + c.root + "</Window>");
        for (const auto& [name, rc] : c.expected) {
            ui::CControlUI* control = w->GetPaintManager().FindControl(name);
            ASSERT_NE(control, nullptr) << name;
            EXPECT_EQ(control->GetPos(), rc) << name;
        }
        Reset();
    }
}

class ScaleTest : public LayoutTest {
protected:
    void TearDown() override {
        ui::CPaintManagerUI::SetDisplayScale(100);
        LayoutTest::TearDown();
    }
};

TEST_F(ScaleTest, DisplayScaleMultipliesSizesAndPositions) {
    const char* skin = R"(<Window size="200,100">
  <Font id="1" name="Arial" size="14"/>
  <VerticalLayout name="root" inset="10,10,10,10" childpadding="4">
    <Control name="a" height="20"/>
    <Control name="f" float="true" pos="10,20,60,50"/>
    <Control name="b"/>
  </VerticalLayout>
</Window>)";
    struct Case {
        int scale;
        ui::Rect window, a, f, b;
        int fontSize;
    } cases[] = {
        {100, {0, 0, 200, 100}, {10, 10, 190, 30}, {20, 30, 70, 60}, {10, 34, 190, 90}, 14},
        {150, {0, 0, 300, 150}, {15, 15, 285, 45}, {30, 45, 105, 90}, {15, 51, 285, 135}, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        ui::CPaintManagerUI::SetDisplayScale(c.scale);
        auto w = Open(skin);
        EXPECT_EQ(w->GetWindowRect(), c.window); // the window itself grows with the scale
        EXPECT_EQ(w->Find("a")->GetPos(), c.a);
        EXPECT_EQ(w->Find("f")->GetPos(), c.f);
        EXPECT_EQ(w->Find("b")->GetPos(), c.b);
        EXPECT_EQ(w->GetPaintManager().GetFont(1).size, c.fontSize);
        EXPECT_EQ(w->GetPaintManager().GetFontLogical(1).size, 14);
        Reset();
    }
}

TEST_F(LayoutTest, TheWheelScrollsAContainerThatOverflows) {
    auto w = Open(R"(<Window size="200,100">
  <VerticalLayout name="root">
    <VerticalLayout name="scroller" vscrollbar="true">
      <Button name="s0" height="40"/><Button name="s1" height="40"/><Button name="s2" height="40"/>
      <Button name="s3" height="40"/><Button name="s4" height="40"/>
    </VerticalLayout>
  </VerticalLayout>
</Window>)");
    auto* scroller = w->Find<ui::CContainerUI>("scroller");
    ASSERT_EQ(scroller->GetScrollRange(), 100);
    EXPECT_LT(w->Find("s0")->GetPos().right, 200); // room was made for the scroll bar

    struct Step {
        int delta; // positive = away from the user (scrolls up)
        int pos;
    } steps[] = {
        {-120, 48},  // one notch down
        {-120, 96},
        {-120, 100}, // stops at the end
        {120, 52},   // back up
        {240, 0},    // stops at the top
        {-240, 96},  // two notches at once
    };
    for (const Step& s : steps) {
        Wheel(*w, {50, 50}, s.delta); // over a child: the container scrolls
        EXPECT_EQ(scroller->GetScrollPos(), s.pos) << "delta " << s.delta;
        EXPECT_EQ(w->Find("s0")->GetPos().top, -s.pos);
    }
    // Hit testing follows the scrolled content.
    Click(*w, {50, 10});
    ASSERT_EQ(w->Of("click").size(), 1u);
    EXPECT_EQ(w->Of("click")[0].sender, "s2"); // 80..120 minus 96

    // A container that fits does not move.
    auto root = w->Find<ui::CContainerUI>("root");
    Wheel(*w, {50, 50}, -120);
    EXPECT_EQ(root->GetScrollPos(), 0);
}

TEST_F(LayoutTest, IdleWindowsRunNoTimers) {
    auto w = Open(R"(<Window size="300,300">
  <VerticalLayout>
    <Button name="b" height="30"/><Edit name="e" height="30"/><Slider name="s" height="30"/>
    <Combo name="c" height="30"><ListLabelElement text="x"/></Combo>
    <List height="60"><ListLabelElement text="y"/></List>
    <Progress height="10" value="40"/>
    <GifAnim name="still" bkimage="images/cells.png" height="16"/>
  </VerticalLayout>
</Window>)");
    EXPECT_EQ(ActiveTimers(), 0);
    // Using the controls does not leave anything running either.
    ClickControl(*w, w->Find("b"));
    ClickControl(*w, w->Find("e"));
    TypeText(*w, "abc");
    ClickControl(*w, w->Find("s"));
    ClickControl(*w, w->Find("c"));
    ClickControl(*w, w->Find("c"));
    MouseMove(*w, {5, 295});
    AdvanceTime(5000);
    EXPECT_EQ(ActiveTimers(), 0);
}

const char* kGif = R"(<Window size="200,100">
  <TabLayout name="tabs">
    <VerticalLayout name="page0"><GifAnim name="gif" bkimage="images/spin.gif" height="20"/></VerticalLayout>
    <VerticalLayout name="page1"><GifAnim name="hidden_gif" bkimage="images/spin.gif" height="20"/></VerticalLayout>
  </TabLayout>
</Window>)";

std::string GifFrameOp(uitest::TestWindow& w) {
    for (const auto& op : Paint(w))
        if (op.kind == "image") return op.text;
    return "(no image)";
}

TEST_F(LayoutTest, APlayingGifRunsOneTimerUntilItIsHidden) {
    auto w = Open(kGif);
    auto* gif = w->Find<ui::CGifAnimUI>("gif");
    ASSERT_EQ(gif->GetFrameCount(), 2);
    EXPECT_TRUE(gif->IsPlaying());
    EXPECT_EQ(GifFrameOp(*w), "8x8 src 0,0,8,8 frame 0");

    AdvanceTime(49);
    EXPECT_EQ(gif->GetCurrentFrame(), 0); // frames last 50 ms
    AdvanceTime(1);
    EXPECT_EQ(gif->GetCurrentFrame(), 1);
    EXPECT_EQ(GifFrameOp(*w), "8x8 src 0,0,8,8 frame 1");
    // The one on the page that is not shown stopped at its first frame time at the latest.
    EXPECT_FALSE(w->Find<ui::CGifAnimUI>("hidden_gif")->IsPlaying());
    EXPECT_EQ(ActiveTimers(), 1);
    AdvanceTime(50);
    EXPECT_EQ(gif->GetCurrentFrame(), 0); // loops

    gif->SetVisible(false);
    EXPECT_FALSE(gif->IsPlaying());
    EXPECT_EQ(ActiveTimers(), 0);
    AdvanceTime(500);
    EXPECT_EQ(gif->GetCurrentFrame(), 0);
    gif->SetVisible(true);
    EXPECT_TRUE(gif->IsPlaying());
    EXPECT_EQ(ActiveTimers(), 1);

    // Hiding the page that holds it stops it too; showing the page again resumes it.
    auto* tabs = w->Find<ui::CTabLayoutUI>("tabs");
    tabs->SelectItem(1);
    uitest::Settle(*w);
    AdvanceTime(200);
    EXPECT_FALSE(gif->IsVisible());
    EXPECT_EQ(ActiveTimers(), 1); // now the second page's one
    EXPECT_TRUE(w->Find<ui::CGifAnimUI>("hidden_gif")->IsPlaying());
    tabs->SelectItem(0);
    uitest::Settle(*w);
    AdvanceTime(200);
    EXPECT_TRUE(gif->IsPlaying());
    EXPECT_EQ(ActiveTimers(), 1);

    // Removed from the window: its timer goes with it.
    ASSERT_TRUE(w->Find<ui::CContainerUI>("page0")->Remove(gif));
    AdvanceTime(200);
    EXPECT_EQ(ActiveTimers(), 0);
}

TEST_F(LayoutTest, AGifWithoutLoopStopsOnItsLastFrame) {
    auto w = Open(R"(<Window size="100,100"><GifAnim name="gif" bkimage="images/spin.gif" loop="false"/></Window>)");
    auto* gif = w->Find<ui::CGifAnimUI>("gif");
    ASSERT_TRUE(gif->IsPlaying());
    AdvanceTime(1000);
    EXPECT_FALSE(gif->IsPlaying());
    EXPECT_EQ(gif->GetCurrentFrame(), 1);
    EXPECT_EQ(ActiveTimers(), 0);
}

} // namespace
