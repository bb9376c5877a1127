// Buttons, options, check boxes, keyboard focus, hover, context menus and tab pages, all
// driven with real input through a window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui_test_support.h"
#include "ui/core/button.h"
#include "ui/core/container.h"

namespace {

using uitest::Center;
using uitest::Open;
using namespace ui::headless;
using ControlsTest = uitest::UiTest;

const char* kButtons = R"(<Window size="400,300">
  <VerticalLayout name="root">
    <Button name="btn" text="Push" height="40" width="120"/>
    <Button name="off" text="Off" height="40" width="120" enabled="false"/>
    <Label name="lbl" text="label" height="40"/>
  </VerticalLayout>
</Window>)";

TEST_F(ControlsTest, ButtonClicks) {
    struct Case {
        const char* what;
        std::function<void(uitest::TestWindow&)> act;
        std::size_t clicks;
    } cases[] = {
        // press and release inside
        {"click", [](uitest::TestWindow& w) { ClickControl(w, w.Find("btn")); }, 1},
        // a disabled button ignores the mouse
        {"disabled", [](uitest::TestWindow& w) { ClickControl(w, w.Find("off")); }, 0},
        // pressed inside, dragged off and released outside: the user changed their mind
        {"released outside",
         [](uitest::TestWindow& w) {
             MouseDown(w, Center(w.Find("btn")));
             MouseMove(w, Center(w.Find("lbl")));
             MouseUp(w, Center(w.Find("lbl")));
         },
         0},
        // dragged off and back on before releasing still counts
        {"back inside",
         [](uitest::TestWindow& w) {
             MouseDown(w, Center(w.Find("btn")));
             MouseMove(w, Center(w.Find("lbl")));
             MouseMove(w, Center(w.Find("btn")));
             MouseUp(w, Center(w.Find("btn")));
         },
         1},
        // pressed elsewhere and released over the button
        {"pressed outside",
         [](uitest::TestWindow& w) {
             MouseDown(w, Center(w.Find("lbl")));
             MouseMove(w, Center(w.Find("btn")));
             MouseUp(w, Center(w.Find("btn")));
         },
         0},
        // Enter and Space on the focused button
        {"enter and space",
         [](uitest::TestWindow& w) {
             KeyPress(w, ui::key::Tab);
             ASSERT_TRUE(w.Find("btn")->IsFocused());
             KeyPress(w, ui::key::Return);
             KeyPress(w, ui::key::Space);
             KeyPress(w, 'A'); // any other key does nothing
         },
         2},
        // a button that lost its focus does not answer Enter
        {"enter without focus",
         [](uitest::TestWindow& w) {
             w.Find("btn")->SetFocus();
             ClickControl(w, w.Find("lbl"));
             KeyPress(w, ui::key::Return);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = Open(kButtons);
        c.act(*w);
        EXPECT_EQ(w->Of("click").size(), c.clicks);
        for (const auto& n : w->Of("click")) EXPECT_EQ(n.sender, "btn");
        Reset();
    }
}

const char* kOptions = R"(<Window size="500,100">
  <HorizontalLayout name="root">
    <Option name="o1" group="g" text="1" width="60" selected="true"/>
    <Option name="o2" group="g" text="2" width="60"/>
    <Option name="o3" group="g" text="3" width="60"/>
    <Option name="lone" text="lone" width="60"/>
    <CheckBox name="check" group="g" text="check" width="80"/>
  </HorizontalLayout>
</Window>)";

TEST_F(ControlsTest, OptionGroupKeepsOneSelected) {
    auto w = Open(kOptions);
    auto* o1 = w->Find<ui::COptionUI>("o1");
    auto* o2 = w->Find<ui::COptionUI>("o2");
    auto* o3 = w->Find<ui::COptionUI>("o3");
    ASSERT_TRUE(o1 && o2 && o3);
    ASSERT_TRUE(o1->IsSelected());

    ClickControl(*w, o2);
    EXPECT_FALSE(o1->IsSelected());
    EXPECT_TRUE(o2->IsSelected());
    EXPECT_FALSE(o3->IsSelected());
    // Both options that changed say so, once each; the clicked one also clicks.
    ASSERT_EQ(w->Of("selectchanged").size(), 2u);
    EXPECT_EQ(w->Of("selectchanged", "o1").size(), 1u);
    EXPECT_EQ(w->Of("selectchanged", "o2").size(), 1u);
    EXPECT_EQ(w->Of("click", "o2").size(), 1u);

    // Clicking the selected option again keeps it selected and changes nothing.
    w->notes.clear();
    ClickControl(*w, o2);
    EXPECT_TRUE(o2->IsSelected());
    EXPECT_TRUE(w->Of("selectchanged").empty());

    // Selecting from code works the same way; the check box with a group attribute is
    // not a member of the group.
    w->notes.clear();
    o3->Selected(true);
    EXPECT_FALSE(o2->IsSelected());
    EXPECT_TRUE(o3->IsSelected());
    EXPECT_EQ(w->Of("selectchanged").size(), 2u);
    EXPECT_EQ(w->GetPaintManager().GetOptionGroup("g").size(), 3u);
    ClickControl(*w, w->Find("check"));
    EXPECT_TRUE(o3->IsSelected());
}

TEST_F(ControlsTest, LoneOptionAndCheckBoxToggle) {
    for (const char* name : {"lone", "check"}) { // the same behaviour for both
        SCOPED_TRACE(name);
        auto w = Open(kOptions);
        auto* o = w->Find<ui::COptionUI>(name);
        ASSERT_NE(o, nullptr);
        ClickControl(*w, o);
        EXPECT_TRUE(o->IsSelected());
        ClickControl(*w, o);
        EXPECT_FALSE(o->IsSelected());
        ClickControl(*w, o);
        EXPECT_TRUE(o->IsSelected());
        EXPECT_EQ(w->Of("selectchanged", name).size(), 3u);
        EXPECT_TRUE(w->Find<ui::COptionUI>("o1")->IsSelected()); // the group is not touched
        // Space on the focused control toggles too.
        KeyPress(*w, ui::key::Space);
        EXPECT_FALSE(o->IsSelected());
        Reset();
    }
}

const char* kFocus = R"(<Window size="300,400">
  <VerticalLayout name="root">
    <Button name="f1" height="30"/>
    <Button name="hidden" height="30" visible="false"/>
    <Edit name="f2" height="30"/>
    <Button name="disabled" height="30" enabled="false"/>
    <HorizontalLayout height="30" enabled="false"><Button name="in_disabled"/></HorizontalLayout>
    <HorizontalLayout height="30" visible="false"><Button name="in_hidden"/></HorizontalLayout>
    <Label name="not_focusable" height="30"/>
    <Slider name="f3" height="30"/>
  </VerticalLayout>
</Window>)";

TEST_F(ControlsTest, TabMovesFocusOverVisibleEnabledControls) {
    auto w = Open(kFocus);
    ui::CPaintManagerUI& pm = w->GetPaintManager();
    auto focusName = [&] { return pm.GetFocus() ? pm.GetFocus()->GetName() : std::string("(none)"); };

    struct Step {
        unsigned mods;
        const char* focus;
    } steps[] = {
        {0, "f1"},               // from nothing: the first one
        {0, "f2"},               // skips the hidden button
        {0, "f3"},               // skips disabled ones, those in disabled/hidden parents and labels
        {0, "f1"},               // wraps around
        {ui::mod::Shift, "f3"},  // backwards, wrapping
        {ui::mod::Shift, "f2"},
    };
    for (const Step& s : steps) {
        KeyPress(*w, ui::key::Tab, s.mods);
        EXPECT_EQ(focusName(), s.focus);
    }

    // Focus changes are announced: the old one loses it before the new one gets it.
    std::vector<std::string> seen;
    for (const auto& n : w->notes)
        if (n.type == "setfocus" || n.type == "killfocus") seen.push_back(n.type + " " + n.sender);
    EXPECT_EQ(seen, (std::vector<std::string>{"setfocus f1", "killfocus f1", "setfocus f2", "killfocus f2", "setfocus f3",
                                              "killfocus f3", "setfocus f1", "killfocus f1", "setfocus f3", "killfocus f3",
                                              "setfocus f2"}));

    // Hiding the focused control takes the focus away; Tab starts over from the first.
    w->Find("f2")->SetVisible(false);
    EXPECT_EQ(pm.GetFocus(), nullptr);
    uitest::Settle(*w);
    KeyPress(*w, ui::key::Tab);
    EXPECT_EQ(focusName(), "f1");
    KeyPress(*w, ui::key::Tab);
    EXPECT_EQ(focusName(), "f3");
}

TEST_F(ControlsTest, HoverSendsMouseEnterAndLeave) {
    auto w = Open(R"(<Window size="300,100">
  <HorizontalLayout name="root">
    <Button name="b1" width="100"/>
    <Button name="b2" width="100"/>
    <Button name="b3" width="100" enabled="false"/>
  </HorizontalLayout>
</Window>)");
    auto hover = [&] {
        std::vector<std::string> out;
        for (const auto& n : w->notes)
            if ((n.type == "mouseenter" || n.type == "mouseleave") && n.sender != "root") out.push_back(n.type + " " + n.sender);
        return out;
    };
    MouseMove(*w, {50, 50});
    MouseMove(*w, {60, 40}); // moving inside the same button says nothing new
    MouseMove(*w, {150, 50});
    MouseMove(*w, {250, 50}); // a disabled control is not announced
    MouseMove(*w, {150, 50});
    w->SendMessage(ui::msg::MouseLeave); // the mouse left the window
    EXPECT_EQ(hover(), (std::vector<std::string>{"mouseenter b1", "mouseleave b1", "mouseenter b2", "mouseleave b2",
                                                 "mouseenter b2", "mouseleave b2"}));
    EXPECT_EQ(w->GetPaintManager().GetHot(), nullptr);
}

TEST_F(ControlsTest, RightClickAsksForAMenuFromTheControlUnderTheMouse) {
    auto w = Open(kButtons);
    RightClick(*w, Center(w->Find("lbl")));
    RightClick(*w, Center(w->Find("btn")));
    RightClick(*w, Center(w->Find("off"))); // disabled: no menu
    const auto menus = w->Of("menu");
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].sender, "lbl");
    EXPECT_EQ(menus[1].sender, "btn");
    EXPECT_TRUE(w->Of("click").empty()); // the right button does not click
}

TEST_F(ControlsTest, TabTakesTheSkinsTabOrderFirstThenReachesAGroupOfOptionsOnceAndTheArrowsMoveItsChoice) {
    auto w = Open(R"(<Window size="300,200">
  <VerticalLayout name="root">
    <Button name="before" height="30"/>
    <HorizontalLayout height="30">
      <Option name="g1" group="g"/><Option name="g2" group="g" selected="true"/><Option name="g3" group="g"/>
    </HorizontalLayout>
    <Button name="after" height="30"/>
    <Button name="first" height="30" taborder="1"/>
  </VerticalLayout>
</Window>)");
    ui::CPaintManagerUI& pm = w->GetPaintManager();
    auto focusName = [&] { return pm.GetFocus() ? pm.GetFocus()->GetName() : std::string("(none)"); };
    KeyPress(*w, ui::key::Tab);
    EXPECT_EQ(focusName(), "first") << "last in the skin, first in its tab order";
    KeyPress(*w, ui::key::Tab);
    EXPECT_EQ(focusName(), "before");
    KeyPress(*w, ui::key::Tab);
    EXPECT_EQ(focusName(), "g2") << "the group's chosen option";
    KeyPress(*w, ui::key::Tab);
    EXPECT_EQ(focusName(), "after") << "the group's other options are no stops of their own";

    w->Find("g2")->SetFocus();
    struct Step {
        int key;
        const char* chosen;
    } steps[] = {{ui::key::Right, "g3"}, {ui::key::Down, "g1"} /* round the end */, {ui::key::Left, "g3"}, {ui::key::Up, "g2"}};
    for (const Step& st : steps) {
        w->notes.clear();
        KeyPress(*w, st.key);
        EXPECT_EQ(focusName(), st.chosen);
        EXPECT_TRUE(w->Find<ui::COptionUI>(st.chosen)->IsSelected());
        EXPECT_EQ(w->Of("click", st.chosen).size(), 1u) << "the page hears it as a choice of the user's";
    }
    EXPECT_FALSE(w->Find<ui::COptionUI>("g3")->IsSelected());
}

TEST_F(ControlsTest, TabLayoutShowsOnlyTheSelectedPage) {
    auto w = Open(R"(<Window size="300,200">
  <TabLayout name="tabs" selectedid="1">
    <Container name="p0"><Button name="b0"/></Container>
    <Container name="p1"><Button name="b1"/></Container>
    <Container name="p2"><Button name="b2"/></Container>
  </TabLayout>
</Window>)");
    auto* tabs = w->Find<ui::CTabLayoutUI>("tabs");
    ASSERT_NE(tabs, nullptr);
    auto shown = [&] {
        std::string s;
        for (const char* p : {"p0", "p1", "p2"}) s += w->Find(p)->IsVisible() ? "1" : "0";
        return s;
    };
    EXPECT_EQ(tabs->GetCurSel(), 1);
    EXPECT_EQ(shown(), "010");
    EXPECT_EQ(w->Find("p1")->GetPos(), (ui::Rect{0, 0, 300, 200}));

    ASSERT_TRUE(tabs->SelectItem(2));
    uitest::Settle(*w);
    EXPECT_EQ(tabs->GetCurSel(), 2);
    EXPECT_EQ(shown(), "001");
    EXPECT_EQ(w->Find("p2")->GetPos(), (ui::Rect{0, 0, 300, 200}));
    // Only the shown page takes clicks.
    Click(*w, {150, 100});
    ASSERT_EQ(w->Of("click").size(), 1u);
    EXPECT_EQ(w->Of("click")[0].sender, "b2");

    EXPECT_FALSE(tabs->SelectItem(3));
    EXPECT_FALSE(tabs->SelectItem(-1));
    EXPECT_EQ(tabs->GetCurSel(), 2);
    EXPECT_EQ(shown(), "001");
    ASSERT_TRUE(tabs->SelectItem(w->Find("p0")));
    uitest::Settle(*w);
    EXPECT_EQ(shown(), "100");
}

} // namespace
