// The Tern page in the real main window with the real skin, against the device emulator:
// what each user action sends to the device (the emulator's call trace), and the page's
// edge cases.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "pages/backup_restore_window.h"
#include "pages/list_choice_window.h"
#include "app/main_frame.h"
#include "games/games_file.h"
#include "platform/autostart.h"
#include "platform/foreground.h"
#include "platform/device_job_lock.h"
#include "pages/shell_state.h"
#include "lighting/color_picker.h"
#include "mouse/mouse_page_tern.h"
#include "mouse/pointer_settings.h"
#include "ui/core/button.h"
#include "ui/core/list.h"
#include "mouse_test_support.h"
#include "platform/native/file_dialog_native.h"
#include "platform/native/pointer_system_native.h"
#include "platform/native/shell_open_native.h"
#include "platform/shell_open.h"
#include "ui/core/button.h"
#include "ui/core/combo.h"
#include "ui/core/container.h"
#include "ui/core/edit.h"
#include "ui/core/paint_manager.h"
#include "ui/core/resource_manager.h"
#include "ui/core/slider.h"
#include "ui/headless/headless.h"
#include "ui_test_support.h"

#include "tern_page_fixture.h"

namespace {

using mousetest::TernPageTest;

using mouse::Variant;
using Lines = std::vector<std::string>;

// At start the page reads the mouse and reflects State(): the stage-count combo is zero-based
// (three stages select item 2), stage controls are numbered from 1, and report-rate options are
// numbered one above the stored rate, so rate 0 selects result_report_rate1_Tern.
TEST_F(TernPageTest, ReadsTheDeviceAtStartAndShowsIt) {
    EXPECT_EQ(page->Service().connected, 1);
    EXPECT_TRUE(Control("device_Mouse_Tern_page")->IsEnabled());
    const mouse::MouseDeviceState& s = State();
    EXPECT_EQ(Control<ui::CComboUI>("result_DPI_count_setting_Tern")->GetCurSel(), s.stageCount - 1);
    // Sliders beyond the stage count are disabled; with 3 stages, sliders 1 to 3 are enabled and 4
    // to 7 are not.
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(Control("result_DPI" + std::to_string(n) + "_slider_Tern")->IsEnabled(), n <= s.stageCount) << n;
    EXPECT_TRUE(Control<ui::COptionUI>("result_DPI" + std::to_string(s.currentStage) + "_check_Tern")->IsSelected());
    EXPECT_TRUE(Control<ui::COptionUI>("result_report_rate" + std::to_string(s.reportRate + 1) + "_Tern")->IsSelected());
    EXPECT_FALSE(Control("profile_key_Tern_1")->GetText().empty()) << "key 1 shows its function";
    // Item 0 of the section tabs is the Buttons section.
    EXPECT_EQ(Control<ui::CTabLayoutUI>("Setting_switch_Tern")->GetCurSel(), 0);
}

// One row per write operation: the action on the page and the calls the device gets.
struct WriteCase {
    const char* what;
    std::function<void(TernPageTest&)> action;
    std::function<Lines(mouse::MouseDeviceState&)> expected;
};

TEST_F(TernPageTest, EachWriteOperationSendsExactlyItsCalls) {
    // The trace line of opening the device, which each write job below begins with.
    const std::string open = Open();
    const WriteCase cases[] = {
        {"1: profile tab", [](TernPageTest& t) { t.Click("profile2_Tern"); },
         [&](auto&) { return Lines{open, "Devcie_Set_Key_Mode_Tern(1) -> 0"}; }},
        {"2: a stage's value moves with its colour",
         [](TernPageTest& t) { t.MoveSlider("result_DPI2_slider_Tern", 5); },
         [&](mouse::MouseDeviceState& s) {
             // stages[1] is stage 2, which the calls name as index 1; after the current stage and
             // the count, the slider's new value 5 is sent, then the stage's stored colour again.
             const auto& st = s.stages[1];
             return Lines{open, "Device_Set_Current_CPI_Gear_Tern(" + std::to_string(s.currentStage) + ") -> 0",
                          "Device_Set_Number_CPI_Tern(" + std::to_string(s.stageCount) + ") -> 0",
                          "Device_Set_CPI_Value_Tern(1,5) -> 0",
                          "Device_Set_CPI_Color_Tern(1," + std::to_string(st.red) + "," + std::to_string(st.green) + "," +
                              std::to_string(st.blue) + ") -> 0"};
         }},
        {"2: choosing the current stage sends no stage value",
         [](TernPageTest& t) { t.Select("result_DPI1_check_Tern"); },
         [&](mouse::MouseDeviceState& s) {
             // Choosing stage 1 only makes it current and restates the count; no value or colour
             // call follows.
             return Lines{open, "Device_Set_Current_CPI_Gear_Tern(1) -> 0",
                          "Device_Set_Number_CPI_Tern(" + std::to_string(s.stageCount) + ") -> 0"};
         }},
        {"4: fire preset 1 interval", [](TernPageTest& t) {
             // Setting the text alone writes nothing; the write happens when the edit loses focus.
             t.Control("result_fire_time1_Tern")->SetText("300");
             t.Send("result_fire_time1_Tern", ui::notify::KillFocus);
         },
         [&](mouse::MouseDeviceState& s) {
             // Preset 1 is index 0; its stored shot count is sent unchanged beside the new 300 ms.
             return Lines{open, "Device_Set_Fire_Key_Data_Tern(0," + std::to_string(s.firePresets[0].count) + ",300) -> 0"};
         }},
        {"8: LED mode", [](TernPageTest& t) { t.Select("result_LED_mode_rainbow_Tern"); },
         [&](mouse::MouseDeviceState& s) {
             // The rainbow option is mode 2, sent after a rate call that repeats the stored speed
             // and brightness.
             return Lines{open,
                          "Device_Set_LED_Breath_Rate_Tern(" + std::to_string(s.ledSpeed) + "," + std::to_string(s.brightness) + ") -> 0",
                          "Device_Set_LED_Breath_Mode_Tern(2) -> 0"};
         }},
        {"8: LED speed", [](TernPageTest& t) { t.MoveSlider("result_mode_speed_Tern", 7); },
         [&](mouse::MouseDeviceState& s) {
             // Speed 7 goes with the stored brightness, then the stored mode is sent again.
             return Lines{open, "Device_Set_LED_Breath_Rate_Tern(7," + std::to_string(s.brightness) + ") -> 0",
                          "Device_Set_LED_Breath_Mode_Tern(" + std::to_string(s.ledMode) + ") -> 0"};
         }},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        // CallsOf returns only the calls the action caused, so each row is compared without the
        // calls of earlier rows.
        const Lines calls = CallsOf([&] { c.action(*this); });
        // The expected list is built after the action, from the state the mouse now holds, so
        // values such as the current stage match what the page wrote from.
        EXPECT_EQ(calls, c.expected(State()));
    }
}

// What the page shows of the device: every "result_" control's value, selection and text.
void CollectShown(ui::CControlUI* c, std::map<std::string, std::string>& out) {
    // Walks the whole control tree from c; a null child ends only its branch.
    if (!c) return;
    const std::string& name = c->GetName();
    // The key is the control's name; the value joins the inspected value, on or off and the text
    // with bars, so a change in any one makes two snapshots differ.
    if (name.rfind("result_", 0) == 0)
        out[name] = c->InspectValue() + "|" + (c->IsSelectedState() ? "on" : "off") + "|" + c->GetText();
    for (int i = 0; i < c->GetChildCount(); ++i) CollectShown(c->GetChildAt(i), out);
}

// A trace line is a write when its call name starts with one of these setter prefixes, spelled as
// the entry points are; Device_SetResetCallBack_Tern starts with Device_Set but holds CallBack, so
// it is not a write.
bool IsWriteCall(const std::string& line) {
    const std::string name = mousetest::NameOf(line);
    if (name.find("CallBack") != std::string::npos) return false; // report handlers, not settings
    for (const char* prefix : {"Device_Set", "Devcie_Set", "EEPROM_Write", "Devcie_Import"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

// One refusal: a label, the entry point made to fail once, and the page action that reaches it.
struct RefusalCase {
    const char* what;
    const char* refused; // the entry point that fails once
    std::function<void(TernPageTest&)> action;
};

// For each row the refused call must leave the page as a fresh read of the mouse shows it, with no
// message box, no second try of the call and no write after the read-back starts.
TEST_F(TernPageTest, AChangeTheMouseRefusesIsShownAndUndoneOnThePage) {
    const RefusalCase cases[] = {
        {"1: profile", "Devcie_Set_Key_Mode_Tern", [](TernPageTest& t) { t.Click("profile2_Tern"); }},
        {"2: a stage's value", "Device_Set_CPI_Value_Tern", [](TernPageTest& t) { t.MoveSlider("result_DPI2_slider_Tern", 5); }},
        {"2: the stage count", "Device_Set_Number_CPI_Tern",
         [](TernPageTest& t) { t.Control<ui::CComboUI>("result_DPI_count_setting_Tern")->SelectItem(2); }},
        {"4: fire preset 1", "Device_Set_Fire_Key_Data_Tern",
         [](TernPageTest& t) {
             t.Control("result_fire_time1_Tern")->SetText("300");
             t.Send("result_fire_time1_Tern", ui::notify::KillFocus);
         }},
        {"7: report rate", "Devcie_Set_Report_Rate_Tern",
         [](TernPageTest& t) {
             t.Click("advanced_Settings_Tern");
             // Picks an icon whose rate differs from the stored one: with rate 3 icon 1 (rate 0),
             // otherwise icon 4 (rate 3).
             t.Click("result_report_icon_rate" + std::to_string(t.State().reportRate == 3 ? 1 : 4) + "_Tern");
         }},
        {"8: LED mode", "Device_Set_LED_Breath_Mode_Tern", [](TernPageTest& t) { t.Select("result_LED_mode_rainbow_Tern"); }},
        {"button switch", "Devcie_Set_Macro_Key_Tern",
         [](TernPageTest& t) {
             auto* sw = t.Control<ui::CCheckBoxUI>("result_back_Button_On_Off_Tern");
             // Flips the switch from whatever it shows, so the change is always real.
             sw->SetCheck(!sw->IsChecked());
         }},
        {"factory reset", "EEPROM_Write_Configuration_Tern", [](TernPageTest& t) { t.Click("reset_data_Tern_2"); }},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> before;
        // Snapshot from before the refusal, used by the slider row below.
        CollectShown(page, before);
        // The named Tern entry point answers 1 on its next call only, so the read-back after it
        // succeeds.
        Fail(Variant::Tern, c.refused, 1);
        const Lines calls = CallsOf([&] { c.action(*this); });
        // The device said no: the page says so, without a message box.
        EXPECT_EQ(Control("device_status")->GetText(), "main.status.refused.mouse");
        // The main window is the only window open.
        EXPECT_TRUE(ui::headless::Windows().size() == 1) << "no message box";
        EXPECT_TRUE(Control("device_Mouse_Tern_page")->IsEnabled());
        // The report rate lives in the advanced section, item 2; the refusal must not move the
        // user to another section.
        if (std::string(c.refused) == "Devcie_Set_Report_Rate_Tern")
            EXPECT_EQ(Control<ui::CTabLayoutUI>("Setting_switch_Tern")->GetCurSel(), 2) << "the user stays in the section";
        // The page shows what the mouse holds: what a fresh read of it shows.
        std::map<std::string, std::string> after, fresh;
        CollectShown(page, after);
        // A fresh read of the same mouse: had the page kept the refused value, after and fresh
        // would differ.
        frame->RequestRead(Variant::Tern);
        ASSERT_TRUE(Settle());
        CollectShown(page, fresh);
        EXPECT_EQ(after, fresh);
        if (std::string(c.refused) == "Device_Set_CPI_Value_Tern")
            EXPECT_EQ(after["result_DPI2_slider_Tern"], before["result_DPI2_slider_Tern"]) << "the slider went back";
        // The refused call was not tried again, and nothing beyond the change was written.
        std::map<std::string, int> tries; // the same call with the same arguments
        int refusals = 0;
        for (const std::string& line : calls) {
            if (mousetest::NameOf(line) != c.refused) continue;
            ++tries[line.substr(0, line.rfind(" -> "))];
            // A line ending in " -> 1" is the refused answer; the size check keeps compare off
            // lines shorter than the tail.
            if (line.size() > 5 && line.compare(line.size() - 5, 5, " -> 1") == 0) ++refusals;
        }
        EXPECT_EQ(refusals, 1);
        for (const auto& [call, count] : tries) EXPECT_EQ(count, 1) << call;
        // First call of the read-back, by the read call names; the writes before it belong to the
        // change itself.
        const auto firstRead = std::find_if(calls.begin(), calls.end(), [](const std::string& l) {
            return mousetest::NameOf(l) == "ReadDeviceData_Tern" || mousetest::NameOf(l).rfind("Devcie_Get", 0) == 0 ||
                   mousetest::NameOf(l).rfind("Device_Get", 0) == 0;
        });
        ASSERT_NE(firstRead, calls.end()) << "the device is read again";
        // From the first read onward, no line may be a write as IsWriteCall decides.
        EXPECT_TRUE(std::none_of(firstRead, calls.end(), IsWriteCall)) << "reading back writes nothing";
    }
    // The next change the mouse accepts clears the notice.
    CallsOf([&] { MoveSlider("result_DPI2_slider_Tern", 6); });
    EXPECT_EQ(Control("device_status")->GetText(), "main.status.connected");
}

TEST_F(TernPageTest, APointerSettingWindowsRefusesIsShownAsWindowsHoldsIt) {
    // The native pointer system is copied by value here and assigned back at the end, so this
    // test's changes do not reach later tests.
    platform::MemoryPointerSystem& system = platform::NativePointerSystem();
    const platform::MemoryPointerSystem saved = system;
    Click("advanced_Settings_Tern");
    system.mouseSpeed = 4; // level 3
    // With live changes refused, moving the slider to 11 fails on the system side; the slider and
    // the shared settings both show level 3, what the system holds.
    system.refuseLiveChanges = true;
    MoveSlider("mouse_system_speed_Tern", 11);
    EXPECT_EQ(Control<ui::CSliderUI>("mouse_system_speed_Tern")->GetValue(), 3) << "the slider went back";
    EXPECT_EQ(halvoren::SharedPointerSettings().speedLevel, 3);
    system = saved;
}

// A report-rate change restarts the mouse: after the rate write the page registers for the reset
// report and, once it comes, reads back the rate alone, not the whole device.
TEST_F(TernPageTest, ReportRateRestartsTheDeviceAndOnlyTheRateIsReadAgain) {
    Click("advanced_Settings_Tern");
    const int other = State().reportRate == 3 ? 1 : 4;
    const Lines calls = CallsOf([&] { Click("result_report_icon_rate" + std::to_string(other) + "_Tern"); });
    // Icons are numbered one above the rate value: icon 4 sends rate 3, icon 1 sends rate 0.
    EXPECT_EQ(calls, (Lines{Open(), "Devcie_Set_Report_Rate_Tern(" + std::to_string(other - 1) + ") -> 0",
                            "Device_SetResetCallBack_Tern(ptr,ptr) -> 0",
                            "Devcie_Get_Report_Rate_Tern(" + std::to_string(other - 1) + ") -> 0"}));
    EXPECT_TRUE(Control("device_Mouse_Tern_page")->IsEnabled()) << "the page comes back after the reset report";
    // The icon of the rate in use is the highlighted one.
    EXPECT_EQ(Control("result_report_icon_rate" + std::to_string(other) + "_Tern")->GetBkColor(), mouse::kSelectedLook.bk);
    // Clicking the icon of the rate already in use sends nothing.
    EXPECT_TRUE(CallsOf([&] { Click("result_report_icon_rate" + std::to_string(other) + "_Tern"); }).empty());
}

TEST_F(TernPageTest, StageCountThreeMakesStageThreeCurrentAndDisablesTheRest) {
    // Item 2 of the count combo is three stages; the trace has stage 3 made current before the
    // count is written.
    const Lines calls = CallsOf([&] { Control<ui::CComboUI>("result_DPI_count_setting_Tern")->SelectItem(2); });
    EXPECT_EQ(calls, (Lines{Open(), "Device_Set_Current_CPI_Gear_Tern(3) -> 0", "Device_Set_Number_CPI_Tern(3) -> 0"}));
    EXPECT_TRUE(Control<ui::COptionUI>("result_DPI3_check_Tern")->IsSelected());
    // For each of the seven stages, check, slider and colour are enabled only up to the count: 1
    // to 3 on, 4 to 7 off.
    for (int n = 1; n <= 7; ++n) {
        for (const char* part : {"check", "slider", "color"})
            EXPECT_EQ(Control("result_DPI" + std::to_string(n) + "_" + part + "_Tern")->IsEnabled(), n <= 3) << n << part;
    }
}

// Count edits hold at most 15 and time edits at most 4096; a larger typed value is clamped in the
// edit itself and no device call is made while typing.
TEST_F(TernPageTest, FireEditsKeepTheirValuesInRange) {
    auto* count = Control<ui::CEditUI>("result_fire_count1_Tern");
    auto* time = Control<ui::CEditUI>("result_fire_time1_Tern");
    // Typed values above the device's limits are corrected while typing, nothing is sent.
    const Lines typing = CallsOf([&] {
        count->SetText("");
        count->InsertText("16");
        time->SetText("");
        time->InsertText("5000");
    });
    EXPECT_EQ(count->GetText(), "15");
    EXPECT_EQ(time->GetText(), "4096");
    EXPECT_TRUE(typing.empty());
    // Leaving a count of one (or none) offers two shots and writes nothing.
    for (const char* text : {"1", "0", ""}) {
        count->SetText(text);
        EXPECT_TRUE(CallsOf([&] { Send("result_fire_count1_Tern", ui::notify::KillFocus); }).empty()) << text;
        EXPECT_EQ(count->GetText(), "2") << text;
    }
}

// Only the slot that names preset 2's count and has a time is rewritten when the preset changes; a
// slot without a time and one naming another count keep their bytes.
TEST_F(TernPageTest, FirePresetChangeRewritesTheFireKeysThatUseIt) {
    mouse::MouseDeviceState& s = State();
    // Turned off first, so selecting continuous later is a change.
    Select("result_fire_continue2_Tern", false);
    // The edits get 6 shots and 500 ms without losing focus, so no preset write happens here;
    // Settle runs whatever work is pending.
    Control("result_fire_count2_Tern")->SetText("6");
    Control("result_fire_time2_Tern")->SetText("500");
    ASSERT_TRUE(Settle());
    // The preset's stored count, which a slot using this preset carries in its low four bits.
    const int oldCount = s.firePresets[1].count;
    // Adding 7 modulo 16 always gives another 4-bit count, e.g. 5 becomes 12, so this value never
    // matches the preset.
    const int otherCount = (oldCount + 7) & 0x0F;
    // Every slot of both profiles becomes kind 2, so only the slots set below can match.
    for (int t = 0; t < 2; ++t)
        for (mouse::KeySlot& slot : s.keyTables[t]) slot = {2, 4, 0, 0, slot.keyIndex};
    // Key 3 of profile 1 fires with preset 2; key 4 of profile 2 names the count but has
    // no time (not a preset key); key 5 of profile 1 uses another count.
    s.keyTables[0][2] = {6, static_cast<mouse::Byte>(0x10 | oldCount), 0x01, 0x2C, 2};
    s.keyTables[1][3] = {6, static_cast<mouse::Byte>(0x10 | oldCount), 0, 0, 3};
    s.keyTables[0][4] = {6, static_cast<mouse::Byte>(0x10 | otherCount), 0x01, 0x00, 4};
    // 500 ms is 0x01F4; six shots are count 5; bit 4 always, bit 7 for continuous.
    const Lines expected{"Devcie_Set_Macro_Key_Tern(1,3,6,149,1,244) -> 0", "Device_Set_Fire_Key_Data_Tern(1,5,500) -> 0"};
    // Without drops the device-open lines, so only the writes are compared.
    EXPECT_EQ(Without(CallsOf([&] { Select("result_fire_continue2_Tern", true); }), "InitMCUDevice"), expected);
    // The key now names the new count, so leaving the count edit rewrites it again.
    EXPECT_EQ(Without(CallsOf([&] { Send("result_fire_count2_Tern", ui::notify::KillFocus); }), "InitMCUDevice"), expected);
    EXPECT_EQ(s.keyTables[1][3], (mouse::KeySlot{6, static_cast<mouse::Byte>(0x10 | oldCount), 0, 0, 3})) << "no time: not a preset key";
    EXPECT_EQ(s.keyTables[0][4].b1, static_cast<mouse::Byte>(0x10 | otherCount)) << "another preset's key";
}

// A button's switch rewrites that button's slots in both profiles and every slot of kind 14;
// another button's slot is left alone.
TEST_F(TernPageTest, ButtonSwitchesRewriteTheirSlotsAndEveryKindFourteenSlot) {
    mouse::MouseDeviceState& s = State();
    // Turned off first, so selecting it later is a change.
    Select("result_middle_Button_On_Off_Tern", false);
    for (int t = 0; t < 2; ++t)
        for (mouse::KeySlot& slot : s.keyTables[t]) slot = {2, 4, 0, 0, slot.keyIndex};
    s.keyTables[0][0] = {1, 4, 0, 0, 0};  // middle button, profile 1
    s.keyTables[1][1] = {1, 4, 0, 0, 1};  // middle button, profile 2
    s.keyTables[0][5] = {14, 7, 0, 0, 5}; // follows every switch
    s.keyTables[0][6] = {1, 8, 0, 0, 6};  // back button: not the middle switch
    // The switch's user data: in the expected calls, profile 1's writes end in 3 and profile 2's
    // in 5.
    Control("result_middle_Button_On_Off_Tern")->SetUserData("3-5");
    // Turned off again after its user data changed.
    Select("result_middle_Button_On_Off_Tern", false);
    const Lines on = Without(CallsOf([&] { Select("result_middle_Button_On_Off_Tern", true); }), "InitMCUDevice");
    // Key numbers are one-based: slot [0][0] is key 1 and slot [0][5] key 6 of profile 1, slot
    // [1][1] is key 2 of profile 2; the back button's slot [0][6] gets no write.
    EXPECT_EQ(on, (Lines{"Devcie_Set_Macro_Key_Tern(1,1,1,4,0,3) -> 0", "Devcie_Set_Macro_Key_Tern(1,6,14,7,0,3) -> 0",
                         "Devcie_Set_Macro_Key_Tern(2,2,1,4,0,5) -> 0"}));
    // Flips the DPI switch from whatever it shows; only the kind 14 slot follows it, and its last
    // argument is left unchecked.
    const Lines off = Without(CallsOf([&] { Select("result_CPI_Button_On_Off_Tern", !Control<ui::COptionUI>("result_CPI_Button_On_Off_Tern")->IsSelected()); }), "InitMCUDevice");
    EXPECT_EQ(off.size(), 1u) << "only the kind 14 slot follows the DPI switch here";
    // The empty test keeps the index off an empty trace when the size check has already failed.
    EXPECT_TRUE(off.empty() || off[0].rfind("Devcie_Set_Macro_Key_Tern(1,6,14,7,0,", 0) == 0) << (off.empty() ? "" : off[0]);
}

// Writes the page makes without a setting of their own (a button's switch, the first
// profile back after the mouse reported one the page cannot show) are device jobs too: on
// the worker, under the session's device lock, never beside another program's use.
TEST_F(TernPageTest, SwitchAndReportedProfileWritesWaitForTheSessionLock) {
    // The same middle-button slot and switch data as the test above, so each case has one known
    // write.
    mouse::MouseDeviceState& s = State();
    Select("result_middle_Button_On_Off_Tern", false);
    for (int t = 0; t < 2; ++t)
        for (mouse::KeySlot& slot : s.keyTables[t]) slot = {2, 4, 0, 0, slot.keyIndex};
    s.keyTables[0][0] = {1, 4, 0, 0, 0}; // the middle button
    Control("result_middle_Button_On_Off_Tern")->SetUserData("3-5");
    // A label, what starts the write, and the one call expected once the lock is free.
    struct Case {
        const char* what;
        std::function<void()> action;
        std::string call;
    } cases[] = {
        {"a button switch", [&] { Select("result_middle_Button_On_Off_Tern", true); }, "Devcie_Set_Macro_Key_Tern(1,1,1,4,0,3) -> 0"},
        {"a reported third profile",
         [&] {
             std::string error;
             // The emulator presses the mouse's profile button to profile 3, which the page
             // answers by writing profile 1 back.
             ASSERT_TRUE(control_->press(devsim::Variant::tern, "profile", 3, error)) << error;
             // Waits at most 200 rounds of 2 ms, about 400 ms, for the mouse's report to reach the
             // main window as a pending notification.
             for (int i = 0; i < 200 && frame->GetPaintManager().PendingNotifications() == 0; ++i)
                 std::this_thread::sleep_for(std::chrono::milliseconds(2));
         },
         "Devcie_Set_Key_Mode_Tern(0) -> 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs the action while another holder keeps the session's device lock; held collects
        // calls made meanwhile, after those made once the lock is released.
        const HeldCalls calls = CallsWhileHeldElsewhere(c.action);
        EXPECT_TRUE(calls.held.empty()) << "the write waits for the other program: " << calls.held.front();
        // After release exactly the one write goes through.
        EXPECT_EQ(Without(calls.after, "InitMCUDevice"), Lines{c.call});
    }
}

// A third profile reported by the mouse is replaced by profile 1: mode 0 is written, the active
// profile becomes 0 and profile1_Tern wears the selected background.
TEST_F(TernPageTest, AReportedThirdProfileBecomesTheFirstAndIsWrittenBack) {
    std::string error;
    const Lines calls = CallsOf([&] {
        ASSERT_TRUE(control_->press(devsim::Variant::tern, "profile", 3, error)) << error;
        for (int i = 0; i < 200 && frame->GetPaintManager().PendingNotifications() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    EXPECT_EQ(Without(calls, "InitMCUDevice"), (Lines{"Devcie_Set_Key_Mode_Tern(0) -> 0"}));
    EXPECT_EQ(State().activeProfile, 0);
    EXPECT_EQ(Control("profile1_Tern")->GetBkColor(), mouse::kSelectedLook.bk);
}

TEST_F(TernPageTest, FactoryResetWritesTheImageAndReadsTheDeviceAfterItsRestart) {
    // A non-default level, so the return to defaults is visible.
    halvoren::SharedPointerSettings().speedLevel = 9;
    // The image before the reset, compared with the backup taken.
    const mousetest::Bytes before = Flash(Variant::Tern);
    const Lines calls = CallsOf([&] { Click("reset_data_Tern_2"); });
    // At least two opens, the save, the write, the handler and the final read.
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls[0], Open());
    // The image is saved before the factory image overwrites it; the write comes after a second
    // open.
    EXPECT_EQ(calls[1], "EEPROM_Save_Configuration_Tern([2048 bytes]) -> 0") << "a copy of what it held first";
    EXPECT_EQ(calls[2], Open());
    EXPECT_EQ(calls[3], "EEPROM_Write_Configuration_Tern([2048 bytes],1) -> 0");
    // Registering the reset handler is how the page learns the mouse has restarted.
    EXPECT_EQ(calls[4], "Device_SetResetCallBack_Tern(ptr,ptr) -> 0");
    // Exactly one backup, tagged as factory reset 2, holding the 2048 bytes the mouse had.
    const auto backups = halvoren::BackupFolderOf(Variant::Tern).List();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].cause, (halvoren::BackupCause{halvoren::BackupReason::FactoryReset, "2"}));
    EXPECT_EQ(halvoren::BackupFolderOf(Variant::Tern).Read(backups[0].id, 2048), before);
    // The last call is the full read that follows the reset report.
    EXPECT_EQ(mousetest::NameOf(calls.back()), "Device_SetCallBack_Tern") << "a full read follows the reset report";
    EXPECT_EQ(Flash(Variant::Tern), FactoryImage(Variant::Tern, 2));
    // A factory reset also returns the pointer settings to their defaults, and the speed slider
    // shows the default level.
    EXPECT_EQ(halvoren::SharedPointerSettings(), halvoren::PointerSettings{}) << "pointer settings back to their defaults";
    EXPECT_EQ(Control<ui::CSliderUI>("mouse_system_speed_Tern")->GetValue(), halvoren::kDefaultPointerLevel);
    EXPECT_TRUE(Control("device_Mouse_Tern_page")->IsEnabled());
}

// The factory files come with the device maker's libraries, in the program's folder: a
// reset whose file is not there sends nothing and names the file it needs.
TEST_F(TernPageTest, AResetWithoutItsFactoryFileWritesNothingAndNamesTheFile) {
    // Saved so the folder can be put back after the click.
    const std::filesystem::path programFolder = std::filesystem::current_path();
    // An existing folder with no factory file in it.
    const std::filesystem::path empty = files_ / "program_without_factory_files";
    std::filesystem::create_directories(empty);
    std::string told;
    // Records the text of the message's label_display and closes the window with 1, so the click
    // does not wait on the message.
    ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
        if (ui::CControlUI* text = static_cast<ui::WindowImplBase&>(w).GetPaintManager().FindControl("label_display"))
            told = text->GetText();
        w.Close(1);
    });
    const mousetest::Bytes before = Flash(Variant::Tern);
    std::filesystem::current_path(empty); // the libraries are loaded already
    const Lines calls = CallsOf([&] { Click("reset_data_Tern_2"); });
    // Put back before the checks.
    std::filesystem::current_path(programFolder);
    ui::headless::SetModalScript({});
    // No call reaches the mouse, not even an open.
    EXPECT_TRUE(calls.empty()) << calls.front();
    EXPECT_EQ(Flash(Variant::Tern), before);
    // The message names the factory file reset 2 needs.
    EXPECT_NE(told.find("KVMXTernBData_Cfg2.bin"), std::string::npos) << told;
    EXPECT_TRUE(halvoren::BackupFolderOf(Variant::Tern).List().empty()) << "no copy is taken for a reset that cannot happen";
}

TEST_F(TernPageTest, SaveAndImportGoThroughTheFileDialogs) {
    const std::string file = (files_ / "mine.bin").string();
    // Each file dialog takes the next scripted answer; once they are used up, the next dialog is
    // the cancelled one below.
    platform::FileDialogScript().answers = {file};
    // Save opens the mouse and reads its whole image, which lands in the chosen file byte for
    // byte.
    EXPECT_EQ(CallsOf([&] { Click("save_data_Tern"); }), (Lines{Open(), "EEPROM_Save_Configuration_Tern([2048 bytes]) -> 0"}));
    EXPECT_EQ(mousetest::ReadBytes(file), Flash(Variant::Tern));
    // A cancelled dialog sends nothing.
    EXPECT_TRUE(CallsOf([&] { Click("import_data_Tern"); }).empty());
    // Factory image 3 in the file, so a successful import shows in the flash.
    mousetest::WriteBytes(file, FactoryImage(Variant::Tern, 3));
    platform::FileDialogScript().answers = {file};
    const Lines calls = CallsOf([&] { Click("import_data_Tern"); });
    ASSERT_GE(calls.size(), 4u);
    // Import first saves what the mouse holds, then writes the file with a last argument of 0
    // where the factory resets use 1.
    EXPECT_EQ(calls[1], "EEPROM_Save_Configuration_Tern([2048 bytes]) -> 0");
    EXPECT_EQ(calls[3], "EEPROM_Write_Configuration_Tern([2048 bytes],0) -> 0");
    EXPECT_EQ(Flash(Variant::Tern), FactoryImage(Variant::Tern, 3));
    // Three dialogs were shown: the save, the cancelled open and the open that imported.
    EXPECT_EQ(platform::FileDialogScript().shown, (std::vector<std::string>{"save", "open", "open"}));
}

TEST_F(TernPageTest, ABackupGoesBackOnTheMouseAndWithoutACopyTheUserIsAskedFirst) {
    const mousetest::Bytes before = Flash(Variant::Tern);
    // A reset to configuration 3 keeps one backup of the image from before it.
    CallsOf([&] { Click("reset_data_Tern_3"); });
    ASSERT_EQ(Flash(Variant::Tern), FactoryImage(Variant::Tern, 3));
    const halvoren::BackupFolder backups = halvoren::BackupFolderOf(Variant::Tern);
    ASSERT_EQ(backups.List().size(), 1u);

    // "Restore a backup…": the copy from before the reset goes back, after a copy of the
    // factory configuration.
    ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
        // The list window picks row 0, the backup from before the reset, and presses choose; any
        // other modal window is closed with 1.
        auto* window = dynamic_cast<halvoren::ListChoiceWindow*>(&w);
        if (!window) return w.Close(1);
        ui::headless::Pump();
        dynamic_cast<ui::CListUI*>(window->Find("choice_list"))->SelectItem(0);
        dynamic_cast<ui::CButtonUI*>(window->Find("btn_choose"))->Activate();
    });
    CallsOf([&] { Click("restore_backup_Tern"); });
    // The mouse holds its old image again.
    EXPECT_EQ(Flash(Variant::Tern), before);
    // Restoring keeps a copy too: two entries now, the first the restore copy holding factory
    // image 3.
    auto list = backups.List();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].cause.reason, halvoren::BackupReason::Restore);
    EXPECT_EQ(backups.Read(list[0].id, 2048), FactoryImage(Variant::Tern, 3));

    // A mouse that does not give its image: nothing is overwritten until the user agrees.
    for (const unsigned answer : {2u, 1u}) {
        SCOPED_TRACE(answer);
        // The save fails once when the answer is 2 and twice when it is 1.
        Fail(Variant::Tern, "EEPROM_Save_Configuration_Tern", answer == 1 ? 2 : 1);
        int asked = 0;
        ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
            ++asked;
            w.Close(answer);
        });
        CallsOf([&] { Click("reset_data_Tern_1"); });
        // Runs any work the click queued before the checks.
        ASSERT_TRUE(Settle());
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(Flash(Variant::Tern), answer == 1 ? FactoryImage(Variant::Tern, 1) : before);
        // Still only the two backups from above.
        EXPECT_EQ(backups.List().size(), 2u) << "no copy could be kept";
        // A failed save is not a refused change, so the refused notice stays off.
        EXPECT_FALSE(page->Service().refused) << "the mouse refused nothing";
    }
    ui::headless::SetModalScript({});
}

TEST_F(TernPageTest, ImportOfAFileThatIsNotAWholeImageIsRefusedWithAMessage) {
    const std::string shortFile = (files_ / "short.bin").string();
    mousetest::WriteBytes(shortFile, mousetest::Bytes(100, 0x11));
    const std::string longFile = (files_ / "long.bin").string();
    mousetest::WriteBytes(longFile, mousetest::Bytes(4096, 0x11));
    // Only a file of the image's 2048 bytes is imported: 100 bytes, 4096 bytes and a folder each
    // bring a message box and no device call.
    for (const std::string& path : {shortFile, longFile, files_.string()}) {
        SCOPED_TRACE(path);
        const mousetest::Bytes before = Flash(Variant::Tern);
        std::string shown;
        // Records the class name of the window shown and closes it with 1.
        ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
            shown = std::string(w.GetWindowClassName());
            w.Close(1);
        });
        platform::FileDialogScript().answers = {path};
        EXPECT_TRUE(CallsOf([&] { Click("import_data_Tern"); }).empty());
        EXPECT_EQ(shown, "MessageBox");
        EXPECT_EQ(Flash(Variant::Tern), before);
    }
}

TEST_F(TernPageTest, SectionTabsShowTheirSectionAndWearTheSelectedLook) {
    // The look macro_manager_Tern has before any tab is chosen, compared once another section is
    // chosen.
    const mouse::ButtonLook own = mouse::LookOf(*Control<ui::CButtonUI>("macro_manager_Tern"));
    struct Tab {
        const char* name;
        int item;
    };
    // Items: advanced 2, lighting 4, fire and macro 5, macro manager 1; a section change writes
    // nothing to the mouse.
    for (const Tab& tab : {Tab{"advanced_Settings_Tern", 2}, Tab{"led_Settings_Tern", 4}, Tab{"fire_macro_Settings_Tern", 5},
                           Tab{"macro_manager_Tern", 1}}) {
        EXPECT_TRUE(CallsOf([&] { Click(tab.name); }).empty());
        EXPECT_EQ(Control<ui::CTabLayoutUI>("Setting_switch_Tern")->GetCurSel(), tab.item) << tab.name;
        EXPECT_EQ(mouse::LookOf(*Control<ui::CButtonUI>(tab.name)), mouse::kSelectedLook) << tab.name;
    }
    // The Buttons tab shows the active profile's keys again without writing anything.
    EXPECT_TRUE(CallsOf([&] { Click("keys_Settings_Tern"); }).empty());
    EXPECT_EQ(Control<ui::CTabLayoutUI>("Setting_switch_Tern")->GetCurSel(), 0);
    EXPECT_EQ(mouse::LookOf(*Control<ui::CButtonUI>("macro_manager_Tern")), own) << "the others get their own look back";
    // Hovering a key's name lights its badge; a click ends it.
    auto* badge = Control<ui::CButtonUI>("profile_key_icon_Tern_3");
    const mouse::ButtonLook badgeLook = mouse::LookOf(*badge);
    // Hovering a key's name gives its badge the look Swapped makes; clicking the name gives the
    // badge its own look back.
    Send("profile_key_Tern_3", ui::notify::MouseEnter);
    EXPECT_EQ(mouse::LookOf(*badge), mouse::Swapped(badgeLook));
    Click("profile_key_Tern_3");
    EXPECT_EQ(mouse::LookOf(*badge), badgeLook);
}

TEST_F(TernPageTest, TheWebButtonOpensOnlyWebAddresses) {
    auto* web = Control("web_data_Tern");
    // The first click opens the button's own web address; the second, with a file URL as user
    // data, opens nothing, so only one address is recorded.
    Click("web_data_Tern");
    web->SetUserData("file:///C:/Windows/system32/calc.exe");
    Click("web_data_Tern");
    EXPECT_EQ(platform::OpenedWebAddresses(), (std::vector<std::string>{"https://halvoren.example/support"}));
}

TEST_F(TernPageTest, AStageColourFromThePickerIsShownAndWrittenWithItsValue) {
    Click("advanced_Settings_Tern");
    // The picker loads its skin from the program's skin folder; the folder is cleared once the
    // calls are taken.
    lighting::ColorPicker::SetSkinFolder(std::string(HALVOREN_FIXTURES_DIR) + "/../../skin/HalvorenSkin/");
    // Stage 4 is stages[3]; its stored value index goes out unchanged with the new colour.
    const int valueIndex = State().stages[3].valueIndex;
    // Each pick types 18, 52 and 86 into the red, green and blue edits, replacing all their text,
    // then presses OK or Cancel.
    auto pick = [&](bool ok) {
        ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
            uitest::Settle(w);
            auto* picker = dynamic_cast<lighting::ColorPicker*>(&w);
            ASSERT_NE(picker, nullptr);
            for (auto [edit, text] : {std::pair{"r_edit", "18"}, {"g_edit", "52"}, {"b_edit", "86"}}) {
                auto* e = dynamic_cast<ui::CEditUI*>(picker->GetPaintManager().FindControl(edit));
                ASSERT_NE(e, nullptr) << edit;
                e->SetFocus();
                e->SetSel(0, e->GetText().size());
                ui::headless::TypeText(w, text);
            }
            ui::headless::ClickControl(w, picker->GetPaintManager().FindControl(ok ? "okbtn" : "cancelbtn"));
        });
        return CallsOf([&] { Click("result_DPI4_color_Tern"); });
    };
    const ui::Color before = Control("result_DPI4_color_Tern")->GetBkColor();
    // Cancel leaves the trace empty and the swatch unchanged.
    EXPECT_TRUE(pick(false).empty()) << "cancel changes nothing";
    EXPECT_EQ(Control("result_DPI4_color_Tern")->GetBkColor(), before);
    const Lines calls = pick(true);
    lighting::ColorPicker::SetSkinFolder({});
    // Five calls, the last two the stage value for index 3 and then its colour.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[3], "Device_Set_CPI_Value_Tern(3," + std::to_string(valueIndex) + ") -> 0");
    EXPECT_EQ(calls[4], "Device_Set_CPI_Color_Tern(3,18,52,86) -> 0");
    // 18, 52 and 86 are 0x12, 0x34 and 0x56, so the swatch shows 0xFF123456 with full alpha.
    EXPECT_EQ(Control("result_DPI4_color_Tern")->GetBkColor(), 0xFF123456u);
}

// The LED strip model: its lighting section is the strip editor, and the strip's block
// writes (voice control, LED power) reach the device only on this model.
class TernStripPageTest : public TernPageTest {
    // The strip model is set before the page starts, so the first read already sees it.
    void BeforeStart() override { SetStrip(true); }
};

TEST_F(TernStripPageTest, StripBlockWritesAndTheStripSection) {
    ui::CPaintManagerUI& pm = frame->GetPaintManager();
    const mouse::MouseDeviceState& s = State();
    ASSERT_EQ(s.stripModel, 1);
    const auto& v = s.voiceControl;
    // Sends a write notification to the main window with the operation's code; voice control sends
    // the three stored voice values.
    EXPECT_EQ(CallsOf([&] { pm.SendNotify(nullptr, "WRITE_TernDATA", 0, halvoren::CodeOf(halvoren::MouseOp::VoiceControl), true); }),
              (Lines{Open(), "Device_Set_Uart_Led_Voice_Control_Tern(" + std::to_string(v[0]) + "," + std::to_string(v[1]) + "," +
                                 std::to_string(v[2]) + ") -> 0"}));
    // LED power sends 1 or 0 from the stored flag.
    EXPECT_EQ(CallsOf([&] { pm.SendNotify(nullptr, "WRITE_TernDATA", 0, halvoren::CodeOf(halvoren::MouseOp::LedPower), true); }),
              (Lines{Open(), std::string("Devcie_Set_LED_Power_Tern(") + (s.ledPowerFlag ? "1" : "0") + ") -> 0"}));
    // The effect write sends the effect the strip editor edits: none was chosen yet.
    EXPECT_TRUE(CallsOf([&] { pm.SendNotify(nullptr, "WRITE_TernDATA", 0, halvoren::CodeOf(halvoren::MouseOp::StripEffect), true); }).empty());
    // The page accepts use again after each of these jobs.
    EXPECT_TRUE(Control("device_Mouse_Tern_page")->IsEnabled()) << "the page is usable after every job";
    Click("led_Settings_Tern");
    // On this model the lighting button shows item 3, the strip editor; on the plain model it is
    // item 4.
    EXPECT_EQ(Control<ui::CTabLayoutUI>("Setting_switch_Tern")->GetCurSel(), 3);
    // Two profiles on this model: the third tab is not offered; seven fire macros were read.
    EXPECT_TRUE(Control("profile2_Tern")->IsVisible());
    EXPECT_FALSE(Control("profile3_Tern")->IsVisible());
    EXPECT_EQ(s.FireMacroSlots(), 7);
}

TEST_F(TernPageTest, OperationsOfOtherModelsAndMiceSendNothing) {
    // The strip model's writes, the Avocet's and the Heron family's: none is the Tern's own.
    using halvoren::MouseOp;
    ui::CPaintManagerUI& pm = frame->GetPaintManager();
    // On the plain Tern no operation of other models or mice starts a job, and neither does a code
    // such as 999 that names none.
    for (MouseOp operation : {MouseOp::StripEffect, MouseOp::VoiceControl, MouseOp::LedPower, MouseOp::StripModeBlock,
                              MouseOp::StageEffects, MouseOp::KeySwitchModes, MouseOp::RandomTime, MouseOp::Commit,
                              MouseOp::DefaultStage, MouseOp::KeepShownProfileAndStage, MouseOp::PressTypes})
        EXPECT_TRUE(CallsOf([&] { pm.SendNotify(nullptr, "WRITE_TernDATA", 0, halvoren::CodeOf(operation), true); }).empty())
            << halvoren::OperationName(operation);
    // A code that names no operation of the mice.
    EXPECT_TRUE(CallsOf([&] { pm.SendNotify(nullptr, "WRITE_TernDATA", 0, 999, true); }).empty());
    Click("led_Settings_Tern");
    EXPECT_EQ(Control<ui::CTabLayoutUI>("Setting_switch_Tern")->GetCurSel(), 4);
}

TEST_F(TernPageTest, ALostDeviceDisablesThePage) {
    // A connection-error notification marks the mouse gone and disables its page.
    frame->GetPaintManager().SendNotify(nullptr, "Tern_Connet_Error", 0, 0, true);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(page->Service().connected, 0);
    EXPECT_FALSE(Control("device_Mouse_Tern_page")->IsEnabled());
}

TEST(WebAddress, OnlyPlainHttpAndHttpsAddresses) {
    // Only http or https, in any letter case, with a host and without blanks or quotes, is
    // accepted.
    const std::pair<const char*, bool> cases[] = {
        {"https://halvoren.example/support", true},
        {"HTTP://example.com", true},
        {"https://", false},                          // no host
        {"ftp://example.com", false},                 // another scheme
        {"C:\\Windows\\notepad.exe", false},          // a program
        {"https://a.example/ \"--x\"", false},        // blanks and quotes could pass arguments
        {"https:///etc/passwd", false},
        {"", false},
    };
    for (const auto& [address, ok] : cases) EXPECT_EQ(platform::IsWebAddress(address), ok) << address;
}

// A device that lost its configuration gets factory configuration 1 and is read again
// once it has restarted.
// Per-game profiles: a games.ini binds a game to the Tern's second profile.
class TernPageGamesTest : public TernPageTest {
    // Points the temp folder variable at the test's files, then saves games.ini with the Tern's
    // default of profile 1 and shooter.exe on profile 2; profiles count from 1 here while the
    // device gets mode 0 for profile 1.
    void BeforeStart() override {
        setenv("HALVOREN_NATIVE_TEMP", (files_ / "Temp").c_str(), 1);
        halvoren::GameBindings games;
        games.enabled = true;
        games.defaults = {{Variant::Tern, 1}};
        games.games["shooter.exe"] = {{Variant::Tern, 2}};
        games.keptLines["game:shooter.exe"] = {"overlay=on"}; // another tool's line
        ASSERT_TRUE(halvoren::SaveGameBindings(games));
        // Explorer is in front at start, a program with no binding.
        platform::ForegroundProgramScript() = "C:\\Windows\\explorer.exe";
    }
    // Clears the foreground and window-list scripts before the base tear-down, so neither reaches
    // the next test.
    void TearDown() override {
        platform::ForegroundProgramScript().clear();
        platform::ProgramsWithWindowsScript().clear();
        TernPageTest::TearDown();
    }
};

TEST_F(TernPageGamesTest, AGameInFrontSwitchesTheMouseAndLeavingSwitchesItBack) {
    // Puts a program in front and lets four beats of 250 ms, 1000 ms in all, pass: more than the
    // 400 ms a switch needs.
    auto front = [&](const char* program) {
        platform::ForegroundProgramScript() = program;
        return CallsOf([&] {
            // The main window looks at the program in front every 250 ms; a switch counts
            // after 400 ms in front.
            for (int i = 0; i < 4; ++i) ui::headless::AdvanceTime(250);
            ASSERT_TRUE(Settle());
        });
    };
    // Shooter.exe in another letter case and folder matches shooter.exe; its profile 2 goes out as
    // mode 1.
    EXPECT_EQ(Without(front("C:\\Games\\Shooter.exe"), "InitMCUDevice"), (Lines{"Devcie_Set_Key_Mode_Tern(1) -> 0"}));
    EXPECT_EQ(State().activeProfile, 1);
    EXPECT_EQ(Control("profile2_Tern")->GetBkColor(), mouse::kSelectedLook.bk) << "the page shows the game's profile";
    EXPECT_TRUE(Control("profile_game_Tern")->IsVisible()) << "the page says a game chose the profile";
    EXPECT_EQ(Control("profile_game_name_Tern")->GetText(), "shooter.exe");
    // The user picks another profile while the game is in front: the game did not choose it.
    Click("profile3_Tern");
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Control("profile_game_Tern")->IsVisible());
    // Explorer has no binding, so the default profile 1 comes back as mode 0.
    EXPECT_EQ(Without(front("C:\\Windows\\explorer.exe"), "InitMCUDevice"), (Lines{"Devcie_Set_Key_Mode_Tern(0) -> 0"}));
    EXPECT_EQ(State().activeProfile, 0);
    EXPECT_FALSE(Control("profile_game_Tern")->IsVisible());
}

TEST_F(TernPageGamesTest, TheGamesViewKeepsEveryChoiceInGamesIniAndLosesNothingItDoesNotKnow) {
    auto* list = Control<ui::CListUI>("games_list");
    // Picks a combo item and runs the work it queued, which saves games.ini.
    auto choose = [&](const std::string& combo, int item) {
        ASSERT_TRUE(Control<ui::CComboUI>(combo)->SelectItem(item));
        ASSERT_TRUE(Settle());
    };
    Click("view_games");
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Control("games_view")->IsVisible());
    EXPECT_FALSE(Control("tab_switch")->IsVisible());
    ASSERT_EQ(list->GetCount(), 2) << "the default profiles and the one game";
    EXPECT_TRUE(Control("games_row_tern")->IsVisible());
    // Item 0 is leave as it is, so item 1 is profile 1.
    EXPECT_EQ(Control<ui::CComboUI>("games_profile_tern")->GetCurSel(), 1) << "the Tern's default is profile 1";
    EXPECT_EQ(Control<ui::CComboUI>("games_profile_wren")->GetCount(), 3) << "leave as it is and the keyboard's two profiles";
    EXPECT_FALSE(Control("games_remove")->IsEnabled()) << "the default profiles cannot be removed";

    // Item 3 makes profile 3 the Tern's default, saved at once.
    choose("games_profile_tern", 3);
    EXPECT_EQ(halvoren::LoadGameBindings().defaults, (halvoren::DeviceProfiles{{Variant::Tern, 3}}));

    // A game from the programs with a window open.
    platform::ProgramsWithWindowsScript() = {{"Notes", "C:\\Windows\\notepad.exe"}, {"Racer", "D:\\Games\\RACER.EXE"}};
    // Picks row 1 and presses choose; any other window is closed with 2.
    ui::headless::SetModalScript([](ui::CWindowWnd& w) {
        auto* window = dynamic_cast<halvoren::ListChoiceWindow*>(&w);
        if (!window) return w.Close(2);
        ui::headless::Pump();
        dynamic_cast<ui::CListUI*>(window->Find("choice_list"))->SelectItem(1);
        dynamic_cast<ui::CButtonUI*>(window->Find("btn_choose"))->Activate();
    });
    Click("games_add_running");
    ASSERT_TRUE(Settle());
    ui::headless::SetModalScript({});
    // The added game is stored under its lower-cased file name.
    EXPECT_EQ(Control("games_selected")->GetText(), "racer.exe") << "the new game is chosen";
    choose("games_profile_wren", 2);
    choose("games_profile_tern", 1);
    // A game from its program file.
    platform::FileDialogScript().answers = {"C:\\Games\\Flyer\\flyer.exe"};
    Click("games_add_file");
    ASSERT_TRUE(Settle());
    // The defaults row plus three games.
    ASSERT_EQ(list->GetCount(), 4);

    halvoren::GameBindings saved = halvoren::LoadGameBindings();
    EXPECT_EQ(saved.games["racer.exe"], (halvoren::DeviceProfiles{{Variant::Wren, 2}, {Variant::Tern, 1}}));
    EXPECT_TRUE(saved.games.contains("flyer.exe")) << "a game without profiles yet is kept";
    EXPECT_EQ(saved.games["shooter.exe"], (halvoren::DeviceProfiles{{Variant::Tern, 2}}));

    // Leave as it is, then remove the game; switch the feature off.
    list->SelectItem(2); // racer.exe (games by name after the defaults)
    ASSERT_TRUE(Settle());
    // Item 0 drops the Tern entry of racer.exe and keeps its Wren profile.
    choose("games_profile_tern", 0);
    EXPECT_EQ(halvoren::LoadGameBindings().games["racer.exe"], (halvoren::DeviceProfiles{{Variant::Wren, 2}}));
    Click("games_remove");
    ASSERT_TRUE(Settle());
    Control<ui::CCheckBoxUI>("games_enabled")->SetCheck(false);
    ASSERT_TRUE(Settle());
    // Start with Windows: the per-user Run key starts the program hidden.
    Control<ui::CCheckBoxUI>("games_autostart")->SetCheck(true);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(platform::AutostartValueScript().has_value());
    EXPECT_TRUE(platform::AutostartValueScript()->ends_with("Halvoren.exe\" --tray")) << *platform::AutostartValueScript();
    Control<ui::CCheckBoxUI>("games_autostart")->SetCheck(false);
    ASSERT_TRUE(Settle());
    // Turning it off removes the value.
    EXPECT_FALSE(platform::AutostartValueScript().has_value());

    saved = halvoren::LoadGameBindings();
    EXPECT_FALSE(saved.enabled);
    EXPECT_FALSE(saved.games.contains("racer.exe"));
    EXPECT_TRUE(saved.games.contains("flyer.exe"));
    EXPECT_EQ(saved.keptLines["game:shooter.exe"], (std::vector<std::string>{"overlay=on"})) << "another tool's line survives";
    // The defaults row, flyer.exe and shooter.exe.
    EXPECT_EQ(list->GetCount(), 3);

    Click("view_devices");
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(page->IsVisible());
    EXPECT_FALSE(Control("games_view")->IsVisible());
}

// A game that comes to the front while a device job runs waits for the job: nothing is
// written meanwhile, and its profile is written once after the job.
TEST_F(TernPageGamesTest, AGameThatComesWhileAJobRunsGetsItsProfileOnceAfterTheJob) {
    // Advances the clock by n beats of 250 ms.
    auto beats = [](int n) {
        for (int i = 0; i < n; ++i) ui::headless::AdvanceTime(250);
    };
    const Lines duringJob = CallsOf([&] {
        // The command-line tool holds the devices: the user's click on the third profile
        // starts a job that waits for it.
        const platform::DeviceJobLock tool = platform::DeviceJobLock::TryHold();
        ASSERT_TRUE(tool.Held());
        Click("profile3_Tern");
        ui::headless::Pump();
        ASSERT_TRUE(frame->IsBusy());
        // The game comes to the front while the job waits, and four beats pass.
        platform::ForegroundProgramScript() = "C:\\Games\\Shooter.exe";
        beats(4);
        EXPECT_TRUE(frame->IsBusy()) << "the job still waits for the tool";
    });
    // While the job waited only the user's profile 3 went out, as mode 2.
    EXPECT_EQ(Without(duringJob, "InitMCUDevice"), (Lines{"Devcie_Set_Key_Mode_Tern(2) -> 0"})) << "the user's click alone";
    // Four more beats bring the game's profile 2, as mode 1, once.
    EXPECT_EQ(Without(CallsOf([&] { beats(4); }), "InitMCUDevice"), (Lines{"Devcie_Set_Key_Mode_Tern(1) -> 0"}));
    EXPECT_EQ(State().activeProfile, 1);
}

TEST_F(TernPageGamesTest, AChangeAskedForDuringAPerGameSwitchReachesTheMouseAfterIt) {
    const Lines calls = CallsOf([&] {
        // The command-line tool holds the devices: the game's switch waits for it.
        const platform::DeviceJobLock tool = platform::DeviceJobLock::TryHold();
        ASSERT_TRUE(tool.Held());
        platform::ForegroundProgramScript() = "C:\\Games\\Shooter.exe";
        // Steps of 100 ms, at most five, until the switch has started its job.
        for (int i = 0; i < 5 && !frame->IsBusy(); ++i) ui::headless::AdvanceTime(100);
        ASSERT_TRUE(frame->IsBusy()) << "the switch runs";
        ui::headless::Pump();
        EXPECT_FALSE(Control("device_Mouse_Tern_page")->AcceptsInput()) << "the page is busy like in any job";
        // A click on the lighting that was on its way when the switch began.
        Select("result_LED_light_half_Tern");
        ui::headless::Pump();
        // Pending status: the lighting change is queued, not dropped.
        EXPECT_EQ(frame->GetPaintManager().FindControl("device_status")->GetText(), "main.status.pending");
    });
    const Lines sent = Without(calls, "InitMCUDevice");
    // The switch, then the lighting rate call, then one more.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], "Devcie_Set_Key_Mode_Tern(1) -> 0");
    EXPECT_EQ(mousetest::NameOf(sent[1]), "Device_Set_LED_Breath_Rate_Tern") << "the change is not dropped";
    EXPECT_EQ(State().brightness, 0);
    EXPECT_TRUE(Control<ui::COptionUI>("result_LED_light_half_Tern")->IsSelected());
    EXPECT_EQ(Control("device_status")->GetText(), "main.status.connected");
}

// While a dialog is open over the page (the key dialog works on the profile shown) the
// game's profile waits; it is written once the dialog has closed.
TEST_F(TernPageGamesTest, AGameWaitsForAnOpenDialogToClose) {
    Lines whileOpen;
    // Inside the key dialog's modal loop: trace started, shooter in front, eight beats (2000 ms),
    // trace taken, dialog closed with 2.
    ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
        StartTrace();
        platform::ForegroundProgramScript() = "C:\\Games\\Shooter.exe";
        for (int i = 0; i < 8; ++i) ui::headless::AdvanceTime(250);
        whileOpen = TakeTrace();
        w.Close(2);
    });
    // Opens the key dialog for key 3.
    Click("profile_key_Tern_3");
    ASSERT_TRUE(Settle());
    ui::headless::SetModalScript({});
    EXPECT_EQ(Without(whileOpen, "InitMCUDevice"), Lines{}) << "nothing while the dialog is open";
    // Four beats after the close bring the switch.
    const Lines after = CallsOf([&] {
        for (int i = 0; i < 4; ++i) ui::headless::AdvanceTime(250);
    });
    EXPECT_EQ(Without(after, "InitMCUDevice"), (Lines{"Devcie_Set_Key_Mode_Tern(1) -> 0"}));
}

// A switch the mouse refuses comes again after a rest, once.
TEST_F(TernPageGamesTest, ASwitchTheMouseRefusedComesAgainAfterARest) {
    // Only the first profile switch is refused.
    control_->fail(devsim::Variant::tern, "Devcie_Set_Key_Mode_Tern", 1);
    // Keeps only the profile-switch lines of the calls made over the given number of beats.
    auto switchesIn = [&](int beats) {
        Lines switches;
        for (const std::string& line : CallsOf([&] {
                 for (int i = 0; i < beats; ++i) ui::headless::AdvanceTime(250);
             }))
            if (mousetest::NameOf(line) == "Devcie_Set_Key_Mode_Tern") switches.push_back(line);
        return switches;
    };
    platform::ForegroundProgramScript() = "C:\\Games\\Shooter.exe";
    // Within four beats, one refused attempt.
    EXPECT_EQ(switchesIn(4), (Lines{"Devcie_Set_Key_Mode_Tern(1) -> 1"}));
    EXPECT_EQ(State().activeProfile, 0) << "the page shows what the mouse holds";
    // Twelve more beats (3000 ms) bring one retry, which is accepted.
    EXPECT_EQ(switchesIn(12), (Lines{"Devcie_Set_Key_Mode_Tern(1) -> 0"}));
    EXPECT_EQ(State().activeProfile, 1);
}

class TernPageCorruptTest : public TernPageTest {
    void BeforeStart() override {
        // The emulator's mouse is corrupted before start and the trace started, so start-up's
        // calls are kept.
        control_->corrupt(devsim::Variant::tern);
        StartTrace();
    }
};

TEST_F(TernPageCorruptTest, AnEmptyDeviceGetsFactoryConfigurationOneAndIsReadAgain) {
    // Start-up's trace, which holds the factory-1 write.
    const Lines calls = TakeTrace();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "EEPROM_Write_Configuration_Tern([2048 bytes],1) -> 0"), calls.end());
    EXPECT_EQ(page->Service().connected, 1);
    EXPECT_EQ(Flash(Variant::Tern), FactoryImage(Variant::Tern, 1));
}

} // namespace

namespace {

// The mouse takes a minute to restart after an image write: long enough for a test to
// act while the page waits for its reset report (each test runs in its own process, and
// the emulator takes the restart time at its first call).
class TernSlowRestartTest : public TernPageTest {
public:
    // Restart time of 60 s, taken by the emulator at its first call.
    void BeforeStart() override { setenv("HALVOREN_DEVSIM_RESTART_MS", "60000", 1); }
    void TearDown() override {
        TernPageTest::TearDown();
        // Back to 20 ms after the base tear-down.
        setenv("HALVOREN_DEVSIM_RESTART_MS", "20", 1);
    }
    // Factory reset 2: the image goes to the mouse, which restarts; the job ends and the
    // page waits for the mouse to report back.
    void StartARestart() {
        Click("reset_data_Tern_2");
        // Pumps until no job runs and the page waits for the reset report.
        ASSERT_TRUE(PumpUntil([&] { return !frame->IsBusy() && TernAwaitsReport(); }))
            << "the page should wait for the restart (run this test in a process of its own)";
        EXPECT_FALSE(Control("device_Mouse_Tern_page")->IsEnabled());
    }
    // Pumps, tests done, then sleeps 2 ms, at most 1500 times (at least 3 s); false when done
    // never held.
    template <class Pred>
    bool PumpUntil(Pred done) {
        for (int i = 0; i < 1500; ++i) {
            ui::headless::Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // True when any trace line's call name ends in _Tern.
    static bool HasTernCall(const Lines& lines) {
        return std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
            const std::string name = mousetest::NameOf(l);
            return name.size() > 5 && name.compare(name.size() - 5, 5, "_Tern") == 0;
        });
    }
    void SendArrival() {
        const std::uint32_t record[8] = {32, 5, 0}; // size, device interface
        frame->SendMessage(ui::msg::DeviceChange, 0x8000, reinterpret_cast<ui::LParam>(record));
    }
};

// A reset report that comes while a job for another device runs is handled only after that job.
TEST_F(TernSlowRestartTest, TheResetReportWaitsForTheRunningJob) {
    StartARestart();
    control_->reset(devsim::Variant::tern); // the mouse is back
    ui::CPaintManagerUI& pm = frame->GetPaintManager();
    StartTrace();
    // A job for another device keeps the frame busy.
    pm.SendNotify(nullptr, "WRITE_PloverDATA", 0, halvoren::CodeOf(halvoren::MouseOp::ActiveProfile)); // a job on another device
    ASSERT_TRUE(frame->IsBusy());
    pm.SendNotify(nullptr, "MousePage_Reset_Tern", 0, 0); // the mouse reports back during that job
    // 60 ms pass and no Tern call is traced.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_FALSE(HasTernCall(TakeTrace())) << "the mouse is read only after the running job";
    StartTrace();
    // After the job the open comes first and a full read ends the trace.
    ASSERT_TRUE(Settle());
    const Lines after = TakeTrace();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), Open());
    EXPECT_EQ(mousetest::NameOf(after.back()), "Device_SetCallBack_Tern") << "a full read once the job is over";
    EXPECT_EQ(page->Service().connected, 1);
    EXPECT_TRUE(Control("device_Mouse_Tern_page")->IsEnabled());
}

TEST_F(TernSlowRestartTest, AMouseThatDoesNotComeBackIsShownGoneAndArrivalsStillWork) {
    // No report within the time a restart may take, or a report that says the restart
    // failed: either way the page reads the mouse again and shows what it finds.
    for (const bool timeout : {true, false}) {
        SCOPED_TRACE(timeout ? "no report" : "failed restart");
        StartARestart();
        StartTrace();
        // One case lets the restart's time limit pass; the other sends the report with 1 in
        // wParam, the failed restart.
        if (timeout) ui::headless::AdvanceTime(halvoren::MainFrame::kRestartTimeoutMs);
        else frame->GetPaintManager().SendNotify(nullptr, "MousePage_Reset_Tern", 1, 0);
        ASSERT_TRUE(Settle());
        const Lines calls = TakeTrace();
        ASSERT_FALSE(calls.empty());
        // The page tries the open again and it answers 1 while the mouse is away.
        EXPECT_EQ(calls.front(), "InitMCUDevice_Tern(12058,43009,1) -> 1") << "read again: the mouse is still away";
        EXPECT_EQ(page->Service().restart, halvoren::DevicePage::RestartWait::None);
        EXPECT_EQ(page->Service().connected, 0);
        EXPECT_FALSE(Control("device_Mouse_Tern_page")->IsEnabled());
        EXPECT_EQ(Control("device_status")->GetText(), "main.status.not_connected");
        // The next arrival reads it (it is not ignored for ever).
        control_->reset(devsim::Variant::tern);
        SendArrival();
        ASSERT_TRUE(Settle());
        EXPECT_EQ(page->Service().connected, 1);
        EXPECT_TRUE(Control("device_Mouse_Tern_page")->IsEnabled());
    }
}

TEST_F(TernPageTest, ARestartWithoutAReportHandlerLeavesNoReportRateRestartBehind) {
    // Registering the reset handler fails once, so no report can come and the page waits for an
    // arrival instead.
    Fail(Variant::Tern, "Device_SetResetCallBack_Tern", 1);
    Click("advanced_Settings_Tern");
    const int other = State().reportRate == 3 ? 1 : 4;
    const Lines rate = CallsOf([&] { Click("result_report_icon_rate" + std::to_string(other) + "_Tern"); });
    EXPECT_EQ(rate.back(), "Device_SetResetCallBack_Tern(ptr,ptr) -> 1");
    // No report will come: the page waits for the mouse to arrive anew instead.
    EXPECT_EQ(page->Service().restart, halvoren::DevicePage::RestartWait::Arrival);
    EXPECT_FALSE(Control("device_Mouse_Tern_page")->IsEnabled());
    const std::uint32_t record[8] = {32, 5, 0}; // size, device interface
    const Lines arrival = CallsOf([&] { frame->SendMessage(ui::msg::DeviceChange, 0x8000, reinterpret_cast<ui::LParam>(record)); });
    ASSERT_FALSE(arrival.empty());
    EXPECT_EQ(mousetest::NameOf(arrival.back()), "Device_SetCallBack_Tern") << "the arrival reads the mouse again";
    EXPECT_TRUE(Control("device_Mouse_Tern_page")->IsEnabled());
    // The next restart is a factory reset: its report reads everything, not just the rate.
    const Lines reset = CallsOf([&] { Click("reset_data_Tern_2"); });
    ASSERT_FALSE(reset.empty());
    EXPECT_EQ(mousetest::NameOf(reset.back()), "Device_SetCallBack_Tern");
}

} // namespace
