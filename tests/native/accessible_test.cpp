// What a screen reader is told about the controls: roles, names, values, states and the
// default action of the toolkit's controls, and the accessible tree of every device page
// of the real main window.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tern_page_fixture.h"
#include "ui/core/accessible.h"
#include "ui/core/button.h"
#include "ui/core/combo.h"
#include "ui/core/edit.h"
#include "ui/core/slider.h"
#include "ui_test_support.h"

namespace {

using ui::AccessibleRole;
using AccessibleTest = uitest::UiTest;

// One window with a control for each case checked below: a button named only by its tooltip, one
// whose accname key overrides its tooltip, a tab-role option, an empty label, a slider named by
// the label before it in its row, and a hidden and a disabled button.
const char* kSkin = R"(<Window size="400,300">
  <VerticalLayout name="root">
    <HorizontalLayout height="30">
      <Button name="write" text="Write to mouse"/>
      <Button name="icon" tooltip="Open the macro folder"/>
      <Button name="named" accname="acc.test.name" tooltip="not this"/>
      <Option name="tab1" group="tabs" text="Keys" selected="true"/>
      <Option name="tab2" group="tabs" text="Lighting" accrole="tab"/>
      <CheckBox name="sync" text="Sync lighting"/>
    </HorizontalLayout>
    <Label name="caption" text="Brightness"/>
    <Label name="empty"/>
    <Slider name="speed" min="0" max="10" value="4" tooltip="Effect speed"/>
    <Edit name="edit" text="Reload" tooltip="Macro name"/>
    <Combo name="combo" height="30" cursel="1" tooltip="Lighting effect">
      <ListLabelElement name="c0" text="Static"/>
      <ListLabelElement name="c1" text="{x 4}Breathing"/>
    </Combo>
    <HorizontalLayout height="30">
      <Label name="pointer_caption" text="Pointer speed"/>
      <Slider name="pointer" min="1" max="11" value="6"/>
    </HorizontalLayout>
    <Button name="hidden" text="Hidden" visible="false"/>
    <Button name="off" text="Off" enabled="false"/>
  </VerticalLayout>
</Window>)";

// The text keys are registered before the window opens, so the accname of "named" and the press
// action can resolve to these strings.
TEST_F(AccessibleTest, ControlsTellTheirRoleNameValueAndState) {
    ui::CResourceManager::Instance().SetText("acc.test.name", "Named by the skin");
    ui::CResourceManager::Instance().SetText("acc.action.press", "Press");
    auto w = uitest::Open(kSkin);
    struct Case {
        const char* control;
        AccessibleRole role;
        const char* name;
        const char* value;
    };
    // The expected names show that accname beats the tooltip and that a button without text falls
    // back to its tooltip. For the slider, edit and combo, the tooltip is the name while the
    // number, the text or the shown selection (without its leading brace part) is the value.
    const Case cases[] = {
        {"write", AccessibleRole::PushButton, "Write to mouse", ""},
        {"icon", AccessibleRole::PushButton, "Open the macro folder", ""},
        {"named", AccessibleRole::PushButton, "Named by the skin", ""},
        {"tab1", AccessibleRole::RadioButton, "Keys", ""},
        {"tab2", AccessibleRole::PageTab, "Lighting", ""},
        {"sync", AccessibleRole::CheckButton, "Sync lighting", ""},
        {"caption", AccessibleRole::StaticText, "Brightness", ""},
        {"empty", AccessibleRole::None, "", ""},
        {"speed", AccessibleRole::Slider, "Effect speed", "4"},
        {"edit", AccessibleRole::Text, "Macro name", "Reload"},
        {"combo", AccessibleRole::ComboBox, "Lighting effect", "Breathing"},
        {"c0", AccessibleRole::ListItem, "Static, No library", ""}, // its note is heard too
        // Named by the text before it in its row.
        {"pointer", AccessibleRole::Slider, "Pointer speed", "6"},
    };
    // The note is set before the loop, so the expected name of c0 is its text and its note joined
    // by ", ".
    w->Find<ui::CListLabelElementUI>("c0")->SetNote("No library");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        ui::CControlUI* control = w->Find(c.control);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(ui::RoleOf(*control), c.role);
        EXPECT_EQ(ui::NameOf(*control), c.name);
        EXPECT_EQ(ui::ValueOf(*control), c.value);
    }
    using namespace ui::accstate;
    // An option created with selected="true" reports both Selected and Checked, while a checkbox
    // never ticked has no Checked bit.
    EXPECT_EQ(ui::StateOf(*w->Find("tab1")) & (Selected | Checked), Selected | Checked);
    EXPECT_EQ(ui::StateOf(*w->Find("sync")) & Checked, 0u);
    EXPECT_TRUE(ui::StateOf(*w->Find("off")) & Unavailable);
    EXPECT_TRUE(ui::StateOf(*w->Find("hidden")) & Invisible);
    EXPECT_TRUE(ui::StateOf(*w->Find("combo")) & HasPopup);
    EXPECT_TRUE(ui::StateOf(*w->Find("write")) & Focusable);
    // Focusable is reported from the start, but Focused only after SetFocus.
    w->Find("write")->SetFocus();
    EXPECT_TRUE(ui::StateOf(*w->Find("write")) & Focused);
    EXPECT_EQ(ui::DefaultActionOf(*w->Find("write")), "Press");
}

TEST_F(AccessibleTest, TheTreeLeavesOutLayoutAndHiddenControlsAndDefaultActionsAct) {
    auto w = uitest::Open(kSkin);
    ui::CControlUI* root = w->Find("root");
    std::vector<std::string> names;
    // AccessibleChildren skips plain layouts and lifts their children up, and it leaves out the
    // empty label and the hidden button, while the disabled "off" stays.
    for (ui::CControlUI* c : ui::AccessibleChildren(*root)) names.push_back(c->GetName());
    // The row of buttons is a plain layout: its buttons are the root's children. The empty
    // label and the hidden button are not there.
    EXPECT_EQ(names, (std::vector<std::string>{"write", "icon", "named", "tab1", "tab2", "sync", "caption", "speed",
                                                "edit", "combo", "pointer_caption", "pointer", "off"}));
    // Parents skip the row layout the same way, so the button's accessible parent is the root.
    EXPECT_EQ(ui::AccessibleParent(*w->Find("write")), root);
    EXPECT_EQ(ui::AccessibleChildren(*w->Find("combo")).size(), 2u) << "a combo's rows are its children";

    // Each default action does what the control does on a click. The button emits one click, the
    // checkbox ticks itself, a combo row selects itself (the selection goes from 1 to 0), and a
    // disabled button returns false and emits nothing.
    EXPECT_TRUE(ui::DoDefaultAction(*w->Find("write")));
    EXPECT_EQ(w->Of("click", "write").size(), 1u);
    EXPECT_TRUE(ui::DoDefaultAction(*w->Find("sync")));
    EXPECT_TRUE(dynamic_cast<ui::CCheckBoxUI*>(w->Find("sync"))->IsChecked());
    EXPECT_TRUE(ui::DoDefaultAction(*w->Find("c0")));
    EXPECT_EQ(w->Find<ui::CComboUI>("combo")->GetCurSel(), 0);
    EXPECT_FALSE(ui::DoDefaultAction(*w->Find("off"))) << "a disabled button does nothing";
    EXPECT_TRUE(w->Of("click", "off").empty());
}

TEST_F(AccessibleTest, FocusValueStateAndVisibilityChangesAreToldToTheWindow) {
    auto w = uitest::Open(kSkin);
    // Drains the events raised while the window opened, so only the calls below are compared.
    ui::headless::TakeAccessibleEvents();
    using ui::AccessibleEvent;
    w->Find("write")->SetFocus();
    w->Find<ui::CSliderUI>("speed")->SetValue(7);
    w->Find<ui::COptionUI>("sync")->Selected(true);
    w->Find<ui::CComboUI>("combo")->SelectItem(0);
    w->Find("off")->SetVisible(false);
    w->Find<ui::CSliderUI>("speed")->SetValue(7); // no change: nothing to tell
    const std::vector<ui::headless::AccessibleNote> expected{{AccessibleEvent::Focus, "write"},
                                                              {AccessibleEvent::ValueChange, "speed"},
                                                              {AccessibleEvent::StateChange, "sync"},
                                                              {AccessibleEvent::ValueChange, "combo"},
                                                              {AccessibleEvent::Hide, "off"}};
    // The events arrive in call order, with one each. A checkbox change is a StateChange, a combo
    // selection is a ValueChange of the combo, and hiding gives Hide.
    EXPECT_EQ(ui::headless::TakeAccessibleEvents(), expected);
}

TEST_F(AccessibleTest, AControlIsFoundByItsNumberOnlyWhileItLives) {
    auto w = uitest::Open(kSkin);
    ui::CControlUI* write = w->Find("write");
    // The number is positive, stays the same on repeated asks, and differs between controls.
    const int id = ui::AccessibleIdOf(*write);
    EXPECT_GT(id, 0);
    EXPECT_EQ(ui::AccessibleIdOf(*write), id) << "the number stays";
    EXPECT_EQ(ui::ControlOfAccessibleId(id), write);
    EXPECT_NE(ui::AccessibleIdOf(*w->Find("icon")), id);
    auto* row = dynamic_cast<ui::CContainerUI*>(write->GetParent());
    ASSERT_NE(row, nullptr);
    row->Remove(write);
    // Pump runs pending messages before the old number is looked up again.
    ui::headless::Pump();
    EXPECT_EQ(ui::ControlOfAccessibleId(id), nullptr) << "a control that has gone is not found by its old number";
}

} // namespace

namespace mousetest {
namespace {

// Every device page of the real main window, as a screen reader finds it.
class PageAccessibilityTest : public MainWindowTest {
public:
    // The window is opened only when the base setup did not skip the test, and TearDown closes it
    // before the base teardown.
    void SetUp() override {
        EmulatedMouseTest::SetUp();
        if (IsSkipped()) return;
        OpenWindow();
    }
    void TearDown() override {
        CloseWindow();
        EmulatedMouseTest::TearDown();
    }
};

// These are the roles a user can move to or act on. Only they are checked for names and overlaps,
// and static text and every other role are ignored.
bool Interactive(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::PushButton:
    case AccessibleRole::CheckButton:
    case AccessibleRole::RadioButton:
    case AccessibleRole::PageTab:
    case AccessibleRole::Slider:
    case AccessibleRole::ComboBox:
    case AccessibleRole::Text:
    case AccessibleRole::ListItem:
    case AccessibleRole::OutlineItem:
        return true;
    default:
        return false;
    }
}

// Collects every accessible descendant in pre-order, not the starting control itself.
void Walk(ui::CControlUI& c, std::vector<ui::CControlUI*>& out) {
    for (ui::CControlUI* child : ui::AccessibleChildren(c)) {
        out.push_back(child);
        Walk(*child, out);
    }
}

// The controls a screen reader finds under the window now without a name, and those that
// lie exactly on another of the same role.
struct Findings {
    // bareNumbers holds controls whose whole name is digits, such as "1". "Mode 3" is not caught.
    std::vector<std::string> nameless, doubled, bareNumbers;
};
Findings Look(ui::CControlUI& root) {
    std::vector<ui::CControlUI*> nodes;
    Walk(root, nodes);
    Findings f;
    std::set<std::pair<std::string, int>> spots; // rectangle, role
    for (ui::CControlUI* c : nodes) {
        const AccessibleRole role = ui::RoleOf(*c);
        // Hidden or non-interactive controls are skipped before any finding is recorded.
        if (!Interactive(role) || !c->IsVisible()) continue;
        const std::string name = ui::NameOf(*c);
        if (name.empty()) f.nameless.push_back(c->GetName() + " (" + std::string(c->GetClass()) + ")");
        // "1, button" says nothing of what the button does (a profile? a factory reset?).
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos && role != AccessibleRole::ListItem)
            f.bareNumbers.push_back(c->GetName() + " named " + name);
        const ui::Rect r = c->GetPos();
        // Controls with an empty rectangle are left out of the overlap check, so two of them never
        // count as doubled.
        if (r.empty()) continue;
        const std::string spot =
            std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
        // The set is keyed by rectangle and role, so a second button at the same spot fails to
        // insert and is reported. A label and a button sharing a spot are not reported.
        if (!spots.insert({spot, static_cast<int>(role)}).second) f.doubled.push_back(c->GetName() + " at " + spot);
    }
    return f;
}

TEST_F(PageAccessibilityTest, EveryControlOfEverySectionOfEveryPageHasANameAndNoTwoShareASpot) {
    if (IsSkipped()) return;
    auto* combo = Control<ui::CComboUI>("device_combo");
    ASSERT_NE(combo, nullptr);
    // A mouse page's sections, opened through their tabs' default action as a screen
    // reader's user would.
    const char* sections[] = {"keys_Settings_", "macro_manager_", "advanced_Settings_", "led_Settings_", "fire_macro_Settings_"};
    // For each page in the device combo, the pass first looks at what shows right after selecting
    // it. It then looks at each section whose tab is named by a prefix plus the item's user data
    // word, skipping tabs that are missing or hidden.
    for (int page = 0; page < combo->GetCount(); ++page) {
        combo->SelectItem(page);
        ASSERT_TRUE(Settle());
        const std::string word = combo->GetItemAt(page)->GetUserData();
        std::vector<std::string> shown{"first"};
        for (const char* section : sections) shown.push_back(section + word);
        for (const std::string& section : shown) {
            if (section != "first") {
                ui::CControlUI* tab = frame->GetPaintManager().FindControl(section);
                if (!tab || !tab->IsVisible()) continue;
                ASSERT_TRUE(ui::DoDefaultAction(*tab)) << section;
                ASSERT_TRUE(Settle());
            }
            // The frame is painted before each look, so the rectangles compared belong to the page
            // just opened.
            ui::headless::Paint(*frame);
            SCOPED_TRACE(word + ", section " + section);
            const Findings f = Look(*frame->GetPaintManager().GetRoot());
            EXPECT_TRUE(f.nameless.empty()) << "without a name: " << ::testing::PrintToString(f.nameless);
            EXPECT_TRUE(f.doubled.empty()) << "on the spot of another: " << ::testing::PrintToString(f.doubled);
            EXPECT_TRUE(f.bareNumbers.empty()) << "named by a bare number: " << ::testing::PrintToString(f.bareNumbers);
        }
    }
}

// The Tern's strip model, whose lighting section is the LED strip editor.
class StripAccessibilityTest : public TernPageTest {
    void BeforeStart() override { SetStrip(true); }
};

// This test checks names and bare numbers only; overlaps are not checked here.
TEST_F(StripAccessibilityTest, TheStripEditorsControlsHaveNamesAListenerCanUse) {
    if (IsSkipped()) return;
    ui::CControlUI* tab = frame->GetPaintManager().FindControl("led_Settings_Tern");
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(ui::DoDefaultAction(*tab));
    ASSERT_TRUE(Settle());
    ui::headless::Paint(*frame);
    // The strip editor's controls are reached only after the lighting tab's default action, and
    // the test checks that they are visible before judging their names.
    ASSERT_TRUE(Control("result_uart_led_mode_Tern_3")->IsVisible()) << "the strip editor is shown";
    EXPECT_EQ(ui::NameOf(*Control("result_uart_led_mode_Tern_3")), "Mode 3");
    EXPECT_EQ(ui::NameOf(*Control("result_led_switch_Tern_3")), "Effect of mode 3");
    const Findings f = Look(*frame->GetPaintManager().GetRoot());
    EXPECT_TRUE(f.nameless.empty()) << "without a name: " << ::testing::PrintToString(f.nameless);
    EXPECT_TRUE(f.bareNumbers.empty()) << "named by a bare number: " << ::testing::PrintToString(f.bareNumbers);
}

} // namespace
} // namespace mousetest
