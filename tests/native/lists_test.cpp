// Combo boxes, lists and tree views through real input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_test_support.h"
#include "ui/core/combo.h"
#include "ui/core/list.h"
#include "ui/core/tree.h"

namespace {

using uitest::Center;
using uitest::Open;
using namespace ui::headless;
using ComboTest = uitest::UiTest;
using ListTest = uitest::UiTest;
using TreeTest = uitest::UiTest;

const char* kCombo = R"(<Window size="300,300">
  <VerticalLayout name="root">
    <Combo name="combo" width="150" height="30" cursel="0">
      <ListLabelElement name="c0" text="Zero"/>
      <ListLabelElement name="c1" text="One"/>
      <ListLabelElement name="c2" text="Two"/>
    </Combo>
    <Control height="100"/>
    <Button name="below" height="40"/>
  </VerticalLayout>
</Window>)";

TEST_F(ComboTest, ClickOpensTheDropDownAndARowSelects) {
    auto w = Open(kCombo);
    ui::CPaintManagerUI& pm = w->GetPaintManager();
    auto* combo = w->Find<ui::CComboUI>("combo");
    ASSERT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(pm.GetOverlay(), nullptr);

    ClickControl(*w, combo);
    ASSERT_NE(pm.GetOverlay(), nullptr);
    EXPECT_TRUE(combo->IsDropped());
    EXPECT_EQ(w->Of("dropdown", "combo").size(), 1u);
    // The rows are laid out inside the drop-down, below the combo.
    ui::CControlUI* row2 = w->Find("c2");
    EXPECT_GE(row2->GetPos().top, combo->GetPos().bottom);
    EXPECT_TRUE(pm.GetOverlay()->GetPos().contains(Center(row2)));

    ClickControl(*w, row2);
    EXPECT_EQ(pm.GetOverlay(), nullptr);
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(combo->GetCurSel(), 2);
    const auto sel = w->Of("itemselect");
    ASSERT_EQ(sel.size(), 1u);
    EXPECT_EQ(sel[0].sender, "combo");
    EXPECT_EQ(sel[0].w, 2u); // the new index
    EXPECT_EQ(sel[0].l, 0);  // the old one
}

TEST_F(ComboTest, ClickingOutsideClosesWithoutSelectingOrClicking) {
    auto w = Open(kCombo);
    ui::CPaintManagerUI& pm = w->GetPaintManager();
    auto* combo = w->Find<ui::CComboUI>("combo");
    ui::CControlUI* below = w->Find("below");
    ClickControl(*w, combo);
    ASSERT_NE(pm.GetOverlay(), nullptr);
    ASSERT_FALSE(pm.GetOverlay()->GetPos().contains(Center(below)));

    ClickControl(*w, below); // the first click only closes the drop-down
    EXPECT_EQ(pm.GetOverlay(), nullptr);
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_TRUE(w->Of("itemselect").empty());
    EXPECT_TRUE(w->Of("click").empty());

    ClickControl(*w, below);
    EXPECT_EQ(w->Of("click", "below").size(), 1u);
    // A second click on the combo itself closes it again.
    ClickControl(*w, combo);
    ASSERT_TRUE(combo->IsDropped());
    ClickControl(*w, combo);
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(pm.GetOverlay(), nullptr);
}

TEST_F(ComboTest, AWiderDropShowsEachRowsNoteBesideItsTextButTheFieldShowsTheTextAlone) {
    // A combo at the window's right edge: the wider list opens towards the left.
    auto w = Open(R"(<Window size="300,300">
  <HorizontalLayout name="root" height="30">
    <Control/>
    <Combo name="combo" width="150" height="30" cursel="0" dropwidth="260">
      <ListLabelElement name="c0" text="Zero"/>
      <ListLabelElement name="c1" text="One"/>
    </Combo>
  </HorizontalLayout>
</Window>)");
    ui::CPaintManagerUI& pm = w->GetPaintManager();
    auto* combo = w->Find<ui::CComboUI>("combo");
    auto* row = w->Find<ui::CListLabelElementUI>("c0");
    row->SetNote("No library");
    auto texts = [&] {
        std::vector<ui::headless::PaintOp> out;
        for (const auto& op : ui::headless::Paint(*w))
            if (op.kind == "text") out.push_back(op);
        return out;
    };
    for (const auto& op : texts()) EXPECT_NE(op.text, "No library") << "the closed field shows the row's text alone";

    ClickControl(*w, combo);
    ASSERT_NE(pm.GetOverlay(), nullptr);
    const ui::Rect drop = pm.GetOverlay()->GetPos();
    EXPECT_EQ(drop.width(), 260);
    EXPECT_EQ(drop.right, 300) << "kept inside the window";
    ui::Rect note, text;
    for (const auto& op : texts()) {
        if (op.text == "No library") note = op.rc;
        if (op.text == "Zero" && op.rc.top >= combo->GetPos().bottom) text = op.rc;
    }
    ASSERT_FALSE(note.empty()) << "the open row shows its note";
    ASSERT_FALSE(text.empty());
    EXPECT_LT(text.right, note.left) << "the text ends before the note";
    EXPECT_EQ(note.right, row->GetPos().right - 10) << "the note ends at the row's text padding";
}

TEST_F(ComboTest, ArrowKeysChangeTheSelection) {
    auto w = Open(kCombo);
    auto* combo = w->Find<ui::CComboUI>("combo");
    combo->SetFocus();
    struct Step {
        int key;
        int sel;
        bool reported;
    } steps[] = {
        {ui::key::Down, 1, true},
        {ui::key::Down, 2, true},
        {ui::key::Down, 2, false}, // stays on the last row
        {ui::key::Up, 1, true},
        {ui::key::Home, 0, true},
        {ui::key::Up, 0, false},   // stays on the first row
        {ui::key::End, 2, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        w->notes.clear();
        KeyPress(*w, s.key);
        EXPECT_EQ(combo->GetCurSel(), s.sel);
        const auto sel = w->Of("itemselect", "combo");
        ASSERT_EQ(sel.size(), s.reported ? 1u : 0u);
        if (s.reported) EXPECT_EQ(sel[0].w, static_cast<ui::WParam>(s.sel));
    }
    EXPECT_FALSE(combo->IsDropped()); // arrows alone never open it
}

const char* kList = R"(<Window size="300,300">
  <VerticalLayout name="root">
    <List name="list" height="200" width="200">
      <ListLabelElement name="r0" text="Row 0"/>
      <ListLabelElement name="r1" text="Row 1" enabled="false"/>
      <ListLabelElement name="r2" text="Row 2"/>
      <ListLabelElement name="r3" text="Row 3"/>
    </List>
  </VerticalLayout>
</Window>)";

TEST_F(ListTest, ClickingARowSelectsIt) {
    auto w = Open(kList);
    auto* list = w->Find<ui::CListUI>("list");
    ASSERT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(w->Find("r2")->GetPos(), (ui::Rect{0, 56, 200, 84})); // rows are 28 high

    ClickControl(*w, w->Find("r2"));
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_TRUE(list->IsFocused()); // the list, not the row, takes the focus
    const auto sel = w->Of("itemselect");
    ASSERT_EQ(sel.size(), 1u);
    EXPECT_EQ(sel[0].sender, "list");
    EXPECT_EQ(sel[0].w, 2u);
    EXPECT_EQ(static_cast<int>(sel[0].l), -1);
    EXPECT_EQ(w->Of("itemclick", "r2").size(), 1u);

    // A disabled row cannot be selected with the mouse.
    w->notes.clear();
    ClickControl(*w, w->Find("r1"));
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_TRUE(w->Of("itemselect").empty());
}

TEST_F(ListTest, KeysMoveTheSelectionOverSelectableRows) {
    auto w = Open(kList);
    auto* list = w->Find<ui::CListUI>("list");
    list->SetFocus();
    struct Step {
        int key;
        int sel;
    } steps[] = {
        {ui::key::Down, 0}, // from no selection to the first row
        {ui::key::Down, 2}, // skips the disabled row
        {ui::key::Down, 3},
        {ui::key::Down, 3}, // stays at the end
        {ui::key::Up, 2},
        {ui::key::Up, 0},   // skips the disabled row going up too
        {ui::key::End, 3},
        {ui::key::Home, 0},
    };
    for (const Step& s : steps) {
        KeyPress(*w, s.key);
        EXPECT_EQ(list->GetCurSel(), s.sel) << "key " << s.key;
    }
    // One report per actual move (the Down at the end moved nothing).
    const auto sel = w->Of("itemselect", "list");
    std::vector<int> indices;
    for (const auto& n : sel) indices.push_back(static_cast<int>(n.w));
    EXPECT_EQ(indices, (std::vector<int>{0, 2, 3, 2, 0, 3, 0}));
    // Enter activates the selected row.
    KeyPress(*w, ui::key::Return);
    EXPECT_EQ(w->Of("itemactivate", "r0").size(), 1u);
}

// A list refilled from its own click handler (a page showing what the click chose) stays
// where the user was: same scroll position, same row selected when it exists again.
TEST_F(ListTest, ARefillFromTheClickHandlerKeepsSelectionAndScroll) {
    struct Case {
        int rowsAfter;
        int sel;    // selection after the refill
        int scroll; // scroll position after the refill
    } cases[] = {
        {100, 48, 820}, // the same rows again
        {60, 48, 820},  // fewer rows, still more than the view
        {45, -1, 700},  // the selected row is gone: the scroll position is clamped
        {5, -1, 0},     // everything fits: no scrolling at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rowsAfter);
        auto w = Open(R"(<Window size="300,300">
  <VerticalLayout name="root"><List name="list" height="200" width="200" itemheight="20"/></VerticalLayout>
</Window>)");
        auto* list = w->Find<ui::CListUI>("list");
        auto fill = [&](int rows) {
            list->RemoveAll();
            for (int i = 0; i < rows; ++i) {
                auto* row = new ui::CListLabelElementUI;
                row->SetName("r" + std::to_string(i));
                row->SetText("Row " + std::to_string(i));
                list->Add(row);
            }
        };
        fill(100);
        uitest::Settle(*w);
        list->SelectItem(50, false); // scrolled down so that row 50 is the last one shown
        uitest::Settle(*w);
        ASSERT_EQ(list->GetScrollPos(), 820);
        const ui::Rect clicked = list->GetItemAt(48)->GetPos();
        w->onNotify = [&](ui::TNotifyUI& msg) {
            if (msg.sType == "itemclick") fill(c.rowsAfter);
        };
        Click(*w, Center(clicked));
        w->onNotify = nullptr;
        uitest::Settle(*w);

        EXPECT_EQ(w->Of("itemclick").size(), 1u);
        // One report for the click's selection, none for the refill.
        const auto sel = w->Of("itemselect", "list");
        ASSERT_EQ(sel.size(), 1u);
        EXPECT_EQ(sel[0].w, 48u);
        EXPECT_EQ(list->GetCount(), c.rowsAfter);
        EXPECT_EQ(list->GetCurSel(), c.sel);
        EXPECT_EQ(list->GetScrollPos(), c.scroll);
        if (c.sel >= 0) {
            EXPECT_EQ(list->GetItemAt(c.sel)->GetPos(), clicked); // the row did not move
            EXPECT_TRUE(list->GetItemAt(c.sel)->IsSelectedState());
        }
    }
}

const char* kTree = R"(<Window size="300,300">
  <VerticalLayout name="root">
    <TreeView name="tree" width="250" height="250">
      <TreeNode name="a" text="A">
        <TreeNode name="a1" text="A1"/>
        <TreeNode name="a2" text="A2" expanded="false">
          <TreeNode name="a2x" text="A2x"/>
        </TreeNode>
      </TreeNode>
      <TreeNode name="b" text="B"/>
    </TreeView>
  </VerticalLayout>
</Window>)";

TEST_F(TreeTest, NodesFromTheSkinKeepTheirNesting) {
    auto w = Open(kTree);
    auto* tree = w->Find<ui::CTreeViewUI>("tree");
    struct Row {
        const char* name;
        int level;
        const char* parent; // null for a top-level node
        bool visible;
    } rows[] = {
        {"a", 0, nullptr, true}, {"a1", 1, "a", true}, {"a2", 1, "a", true}, {"a2x", 2, "a2", false}, {"b", 0, nullptr, true},
    };
    ASSERT_EQ(tree->GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(rows[i].name);
        auto* node = dynamic_cast<ui::CTreeNodeUI*>(tree->GetItemAt(i)); // display order
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetName(), rows[i].name);
        EXPECT_EQ(node->GetTreeLevel(), rows[i].level);
        EXPECT_EQ(node->GetParentNode() ? node->GetParentNode()->GetName() : "", rows[i].parent ? rows[i].parent : "");
        EXPECT_EQ(node->IsVisible(), rows[i].visible);
    }
    EXPECT_EQ(w->Find<ui::CTreeNodeUI>("a")->GetChildNodeCount(), 2);
    // The hidden node takes no room: B follows A2 directly.
    EXPECT_EQ(w->Find("b")->GetPos().top, w->Find("a2")->GetPos().bottom);
}

TEST_F(TreeTest, TheExpandButtonTogglesAndHidesDescendants) {
    auto w = Open(kTree);
    auto* a = w->Find<ui::CTreeNodeUI>("a");
    auto* a2 = w->Find<ui::CTreeNodeUI>("a2");
    auto shown = [&] {
        std::string s;
        for (const char* n : {"a", "a1", "a2", "a2x", "b"}) s += w->Find(n)->IsVisible() ? "1" : "0";
        return s;
    };
    auto toggles = [&] { return w->Of("Update_Macro_Name", "tree"); };

    ASSERT_EQ(shown(), "11101");
    Click(*w, Center(a->ExpandButtonRect()));
    uitest::Settle(*w);
    EXPECT_FALSE(a->IsExpanded());
    EXPECT_EQ(shown(), "10001");
    EXPECT_EQ(w->Find("b")->GetPos().top, a->GetPos().bottom); // B moved up
    ASSERT_EQ(toggles().size(), 1u);
    EXPECT_EQ(toggles()[0].w, 0u); // the node's index
    EXPECT_EQ(toggles()[0].l, 0);  // now collapsed

    // Expanding again brings back the children, but a collapsed child keeps its own hidden.
    Click(*w, Center(a->ExpandButtonRect()));
    uitest::Settle(*w);
    EXPECT_EQ(shown(), "11101");
    ASSERT_EQ(toggles().size(), 2u);
    EXPECT_EQ(toggles()[1].l, 1);

    Click(*w, Center(a2->ExpandButtonRect()));
    uitest::Settle(*w);
    EXPECT_EQ(shown(), "11111");
    ASSERT_EQ(toggles().size(), 3u);
    EXPECT_EQ(toggles()[2].w, 2u);
    EXPECT_EQ(toggles()[2].l, 1);

    // Expanding a node whose parent is collapsed keeps its children hidden.
    a2->SetExpanded(false, false);
    a->SetExpanded(false, false);
    a2->SetExpanded(true, false);
    EXPECT_EQ(shown(), "10001");
    a->SetExpanded(true, false);
    EXPECT_EQ(shown(), "11111");
    uitest::Settle(*w);

    // A click on the node's text selects it instead of toggling.
    w->notes.clear();
    Click(*w, {a->GetPos().right - 20, Center(a).y});
    EXPECT_TRUE(a->IsExpanded());
    EXPECT_TRUE(toggles().empty());
    EXPECT_EQ(w->Find<ui::CTreeViewUI>("tree")->GetCurSel(), 0);
    // A leaf has no button: clicking where it would be only selects.
    auto* a1 = w->Find<ui::CTreeNodeUI>("a1");
    Click(*w, Center(a1->ExpandButtonRect()));
    EXPECT_TRUE(toggles().empty());
    EXPECT_EQ(w->Find<ui::CTreeViewUI>("tree")->GetCurSel(), 1);
}

} // namespace
