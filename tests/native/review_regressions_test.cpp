// Faults a review found in lists, trees and sliders; each test shows the fault it guards.
#include "tests/native/ui_test_support.h"
#include "ui/core/button.h"
#include "ui/core/combo.h"
#include "ui/core/list.h"
#include "ui/core/slider.h"
#include "ui/core/tree.h"

namespace {

using namespace uitest;
namespace hl = ui::headless;

// No members of its own; Open, Settle and Center come from the uitest helpers.
class ReviewRegressions : public UiTest {};

TEST_F(ReviewRegressions, LosingTheMouseMidDragKeepsTheSlidersValue) {
    auto w = Open(R"(<Window size="400,200"><VerticalLayout><Slider name="s" min="0" max="100" value="50" height="30"/></VerticalLayout></Window>)");
    auto* s = w->Find<ui::CSliderUI>("s");
    Settle(*w);
    hl::MouseDown(*w, Center(s));
    ASSERT_TRUE(s->IsDragging());
    // The message is sent directly, so the drag ends as it would when another window takes the
    // mouse. Pump then runs what it queued.
    w->SendMessage(ui::msg::CaptureChanged, 0, 0); // another window took the mouse
    hl::Pump();
    EXPECT_FALSE(s->IsDragging());
    // Ending the drag this way must leave the value where the drag began, not reset it.
    EXPECT_EQ(s->GetValue(), 50) << "the value must not jump to the minimum";
}

TEST_F(ReviewRegressions, AClickSurvivesASelectionHandlerThatRefillsTheList) {
    auto w = Open(R"(<Window size="400,300"><VerticalLayout><List name="l" height="200"><ListLabelElement name="a" text="a"/><ListLabelElement name="b" text="b"/></List></VerticalLayout></Window>)");
    auto* l = w->Find<ui::CListUI>("l");
    Settle(*w);
    // The handler empties and refills the list while the click on row "b" is still being handled.
    // The click must not touch the removed row after the handler returns.
    w->onNotify = [&](ui::TNotifyUI& m) {
        if (m.sType == ui::notify::ItemSelect) {
            l->RemoveAll(); // the row that was clicked is gone (ASan reports any later use)
            auto* row = new ui::CListLabelElementUI;
            row->SetName("fresh");
            l->Add(row);
        }
    };
    hl::Click(*w, Center(l->GetItemAt(1)));
    // A count of 1 shows only the row the handler added remains.
    EXPECT_EQ(l->GetCount(), 1);
}

TEST_F(ReviewRegressions, ATreeNodeKeptForReuseKeepsItsChildren) {
    auto w = Open(R"(<Window size="400,300"><VerticalLayout><TreeView name="t" height="200"><TreeNode name="p" text="p"><TreeNode name="c" text="c"/></TreeNode></TreeView></VerticalLayout></Window>)");
    auto* t = w->Find<ui::CTreeViewUI>("t");
    auto* p = w->Find<ui::CTreeNodeUI>("p");
    // The second argument keeps the node for reuse. The tree empties, but the node must keep its
    // child.
    ASSERT_TRUE(t->RemoveAt(0, true));
    EXPECT_EQ(t->GetCount(), 0);
    ASSERT_EQ(p->GetChildNodeCount(), 1);
    ASSERT_TRUE(t->AddNode(p)); // walks its children: they must still exist
    // The count is 2 because the tree counts the re-added node and its child.
    EXPECT_EQ(t->GetCount(), 2);
}

TEST_F(ReviewRegressions, HomeAndEndSkipRowsThatCannotBeChosen) {
    auto w = Open(R"(<Window size="400,300"><VerticalLayout><List name="l" height="200">
      <ListLabelElement name="a" text="a" enabled="false"/><ListLabelElement name="b" text="b"/>
      <ListLabelElement name="c" text="c"/><ListLabelElement name="d" text="d" enabled="false"/></List></VerticalLayout></Window>)");
    auto* l = w->Find<ui::CListUI>("l");
    Settle(*w);
    // Rows a and d are disabled, so Home should land on b (1) and End on c (2), the first and last
    // rows that can be chosen.
    l->SelectItem(2, false);
    l->SetFocus();
    hl::KeyPress(*w, ui::key::Home);
    EXPECT_EQ(l->GetCurSel(), 1);
    hl::KeyPress(*w, ui::key::End);
    EXPECT_EQ(l->GetCurSel(), 2);
}

} // namespace

namespace {

TEST_F(ReviewRegressions, ComboArrowKeysStepOverRowsThatCannotBeChosen) {
    auto w = uitest::Open(R"(<Window size="400,400"><VerticalLayout><Combo name="c" height="30">
      <ListLabelElement name="a" text="a"/><ListLabelElement name="b" text="b" enabled="false"/>
      <ListLabelElement name="d" text="d"/></Combo></VerticalLayout></Window>)");
    auto* c = w->Find<ui::CComboUI>("c");
    uitest::Settle(*w);
    c->SelectItem(0, false);
    c->SetFocus();
    // Down from row 0 passes the disabled row 1 and lands on 2. Up passes it again back to 0.
    hl::KeyPress(*w, ui::key::Down);
    EXPECT_EQ(c->GetCurSel(), 2);
    hl::KeyPress(*w, ui::key::Up);
    EXPECT_EQ(c->GetCurSel(), 0);
}

TEST_F(ReviewRegressions, OneOptionOfAGroupStaysSelectedWhenASkinMarksSeveral) {
    // Both options of group g are marked selected. The later one stays selected and the earlier
    // one is cleared.
    auto w = uitest::Open(R"(<Window size="400,200"><HorizontalLayout>
      <Option name="x" group="g" selected="true"/><Option name="y" group="g" selected="true"/></HorizontalLayout></Window>)");
    EXPECT_FALSE(w->Find<ui::COptionUI>("x")->IsSelected());
    EXPECT_TRUE(w->Find<ui::COptionUI>("y")->IsSelected());
}

} // namespace
