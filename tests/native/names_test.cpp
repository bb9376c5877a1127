// Finding controls by name: case, duplicates, renaming and removal.
#include <gtest/gtest.h>

#include "ui_test_support.h"
#include "ui/core/button.h"
#include "ui/core/container.h"
#include "ui/core/label.h"

namespace {

using uitest::Open;
using NamesTest = uitest::UiTest;

const char* kSkin = R"(<Window size="300,200">
  <VerticalLayout name="root">
    <HorizontalLayout name="bar" height="40">
      <Button name="OkButton" text="first"/>
      <Label name="dup" text="first dup"/>
    </HorizontalLayout>
    <Label name="DUP" text="second dup"/>
    <Button name="other"/>
  </VerticalLayout>
</Window>)";

TEST_F(NamesTest, LookupIgnoresCaseAndTheFirstControlOfANameWins) {
    auto w = Open(kSkin);
    ui::CPaintManagerUI& pm = w->GetPaintManager();
    ui::CControlUI* ok = pm.FindControl("OkButton");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetText(), "first");
    for (const char* spelling : {"okbutton", "OKBUTTON", "oKbUtToN"}) EXPECT_EQ(pm.FindControl(spelling), ok) << spelling;
    ASSERT_NE(pm.FindControl("dup"), nullptr);
    EXPECT_EQ(pm.FindControl("Dup")->GetText(), "first dup");
    EXPECT_EQ(pm.FindControl("nobody"), nullptr);
    EXPECT_EQ(pm.FindControl(""), nullptr);
}

TEST_F(NamesTest, RenamingMovesTheControlToItsNewName) {
    auto w = Open(kSkin);
    ui::CPaintManagerUI& pm = w->GetPaintManager();
    ui::CControlUI* other = pm.FindControl("other");
    ASSERT_NE(other, nullptr);
    other->SetName("Renamed");
    EXPECT_EQ(pm.FindControl("other"), nullptr);
    EXPECT_EQ(pm.FindControl("renamed"), other);

    // Taking a name that is already used does not steal it from its first owner.
    other->SetName("okbutton");
    EXPECT_EQ(pm.FindControl("okbutton")->GetText(), "first");
    EXPECT_EQ(pm.FindControl("renamed"), nullptr);
}

TEST_F(NamesTest, RemovedControlsAreNotFound) {
    auto w = Open(kSkin);
    ui::CPaintManagerUI& pm = w->GetPaintManager();
    auto* root = w->Find<ui::CContainerUI>("root");
    auto* bar = w->Find<ui::CContainerUI>("bar");
    ASSERT_TRUE(root && bar);

    // Destroyed: the control and its children are gone from the lookup.
    ASSERT_TRUE(root->Remove(pm.FindControl("other")));
    EXPECT_EQ(pm.FindControl("other"), nullptr);

    // Kept alive for later: gone while detached, found again once added back.
    ASSERT_TRUE(root->Remove(bar, /*doNotDestroy=*/true));
    EXPECT_EQ(pm.FindControl("bar"), nullptr);
    EXPECT_EQ(pm.FindControl("okbutton"), nullptr);
    ASSERT_TRUE(root->Add(bar));
    EXPECT_EQ(pm.FindControl("bar"), bar);
    ASSERT_NE(pm.FindControl("okbutton"), nullptr);
    EXPECT_EQ(pm.FindControl("okbutton")->GetParent(), bar);
}

TEST_F(NamesTest, WhenTheFirstOwnerOfANameLeavesTheNextOneIsFound) {
    auto w = Open(kSkin);
    ui::CPaintManagerUI& pm = w->GetPaintManager();
    auto* bar = w->Find<ui::CContainerUI>("bar");
    ui::CControlUI* first = pm.FindControl("dup");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetText(), "first dup");

    // Renamed away: the other "dup" is still in the window and must be found.
    first->SetName("gone");
    ASSERT_NE(pm.FindControl("dup"), nullptr);
    EXPECT_EQ(pm.FindControl("dup")->GetText(), "second dup");

    // Same when the owner is removed.
    first->SetName("dup");
    EXPECT_EQ(pm.FindControl("dup")->GetText(), "second dup"); // the second kept it
    ui::CControlUI* second = pm.FindControl("dup");
    ASSERT_TRUE(w->Find<ui::CContainerUI>("root")->Remove(second));
    ASSERT_NE(pm.FindControl("dup"), nullptr);
    EXPECT_EQ(pm.FindControl("dup"), first);
    EXPECT_EQ(first->GetParent(), bar);
}

TEST_F(NamesTest, AControlDetachedWithFocusAndLaterDeletedLeavesNothingBehind) {
    auto w = Open(kSkin);
    ui::CPaintManagerUI& pm = w->GetPaintManager();
    auto* root = w->Find<ui::CContainerUI>("root");
    auto* bar = w->Find<ui::CContainerUI>("bar");
    ui::CControlUI* ok = pm.FindControl("okbutton");
    ASSERT_TRUE(root && bar && ok);

    // The button inside the bar is focused, hot and holds the mouse.
    ui::headless::MouseDown(*w, uitest::Center(ok));
    ASSERT_EQ(pm.GetFocus(), ok);
    ASSERT_EQ(pm.GetHot(), ok);
    pm.SendNotify(ok, "late", 0, 0, /*async=*/true);

    ASSERT_TRUE(root->Remove(bar, /*doNotDestroy=*/true));
    delete bar;

    // None of the window's references may still point at the deleted button.
    EXPECT_EQ(pm.GetFocus(), nullptr);
    EXPECT_EQ(pm.GetHot(), nullptr);
    ui::headless::MouseUp(*w, {5, 150});
    ui::headless::KeyPress(*w, ui::key::Space);
    ui::headless::Pump();
    EXPECT_TRUE(w->Of("late").empty());
    EXPECT_TRUE(w->Of("click").empty());
}

} // namespace
