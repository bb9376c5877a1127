// The Tern's key assignment dialog, headless, with the shipped skin: where it opens, which
// tabs it offers, the bytes each tab gives the key, the left-click rule, the key capture
// from raw keyboard input, the macro lists, and what OK, Reset, Cancel and Escape give.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "keys/key_edit_dialog.h"
#include "keys/keyboard_layout.h"
#include "platform/raw_input.h"
#include "ui/core/button.h"
#include "ui/core/combo.h"
#include "ui/core/list.h"
#include "ui/core/tree.h"
#include "ui_test_support.h"

namespace {

using namespace ui::headless;
using halvoren::KeyAssignment;
using halvoren::KeyEditChoice;
using halvoren::KeyEditContext;
using halvoren::KeyEditDialog;
using halvoren::Variant;

// The shipped skin sits two folders above the fixtures, so the dialog loads the same layout files
// the program uses.
const std::string kSkinFolder = std::string(HALVOREN_FIXTURES_DIR) + "/../../skin/";
// Mouse-button assignments: type 1 with button 1 for the left click and button 2 for the right.
const KeyAssignment kLeft{1, 1, 0, 0}, kRight{1, 2, 0, 0};

class KeyEditTest : public uitest::UiTest {
protected:
    // The owner window has a known rectangle, so the dialog's centring can be measured against it.
    // English makes labels such as "Right button" match. Raw-input registrations are forgotten so
    // that LastKeyboardRegistration starts empty. The default context edits key 1 of a Tern table
    // in which key 0 is the only left click. Fire macros get 10 slots and last byte 0x21. Every
    // message the dialog tells is recorded in told.
    void SetUp() override {
        UiTest::SetUp();
        owner_ = uitest::Open(R"(<Window size="900,700"><Control name="page"/></Window>)");
        owner_->MoveWindow({100, 50, 1000, 750});
        ui::CResourceManager::Instance().SetResourcePath(kSkinFolder);
        halvoren::FollowLanguage("English");
        platform::ForgetRawInputRegistrations();
        context.variant = Variant::Tern;
        context.table = {kLeft, kRight, kRight, kRight};
        context.keyIndex = 1;
        context.currentText = "Right button";
        context.fireMacro = {false, false, false, 0x21, 10};
        context.tell = [this](std::string_view id) { told.emplace_back(id); };
    }
    // The modal script is cleared because its lambda refers to a dialog and an Outcome that are
    // local to Edit.
    void TearDown() override {
        SetModalScript({});
        platform::ForgetRawInputRegistrations();
        UiTest::TearDown();
    }

    struct Outcome {
        std::optional<KeyEditChoice> choice;
        bool scriptRan = false;
    };
    // The script is installed before Run so that it acts on the live dialog while Run's modal loop
    // holds control. The script first reports skin errors and settles the layout. Run returns the
    // choice, or no value when the dialog gives none. Afterwards the window must be gone and the
    // keyboard registration released.
    Outcome Edit(const std::function<void(KeyEditDialog&)>& script) {
        KeyEditDialog dialog(owner_->GetHWND(), context);
        Outcome out;
        SetModalScript([&](ui::CWindowWnd& w) {
            out.scriptRan = true;
            for (const std::string& e : dialog.SkinErrors()) ADD_FAILURE() << "skin error: " << e;
            uitest::Settle(w);
            script(dialog);
        });
        out.choice = dialog.Run();
        EXPECT_TRUE(out.scriptRan);
        EXPECT_FALSE(IsWindow(dialog.GetHWND())) << "the dialog's window outlives Run";
        EXPECT_EQ(platform::LastKeyboardRegistration().window, nullptr) << "the keyboard is given back";
        return out;
    }
    // A missing control or one of another type counts as a failure and yields null, which Click
    // skips.
    template <class T = ui::CControlUI>
    static T* Find(KeyEditDialog& d, std::string_view base) {
        auto* c = dynamic_cast<T*>(d.Find(base));
        EXPECT_NE(c, nullptr) << base;
        return c;
    }
    // Pump delivers the messages the click posted before the next step reads the dialog's state.
    static void Click(KeyEditDialog& d, std::string_view base) {
        auto* b = Find<ui::CButtonUI>(d, base);
        if (b) ASSERT_TRUE(b->Activate()) << base;
        Pump();
    }
    // Switch to the tab first, because its list is shown only there; the bounds check stops a
    // selection past the skin's items.
    static void Choose(KeyEditDialog& d, std::string_view tab, std::string_view list, int index) {
        Click(d, tab);
        auto* l = Find<ui::CListUI>(d, list);
        ASSERT_NE(l, nullptr);
        ASSERT_LT(index, l->GetCount()) << list;
        l->SelectItem(index);
        Pump();
    }
    // The key event arrives as posted raw input, as from the keyboard; KeyUp is the default
    // because only releases are captured, and callers pass KeyDown to show presses do nothing.
    static void Release(KeyEditDialog& d, int virtualKey, unsigned message = ui::msg::KeyUp) {
        platform::RawInputEvent event;
        event.virtualKey = virtualKey;
        event.keyMessage = message;
        d.PostMessage(ui::msg::Input, 0, platform::InjectedRawInput(event));
        Pump();
    }

    KeyEditContext context;
    std::vector<std::string> told;
    std::unique_ptr<uitest::TestWindow> owner_;
};

// Profile 0 shows the game-mode element and profile 1 the office one. The fire-macro tab appears
// only on profile 1 with fireMacroSection set. Centring is checked as equal margins, within a
// pixel, on each axis.
TEST_F(KeyEditTest, OpensCentredWithTheCurrentFunctionAndTheTabsOfTheProfile) {
    struct Case {
        int profile;
        bool fireSection;
        bool game, office, fireTab;
    } cases[] = {
        {0, true, true, false, false},
        {1, true, false, true, true},
        {1, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("profile " + std::to_string(c.profile));
        context.activeProfile = c.profile;
        context.fireMacroSection = c.fireSection;
        Edit([&](KeyEditDialog& d) {
            EXPECT_EQ(d.GetWindowClassName(), "KeyEdit_Tern");
            EXPECT_EQ(d.GetPaintManager().FindControl("current_value")->GetText(), "Right button");
            EXPECT_EQ(d.GetPaintManager().FindControl("key_game_mode_element")->IsVisible(), c.game);
            EXPECT_EQ(d.GetPaintManager().FindControl("key_office_mode_element")->IsVisible(), c.office);
            EXPECT_EQ(Find(d, "fire_macro_setting")->IsVisible(), c.fireTab);
            // The dialog opens on the mouse tab: its list shows and the special list does not.
            EXPECT_TRUE(Find(d, "result_standard_mouse_keys_value")->IsVisible());
            EXPECT_FALSE(Find(d, "result_special_keys_value")->IsVisible());
            const ui::Rect own = owner_->GetWindowRect(), mine = d.GetWindowRect();
            EXPECT_NEAR(mine.left - own.left, own.right - mine.right, 1);
            EXPECT_NEAR(mine.top - own.top, own.bottom - mine.bottom, 1);
            EXPECT_EQ(d.GetOwner(), owner_->GetHWND());
            Click(d, "btn_cancel");
        });
    }
}

// Fire key 2, set to {4, 300, 1}, comes out of special item 19 as 6, 0x10 | 4 | 0x80 = 0x94, then
// 300 = 0x012C. Fire-macro item 6 is preset 6 with 10 slots: start 7, three slots, last byte 0x21
// from the context.
TEST_F(KeyEditTest, EachTabGivesItsBytes) {
    context.activeProfile = 1;
    context.fireMacroSection = true;
    context.fireKeys[1] = {4, 300, 1};
    struct Case {
        const char* tab;
        const char* list;
        int index;
        KeyAssignment want;
    } cases[] = {
        {"standard_mouse_keys_setting", "result_standard_mouse_keys_value", 0, kLeft},
        {"standard_mouse_keys_setting", "result_standard_mouse_keys_value", 2, {1, 4, 0, 0}},
        {"special_keys_setting", "result_special_keys_value", 2, {9, 1, 0, 0}},
        {"special_keys_setting", "result_special_keys_value", 19, {6, 0x94, 0x01, 0x2C}}, // rapid fire 2
        {"special_keys_setting", "result_special_keys_value", 21, {16, 0x07, 0x10, 0xFF}}, // built-in macro
        {"multimedia_setting", "result_multimedia_value", 5, {3, 0x00, 0xE9, 0}},
        {"web_setting", "result_web_value", 1, {3, 0x02, 0x23, 0}},
        {"pc_setting", "result_pc_value", 1, {3, 0x01, 0x92, 0}},
        {"fire_macro_setting", "result_fire_macro_value", 6, {11, 7, 3, 0x21}},
        {"fire_macro_setting", "result_fire_macro_value", 2, {11, 2, 1, 0x21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + std::to_string(c.index));
        const Outcome out = Edit([&](KeyEditDialog& d) {
            Choose(d, c.tab, c.list, c.index);
            Click(d, "btn_ok");
        });
        ASSERT_TRUE(out.choice);
        EXPECT_EQ(out.choice->assignment, c.want);
        EXPECT_FALSE(out.choice->macro);
    }
    // None of these valid choices tells the user anything.
    EXPECT_TRUE(told.empty());
}

// The Heron family's dialog, through its own skin: three-byte results, the key code right
// after the modifiers, its own current-value label and no lighting-switch tab.
TEST_F(KeyEditTest, TheHeronFamilyGivesThreeByteResults) {
    context.variant = Variant::Heron;
    struct Case {
        const char* tab;
        const char* list;
        int index;
        KeyAssignment want;
    } cases[] = {
        {"standard_mouse_keys_setting", "result_standard_mouse_keys_value", 2, {1, 4, 0, 0}},
        {"special_keys_setting", "result_special_keys_value", 8, {16, 0, 0, 0}},
        {"multimedia_setting", "result_multimedia_value", 5, {3, 0x00, 0xE9, 0}},
        {"web_setting", "result_web_value", 1, {3, 0x02, 0x23, 0}},
        {"pc_setting", "result_pc_value", 1, {3, 0x01, 0x92, 0}},
        {"fire_macro_setting", "result_fire_macro_value", 6, {12, 8, 0, 0}},
    };
    // The loop leaves context.variant at Heron_Driver, so the key capture after it runs on that
    // variant's dialog.
    for (Variant v : {Variant::Heron, Variant::Heron_Driver}) {
        context.variant = v;
        for (const Case& c : cases) {
            // The Heron Driver has no fire macros: its dialog offers no fire-macro tab.
            if (v == Variant::Heron_Driver && std::string(c.tab) == "fire_macro_setting") continue;
            SCOPED_TRACE(std::string(c.list) + " " + std::to_string(c.index));
            const Outcome out = Edit([&](KeyEditDialog& d) {
                EXPECT_EQ(d.GetWindowClassName(), v == Variant::Heron ? "KeyEdit_Heron" : "KeyEdit_Heron_Driver");
                EXPECT_EQ(Find(d, "current_value")->GetText(), "Right button");
                EXPECT_FALSE(Find(d, "led_switch_setting")->IsVisible());
                EXPECT_EQ(Find(d, "fire_macro_setting")->IsVisible(), v == Variant::Heron);
                Choose(d, c.tab, c.list, c.index);
                Click(d, "btn_ok");
            });
            ASSERT_TRUE(out.choice);
            EXPECT_EQ(out.choice->assignment, c.want);
        }
    }
    // Ctrl and Shift give mask 0x03 and A gives code 0x04, in the third byte as on every Heron key
    // result.
    const Outcome key = Edit([&](KeyEditDialog& d) {
        Click(d, "user_defined_setting");
        Click(d, "ctrl_check");
        Click(d, "shift_check");
        Release(d, 0x41);
        Click(d, "btn_ok");
    });
    ASSERT_TRUE(key.choice);
    EXPECT_EQ(key.choice->assignment, (KeyAssignment{2, 0x03, 0x04, 0}));
    EXPECT_TRUE(told.empty());
}

// With 7 slots read, list item 6 gives no fire-macro result. OK then tells "keyedit.fire_not_read"
// and keeps the dialog open, so only Cancel ends it, with no choice.
TEST_F(KeyEditTest, AFireMacroPresetTheMouseCannotHoldIsNoChoice) {
    context.activeProfile = 1;
    context.fireMacroSection = true;
    context.fireMacro.slotsRead = 7; // preset 7 would span slots 7..9
    const Outcome out = Edit([&](KeyEditDialog& d) {
        Choose(d, "fire_macro_setting", "result_fire_macro_value", 6);
        Click(d, "btn_ok");
        EXPECT_TRUE(IsWindowVisible(d.GetHWND())) << "the dialog stays for another choice";
        Click(d, "btn_cancel");
    });
    EXPECT_FALSE(out.choice);
    EXPECT_EQ(told, std::vector<std::string>{"keyedit.fire_not_read"});
}

// On the key tab every key is a key to capture, Escape too; OK with nothing captured says
// so and waits for a key.
TEST_F(KeyEditTest, TheKeyTabTakesEscapeAndSaysWhenNothingWasCaptured) {
    // KeyPress sends Escape as an ordinary key, which on this tab does not close the dialog. Its
    // raw release is then captured as code 0x29, labelled "Esc".
    const Outcome out = Edit([&](KeyEditDialog& d) {
        Click(d, "user_defined_setting");
        Click(d, "btn_ok");
        EXPECT_EQ(told, std::vector<std::string>{"keyedit.nothing_captured"});
        EXPECT_TRUE(IsWindowVisible(d.GetHWND())) << "the dialog waits for a key";
        KeyPress(d, ui::key::Escape);
        Release(d, ui::key::Escape);
        EXPECT_TRUE(IsWindowVisible(d.GetHWND())) << "Escape is captured, not a way out";
        EXPECT_EQ(Find(d, "result_key_value")->GetText(), "Esc");
        Click(d, "btn_ok");
    });
    ASSERT_TRUE(out.choice);
    EXPECT_EQ(out.choice->assignment, (KeyAssignment{2, 0, 0, 0x29}));
    // Off the key tab, Escape closes the dialog again.
    EXPECT_FALSE(Edit([&](KeyEditDialog& d) {
                     Click(d, "user_defined_setting");
                     Click(d, "web_setting");
                     KeyPress(d, ui::key::Escape);
                 }).choice);
}

// Turning key 0 into a right click would leave no left click, so OK tells "*183" and waits.
// Choosing the left button again is accepted.
TEST_F(KeyEditTest, TheLastLeftClickCannotBeGivenAway) {
    context.keyIndex = 0; // the only left click
    const Outcome out = Edit([&](KeyEditDialog& d) {
        Choose(d, "standard_mouse_keys_setting", "result_standard_mouse_keys_value", 1);
        Click(d, "btn_ok");
        EXPECT_EQ(told, std::vector<std::string>{"*183"});
        EXPECT_TRUE(IsWindowVisible(d.GetHWND())) << "the dialog stays for another choice";
        Choose(d, "standard_mouse_keys_setting", "result_standard_mouse_keys_value", 0);
        Click(d, "btn_ok");
    });
    ASSERT_TRUE(out.choice);
    EXPECT_EQ(out.choice->assignment, kLeft);
}

// The keyboard is registered for the dialog only while the key tab is open. In the last case the
// releases of 0x12, 0x5B and 0xA2 give no capture, so the A captured first stays. Shift alone
// captures code 0 with an empty label, and OK then gives no choice.
TEST_F(KeyEditTest, CapturedKeysAndModifierBoxes) {
    struct Case {
        const char* what;
        std::vector<const char*> boxes;
        std::vector<int> released;
        const char* label;
        std::optional<KeyAssignment> want;
    } cases[] = {
        {"Ctrl+Shift+A", {"ctrl_check", "shift_check"}, {0x41}, "Shift+Ctrl+A", KeyAssignment{2, 0x03, 0x00, 0x04}},
        {"Shift alone", {}, {0x10}, "", std::nullopt},
        {"either Control", {}, {0x11}, "Right Ctrl", KeyAssignment{2, 0, 0, 0x91}},
        {"Alt and Win are boxes", {}, {0x41, 0x12, 0x5B, 0xA2}, "A", KeyAssignment{2, 0, 0, 0x04}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome out = Edit([&](KeyEditDialog& d) {
            EXPECT_EQ(platform::LastKeyboardRegistration().window, nullptr);
            Click(d, "user_defined_setting");
            EXPECT_EQ(platform::LastKeyboardRegistration().window, d.GetHWND());
            for (const char* box : c.boxes) Click(d, box);
            for (int vk : c.released) {
                Release(d, vk, ui::msg::KeyDown); // presses change nothing
                Release(d, vk);
            }
            EXPECT_EQ(Find(d, "result_key_value")->GetText(), c.label);
            Click(d, "btn_ok");
        });
        // The choice is turned into an optional assignment, so a missing choice compares equal to
        // nullopt.
        EXPECT_EQ(out.choice ? std::optional(out.choice->assignment) : std::nullopt, c.want);
    }
    // Boxes edit the label as they are clicked; leaving the tab gives the keyboard back.
    Edit([&](KeyEditDialog& d) {
        Click(d, "user_defined_setting");
        Release(d, 0x41);
        Click(d, "ctrl_check");
        EXPECT_EQ(Find(d, "result_key_value")->GetText(), "Ctrl+A");
        Click(d, "alt_check");
        EXPECT_EQ(Find(d, "result_key_value")->GetText(), "Alt+Ctrl+A");
        Click(d, "ctrl_check");
        EXPECT_EQ(Find(d, "result_key_value")->GetText(), "Alt+A");
        Click(d, "web_setting");
        EXPECT_EQ(platform::LastKeyboardRegistration().window, nullptr);
        Release(d, 0x42);
        EXPECT_EQ(Find(d, "result_key_value")->GetText(), "Alt+A") << "no capture off the key tab";
        Click(d, "btn_cancel");
    });
}

// The third field of each entry is checked as the macro id the assignment carries; -1 entries are
// checked by name only. The folder tree lists the folders in map key order, each with its macros
// under it: Games at 0, Reload 1, Jump 2, Office 3, Mail 4.
TEST_F(KeyEditTest, MacrosFromTheFileListOrTheFolderTree) {
    halvoren::MacroCollections macros;
    macros.fileList = {{u"Copy", {0xFC, 0}, 5}, {u"Burst", {0x01, 0xFC, 0}, -1}};
    macros.folder["Games.hex"] = {{u"Reload", {0x02, 0xFC, 0}, -1}, {u"Jump", {0x03, 0xFC, 0}, 9}};
    macros.folder["Office.hex"] = {{u"Mail", {0x04, 0xFC, 0}, -1}};
    context.macros = &macros;
    struct Case {
        bool folderMode;
        int index;
        const char16_t* name; // null: no choice
        std::optional<KeyAssignment> bytes;
    } cases[] = {
        {false, 0, u"Copy", KeyAssignment{16, 0, 5, 0}},
        {false, 1, u"Burst", std::nullopt},
        {true, 2, u"Jump", KeyAssignment{16, 0, 9, 0}},
        {true, 4, u"Mail", std::nullopt},
        {true, 3, nullptr, std::nullopt}, // a folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.folderMode) + " " + std::to_string(c.index));
        macros.folderMode = c.folderMode;
        const Outcome out = Edit([&](KeyEditDialog& d) {
            Click(d, "base_macro_setting");
            EXPECT_EQ(Find(d, "result_macro_folder_value")->IsVisible(), c.folderMode);
            EXPECT_EQ(Find(d, "result_macro_file_value")->IsVisible(), !c.folderMode);
            auto* list = Find<ui::CListUI>(d, c.folderMode ? "result_macro_folder_value" : "result_macro_file_value");
            ASSERT_EQ(list->GetCount(), c.folderMode ? 5 : 2);
            // The folders start folded; the user opens them to reach a macro.
            for (int i = 0; i < list->GetCount(); ++i) {
                auto* node = dynamic_cast<ui::CTreeNodeUI*>(list->GetItemAt(i));
                if (!node || node->GetParentNode()) continue;
                EXPECT_FALSE(node->IsExpanded());
                node->SetExpanded(true);
            }
            list->SelectItem(c.index);
            Click(d, "btn_ok");
        });
        // Selecting a folder node gives no choice at all.
        if (!c.name) {
            EXPECT_FALSE(out.choice);
            continue;
        }
        ASSERT_TRUE(out.choice && out.choice->macro);
        EXPECT_EQ(out.choice->macro->name, c.name);
        if (c.bytes) EXPECT_EQ(out.choice->assignment, *c.bytes) << "already on the device";
    }
}

// Reset ends the dialog with the selected tab's item, here web item 0 as type 3, 0x02, 0x21. The
// two buttons and Escape each end it with no choice, even after an item was selected.
TEST_F(KeyEditTest, ResetAppliesTheSelectedTabAndCancelEscapeAndCloseChangeNothing) {
    const Outcome reset = Edit([&](KeyEditDialog& d) {
        Choose(d, "web_setting", "result_web_value", 0);
        Click(d, "btn_reset");
    });
    ASSERT_TRUE(reset.choice);
    EXPECT_EQ(reset.choice->assignment, (KeyAssignment{3, 0x02, 0x21, 0}));

    const std::vector<std::function<void(KeyEditDialog&)>> leaves = {
        [](KeyEditDialog& d) { Click(d, "btn_cancel"); },
        [](KeyEditDialog& d) { Click(d, "btn_colse"); },
        [](KeyEditDialog& d) { KeyPress(d, ui::key::Escape); },
    };
    for (const auto& leave : leaves) {
        const Outcome out = Edit([&](KeyEditDialog& d) {
            Choose(d, "standard_mouse_keys_setting", "result_standard_mouse_keys_value", 2);
            leave(d);
        });
        EXPECT_FALSE(out.choice);
    }
}

// On the strip model, the lighting tab's list 3 sets index 2 of the eight-byte block, so selecting
// its item 1 gives a 1 there. The assignment is 7, 0x82, 0, 0.
TEST_F(KeyEditTest, TheStripModelSendsTheLightingSwitchBlock) {
    context.stripModel = true;
    const Outcome out = Edit([&](KeyEditDialog& d) {
        Click(d, "led_switch_setting");
        auto* third = dynamic_cast<ui::CComboUI*>(d.LedSwitchList(3));
        ASSERT_NE(third, nullptr);
        third->SelectItem(1);
        Click(d, "btn_ok");
    });
    ASSERT_TRUE(out.choice && out.choice->ledSwitch);
    EXPECT_EQ(out.choice->assignment, (KeyAssignment{7, 0x82, 0, 0}));
    EXPECT_EQ(*out.choice->ledSwitch, (std::array<std::uint8_t, 8>{0, 0, 1, 0, 0, 0, 0, 0}));
}

} // namespace
