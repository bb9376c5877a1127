// The key buttons of the Tern page open the key assignment dialog: a confirmed choice shows
// on the button at once and reaches the emulated mouse as one job; the last left click is
// kept; a macro is stored on the mouse before the key names it.
#include "tern_page_fixture.h"

#include "keys/key_edit_dialog.h"
#include "lighting/strip_editor.h"
#include "mouse/fire_key_page.h"
#include "ui/core/combo.h"
#include "ui/core/list.h"
#include "ui/core/tree.h"
#include "ui/core/utf8.h"

namespace mousetest {
namespace {

class KeyEditPageTest : public TernPageTest {
protected:
    using Script = std::function<void(halvoren::KeyEditDialog&)>;
    // Clicks a key button; the script acts in the dialog, message boxes are noted and closed.
    void EditKey(int key, const Script& script) {
        // Any modal window other than the key dialog is recorded by class name and closed with
        // result 1. The pump after the script lets the dialog's closing and its notifications run.
        ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
            if (auto* dialog = dynamic_cast<halvoren::KeyEditDialog*>(&w)) {
                ui::headless::Pump();
                script(*dialog);
            } else {
                shown.emplace_back(w.GetWindowClassName());
                w.Close(1);
            }
            ui::headless::Pump();
        });
        Click("profile_key_Tern_" + std::to_string(key));
        // Clears the script so a modal window opened later by the test is not handled by this one.
        ui::headless::SetModalScript({});
    }
    static void Choose(halvoren::KeyEditDialog& d, const char* tab, const char* list, int index) {
        // An ASSERT here returns only from this helper, not from the test.
        ASSERT_TRUE(dynamic_cast<ui::CButtonUI*>(d.Find(tab))->Activate());
        auto* l = dynamic_cast<ui::CListUI*>(d.Find(list));
        ASSERT_NE(l, nullptr);
        l->SelectItem(index);
        ASSERT_TRUE(dynamic_cast<ui::CButtonUI*>(d.Find("btn_ok"))->Activate());
    }
    // Uses the same one-based profile and key format as the job test's trace lines.
    std::string KeyLine(int profile, int key, std::array<int, 4> b) {
        return "Devcie_Set_Macro_Key_Tern(" + std::to_string(profile) + "," + std::to_string(key) + "," +
               std::to_string(b[0]) + "," + std::to_string(b[1]) + "," + std::to_string(b[2]) + "," +
               std::to_string(b[3]) + ") -> 0";
    }
    // Class names of the modal windows closed by EditKey, in the order they opened.
    std::vector<std::string> shown;
};

TEST_F(KeyEditPageTest, AChosenFunctionShowsAtOnceAndIsWrittenToTheKey) {
    ASSERT_GE(State().keyTables[0].size(), 3u);
    const Lines calls = CallsOf([&] {
        EditKey(3, [](halvoren::KeyEditDialog& d) {
            Choose(d, "multimedia_setting", "result_multimedia_value", 5); // volume up
        });
        // The label is checked inside the traced block, before the job has run.
        EXPECT_EQ(Control("profile_key_Tern_3")->GetText(), "Volume up") << "before the job has run";
    });
    EXPECT_EQ(calls, (Lines{Open(), KeyLine(1, 3, {3, 0x00, 0xE9, 0})}));
    // Button 3 is table index 2; the slot keeps its index and takes the new bytes.
    EXPECT_EQ(State().keyTables[0][2], (mouse::KeySlot{3, 0x00, 0xE9, 0, 2}));
    // No message box was shown.
    EXPECT_TRUE(shown.empty());
}

TEST_F(KeyEditPageTest, TheDialogChangesTheProfileItWasOpenedForWhenTheMouseSwitchesMeanwhile) {
    ASSERT_EQ(State().activeProfile, 0);
    const std::vector<mouse::KeySlot> second = State().keyTables[1];
    const Lines calls = CallsOf([&] {
        EditKey(3, [&](halvoren::KeyEditDialog& d) {
            // The mouse's own profile button, pressed while the dialog is open.
            frame->GetPaintManager().SendNotify(nullptr, "MousePage_Change_Tern", 1, -1, false);
            ASSERT_EQ(State().activeProfile, 1);
            Choose(d, "multimedia_setting", "result_multimedia_value", 5); // volume up
        });
    });
    // Open lines are dropped because the profile switch may add its own.
    EXPECT_EQ(Without(calls, "InitMCUDevice"), (Lines{KeyLine(1, 3, {3, 0x00, 0xE9, 0})})) << "the first profile's key";
    EXPECT_EQ(State().keyTables[0][2], (mouse::KeySlot{3, 0x00, 0xE9, 0, 2}));
    EXPECT_EQ(State().keyTables[1], second) << "the profile the mouse switched to keeps its key";
}

TEST_F(KeyEditPageTest, TheOnlyLeftClickIsKeptWithAMessage) {
    const std::vector<mouse::KeySlot> before = State().keyTables[0];
    int lefts = 0, leftKey = -1;
    for (const mouse::KeySlot& s : before)
        if (s.kind == 1 && s.b1 == 1) ++lefts, leftKey = s.keyIndex;
    ASSERT_EQ(lefts, 1) << "the factory configuration has one left click";
    const std::string label = Control("profile_key_Tern_" + std::to_string(leftKey + 1))->GetText();
    const Lines calls = CallsOf([&] {
        EditKey(leftKey + 1, [](halvoren::KeyEditDialog& d) {
            // Choosing another function for that key brings up a message box, which the script
            // closes. Cancel then ends the dialog without a job.
            Choose(d, "standard_mouse_keys_setting", "result_standard_mouse_keys_value", 1);
            ASSERT_TRUE(dynamic_cast<ui::CButtonUI*>(d.Find("btn_cancel"))->Activate());
        });
    });
    EXPECT_EQ(shown, std::vector<std::string>{"MessageBox"});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(State().keyTables[0], before);
    EXPECT_EQ(Control("profile_key_Tern_" + std::to_string(leftKey + 1))->GetText(), label);
}

TEST_F(KeyEditPageTest, AMacroNotOnTheMouseIsStoredBeforeTheKeyNamesIt) {
    // A macro the user keeps in the page's list (file or folder) and the mouse lacks.
    auto& macros = halvoren::MacroCollectionsOf(Variant::Tern);
    const bool folderMode = macros.folderMode;
    const halvoren::MacroRecord burst{u"Burst", {0xFD, 0x01, 0x82, 0x04, 0x02, 0x04, 0xFC, 0x00}, -1};
    // The new macro goes to the front of the first folder's list or the file list, so it is item 0
    // in either mode.
    if (folderMode) macros.folder.begin()->second.insert(macros.folder.begin()->second.begin(), burst);
    else macros.fileList.insert(macros.fileList.begin(), burst);
    const halvoren::MacroList& list = folderMode ? macros.folder.begin()->second : macros.fileList;
    ASSERT_FALSE(list.empty()) << "folder mode " << folderMode;
    const halvoren::MacroRecord chosen = list[0];
    // The mouse holds no macro of that name, so the job must store it.
    ASSERT_EQ(mouse::DeviceMacroIdForName(State(), chosen.name), -1);
    const std::size_t stored = State().macros.size();
    const Lines calls = CallsOf([&] {
        EditKey(4, [&](halvoren::KeyEditDialog& d) {
            ASSERT_TRUE(dynamic_cast<ui::CButtonUI*>(d.Find("base_macro_setting"))->Activate());
            if (folderMode) {
                auto* tree = dynamic_cast<ui::CTreeViewUI*>(d.Find("result_macro_folder_value"));
                ASSERT_NE(tree, nullptr);
                // Tree item 0 is the folder node; once expanded, item 1 is its first macro.
                dynamic_cast<ui::CTreeNodeUI*>(tree->GetItemAt(0))->SetExpanded(true);
                tree->SelectItem(1);
            } else {
                dynamic_cast<ui::CListUI*>(d.Find("result_macro_file_value"))->SelectItem(0);
            }
            ASSERT_TRUE(dynamic_cast<ui::CButtonUI*>(d.Find("btn_ok"))->Activate());
        });
        // The button shows the macro's name before the job runs.
        EXPECT_EQ(Control("profile_key_Tern_4")->GetText(), ui::utf8::FromUtf16(chosen.name));
    });
    ASSERT_EQ(State().macros.size(), stored + 1);
    EXPECT_EQ(State().macros.back().name, chosen.name);
    const int id = State().macros.back().id;
    ASSERT_GE(calls.size(), 3u);
    // The store comes straight after the open, ahead of the key write.
    EXPECT_EQ(NameOf(calls[1]), "Device_Set_Macro_Data_Tern");
    EXPECT_EQ(calls.back(), KeyLine(1, 4, {16, id >> 8, id & 0xFF, 0}));
    // Button 4 is table index 3, written as kind 16 with the id's high and low byte.
    EXPECT_EQ(State().keyTables[0][3], (mouse::KeySlot{16, mouse::Byte(id >> 8), mouse::Byte(id & 0xFF), 0, 3}));
}

TEST_F(KeyEditPageTest, AFireMacroKeepsTheLeftButtonByTheEditorsBoxAndCarriesTheShownParameter) {
    // The fire-macro tab belongs to the second profile. One of its keys already plays a
    // fire macro with parameter 9; showing the profile is what makes the page learn it.
    ASSERT_GE(State().keyTables[1].size(), 5u);
    // Sets the slot directly in the page's state. Clicking the profile then makes the page learn
    // parameter 9.
    State().keyTables[1][4] = mouse::KeySlot{11, 0, 1, 9, 4};
    Click("profile2_Tern");
    ASSERT_TRUE(Settle());
    ASSERT_EQ(State().activeProfile, 1);

    struct Case { std::uint8_t keepLeft; int preset; std::array<int, 4> bytes; };
    // The second byte is the preset, with 0x10 added when keep-left is set: preset 2 gives 2 or
    // 0x12, and preset 0 with keep-left gives 0x10. The fourth byte carries the 9 already shown.
    for (const Case& c : {Case{0, 2, {11, 2, 1, 9}}, Case{1, 2, {11, 0x12, 1, 9}}, Case{1, 0, {11, 0x10, 1, 9}}}) {
        mouse::FireKeepLeft(Variant::Tern) = c.keepLeft;
        const Lines calls = CallsOf([&] {
            EditKey(3, [&](halvoren::KeyEditDialog& d) {
                Choose(d, "fire_macro_setting", "result_fire_macro_value", c.preset);
            });
        });
        EXPECT_EQ(calls, (Lines{Open(), KeyLine(2, 3, c.bytes)})) << "keep-left " << int(c.keepLeft);
    }
    // This is a per-variant global, so it is set back to 1 for the tests that follow.
    mouse::FireKeepLeft(Variant::Tern) = 1;
}


// The strip model: its eight modes play effects 0, 4, 8 ... 28 when the page reads it.
class StripKeyEditPageTest : public KeyEditPageTest {
protected:
    static constexpr std::array<mouse::Byte, 8> kModes{0x00, 0x04, 0x08, 0x0C, 0x10, 0x14, 0x18, 0x1C};
    // Runs before the page starts. It turns on the strip and writes the modes directly to the
    // emulated mouse so the page reads them when it loads.
    void BeforeStart() override {
        SetStrip(true);
        ASSERT_EQ(manager_->InitMCUDevice_Tern(12058, 43009, 1), 0);
        ASSERT_EQ(manager_->Devcie_Set_Led_Mode_Data_Tern(kModes.data()), 0);
    }
    // Reads the block back from the emulated mouse, bypassing the page's state.
    std::array<mouse::Byte, 8> DeviceModes() {
        std::array<mouse::Byte, 8> block{};
        EXPECT_EQ(manager_->Devcie_Get_Led_Mode_Data_Tern(block.data()), 0);
        return block;
    }
    // Keeps only the mode-block writes from a trace.
    static std::vector<std::string> ModeWrites(const Lines& calls) {
        std::vector<std::string> out;
        for (const std::string& l : calls)
            if (NameOf(l) == "Devcie_Set_Led_Mode_Data_Tern") out.push_back(l);
        return out;
    }
};

TEST_F(StripKeyEditPageTest, TheLightingSwitchOffersTheStripsEffectsAndKeepsItsModes) {
    ASSERT_EQ(State().ledModeData, kModes);
    lighting::StripEditor* strip = page->StripEditor();
    ASSERT_NE(strip, nullptr);
    // A button gets the lighting switch; the lists show what each mode plays and stay.
    const Lines kept = CallsOf([&] {
        EditKey(3, [&](halvoren::KeyEditDialog& d) {
            ASSERT_TRUE(dynamic_cast<ui::CButtonUI*>(d.Find("led_switch_setting"))->Activate());
            for (int n = 1; n <= 8; ++n) {
                auto* list = dynamic_cast<ui::CComboUI*>(d.LedSwitchList(n));
                ASSERT_NE(list, nullptr) << n;
                EXPECT_EQ(list->GetCount(), strip->EffectCount()) << "mode " << n << " offers the strip's effects";
                // The selected item equals the mode's stored value, so a list index is an effect
                // number.
                EXPECT_EQ(list->GetCurSel(), kModes[n - 1]) << "mode " << n << " starts at its effect";
            }
            ASSERT_TRUE(dynamic_cast<ui::CButtonUI*>(d.Find("btn_ok"))->Activate());
        });
    });
    // Confirming unchanged modes sends no block, yet the key is still written as kind 7.
    EXPECT_EQ(ModeWrites(kept), std::vector<std::string>{}) << "an unchanged block is not sent";
    EXPECT_EQ(State().keyTables[0][2].kind, 7);
    EXPECT_EQ(State().ledModeData, kModes);
    EXPECT_EQ(DeviceModes(), kModes);

    // Mode 3 is given effect 5: the block goes to the strip with the key, and the strip
    // editor shows it.
    std::array<mouse::Byte, 8> changed = kModes;
    // Mode 3 is index 2 in the block.
    changed[2] = 5;
    const Lines sent = CallsOf([&] {
        EditKey(4, [&](halvoren::KeyEditDialog& d) {
            ASSERT_TRUE(dynamic_cast<ui::CButtonUI*>(d.Find("led_switch_setting"))->Activate());
            // LedSwitchList counts modes from one.
            dynamic_cast<ui::CComboUI*>(d.LedSwitchList(3))->SelectItem(5);
            ASSERT_TRUE(dynamic_cast<ui::CButtonUI*>(d.Find("btn_ok"))->Activate());
        });
    });
    // Only the third byte differs from kModes.
    EXPECT_EQ(ModeWrites(sent), std::vector<std::string>{"Devcie_Set_Led_Mode_Data_Tern([00 04 05 0C 10 14 18 1C]) -> 0"});
    EXPECT_EQ(State().ledModeData, changed);
    EXPECT_EQ(DeviceModes(), changed);
    // EffectOf takes the zero-based mode index.
    EXPECT_EQ(strip->Model().EffectOf(2), 5);
    // The page's own strip-editor list for mode 3 follows the change.
    EXPECT_EQ(Control<ui::CComboUI>("result_led_switch_Tern_3")->GetCurSel(), 5) << "the strip editor's own list";
}

} // namespace
} // namespace mousetest
