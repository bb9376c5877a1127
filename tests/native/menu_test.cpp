// Popup menus: placement near screen edges, item clicks reported from the owner control,
// choosing with the arrow keys and Return, closing on Escape and on losing activation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/core/list.h"
#include "ui/core/menu.h"
#include "ui/core/resource_manager.h"
#include "ui/headless/headless.h"

namespace {

// One placement check: a label printed on failure, the point the popup opens at, and the rectangle
// expected as left, top, right, bottom.
struct PlaceCase {
    const char* what;
    ui::Point at;
    ui::Rect expected;
};

// With a 200 by 100 popup in a 1000 by 800 work area: at (900,100) the right edge 1100 passes
// 1000, so the popup moves left to 700..900; at (100,750) the bottom 850 passes 800, so it moves
// up to 650..750; at (150,100) the right edge 350 fits, so it stays at the point.
TEST(PlacePopup, OpensAtThePointOrFlipsAwayFromTheEdges) {
    const ui::Rect work{0, 0, 1000, 800};
    const ui::Size size{200, 100};
    const PlaceCase cases[] = {
        {"room on both sides: at the point", {100, 100}, {100, 100, 300, 200}},
        {"near the right edge: left of the point", {900, 100}, {700, 100, 900, 200}},
        {"near the bottom edge: above the point", {100, 750}, {100, 650, 300, 750}},
        {"near the corner: both", {950, 790}, {750, 690, 950, 790}},
        {"left of the point would leave the screen: stick to the left edge", {150, 100}, {150, 100, 350, 200}},
    };
    // The streamed label names the failing row, so one loop covers every case.
    for (const PlaceCase& c : cases) EXPECT_EQ(ui::PlacePopup(size, c.at, work), c.expected) << c.what;
    // A menu larger than the work area starts at its top-left corner.
    EXPECT_EQ(ui::PlacePopup({1200, 900}, {500, 500}, work), (ui::Rect{0, 0, 1200, 900}));
}

// Owner window the menus are opened from; its skin must hold the control named macro_list that
// every test looks up.
class OwnerWindow : public ui::WindowImplBase {
public:
    std::string_view GetWindowClassName() const override { return "MenuOwner"; }
    std::string GetSkinFile() override { return "skins\\menu_owner.xml"; }
    void Notify(ui::TNotifyUI& msg) override {
        // Keeps only notifications whose type starts with menu_ (rfind at position 0 is a prefix
        // test) and records each as type@sender, with an empty name when there is no sender, so a
        // test checks both the chosen item and the control that reported it.
        if (msg.sType.rfind("menu_", 0) == 0) received.push_back(msg.sType + "@" + (msg.pSender ? msg.pSender->GetName() : ""));
    }
    // Every menu notification received, in arrival order; tests clear or inspect it.
    std::vector<std::string> received;
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skins named by relative paths such as skins\menu.xml are looked up under the fixtures
        // folder, so the path is set before the owner loads its skin.
        ui::CResourceManager::Instance().SetResourcePath(HALVOREN_FIXTURES_DIR);
        // Created visible, with no parent and zero size; loading its skin here is what makes
        // macro_list findable.
        ASSERT_TRUE(owner.Create(nullptr, "owner", ui::style::Visible, 0, 0, 0, 0, 0));
        // Runs the owner's pending start-up messages before a test opens menus.
        ui::headless::Pump();
    }
    // Clears the headless state so no test sees windows, shadows or scripts another test left
    // behind.
    void TearDown() override { ui::headless::Reset(); }
    OwnerWindow owner;
};

TEST_F(MenuTest, ClickingAnItemNotifiesTheOwnerControlAndCloses) {
    ui::CControlUI* list = owner.GetPaintManager().FindControl("macro_list");
    // The menu is anchored to macro_list, which is why the owner's notification names that control
    // as sender, not the menu item.
    ui::CMenuWnd* menu = ui::CMenuWnd::Open(list, "skins\\menu.xml", {1850, 1020});
    ASSERT_NE(menu, nullptr);
    // Handle kept so the window's end can be checked with IsWindow once the menu has closed.
    const ui::NativeHandle h = menu->GetHWND();
    // Opened near the bottom-right corner: it sits above and left of the point, its
    // shadow under it for as long as it is open.
    EXPECT_EQ(menu->GetWindowRect(), (ui::Rect{1670, 920, 1850, 1020}));
    ASSERT_EQ(ui::headless::DropShadows().size(), 1u);
    EXPECT_EQ(ui::headless::DropShadows()[0].popup, h);
    EXPECT_EQ(ui::headless::DropShadows()[0].popupRect, menu->GetWindowRect());
    ui::headless::Pump();
    menu->GetPaintManager().LayoutIfNeeded();
    ui::headless::ClickControl(*menu, menu->GetPaintManager().FindControl("menu_Name_Delete"));
    // The click both closes the menu and removes its shadow; the owner then holds exactly one
    // entry naming the item and macro_list.
    EXPECT_FALSE(ui::headless::IsWindow(h));
    EXPECT_TRUE(ui::headless::DropShadows().empty());
    ASSERT_EQ(owner.received.size(), 1u);
    EXPECT_EQ(owner.received[0], "menu_Name_Delete@macro_list");
}

TEST_F(MenuTest, EscapeAndLosingActivationCloseWithoutChoosing) {
    ui::CControlUI* list = owner.GetPaintManager().FindControl("macro_list");
    ui::CMenuWnd* first = ui::CMenuWnd::Open(list, "skins\\menu.xml", {10, 10});
    ASSERT_NE(first, nullptr);
    const ui::NativeHandle h1 = first->GetHWND();
    // Escape closes the first menu; the second shows that losing activation closes too, and
    // neither sends the owner anything.
    ui::headless::KeyPress(*first, ui::key::Escape);
    EXPECT_FALSE(ui::headless::IsWindow(h1));
    EXPECT_TRUE(ui::headless::DropShadows().empty());

    ui::CMenuWnd* second = ui::CMenuWnd::Open(list, "skins\\menu.xml", {10, 10});
    ASSERT_NE(second, nullptr);
    const ui::NativeHandle h2 = second->GetHWND();
    second->SendMessage(0x0006 /* activate */, 0 /* inactive */, 0);
    // The close after deactivation is checked only once pending messages have run.
    ui::headless::Pump();
    EXPECT_FALSE(ui::headless::IsWindow(h2));
    // Covers both menus: neither Escape nor deactivation chose an item.
    EXPECT_TRUE(owner.received.empty());
}

// A menu run modally, so its close result can be seen; the script presses keys in it.
struct KeyCase {
    // Label printed with every failure of the case.
    const char* what;
    // Keys pressed in this order inside the modal loop.
    std::vector<int> keys;
    unsigned result;                 // 0: the menu is still open when the keys are done
    std::vector<std::string> chosen; // what the owner receives
};

// Only New and Delete can be chosen, so every expected choice is one of them: Down, Down, Down
// goes New, Delete, then wraps to New. A result of 1 is a choice, 2 is Escape.
TEST_F(MenuTest, ArrowKeysMoveOverChoosableRowsReturnChoosesEscapeCancels) {
    using ui::key::Down, ui::key::Up, ui::key::Home, ui::key::End, ui::key::Return, ui::key::Escape;
    // Rows: Copy (disabled), New, Hidden (hidden), Delete, Paste (disabled).
    const KeyCase cases[] = {
        {"Down from nothing highlights the first row that can be chosen", {Down, Return}, 1, {"menu_New@macro_list"}},
        {"Down steps over the hidden row", {Down, Down, Return}, 1, {"menu_Delete@macro_list"}},
        {"Down past the last choosable row wraps to the first", {Down, Down, Down, Return}, 1, {"menu_New@macro_list"}},
        {"Up from nothing highlights the last row that can be chosen", {Up, Return}, 1, {"menu_Delete@macro_list"}},
        {"Up past the first choosable row wraps to the last", {Down, Up, Return}, 1, {"menu_Delete@macro_list"}},
        {"Up and Down undo each other", {Down, Down, Up, Return}, 1, {"menu_New@macro_list"}},
        {"Home highlights the first choosable row", {Down, Down, Home, Return}, 1, {"menu_New@macro_list"}},
        {"End highlights the last choosable row", {End, Return}, 1, {"menu_Delete@macro_list"}},
        {"the arrows do not choose when the list has the focus", {ui::key::Tab, Down, Down, Return}, 1, {"menu_Delete@macro_list"}},
        {"Page Down and Page Up on the focused list go to the ends and keep the menu open",
         {ui::key::Tab, ui::key::Next, ui::key::Prior, Return}, 1, {"menu_New@macro_list"}},
        {"Escape after moving chooses nothing", {Down, Escape}, 2, {}},
        {"arrows alone keep the menu open", {Down, Up, Down}, 0, {}},
        {"Return with nothing highlighted does nothing", {Return}, 0, {}},
    };
    ui::CControlUI* list = owner.GetPaintManager().FindControl("macro_list");
    for (const KeyCase& c : cases) {
        // Cleared per case so each expectation sees only its own case's choice.
        owner.received.clear();
        auto* menu = new ui::CMenuWnd(list, "skins\\menu_keys.xml");
        // Each case gets a fresh popup at (10,10) owned by the owner window; its modal loop is
        // what yields the close result.
        ASSERT_TRUE(menu->Create(owner.GetHWND(), "menu", ui::style::Popup, 0, 10, 10, 0, 0)) << c.what;
        // Runs inside ShowModal with the menu window; before each key it checks the menu still
        // exists, so a case that closes early fails with its label instead of pressing into a
        // closed window.
        ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
            const ui::NativeHandle h = w.GetHWND();
            for (int vk : c.keys) {
                ASSERT_TRUE(ui::headless::IsWindow(h)) << c.what << ": closed before all keys were pressed";
                ui::headless::KeyPress(w, vk);
            }
            // Lets the messages of the last key run before the modal loop ends.
            ui::headless::Pump();
        });
        // A menu left open ends with 0 instead of blocking, which is how the keep-open cases are
        // told apart.
        EXPECT_EQ(menu->ShowModal(), c.result) << c.what;
        // Cleared so no later modal loop is driven by a script that refers to this case.
        ui::headless::SetModalScript(nullptr);
        // Choices wait in the owner's queue, so they are delivered here before received is
        // compared.
        ui::headless::Pump();
        EXPECT_EQ(owner.received, c.chosen) << c.what;
    }
}

TEST_F(MenuTest, ReturnSendsTheCommandQueuedFromTheOwnerControlLikeAClick) {
    ui::CControlUI* list = owner.GetPaintManager().FindControl("macro_list");
    ui::CMenuWnd* menu = ui::CMenuWnd::Open(list, "skins\\menu.xml", {10, 10});
    ASSERT_NE(menu, nullptr);
    const ui::NativeHandle h = menu->GetHWND();
    // Two Downs highlight Delete, as in the key cases: New, then Delete.
    ui::headless::KeyPress(*menu, ui::key::Down);
    ui::headless::KeyPress(*menu, ui::key::Down);
    ASSERT_TRUE(ui::headless::IsWindow(h));
    // The command waits in the owner window's queue until its message loop runs.
    menu->SendMessage(ui::msg::KeyDown, static_cast<ui::WParam>(ui::key::Return), 0);
    // Right after Return the choice is queued, not delivered: received is still empty and the
    // owner holds exactly one pending notification.
    EXPECT_TRUE(owner.received.empty());
    EXPECT_EQ(owner.GetPaintManager().PendingNotifications(), 1u);
    // Running the queue both delivers the command and lets the menu close.
    ui::headless::Pump();
    EXPECT_FALSE(ui::headless::IsWindow(h));
    EXPECT_EQ(owner.received, std::vector<std::string>{"menu_Name_Delete@macro_list"});
}

TEST_F(MenuTest, MissingSkinOpensNothing) {
    // Open gives null when the skin file does not exist.
    EXPECT_EQ(ui::CMenuWnd::Open(owner.GetPaintManager().FindControl("macro_list"), "skins\\no_such_menu.xml", {0, 0}), nullptr);
}

} // namespace
