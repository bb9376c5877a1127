// The Avocet page in the real main window with the real skin, against the device emulator:
// what the Avocet's own controls send to the mouse (the emulator's call trace), its
// refusal while not connected, its key dialog's fire macros and its fire editor's
// keep-left switch.
#include "tern_page_fixture.h"

#include "keys/key_edit_dialog.h"
#include "mouse/fire_key_page.h"
#include "mouse/mouse_page_avocet.h"
#include "ui/core/edit.h"
#include "ui/core/list.h"

namespace mousetest {
namespace {

class AvocetPageTest : public MainWindowTest {
public:
    void SetUp() override {
        EmulatedMouseTest::SetUp();
        if (IsSkipped()) return;
        // Reset to the default skin settings before the window is built, so every test sees the
        // same controls.
        halvoren::Shell().config = halvoren::SkinConfig{};
        // Each test starts with the fire keep-left switch on; TearDown puts it back, so a test
        // that changes it leaves nothing behind for the next.
        mouse::FireKeepLeft(Variant::Avocet) = 1;
        OpenWindow();
        if (HasFatalFailure()) return;
        page = dynamic_cast<mouse::CDialogMouseAvocetSetting*>(frame->Page(Variant::Avocet));
        ASSERT_NE(page, nullptr) << "the factory makes the Avocet page";
        Control<ui::CComboUI>("device_combo")->SelectItem(5); // the user picks the Avocet
        // The page must be shown and connected before any case runs, so every traced write starts
        // from a connected mouse.
        ASSERT_TRUE(page->IsVisible());
        ASSERT_EQ(page->Service().connected, 1);
    }
    void TearDown() override {
        ui::headless::SetModalScript({});
        mouse::FireKeepLeft(Variant::Avocet) = 1;
        CloseWindow();
        EmulatedMouseTest::TearDown();
    }
    // The page's own copy of the mouse data: editing it changes what the page believes the mouse
    // holds, and the emulator's flash stays as it was.
    mouse::MouseDeviceState& State() { return page->State(); }
    // The open call that starts each write; every expected trace below begins with this line.
    static std::string Open() { return "InitMCUDevice_Avocet(12058,43009,1) -> 0"; }
    // Trace line of one key write, with profile and key counted from 1: the slot keyTables[0][2]
    // appears as KeyLine(1, 3, ...).
    static std::string KeyLine(int profile, int key, std::array<int, 4> b) {
        return "Devcie_Set_Macro_Key_Avocet(" + std::to_string(profile) + "," + std::to_string(key) + "," +
               std::to_string(b[0]) + "," + std::to_string(b[1]) + "," + std::to_string(b[2]) + "," +
               std::to_string(b[3]) + ") -> 0";
    }
    // Setting the text is followed by the TextChanged notification the page handles, as a user's
    // typing would send.
    void Type(const std::string& edit, const std::string& text) {
        Control(edit)->SetText(text);
        Send(edit, ui::notify::TextChanged);
    }
    // Message boxes shown meanwhile: their text; each is closed.
    std::vector<std::string> MessagesDuring(const std::function<void()>& action) {
        std::vector<std::string> texts;
        // Every modal window opened during the action is recorded by its label_display text, or by
        // its class name if it has none, then closed with 1 so the action can return.
        ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
            auto* window = dynamic_cast<ui::WindowImplBase*>(&w);
            if (ui::CControlUI* text = window ? window->GetPaintManager().FindControl("label_display") : nullptr)
                texts.push_back(text->GetDisplayText());
            else texts.emplace_back(w.GetWindowClassName());
            w.Close(1);
        });
        action();
        // Settling before the script is cleared lets messages posted by the action open their
        // modals and still be answered and recorded.
        EXPECT_TRUE(Settle());
        ui::headless::SetModalScript({});
        return texts;
    }

    mouse::CDialogMouseAvocetSetting* page = nullptr;
};

TEST_F(AvocetPageTest, TheAvocetsOwnControlsShowTheMouseAndSendTheirWrites) {
    const mouse::MouseDeviceState& s = State();
    EXPECT_TRUE(Control("device_Mouse_Avocet_page")->IsEnabled());
    EXPECT_FALSE(Control("profile3_Avocet")->IsVisible()) << "two profiles";
    // The selected option is the one whose name carries the state's ledMode.
    EXPECT_TRUE(Control<ui::COptionUI>("result_LED_mode_" + std::to_string(s.ledMode) + "_Avocet")->IsSelected());
    EXPECT_EQ(Control<ui::CCheckBoxUI>("random_time_check_Avocet")->IsChecked(), s.randomTime != 0);
    EXPECT_EQ(Control("random_time_edit_Avocet")->IsEnabled(), s.randomTime != 0);

    struct Case {
        const char* what;
        std::function<void()> action;
        Lines expected;
    };
    // Speed and brightness come from the state, so the expected rate line matches whatever the
    // emulator started with.
    const std::string speed = std::to_string(s.ledSpeed), brightness = std::to_string(s.brightness);
    const Case cases[] = {
        {"8: a mode by its option's number", [&] { Select("result_LED_mode_3_Avocet"); },
         {Open(), "Device_Set_LED_Breath_Rate_Avocet(" + speed + "," + brightness + ",1) -> 0",
          "Device_Set_LED_Breath_Mode_Avocet(3) -> 0"}},
        {"8: an option without a number is mode 0",
         [&] {
             // An option with empty user data gives mode 0, as LedModeOfUserData("") does.
             Control("result_LED_mode_5_Avocet")->SetUserData("");
             Select("result_LED_mode_5_Avocet");
         },
         {Open(), "Device_Set_LED_Breath_Rate_Avocet(" + speed + "," + brightness + ",1) -> 0",
          "Device_Set_LED_Breath_Mode_Avocet(0) -> 0"}},
        {"8: an RGB speed slider makes the third argument 0",
         [&] {
             // A speed slider whose user data is "RGB" sends 0 as the rate's third argument
             // instead of 1; the slider position 4 becomes the first argument.
             Control("result_mode_speed_Avocet")->SetUserData("RGB");
             MoveSlider("result_mode_speed_Avocet", 4);
         },
         {Open(), "Device_Set_LED_Breath_Rate_Avocet(4," + brightness + ",0) -> 0",
          "Device_Set_LED_Breath_Mode_Avocet(0) -> 0"}},
        {"13: random time on starts at 10", [&] { Select("random_time_check_Avocet", true); },
         {Open(), "Device_Set_Increased_Random_Time(10) -> 0"}},
        {"13: a typed time above 255 is 255", [&] { Type("random_time_edit_Avocet", "300"); },
         {Open(), "Device_Set_Increased_Random_Time(255) -> 0"}},
        {"13: random time off", [&] { Select("random_time_check_Avocet", false); },
         {Open(), "Device_Set_Increased_Random_Time(0) -> 0"}},
        {"2: stages as on the Tern", [&] { Select("result_DPI1_check_Avocet"); },
         {Open(), "Device_Set_Current_CPI_Gear_Avocet(1) -> 0",
          "Device_Set_Number_CPI_Avocet(" + std::to_string(s.stageCount) + ") -> 0"}},
    };
    // The cases share one page, so each starts from what the previous left; the random-time cases
    // turn the time on, type 300, then turn it off.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CallsOf(c.action), c.expected);
    }
    // After the last random-time case turns it off, the edit shows 0 and is disabled.
    EXPECT_EQ(Control("random_time_edit_Avocet")->GetText(), "0");
    EXPECT_FALSE(Control("random_time_edit_Avocet")->IsEnabled());
}

TEST_F(AvocetPageTest, AKeySwitchModeWritesBothCombosAndTheKeysItFlags) {
    mouse::MouseDeviceState& s = State();
    // The middle button in both profiles, a fire key in the first.
    s.keyTables[0][2] = {1, 4, 0, 0, 2};
    s.keyTables[1][2] = {1, 4, 0, 0, 2};
    s.keyTables[0][5] = {11, 1, 1, 0, 5};
    // The second profile's slot 5 holds a media key, yet the expected writes flag it with 8 too,
    // because the flag follows the button that is a fire key in the first profile.
    s.keyTables[1][5] = {3, 0, 0xE9, 0, 5};
    const Lines calls = CallsOf([&] { Select("result_middle_key_switch_mode_Avocet"); });
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], Open());
    // Both combos are written before any key: combo 2 is cleared and combo 4 gets the switch
    // combo, then each flagged key, profile 1 before profile 2, with its fourth byte set to 8.
    EXPECT_EQ(Without(calls, "InitMCUDevice"), (Lines{"Devcie_Set_Combo_Key_Avocet(2,[00 00 00 00]) -> 0",
                            "Devcie_Set_Combo_Key_Avocet(4,[07 D1 F0 18]) -> 0", KeyLine(1, 3, {1, 4, 0, 8}),
                            KeyLine(1, 6, {11, 1, 1, 8}), KeyLine(2, 3, {1, 4, 0, 8}), KeyLine(2, 6, {3, 0, 0xE9, 8})}))
        << "the fire key's flag goes to the same button of the second profile";
    EXPECT_TRUE(Control<ui::CCheckBoxUI>("result_middle_key_switch_mode_Avocet")->IsChecked());

    // The back switch after the back light: the user's latest choice wins.
    Select("result_back_key_switch_led_Avocet");
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Control<ui::CCheckBoxUI>("result_back_key_switch_led_Avocet")->IsChecked());
    Select("result_back_key_switch_mode_Avocet");
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Control<ui::CCheckBoxUI>("result_back_key_switch_led_Avocet")->IsChecked());
    EXPECT_TRUE(Control<ui::CCheckBoxUI>("result_back_key_switch_mode_Avocet")->IsChecked());
    // Choosing the back switch puts the switch combo in comboA.
    EXPECT_EQ(s.comboA, mouse::kSwitchCombo);
}

TEST_F(AvocetPageTest, ImportAndResetWhileNotConnectedSayConnectErrorAndSendNothing) {
    const std::string file = (files_ / "mine.bin").string();
    WriteBytes(file, FactoryImage(Variant::Avocet, 3));
    const Bytes before = Flash(Variant::Avocet);
    // Only the page is told the mouse is gone; the emulator still answers, so any EEPROM write in
    // the trace would be the page's own.
    page->Service().connected = 0;
    for (const char* button : {"import_data_Avocet", "reset_data_Avocet_2"}) {
        SCOPED_TRACE(button);
        // The file dialog answer is queued again before each click, so the import button is given
        // the written file.
        platform::FileDialogScript().answers = {file};
        Lines calls;
        const auto messages = MessagesDuring([&] { calls = CallsOf([&] { Send(button, ui::notify::Click); }); });
        EXPECT_EQ(messages, (std::vector<std::string>{"Connect Error"}));
        // Reads may still show up in the trace; only a line whose call name contains EEPROM_Write
        // fails the case.
        for (const std::string& line : calls) EXPECT_EQ(NameOf(line).find("EEPROM_Write"), std::string::npos) << line;
        EXPECT_EQ(Flash(Variant::Avocet), before);
    }
}

TEST_F(AvocetPageTest, AResetKeepsThePageDisabledUntilTheMouseArrivesAgain) {
    // reset_data_Avocet_3 restores factory configuration 3, which is why the flash must equal
    // FactoryImage(Avocet, 3) afterwards.
    const Lines calls = CallsOf([&] { Click("reset_data_Avocet_3"); });
    // A copy of what the mouse held is kept first.
    EXPECT_EQ(calls, (Lines{Open(), "Devcie_Get_Device_Data_Avocet([2048 bytes],2048) -> 0", Open(),
                            "EEPROM_Write_Configuration_Avocet([2048 bytes],1) -> 0"}));
    EXPECT_EQ(Flash(Variant::Avocet), FactoryImage(Variant::Avocet, 3));
    EXPECT_FALSE(Control("device_Mouse_Avocet_page")->IsEnabled()) << "the mouse restarts";
    // Windows reports the mouse gone, then back (the emulator is back already: the page
    // knows the mouse restarts whatever a probe finds).
    const std::uint32_t record[8] = {32, 5, 0};
    frame->SendMessage(ui::msg::DeviceChange, 0x8004, reinterpret_cast<ui::LParam>(record));
    ASSERT_TRUE(Settle());
    // The removal notice alone marks the page disconnected, even though the emulator is still
    // present.
    EXPECT_EQ(page->Service().connected, 0);
    frame->SendMessage(ui::msg::DeviceChange, 0x8000, reinterpret_cast<ui::LParam>(record));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(page->Service().connected, 1);
    EXPECT_TRUE(Control("device_Mouse_Avocet_page")->IsEnabled()) << "read again after its arrival";
    EXPECT_EQ(State().randomTime, 10) << "factory configuration 3's random time";
}

TEST_F(AvocetPageTest, ARestartWhoseRemovalGoesUnnoticedStillEndsInARead) {
    // Windows may miss the removal (the mouse is back before it looks), or both notices.
    const std::uint32_t record[8] = {32, 5, 0};
    for (const bool arrivalSeen : {true, false}) {
        SCOPED_TRACE(arrivalSeen ? "only the arrival" : "no notice at all");
        Click("advanced_Settings_Avocet");
        // Picks a report rate other than the current one: with reportRate 3 it clicks option 1,
        // otherwise option 4; the state stores the option minus 1, so rate 3 becomes 0 after the
        // read.
        const int other = State().reportRate == 3 ? 1 : 4;
        CallsOf([&] { Click("result_report_icon_rate" + std::to_string(other) + "_Avocet"); });
        ASSERT_FALSE(Control("device_Mouse_Avocet_page")->IsEnabled()) << "the mouse restarts";
        // The trace restarts here so only the read that follows the restart is examined.
        StartTrace();
        if (arrivalSeen) frame->SendMessage(ui::msg::DeviceChange, 0x8000, reinterpret_cast<ui::LParam>(record));
        else ui::headless::AdvanceTime(halvoren::MainFrame::kRestartTimeoutMs);
        ASSERT_TRUE(Settle());
        // Registering the read callback in the trace is taken as the sign of a fresh read.
        EXPECT_TRUE(Contains(TakeTrace(), "Device_SetCallBack_Avocet")) << "read again";
        EXPECT_EQ(page->Service().connected, 1);
        EXPECT_TRUE(Control("device_Mouse_Avocet_page")->IsEnabled()) << "never left greyed";
        EXPECT_EQ(State().reportRate, other - 1);
    }
}

TEST_F(AvocetPageTest, AFireMacroFromTheKeyDialogNamesItsPresetWithSpanOne) {
    // The size check guards the index 4 written on the next line.
    ASSERT_GE(State().keyTables[1].size(), 5u);
    State().keyTables[1][4] = mouse::KeySlot{11, 0, 1, 9, 4}; // teaches the page parameter 9
    // With profile 2 shown, the key dialog edits and writes profile 2's keys.
    Click("profile2_Avocet");
    ASSERT_TRUE(Settle());
    struct Case {
        std::uint8_t keepLeft;
        int preset;
        std::array<int, 4> bytes;
    };
    // The second byte holds the preset, plus 0x10 when keep-left is on: keep-left 1 with preset 5
    // gives 0x15, keep-left 0 with preset 6 gives 6; the fourth byte is the 9 taken from the slot
    // set above.
    for (const Case& c : {Case{0, 6, {11, 6, 1, 9}}, Case{1, 5, {11, 0x15, 1, 9}}, Case{0, 0, {11, 0, 1, 9}}}) {
        mouse::FireKeepLeft(Variant::Avocet) = c.keepLeft;
        ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
            auto* d = dynamic_cast<halvoren::KeyEditDialog*>(&w);
            ASSERT_NE(d, nullptr);
            // Pumping lets the dialog finish its pending messages before its buttons are
            // activated.
            ui::headless::Pump();
            ASSERT_TRUE(dynamic_cast<ui::CButtonUI*>(d->Find("fire_macro_setting"))->Activate());
            dynamic_cast<ui::CListUI*>(d->Find("result_fire_macro_value"))->SelectItem(c.preset);
            ASSERT_TRUE(dynamic_cast<ui::CButtonUI*>(d->Find("btn_ok"))->Activate());
            ui::headless::Pump();
        });
        // Key 3 of profile 2 is the slot keyTables[1][2].
        const Lines calls = CallsOf([&] { Click("profile_key_Avocet_3"); });
        ui::headless::SetModalScript({});
        EXPECT_EQ(calls, (Lines{Open(), KeyLine(2, 3, c.bytes)})) << "preset " << c.preset;
    }
}

TEST_F(AvocetPageTest, TheKeepLeftSwitchRewritesTheSecondProfilesKeysOfTheShownPreset) {
    mouse::MouseDeviceState& s = State();
    s.keyTables[1][1] = {11, 0x12, 1, 9, 1}; // preset 3, keeping left
    s.keyTables[1][6] = {11, 0x02, 1, 9, 6}; // preset 3
    s.keyTables[1][7] = {11, 0x04, 1, 9, 7}; // another preset: left alone
    s.keyTables[0][1] = {11, 0x02, 1, 9, 1}; // the first profile: left alone
    Click("fire_macro_Settings_Avocet");
    ASSERT_TRUE(Settle());
    Click("gun_M4_Avocet"); // preset 3
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Control("result_fire_count_Avocet")->IsVisible()) << "one segment, fields without a number";
    // Unchecking rewrites every profile 2 slot of preset 3 without the 0x10 bit: slot 1 (key 2)
    // goes from 0x12 to 2, and slot 6 (key 7) is written again at 2.
    EXPECT_EQ(Without(CallsOf([&] { Select("keep_left_check_Avocet", false); }), "InitMCUDevice"),
              (Lines{KeyLine(2, 2, {11, 2, 1, 9}), KeyLine(2, 7, {11, 2, 1, 9})}));
    // Checking adds the 0x10 bit back to both slots, giving 0x12.
    EXPECT_EQ(Without(CallsOf([&] { Select("keep_left_check_Avocet", true); }), "InitMCUDevice"),
              (Lines{KeyLine(2, 2, {11, 0x12, 1, 9}), KeyLine(2, 7, {11, 0x12, 1, 9})}));
    // The slot of another preset and the first profile's slot keep their second bytes through both
    // writes.
    EXPECT_EQ(s.keyTables[1][7].b1, 0x04);
    EXPECT_EQ(s.keyTables[0][1].b1, 0x02);
}

} // namespace
} // namespace mousetest
