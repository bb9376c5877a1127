// The Plover page against the device emulator: its factory resets (the button chooses the
// file), what import and reset do while the mouse is not connected, how it comes back
// after a restart without a reset report, its profile options, its key dialog's fire
// macros and its fire-key editor.
#include <algorithm>
#include <filesystem>

#include "keys/fire_key_editor.h"
#include "keys/key_edit_dialog.h"
#include "mouse/fire_key_page.h"
#include "plover_page_fixture.h"
#include "ui/core/edit.h"
#include "ui/core/list.h"

namespace mousetest {
namespace {

namespace fire = halvoren::fire;

// Builds the device-change record and posts it to the main window the way the system reports a
// device leaving or arriving; the record is eight 32-bit words, so its first field, 32, is its own
// size in bytes.
void SendDeviceChange(halvoren::MainFrame& frame, bool arrival) {
    const std::uint32_t record[8] = {32, 5, 0}; // size, device interface
    frame.SendMessage(ui::msg::DeviceChange, arrival ? 0x8000 : 0x8004, reinterpret_cast<ui::LParam>(record));
}

// Overwrites configurations in the order 3, 1, 2, so every reset replaces a different image and a
// backup is taken each time.
TEST_F(PloverPageTest, EachResetButtonWritesItsFactoryFileAndThePageWaitsForTheMouseToReturn) {
    // The mouse starts with configuration 1: each reset here overwrites another one, so
    // each keeps a copy (a copy the same as the newest is not taken twice).
    for (const int n : {3, 1, 2}) {
        SCOPED_TRACE(n);
        // A non-default speed is set before each reset, so the later check that the pointer
        // settings equal their defaults proves that the reset itself cleared them.
        halvoren::SharedPointerSettings().speedLevel = 9;
        // Each device operation opens the mouse anew, which is why Open() appears before the save
        // and again before the write.
        const Lines calls = CallsOf([&] { Click("reset_data" + std::to_string(n) + "_Plover"); });
        // A copy of what the mouse held is kept first.
        EXPECT_EQ(calls, (Lines{Open(), "EEPROM_Save_Configuration_Plover([2048 bytes]) -> 0", Open(),
                                "EEPROM_Write_Configuration_Plover([2048 bytes],1) -> 0"}));
        // The emulator's flash now holds exactly the factory image the pressed button names.
        EXPECT_EQ(Flash(Variant::Plover), FactoryImage(Variant::Plover, n));
        const auto backups = halvoren::BackupFolderOf(Variant::Plover).List();
        // The first listed backup must exist and carry the cause, a factory reset together with
        // the button's configuration number.
        ASSERT_FALSE(backups.empty());
        EXPECT_EQ(backups.front().cause, (halvoren::BackupCause{halvoren::BackupReason::FactoryReset, std::to_string(n)}))
            << "the backup names the configuration the button chose";
        EXPECT_EQ(halvoren::SharedPointerSettings(), halvoren::PointerSettings{}) << "pointer settings back to defaults";
        // No reset report comes: the page stays disabled, also when the mouse is back before
        // the main window looks, until the mouse left and arrived again.
        EXPECT_FALSE(Control("device_Mouse_Plover_page")->IsEnabled());
        // Tracing starts before the simulated removal, so the trace holds only what the
        // leave-and-arrive pair caused.
        StartTrace();
        SendDeviceChange(*frame, false);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(page->Service().connected, 0) << "a restarting mouse counts as gone";
        SendDeviceChange(*frame, true);
        ASSERT_TRUE(Settle());
        const Lines back = TakeTrace();
        // The arrival reads the mouse through the normal callback registration; no reset-report
        // callback is registered, since the Plover sends none.
        EXPECT_TRUE(Contains(back, "Device_SetCallBack_Plover")) << "read again on its arrival";
        EXPECT_FALSE(Contains(back, "Device_SetResetCallBack_Plover"));
        EXPECT_EQ(page->Service().connected, 1);
        EXPECT_TRUE(Control("device_Mouse_Plover_page")->IsEnabled());
        // The slider shows the default level, matching the settings cleared above.
        EXPECT_EQ(Control<ui::CSliderUI>("mouse_system_speed_Plover")->GetValue(), halvoren::kDefaultPointerLevel);
    }
}

// Changing the report rate restarts the mouse and disables the page; here no device-change message
// follows, so only the restart timeout brings it back.
TEST_F(PloverPageTest, AMouseWhoseReturnGoesUnnoticedIsReadAgainAfterAWhile) {
    Click("advanced_Settings_Plover");
    // Picks a rate option that differs from the current rate: option n sends n-1, so with a
    // current rate of 3 option 4 would send 3 again, and option 1 (sending 0) is used instead.
    const int other = State().reportRate == 3 ? 1 : 4;
    const Lines rate = CallsOf([&] { Click("result_report_icon_rate" + std::to_string(other) + "_Plover"); });
    EXPECT_EQ(rate, (Lines{Open(), "Devcie_Set_Report_Rate_Plover(" + std::to_string(other - 1) + ") -> 0"}));
    EXPECT_FALSE(Control("device_Mouse_Plover_page")->IsEnabled());
    StartTrace();
    // Moves the headless clock past the timeout instead of sleeping, so the re-read fires at once.
    ui::headless::AdvanceTime(halvoren::MainFrame::kRestartTimeoutMs);
    ASSERT_TRUE(Settle());
    const Lines calls = TakeTrace();
    ASSERT_FALSE(calls.empty());
    // The re-read ends with the callback registration, the same call that ends an ordinary
    // arrival.
    EXPECT_EQ(NameOf(calls.back()), "Device_SetCallBack_Plover");
    EXPECT_TRUE(Control("device_Mouse_Plover_page")->IsEnabled());
    // The new rate has been read back from the mouse, not just remembered by the page.
    EXPECT_EQ(State().reportRate, other - 1);
}

TEST_F(PloverPageTest, ImportAndResetWhileNotConnectedTellTheUserAndWriteNothing) {
    const std::string file = (files_ / "mine.bin").string();
    WriteBytes(file, FactoryImage(Variant::Plover, 3));
    const Bytes before = Flash(Variant::Plover);
    const std::function<void()> actions[] = {
        [&] { Click("reset_data2_Plover"); },
        [&] {
            platform::FileDialogScript().answers = {file};
            Click("import_data_Plover");
        },
    };
    // Both the service and the state are marked disconnected, but the page is left enabled, so the
    // clicks reach their handlers and the handlers must notice the missing mouse themselves.
    for (const auto& action : actions) {
        // The mouse went away just as the user clicked.
        page->Service().connected = 0;
        State().connected = false;
        Control("device_Mouse_Plover_page")->SetEnabled(true);
        std::vector<std::string> told;
        // Records the text of each message box's label_display and closes the box with 1, so no
        // modal loop blocks the test.
        ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
            if (auto* box = dynamic_cast<ui::WindowImplBase*>(&w))
                if (ui::CControlUI* text = box->GetPaintManager().FindControl("label_display")) told.push_back(text->GetText());
            w.Close(1);
        });
        EXPECT_TRUE(CallsOf(action).empty()) << "the device is not touched";
        ui::headless::SetModalScript({});
        const std::string expected = ui::CResourceManager::Instance().Resolve("*081");
        // A lookup that returns its own key means the text is missing, which would make the next
        // comparison meaningless.
        ASSERT_NE(expected, "*081") << "the language has the text";
        EXPECT_EQ(told, std::vector<std::string>{expected});
        EXPECT_EQ(Flash(Variant::Plover), before);
        // A missing mouse must not be recorded as the mouse refusing a change.
        EXPECT_FALSE(page->Service().refused) << "not a change the mouse refused";
    }
}

TEST_F(PloverPageTest, AFileThatIsNotAnImageIsRefusedAndAFailedSaveKeepsTheOldFile) {
    const std::string shortFile = (files_ / "short.bin").string();
    // A 100-byte file is far shorter than the 2048-byte configurations the trace shows, so import
    // refuses it before touching the device.
    WriteBytes(shortFile, Bytes(100, 0x11));
    int shown = 0;
    ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
        ++shown;
        w.Close(1);
    });
    platform::FileDialogScript().answers = {shortFile};
    EXPECT_TRUE(CallsOf([&] { Click("import_data_Plover"); }).empty());
    ui::headless::SetModalScript({});
    // Exactly one message box, the refusal, is shown.
    EXPECT_EQ(shown, 1);
    // A file that cannot be written (its folder is missing or read-only) is named to the
    // user; the mouse gave its configuration, so it refused nothing.
    const std::string nowhere = (files_ / "no such folder" / "mine.bin").string();
    std::vector<std::string> told;
    ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
        if (auto* box = dynamic_cast<ui::WindowImplBase*>(&w))
            if (ui::CControlUI* text = box->GetPaintManager().FindControl("label_display")) told.push_back(text->GetText());
        w.Close(1);
    });
    platform::FileDialogScript().answers = {nowhere};
    CallsOf([&] { Click("save_data_Plover"); });
    ui::headless::SetModalScript({});
    ASSERT_EQ(told.size(), 1u);
    // The failure message is the translated text followed by a newline and the full path the user
    // chose.
    EXPECT_EQ(told[0], ui::CResourceManager::Instance().Resolve("mouse.save.failed") + "\n" + nowhere);
    EXPECT_FALSE(page->Service().refused);
    // A save whose image read fails keeps the file that was there.
    Fail(Variant::Plover, "EEPROM_Save_Configuration_Plover", 1);
    platform::FileDialogScript().answers = {shortFile};
    const Lines save = CallsOf([&] { Click("save_data_Plover"); });
    ASSERT_GE(save.size(), 2u);
    // Index 1 is the read, because index 0 is the device open.
    EXPECT_EQ(save[1], "EEPROM_Save_Configuration_Plover([2048 bytes]) -> 1");
    // The earlier 100-byte file is reused as the target, so its known contents show that the
    // failed save wrote nothing.
    EXPECT_EQ(ReadBytes(shortFile), Bytes(100, 0x11));
    EXPECT_TRUE(page->Service().refused) << "the mouse did not give its configuration";
}

TEST_F(PloverPageTest, LedModesAreThePloversOwnOptionsInTheDevicesOrder) {
    // Each option's index is the mode value the device receives, from 0 for off to 5 for
    // DPI_Color.
    const char* options[] = {"off", "Random", "Breath_in_turn", "Fixed_Color", "Mixed_Color", "DPI_Color"};
    for (int mode = 0; mode < 6; ++mode) {
        SCOPED_TRACE(options[mode]);
        // Selecting the mode already active may send nothing, so a different mode is chosen first;
        // for example, when the mouse is in mode 5, "off" (index 0) is selected before DPI_Color.
        if (State().ledMode == mode) Select(std::string("result_LED_mode_") + options[(mode + 1) % 6] + "_Plover");
        ASSERT_TRUE(Settle());
        const Lines calls = CallsOf([&] { Select(std::string("result_LED_mode_") + options[mode] + "_Plover"); });
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), "Device_Set_LED_Breath_Mode_Plover(" + std::to_string(mode) + ") -> 0");
    }
    EXPECT_EQ(frame->GetPaintManager().FindControl("result_LED_mode_rainbow_Plover"), nullptr);
}

// The Plover skin with the single profile label instead of the three tabs.
class PloverSingleLabelTest : public PloverPageTest {
public:
    std::string SkinFolder() override {
        namespace fs = std::filesystem;
        // The skin is copied into this test's own folder so the edit cannot affect other tests.
        const fs::path skin = files_ / "skin";
        fs::copy(fs::path(HALVOREN_FIXTURES_DIR) / ".." / ".." / "skin", skin, fs::copy_options::recursive);
        const fs::path page = skin / "XML" / "mouse_page.xml";
        std::string text;
        {
            std::ifstream in(page, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        // ${s} is left as it stands in the template; only the text visible="false" inside each
        // match is changed to visible="true".
        for (const std::string& from : {std::string("name=\"profile_${s}\" text=\"mouse.profile\" visible=\"false\""),
                                        std::string("visible=\"false\" name=\"profile_options_${s}\"")}) {
            const std::size_t at = text.find(from);
            if (at == std::string::npos) {
                // Reports the missing text but keeps going, so both snippets are checked in a
                // single run.
                ADD_FAILURE() << "the page template changed: " << from;
                continue;
            }
            std::string to = from;
            // 15 is the length of visible="false".
            to.replace(to.find("visible=\"false\""), 15, "visible=\"true\"");
            text.replace(at, from.size(), to);
        }
        std::ofstream(page, std::ios::binary | std::ios::trunc) << text;
        // The trailing slash matches the form of the default SkinFolder.
        return skin.string() + "/";
    }
};

TEST_F(PloverSingleLabelTest, OffersTwoProfileOptionsWhileTheMouseHoldsThreeTables) {
    EXPECT_TRUE(Control("option_profile1_Plover")->IsVisible());
    EXPECT_TRUE(Control("option_profile2_Plover")->IsVisible());
    EXPECT_FALSE(Control("option_profile3_Plover")->IsVisible());
    // The mouse keeps three key tables of 12 slots each, even though the skin offers only two
    // profile options.
    for (int table = 0; table < 3; ++table) EXPECT_EQ(State().keyTables[table].size(), 12u) << table;
    EXPECT_TRUE(Control<ui::COptionUI>("option_profile1_Plover")->IsSelected());
    // Options are numbered from 1 and profiles from 0, so option 2 sends key mode 1.
    EXPECT_EQ(CallsOf([&] { Select("option_profile2_Plover"); }), (Lines{Open(), "Devcie_Set_Key_Mode_Plover(1) -> 0"}));
    EXPECT_EQ(State().activeProfile, 1);
    // A third option the skin might still hold is not the page's.
    EXPECT_TRUE(CallsOf([&] { Select("option_profile3_Plover"); }).empty());
    EXPECT_EQ(State().activeProfile, 1);
}

TEST_F(PloverPageTest, TheKeyDialogsFireMacrosFollowThePagesSevenPresetOption) {
    ASSERT_GE(State().keyTables[1].size(), 5u);
    // Puts a fire macro with parameter 9 in table 1, slot 4; showing profile 2 (table 1) makes the
    // page learn that parameter.
    State().keyTables[1][4] = mouse::KeySlot{11, 0, 1, 9, 4}; // shown: the page learns parameter 9
    Click("profile2_Plover");
    ASSERT_TRUE(Settle());
    ASSERT_EQ(State().activeProfile, 1);
    // Cleared here for the cases below and set back to 1 after the loop.
    mouse::FireKeepLeft(Variant::Plover) = 0;
    struct Case {
        bool seven;
        int preset;
        std::array<int, 4> bytes;
    };
    // The same preset encodes differently in the two modes: preset 5 gives third byte 2 with ten
    // slots and 1 with seven presets, while preset 6 sends 7 as its second byte in both.
    const Case cases[] = {{false, 0, {11, 0, 1, 9}}, {false, 4, {11, 4, 1, 9}}, {false, 5, {11, 5, 2, 9}},
                          {false, 6, {11, 7, 3, 9}}, {true, 5, {11, 5, 1, 9}},  {true, 6, {11, 7, 1, 9}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.preset) + (c.seven ? " seven presets" : " ten slots"));
        State().sevenFireMacros = c.seven ? 1 : 0;
        std::vector<std::string> shown;
        const Lines calls = CallsOf([&] {
            ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
                shown.emplace_back(w.GetWindowClassName());
                auto* d = dynamic_cast<halvoren::KeyEditDialog*>(&w);
                if (!d) {
                    w.Close(1);
                    return;
                }
                // Pumping lets the dialog finish its setup before its buttons are activated.
                ui::headless::Pump();
                ASSERT_TRUE(dynamic_cast<ui::CButtonUI*>(d->Find("fire_macro_setting"))->Activate());
                dynamic_cast<ui::CListUI*>(d->Find("result_fire_macro_value"))->SelectItem(c.preset);
                ASSERT_TRUE(dynamic_cast<ui::CButtonUI*>(d->Find("btn_ok"))->Activate());
                ui::headless::Pump();
            });
            Click("profile_key_Plover_3");
            ui::headless::SetModalScript({});
        });
        // Only the key dialog opens; no message box appears.
        EXPECT_EQ(shown, std::vector<std::string>{"KeyEdit_Plover"});
        const auto& b = c.bytes;
        EXPECT_EQ(calls, (Lines{Open(), "Devcie_Set_Macro_Key_Plover(2,3," + std::to_string(b[0]) + "," +
                                            std::to_string(b[1]) + "," + std::to_string(b[2]) + "," +
                                            std::to_string(b[3]) + ") -> 0"}));
    }
    mouse::FireKeepLeft(Variant::Plover) = 1;
}

TEST_F(PloverPageTest, TheFireEditorSavesTheLastPresetToItsThreeSlots) {
    Click("fire_macro_Settings_Plover");
    ASSERT_TRUE(Settle());
    auto* editor =
        dynamic_cast<mouse::FireKeyPage*>(frame->GetPaintManager().FindControl("fire_edit_container_Plover")->GetParent());
    ASSERT_NE(editor, nullptr) << "the Plover skin embeds the fire-key editor";
    Click("gun_762mm_Fire_Plover");
    // The 7.62 mm button selects preset 6, whose three count segments must all be visible.
    ASSERT_EQ(editor->CurrentPreset(), 6);
    for (int segment = 1; segment <= 3; ++segment)
        EXPECT_TRUE(Control(fire::SegmentControlName(fire::Field::Count, segment, "Plover"))->IsVisible()) << segment;
    ui::CControlUI* colour = Control(fire::SegmentControlName(fire::Field::Count, 3, "Plover"));
    const Lines calls = CallsOf([&] {
        colour->SetText("7");
        // The text change is announced by hand, because SetText alone does not notify.
        frame->GetPaintManager().SendNotify(colour, ui::notify::TextChanged);
    });
    std::vector<std::string> slots;
    for (const auto& l : calls)
        if (NameOf(l) == "Device_Set_Fire_Macro_Data_Plover") slots.push_back(l.substr(l.find('(') + 1, 1));
    EXPECT_EQ(slots, (std::vector<std::string>{"7", "8", "9"}));
}

} // namespace
} // namespace mousetest
