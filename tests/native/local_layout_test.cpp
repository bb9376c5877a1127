// Layout stays where the change is: a state change lays nothing out, a container whose
// children changed is laid out again inside its own rectangle, and the result is the same
// as laying out the whole window.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui_test_support.h"
#include "ui/core/button.h"
#include "ui/core/container.h"
#include "ui/core/list.h"
#include "ui/core/slider.h"

namespace {

using LocalLayoutTest = uitest::UiTest;

// A control that counts how often a layout placed it (placed again at the same spot too).
class CountedControl : public ui::CControlUI {
public:
    void SetPos(const ui::Rect& rc) override {
        ++placed;
        CControlUI::SetPos(rc);
    }
    int placed = 0;
};

// A window of the main window's kind: a title bar, a settings page with a long list beside
// rows of controls, and further pages.
const char* kSkin = R"(<Window size="800,600">
  <VerticalLayout name="root">
    <HorizontalLayout name="title" height="40">
      <Label name="title_text" autowidth="true" text="Title"/>
      <Counted name="title_count"/>
    </HorizontalLayout>
    <TabLayout name="pages">
      <HorizontalLayout name="page0">
        <List name="steps" width="300" itemheight="20"/>
        <VerticalLayout name="side" childpadding="4">
          <HorizontalLayout name="row" height="30">
            <Label name="auto" autowidth="true" text="Speed"/>
            <Slider name="speed" width="200" min="0" max="100" value="10"/>
            <Counted name="row_count"/>
          </HorizontalLayout>
          <Option name="opt" height="24" text="On"/>
          <Button name="apply" height="30" text="Apply"/>
          <Counted name="side_count" height="30"/>
        </VerticalLayout>
      </HorizontalLayout>
      <VerticalLayout name="page1">
        <Counted name="page1_count" height="30"/>
      </VerticalLayout>
    </TabLayout>
  </VerticalLayout>
</Window>)";

class Page {
public:
    Page() {
        w = uitest::OpenSkinFile(uitest::InlineSkin(kSkin), nullptr, [this](const std::string& cls) -> ui::CControlUI* {
            if (!ui::EqualsNoCase(cls, "Counted")) return nullptr;
            counted.push_back(new CountedControl);
            return counted.back();
        });
        list = w->Find<ui::CListUI>("steps");
        Fill(200);
        uitest::Settle(*w);
    }

    void Fill(int rows) {
        list->RemoveAll();
        for (int i = 0; i < rows; ++i) {
            auto* row = new ui::CListLabelElementUI;
            row->SetName("step" + std::to_string(i));
            row->SetText("Step " + std::to_string(i));
            list->Add(row);
        }
    }

    int Placed() const {
        int n = 0;
        for (const CountedControl* c : counted) n += c->placed;
        return n;
    }

    // Every control's rectangle, by position in the tree.
    std::vector<ui::Rect> Rects() const {
        std::vector<ui::Rect> out;
        std::function<void(ui::CControlUI*)> walk = [&](ui::CControlUI* c) {
            out.push_back(c->GetPos());
            for (int i = 0; i < c->GetChildCount(); ++i) walk(c->GetChildAt(i));
        };
        walk(w->GetPaintManager().GetRoot());
        return out;
    }

    std::unique_ptr<uitest::TestWindow> w;
    std::vector<CountedControl*> counted;
    ui::CListUI* list = nullptr;
};

TEST_F(LocalLayoutTest, StateChangesLayNothingOut) {
    Page p;
    p.list->SetFocus();
    ui::CProgressUI* speed = p.w->Find<ui::CProgressUI>("speed");
    auto* opt = p.w->Find<ui::COptionUI>("opt");
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool()> done;
        bool scrolls; // the list scrolls: its rows move
    } cases[] = {
        {"arrow key in the list", [&] { ui::headless::KeyPress(*p.w, ui::key::Down); }, [&] { return p.list->GetCurSel() == 0; }, false},
        {"End in the list", [&] { ui::headless::KeyPress(*p.w, ui::key::End); }, [&] { return p.list->GetCurSel() == 199; }, true},
        {"click on a row", [&] { ui::headless::ClickControl(*p.w, p.list->GetItemAt(190)); },
         [&] { return p.list->GetCurSel() == 190; }, false},
        {"slider value", [&] { speed->SetValue(70); }, [&] { return speed->GetValue() == 70; }, false},
        {"check", [&] { opt->Selected(false); }, [&] { return !opt->IsSelected(); }, false},
        {"enabled", [&] { p.w->Find("apply")->SetEnabled(false); }, [&] { return !p.w->Find("apply")->IsEnabled(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = p.Placed();
        const std::vector<ui::Rect> rects = p.Rects();
        c.change();
        uitest::Settle(*p.w);
        EXPECT_TRUE(c.done());
        EXPECT_EQ(p.Placed(), before) << "controls elsewhere in the window were laid out again";
        if (!c.scrolls) EXPECT_EQ(p.Rects(), rects);
    }
}

TEST_F(LocalLayoutTest, AChangedContainerIsLaidOutInsideItselfAsAFullLayoutWould) {
    Page p;
    struct Case {
        const char* what;
        std::function<void()> change;
        bool titleMayMove; // the change is in the title bar
        bool sideMayMove;  // the change is in the side column
    } cases[] = {
        {"list refilled with fewer rows", [&] { p.Fill(12); }, false, false},
        {"list refilled with more rows", [&] { p.Fill(300); }, false, false},
        {"a row removed", [&] { p.list->RemoveAt(3); }, false, false},
        {"a row hidden", [&] { p.list->GetItemAt(5)->SetVisible(false); }, false, false},
        {"auto-sized label text", [&] { p.w->Find("auto")->SetText("A much longer caption"); }, false, true},
        {"fixed width", [&] { p.w->Find("speed")->SetFixedWidth(120); }, false, true},
        {"control hidden", [&] { p.w->Find("opt")->SetVisible(false); }, false, true},
        {"control shown again", [&] { p.w->Find("opt")->SetVisible(true); }, false, true},
        {"title text", [&] { p.w->Find("title_text")->SetText("Another title"); }, true, false},
        {"child added to the side column",
         [&] {
             auto* b = new ui::CButtonUI;
             b->SetFixedHeight(40);
             p.w->Find<ui::CContainerUI>("side")->AddAt(b, 1);
         },
         false, true},
    };
    CountedControl* title = static_cast<CountedControl*>(p.w->Find("title_count"));
    CountedControl* row = static_cast<CountedControl*>(p.w->Find("row_count"));
    CountedControl* side = static_cast<CountedControl*>(p.w->Find("side_count"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int titleBefore = title->placed, rowBefore = row->placed, sideBefore = side->placed;
        c.change();
        uitest::Settle(*p.w);
        if (!c.titleMayMove) EXPECT_EQ(title->placed, titleBefore) << "the title bar was laid out again";
        if (!c.sideMayMove) EXPECT_EQ(row->placed + side->placed, rowBefore + sideBefore) << "the side column was laid out again";
        // The same rectangles as a layout of the whole window.
        const std::vector<ui::Rect> local = p.Rects();
        p.w->GetPaintManager().NeedUpdate();
        uitest::Settle(*p.w);
        EXPECT_EQ(p.Rects(), local);
    }
    // A list waiting for its layout that leaves the window before the paint is forgotten.
    p.Fill(40);
    ASSERT_TRUE(p.w->Find<ui::CContainerUI>("page0")->Remove(p.list));
    uitest::Settle(*p.w);
    EXPECT_EQ(p.w->GetPaintManager().FindControl("step0"), nullptr);
    EXPECT_FALSE(p.w->GetPaintManager().IsUpdateNeeded());
    // A page that was hidden is placed when it is shown.
    p.w->Find<ui::CTabLayoutUI>("pages")->SelectItem(1);
    uitest::Settle(*p.w);
    EXPECT_EQ(p.w->Find("page1_count")->GetPos(), (ui::Rect{0, 40, 800, 70}));
}

} // namespace
