// Controls and windows that go away inside their own events: lists refilled from a row's
// click, a tree rebuilt from a menu command, a menu whose owner is rebuilt under it, a
// window created again. Every notification also reaches a second listener that reads its
// sender, as the pages do; AddressSanitizer reports any use of a freed control.
#include <functional>
#include <string>
#include <vector>

#include "tests/native/ui_test_support.h"
#include "ui/core/container.h"
#include "ui/core/edit.h"
#include "ui/core/list.h"
#include "ui/core/menu.h"
#include "ui/core/slider.h"
#include "ui/core/tree.h"

namespace {

using namespace uitest;
namespace hl = ui::headless;

// A listener registered after the window itself: it reads every sender it is handed.
struct SenderReader : ui::INotifyUI {
    void Notify(ui::TNotifyUI& msg) override {
        if (msg.pSender) seen.push_back(msg.sType + "@" + msg.pSender->GetName() + ":" + msg.pSender->GetText());
    }
    std::vector<std::string> seen;
};

constexpr const char* kSkin = R"(<Window size="400,400"><VerticalLayout>
  <Edit name="e" height="30"/>
  <Slider name="s" min="0" max="100" value="50" height="30"/>
  <List name="l" height="150"><ListLabelElement name="r1" text="one"/><ListLabelElement name="r2" text="two"/></List>
  <TreeView name="t" height="120"><TreeNode name="n1" text="node one"><TreeNode name="n2" text="node two"/></TreeNode></TreeView>
</VerticalLayout></Window>)";

class Lifetimes : public UiTest {
public:
    void SetUp() override {
        UiTest::SetUp();
        refills = 0;
        w = Open(kSkin);
        w->GetPaintManager().AddNotifier(&reader);
        list = w->Find<ui::CListUI>("l");
        tree = w->Find<ui::CTreeViewUI>("t");
    }
    void TearDown() override {
        if (w) w->GetPaintManager().RemoveNotifier(&reader);
        UiTest::TearDown();
    }
    // What the pages do when their data changes: every row goes, new rows come.
    void RefillList() {
        list->RemoveAll();
        for (const char* name : {"fresh1", "fresh2", "fresh3"}) {
            auto* row = new ui::CListLabelElementUI;
            row->SetName(name);
            row->SetText(name);
            list->Add(row);
        }
        ++refills;
    }
    void RebuildTree() {
        tree->RemoveAll();
        auto* node = new ui::CTreeNodeUI;
        node->SetName("rebuilt");
        tree->AddNode(node);
        ++refills;
    }
    bool Seen(const std::string& entry) const {
        for (const std::string& s : reader.seen)
            if (s == entry) return true;
        return false;
    }

    std::unique_ptr<TestWindow> w;
    SenderReader reader;
    ui::CListUI* list = nullptr;
    ui::CTreeViewUI* tree = nullptr;
    int refills = 0;
};

struct Trigger {
    const char* what;
    std::function<void(Lifetimes&)> arrange; // sets the window's handler
    std::function<void(Lifetimes&)> act;     // what the user does
    const char* readerSaw;                   // the second listener read this sender
};

TEST_F(Lifetimes, ASenderDeletedByTheFirstListenerStaysReadableForTheOthers) {
    const Trigger triggers[] = {
        {"refill inside itemclick",
         [](Lifetimes& t) {
             t.w->onNotify = [&t](ui::TNotifyUI& m) {
                 if (m.sType == ui::notify::ItemClick) t.RefillList();
             };
         },
         [](Lifetimes& t) { hl::Click(*t.w, Center(t.list->GetItemAt(1))); }, "itemclick@r2:two"},
        {"refill inside itemactivate",
         [](Lifetimes& t) {
             t.w->onNotify = [&t](ui::TNotifyUI& m) {
                 if (m.sType == ui::notify::ItemActivate) t.RefillList();
             };
         },
         [](Lifetimes& t) { hl::DoubleClick(*t.w, Center(t.list->GetItemAt(0))); }, "itemactivate@r1:one"},
        {"refill inside itemactivate from the keyboard",
         [](Lifetimes& t) {
             t.list->SelectItem(1);
             t.list->SetFocus();
             t.w->onNotify = [&t](ui::TNotifyUI& m) {
                 if (m.sType == ui::notify::ItemActivate) t.RefillList();
             };
         },
         [](Lifetimes& t) { hl::KeyPress(*t.w, ui::key::Return); }, "itemactivate@r2:two"},
        {"tree rebuilt from a menu command",
         [](Lifetimes& t) {
             t.w->onNotify = [&t](ui::TNotifyUI& m) {
                 if (m.sType == "menu_Name_Delete") t.RebuildTree();
             };
         },
         [](Lifetimes& t) {
             ui::CMenuWnd* menu = ui::CMenuWnd::Open(t.w->Find("n2"), "menu.xml", {10, 10});
             ASSERT_NE(menu, nullptr);
             hl::Pump();
             menu->GetPaintManager().LayoutIfNeeded();
             hl::ClickControl(*menu, menu->GetPaintManager().FindControl("menu_Name_Delete"));
             hl::Pump(); // the command is queued to the owner's window
         },
         "menu_Name_Delete@n2:node two"},
    };
    for (const Trigger& trig : triggers) {
        SCOPED_TRACE(trig.what);
        TearDown();
        SetUp();
        trig.arrange(*this);
        trig.act(*this);
        EXPECT_EQ(refills, 1);
        EXPECT_TRUE(Seen(trig.readerSaw)) << "the second listener got the event with its sender";
        w->onNotify = nullptr;
        // The window goes on working with what the handler built.
        Settle(*w);
        hl::Click(*w, Center(w->Find("e")));
        EXPECT_TRUE(w->Find("e")->IsFocused());
    }
}

TEST_F(Lifetimes, AClickOnARowThatAnEditsKillfocusRefillsIsNotDeliveredToTheDeletedRow) {
    w->onNotify = [this](ui::TNotifyUI& m) {
        if (m.sType == ui::notify::KillFocus && m.pSender && m.pSender->GetName() == "e") RefillList();
    };
    w->Find("e")->SetFocus();
    hl::Click(*w, Center(list->GetItemAt(1)));
    EXPECT_EQ(refills, 1);
    EXPECT_TRUE(w->Of(ui::notify::ItemClick).empty()) << "the row clicked is gone: nothing is clicked";
    EXPECT_EQ(list->GetCount(), 3);
    // Nothing holds the mouse: moving it with no button held changes nothing.
    hl::MouseMove(*w, Center(w->Find("s")));
    Settle(*w);
    hl::Click(*w, Center(list->GetItemAt(2)));
    ASSERT_EQ(w->Of(ui::notify::ItemClick).size(), 1u) << "a fresh row works";
    EXPECT_EQ(w->Of(ui::notify::ItemClick)[0].sender, "fresh3");
}

TEST_F(Lifetimes, TabAwayFromAnEditWhoseKillfocusReplacesTheNextControl) {
    // The slider after the edit is rebuilt when the edit commits its text.
    w->onNotify = [this](ui::TNotifyUI& m) {
        if (m.sType != ui::notify::KillFocus || !m.pSender || m.pSender->GetName() != "e") return;
        ui::CControlUI* old = w->Find("s");
        auto* parent = dynamic_cast<ui::CContainerUI*>(old->GetParent());
        const int index = parent->GetItemIndex(old);
        parent->RemoveAt(index);
        auto* fresh = new ui::CSliderUI;
        fresh->SetName("s");
        parent->AddAt(fresh, index);
        ++refills;
    };
    w->Find("e")->SetFocus();
    hl::KeyPress(*w, ui::key::Tab);
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(w->GetPaintManager().GetFocus(), w->Find("s")) << "the focus goes to the control that is there now";
}

TEST_F(Lifetimes, AMessageBoxFromKillfocusTakesThePressSoNoSliderFollowsTheMouse) {
    auto* slider = w->Find<ui::CSliderUI>("s");
    w->onNotify = [this](ui::TNotifyUI& m) {
        if (m.sType != ui::notify::KillFocus || !m.pSender || m.pSender->GetName() != "e") return;
        // "This value cannot be kept": a modal message the user closes with the mouse.
        hl::SetModalScript([](ui::CWindowWnd& box) { box.Close(1); });
        TestWindow box(InlineSkin(R"(<Window size="200,100"><Label name="msg" text="no"/></Window>)"));
        ASSERT_TRUE(box.Create(w->GetHWND(), "message", ui::style::Popup, 0));
        box.ShowModal();
        hl::SetModalScript({});
    };
    w->Find("e")->SetFocus();
    const int before = slider->GetValue();
    hl::MouseDown(*w, Center(slider));
    EXPECT_FALSE(slider->IsDragging()) << "the press went to the message box";
    const ui::Rect rc = slider->GetPos();
    hl::MouseMove(*w, {rc.right - 2, (rc.top + rc.bottom) / 2});
    hl::MouseUp(*w, {rc.right - 2, (rc.top + rc.bottom) / 2});
    EXPECT_EQ(slider->GetValue(), before) << "the slider did not follow a mouse with no button held";
}

TEST_F(Lifetimes, AMenuWhoseOwnerIsRebuiltClosesWithoutACommand) {
    ui::CMenuWnd* menu = ui::CMenuWnd::Open(list->GetItemAt(0), "menu.xml", {10, 10});
    ASSERT_NE(menu, nullptr);
    const ui::NativeHandle h = menu->GetHWND();
    hl::Pump();
    // A device report refreshes the owner's window while the menu is open.
    RefillList();
    hl::Pump();
    if (hl::IsWindow(h)) {
        menu->GetPaintManager().LayoutIfNeeded();
        hl::ClickControl(*menu, menu->GetPaintManager().FindControl("menu_Name_New"));
        hl::Pump();
    }
    EXPECT_FALSE(hl::IsWindow(h));
    EXPECT_TRUE(w->Of("menu_Name_New").empty()) << "no command from a row that is gone";
}

TEST_F(Lifetimes, AMenuGoesWithItsOwnersWindow) {
    ui::CMenuWnd* menu = ui::CMenuWnd::Open(list->GetItemAt(0), "menu.xml", {10, 10});
    ASSERT_NE(menu, nullptr);
    const ui::NativeHandle h = menu->GetHWND();
    w->GetPaintManager().RemoveNotifier(&reader);
    w.reset(); // the owner's window is destroyed: as on Windows, its owned menu goes first
    EXPECT_FALSE(hl::IsWindow(h));
    hl::Pump();
}

TEST_F(Lifetimes, AWindowCreatedAgainStartsAfresh) {
    TestWindow dialog(InlineSkin(R"(<Window size="200,100"><Button name="ok" text="OK"/></Window>)"));
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(dialog.Create(w->GetHWND(), "dialog", ui::style::Popup, 0));
        hl::SetModalScript([](ui::CWindowWnd& d) {
            hl::Paint(d);
            hl::Pump();
            d.Close(7);
        });
        EXPECT_EQ(dialog.ShowModal(), 7u);
        hl::SetModalScript({});
        EXPECT_EQ(dialog.Of(ui::notify::WindowInit).size(), static_cast<std::size_t>(run)) << "windowinit on every creation";
    }
}

} // namespace
