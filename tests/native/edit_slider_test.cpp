// Sliders and text fields through real input: dragging, track clicks, keys, typing,
// input limits and editing keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_test_support.h"
#include "ui/core/edit.h"
#include "ui/core/slider.h"

namespace {

using uitest::Center;
using uitest::Open;
using namespace ui::headless;
using SliderTest = uitest::UiTest;
using EditTest = uitest::UiTest;

// The thumb (14 px) must fit inside the control, so the track keeps 8 px free at each
// end: it spans x = 8..208, so x = 8 + 2 * value.
const char* kSlider = R"(<Window size="300,100">
  <VerticalLayout name="root">
    <Slider name="s" width="216" height="20" min="0" max="100" value="50" step="5"/>
    <Button name="other" height="30"/>
  </VerticalLayout>
</Window>)";

struct SliderWindow {
    std::unique_ptr<uitest::TestWindow> w = Open(kSlider);
    ui::CSliderUI* s = w->Find<ui::CSliderUI>("s");
    std::vector<std::string> seen; // "type value", as the handler saw them

    SliderWindow() {
        w->onNotify = [this](ui::TNotifyUI& m) {
            if (m.sType == "valuechanging" || m.sType == "valuechanged") seen.push_back(m.sType + " " + std::to_string(s->GetValue()));
        };
    }
};

TEST_F(SliderTest, DraggingReportsChangesAndOneFinalValue) {
    SliderWindow t;
    ASSERT_NE(t.s, nullptr);
    ASSERT_EQ(t.s->GetThumbRect().left, 101); // the thumb sits at value 50
    EXPECT_GE(t.s->GetThumbRect().left, t.s->GetPos().left);
    MouseDown(*t.w, {108, 10});               // on the thumb: nothing moves yet
    EXPECT_TRUE(t.s->IsDragging());
    MouseMove(*t.w, {158, 10});
    MouseMove(*t.w, {168, 14});
    MouseMove(*t.w, {169, 14}); // the same value after snapping to the step: silent
    MouseMove(*t.w, {400, 80}); // outside the slider the drag goes on, clamped
    MouseMove(*t.w, {178, 10});
    MouseUp(*t.w, {178, 10});
    EXPECT_FALSE(t.s->IsDragging());
    EXPECT_EQ(t.s->GetValue(), 85);
    EXPECT_EQ(t.seen, (std::vector<std::string>{"valuechanging 75", "valuechanging 80", "valuechanging 100", "valuechanging 85",
                                                "valuechanged 85"}));
}

TEST_F(SliderTest, AClickOnTheTrackJumpsThere) {
    SliderWindow t;
    Click(*t.w, {48, 10});
    EXPECT_EQ(t.s->GetValue(), 20);
    EXPECT_EQ(t.seen, (std::vector<std::string>{"valuechanging 20", "valuechanged 20"}));
    // A click on the thumb without moving still ends with one report of the value.
    t.seen.clear();
    Click(*t.w, {48, 10});
    EXPECT_EQ(t.seen, (std::vector<std::string>{"valuechanged 20"}));
}

TEST_F(SliderTest, KeysMoveByTheStepAndStopAtTheEnds) {
    SliderWindow t;
    t.s->SetFocus();
    struct Step {
        int key;
        int value;
        bool reported; // the move shown, and one "valuechanged" at the key-up, when the value moved
    } steps[] = {
        {ui::key::Right, 55, true},  // one step up
        {ui::key::Up, 60, true},
        {ui::key::Left, 55, true},   // one step down
        {ui::key::Down, 50, true},
        {ui::key::End, 100, true},   // to the maximum
        {ui::key::Right, 100, false}, // clamped: nothing to report
        {ui::key::Home, 0, true},    // to the minimum
        {ui::key::Left, 0, false},   // clamped
        {ui::key::Prior, 10, true},  // a page is a tenth of the range
        {'A', 10, false},            // other keys are ignored
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        t.seen.clear();
        KeyPress(*t.w, s.key);
        EXPECT_EQ(t.s->GetValue(), s.value);
        const std::string v = std::to_string(s.value);
        const std::vector<std::string> expected =
            s.reported ? std::vector<std::string>{"valuechanging " + v, "valuechanged " + v} : std::vector<std::string>{};
        EXPECT_EQ(t.seen, expected);
    }
}

TEST_F(SliderTest, AHeldKeyReportsItsFinalValueOnceWhenItGoesUpOrPauses) {
    SliderWindow t;
    t.s->SetFocus();
    // A held key repeats: every move shows, none is final yet.
    for (int i = 0; i < 4; ++i) t.w->SendMessage(ui::msg::KeyDown, ui::key::Right, 0);
    Pump();
    EXPECT_EQ(t.s->GetValue(), 70);
    EXPECT_EQ(t.seen, (std::vector<std::string>{"valuechanging 55", "valuechanging 60", "valuechanging 65", "valuechanging 70"}));
    t.seen.clear();
    t.w->SendMessage(ui::msg::KeyUp, ui::key::Right, 0);
    Pump();
    EXPECT_EQ(t.seen, std::vector<std::string>{"valuechanged 70"});

    // A key-up that never comes (another window took the keyboard): the pause reports it.
    t.seen.clear();
    t.w->SendMessage(ui::msg::KeyDown, ui::key::Left, 0);
    Pump();
    AdvanceTime(400);
    EXPECT_EQ(t.seen, std::vector<std::string>{"valuechanging 65"}) << "not final while the keys may go on";
    AdvanceTime(200);
    EXPECT_EQ(t.seen, (std::vector<std::string>{"valuechanging 65", "valuechanged 65"}));
    t.w->SendMessage(ui::msg::KeyUp, ui::key::Left, 0);
    Pump();
    EXPECT_EQ(t.seen.size(), 2u) << "reported once";
}

TEST_F(SliderTest, SetValueClampsAndRaisesNothing) {
    SliderWindow t;
    t.s->SetValue(30);
    EXPECT_EQ(t.s->GetValue(), 30);
    t.s->SetValue(500);
    EXPECT_EQ(t.s->GetValue(), 100);
    t.s->SetValue(-5);
    EXPECT_EQ(t.s->GetValue(), 0);
    Pump();
    EXPECT_TRUE(t.seen.empty());
    // A disabled slider ignores the mouse and the keys.
    t.s->SetEnabled(false);
    Click(*t.w, {150, 10});
    t.s->SetFocus();
    KeyPress(*t.w, ui::key::End);
    EXPECT_EQ(t.s->GetValue(), 0);
    EXPECT_TRUE(t.seen.empty());
}

const char* kEdits = R"(<Window size="300,300">
  <VerticalLayout name="root">
    <Edit name="any" height="30" width="200"/>
    <Edit name="short" height="30" width="200" maxchar="3"/>
    <Edit name="digits" height="30" width="200" numberonly="true"/>
    <Edit name="signed" height="30" width="200" signednumber="true"/>
    <Label name="elsewhere" height="30"/>
  </VerticalLayout>
</Window>)";

TEST_F(EditTest, TypingHonoursTheFieldsLimits) {
    struct Case {
        const char* edit;
        const char* typed;
        const char* text;
        std::size_t changes; // one "textchanged" per accepted character
    } cases[] = {
        {"any", "h\xC3\xA9llo \xE2\x82\xAC", "h\xC3\xA9llo \xE2\x82\xAC", 7}, // any text, counted in characters
        {"short", "abcde", "abc", 3},                                         // maxchar refuses the rest
        {"short", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9", 3}, // characters, not bytes
        {"digits", "1a2b3", "123", 3},                                        // numberonly refuses letters
        {"digits", "-4", "4", 1},                                             // ... and signs
        {"signed", "-1-2", "-12", 3},                                         // a minus only in front
        {"signed", "5-", "5", 1},
        {"signed", "--", "-", 1},
        {"signed", "x", "", 0},                                               // no letters either
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " <- " + c.typed);
        auto w = Open(kEdits);
        auto* e = w->Find<ui::CEditUI>(c.edit);
        ClickControl(*w, e);
        ASSERT_TRUE(e->IsFocused());
        TypeText(*w, c.typed);
        EXPECT_EQ(e->GetText(), c.text);
        EXPECT_EQ(w->Of("textchanged", c.edit).size(), c.changes);
        Reset();
    }
}

TEST_F(EditTest, EditingKeys) {
    auto w = Open(kEdits);
    auto* e = w->Find<ui::CEditUI>("any");
    ClickControl(*w, e);
    TypeText(*w, "abcd");
    ASSERT_EQ(e->GetText(), "abcd");
    struct Step {
        int key;             // 0: type `typed` instead
        const char* typed;
        const char* text;
        std::size_t caret;
        bool changed; // whether "textchanged" was raised
    } steps[] = {
        {ui::key::Back, nullptr, "abc", 3, true},   // removes before the caret
        {ui::key::Home, nullptr, "abc", 0, false},  // to the start
        {ui::key::Delete, nullptr, "bc", 0, true},  // removes after the caret
        {ui::key::Back, nullptr, "bc", 0, false},   // nothing before the caret: no change
        {0, "X", "Xbc", 1, true},                   // typing inserts at the caret
        {ui::key::End, nullptr, "Xbc", 3, false},   // to the end
        {ui::key::Delete, nullptr, "Xbc", 3, false}, // nothing after the caret: no change
        {ui::key::Left, nullptr, "Xbc", 2, false},
        {ui::key::Back, nullptr, "Xc", 1, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key ? std::to_string(s.key) : std::string(s.typed));
        w->notes.clear();
        if (s.key) KeyPress(*w, s.key);
        else TypeText(*w, s.typed);
        EXPECT_EQ(e->GetText(), s.text);
        EXPECT_EQ(e->GetCaret(), s.caret);
        EXPECT_EQ(w->Of("textchanged").size(), s.changed ? 1u : 0u);
    }
}

TEST_F(EditTest, ClickingElsewhereTakesTheFocusAway) {
    auto w = Open(kEdits);
    auto* any = w->Find<ui::CEditUI>("any");
    auto* digits = w->Find<ui::CEditUI>("digits");
    ClickControl(*w, any);
    EXPECT_EQ(w->Of("setfocus", "any").size(), 1u);
    // Onto another field: it takes the focus.
    ClickControl(*w, digits);
    EXPECT_EQ(w->Of("killfocus", "any").size(), 1u);
    EXPECT_TRUE(digits->IsFocused());
    // Onto something that takes no focus: nobody has it.
    ClickControl(*w, w->Find("elsewhere"));
    EXPECT_EQ(w->Of("killfocus", "digits").size(), 1u);
    EXPECT_EQ(w->GetPaintManager().GetFocus(), nullptr);
    // Typing now goes nowhere.
    TypeText(*w, "7");
    EXPECT_EQ(any->GetText(), "");
    EXPECT_EQ(digits->GetText(), "");
    // Tabbing into a field selects its text, so typing replaces it.
    any->SetText("old");
    any->SetFocus();
    TypeText(*w, "new");
    EXPECT_EQ(any->GetText(), "new");
}

} // namespace

namespace {

TEST_F(SliderTest, AnIndeterminateBarRunsItsTimerOnlyWhileItsParentIsShown) {
    auto w = Open(R"(<Window size="300,100"><VerticalLayout>
      <VerticalLayout name="page" height="40"><Progress name="p" indeterminate="true" height="20"/></VerticalLayout>
    </VerticalLayout></Window>)");
    EXPECT_EQ(ActiveTimers(), 1) << "the bar moves while shown";
    w->Find("page")->SetVisible(false); // a tab page hidden: the bar itself hears nothing
    AdvanceTime(200);
    EXPECT_EQ(ActiveTimers(), 0) << "no timer behind a hidden parent";
    w->Find("page")->SetVisible(true);
    Paint(*w);
    EXPECT_EQ(ActiveTimers(), 1) << "moving again once painted";
}

} // namespace
