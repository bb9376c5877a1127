// The Heron family's pages in the real main window with the real skin, against the device
// emulator: changes wait in the library's copy until the write button, the page says so and
// asks before they are lost, the stage check follows the jobs, and the configuration files.
#include "keys/key_edit_dialog.h"
#include "macro/macro_collections.h"
#include "mouse/mouse_page_heron.h"
#include "platform/device_job_lock.h"
#include "tern_page_fixture.h"
#include "ui/core/edit.h"
#include "ui/core/list.h"

namespace mousetest {
namespace {

// Fixture for the Heron family's pages: the real main window with a default skin configuration,
// run against the emulator with both Heron variants reset, and opened on the Heron page so that
// every test starts with `page` set.
class HeronPageTest : public MainWindowTest {
public:
    // The base SetUp runs first, and a skipped run returns before `control_` is touched. The
    // emulators are reset before OpenWindow, so the window starts against fresh devices.
    void SetUp() override {
        EmulatedMouseTest::SetUp();
        if (IsSkipped()) return;
        for (Variant v : {Variant::Heron, Variant::Heron_Driver}) control_->reset(EmulatorVariant(v));
        halvoren::Shell().config = halvoren::SkinConfig{};
        OpenWindow();
        // A fatal failure inside OpenWindow leaves no window to work with, so Show is not reached.
        if (HasFatalFailure()) return;
        Show(Variant::Heron);
    }
    void TearDown() override {
        // The window is closed before the base TearDown, which it may still depend on.
        CloseWindow();
        EmulatedMouseTest::TearDown();
    }
    // Picks the device in the combo at the variant's value minus one and takes that variant's page
    // from the frame. A failed cast leaves `page` null and fails the test.
    void Show(Variant v) {
        Control<ui::CComboUI>("device_combo")->SelectItem(static_cast<int>(v) - 1);
        page = dynamic_cast<mouse::HeronFamilyPage*>(frame->Page(v));
        ASSERT_NE(page, nullptr);
    }
    // The page reacts to the TextChanged notification, so it is sent after the text is set, as
    // typing would do.
    void Type(const std::string& name, const std::string& text) {
        auto* edit = Control<ui::CEditUI>(name);
        edit->SetText(text);
        frame->GetPaintManager().SendNotify(edit, ui::notify::TextChanged);
    }
    bool PendingShown(const std::string& suffix) { return Control("pending_changes_" + suffix)->IsVisible(); }
    // Chooses item `item` of a list in a tab of the key dialog of key `key` (1-based); the
    // dialog shows the key's function as the button does. The windows that showed go to
    // `shown`.
    void EditKey(int key, const char* tab, const char* list, int item, std::vector<std::string>* shown = nullptr) {
        // The script runs for each modal window opened during the click and closes any window
        // other than the key dialog with 1. It captures the arguments by reference, which holds
        // only because it is cleared before EditKey returns.
        ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
            ui::headless::Pump();
            if (shown) shown->emplace_back(w.GetWindowClassName());
            if (auto* d = dynamic_cast<halvoren::KeyEditDialog*>(&w)) {
                // The dialog must open showing the same function text as the key's button.
                EXPECT_EQ(d->Find("current_value")->GetText(), Control("profile_key_Heron_" + std::to_string(key))->GetText());
                ASSERT_TRUE(dynamic_cast<ui::CButtonUI*>(d->Find(tab))->Activate());
                auto* l = dynamic_cast<ui::CListUI*>(d->Find(list));
                ASSERT_NE(l, nullptr);
                l->SelectItem(item);
                ASSERT_TRUE(dynamic_cast<ui::CButtonUI*>(d->Find("btn_ok"))->Activate());
            } else {
                w.Close(1);
            }
            ui::headless::Pump();
        });
        Click("profile_key_Heron_" + std::to_string(key));
        ui::headless::SetModalScript({});
    }
    // `rfind(prefix, 0) == 0` is a starts-with test, so a full call line with its result, or just
    // a leading part of one, both match.
    static bool Has(const Lines& lines, const std::string& prefix) {
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }

    // Null until Show succeeds; it points at the frame's page, so it is valid only until
    // CloseWindow.
    mouse::HeronFamilyPage* page = nullptr;
};

TEST_F(HeronPageTest, ChangesWaitInTheCopyUntilTheWriteButton) {
    ASSERT_EQ(page->Service().connected, 1);
    EXPECT_EQ(mouse::MouseState(Variant::Heron).keyTables[0].size(), 9u) << "the skin's nine buttons";
    EXPECT_TRUE(Control("key_row_Heron_9")->IsVisible());
    EXPECT_FALSE(Control("key_row_Heron_10")->IsVisible());
    EXPECT_FALSE(PendingShown("Heron"));
    // Flash snapshot taken before the changes; comparing against it later proves the setters wrote
    // nothing to the mouse.
    const Bytes before = Flash(Variant::Heron);
    Lines calls = CallsOf([&] {
        MoveSlider("result_DPI1_slider_Heron", 9);
        Select("result_LED_mode_random_sport_Heron");
        Select("result_gun_key_switch_pro_Heron");
    });
    EXPECT_TRUE(Has(calls, "Device_Set_CPI_Value_Heron(9,0) -> 0"));
    EXPECT_TRUE(Has(calls, "Device_Set_MCULED_Current_Mode_Heron(4) -> 0"));
    EXPECT_TRUE(Has(calls, "Device_Set_GunKey_Press_Type_Heron(1) -> 0"));
    EXPECT_FALSE(Has(calls, "InitMCUDevice_Heron")) << "the setters do not open the device";
    EXPECT_EQ(Flash(Variant::Heron), before);
    EXPECT_TRUE(page->ChangesPending());
    EXPECT_TRUE(PendingShown("Heron")) << "the user sees that the mouse does not have them yet";

    calls = CallsOf([&] { Click("write_data_Heron"); });
    // Names keeps only the entry points, so the write must be exactly an open followed by one
    // flash write.
    EXPECT_EQ(Names(calls), (Lines{"InitMCUDevice_Heron", "WriteMCUDevice_Heron"}));
    EXPECT_FALSE(page->ChangesPending());
    EXPECT_FALSE(PendingShown("Heron"));
    // A fresh state read from the emulator shows what the mouse holds, not what the library's copy
    // holds.
    mouse::MouseDeviceState fresh = FreshState(Variant::Heron);
    ASSERT_TRUE(mouse::HeronFamilyDevice(fresh, *manager_, "").ReadAll());
    EXPECT_EQ(fresh.stages[0].valueIndex, 9);
    EXPECT_EQ(fresh.ledMode, 4);
    EXPECT_EQ(fresh.heron.pressTypes[2], 1);
}

// A change goes into the library's copy as a device job: on the worker, under the session's
// device lock, never on the window's thread beside another program's use of the devices.
TEST_F(HeronPageTest, AChangeReachesTheCopyOnlyUnderTheSessionLock) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string call;
    } cases[] = {
        {"a lighting mode", [&] { Select("result_LED_mode_random_sport_Heron"); }, "Device_Set_MCULED_Current_Mode_Heron(4) -> 0"},
        {"a key dialog's choice", [&] { EditKey(3, "multimedia_setting", "result_multimedia_value", 5); },
         "Device_Set_Pro_File_Data_Heron(0,2,3,0,233) -> 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // `held` collects the calls made while another holder owns the device lock, and `after`
        // collects those made once it is released. A change done under the lock must therefore
        // show up only in `after`.
        const HeldCalls calls = CallsWhileHeldElsewhere([&] {
            c.change();
            EXPECT_TRUE(PendingShown("Heron")) << "the change shows as waiting at once";
        });
        // The message is streamed only when the expectation fails, so `front()` is read only when
        // `held` is not empty.
        EXPECT_TRUE(calls.held.empty()) << "the library waits for the other program: " << calls.held.front();
        EXPECT_TRUE(Has(calls.after, c.call));
        EXPECT_TRUE(page->ChangesPending());
        EXPECT_TRUE(PendingShown("Heron"));
    }
}

// A key button opens the Heron's key dialog; the confirmed function goes into the copy with
// the key setter (three bytes) and waits for the write like every other change.
TEST_F(HeronPageTest, AKeyDialogChoiceWaitsInTheCopyUntilTheWrite) {
    std::vector<std::string> shown;
    auto editKey = [&](int key, const char* tab, const char* list, int item) { EditKey(key, tab, list, item, &shown); };
    const Bytes before = Flash(Variant::Heron);
    Lines calls = CallsOf([&] { editKey(3, "multimedia_setting", "result_multimedia_value", 5); }); // volume up
    EXPECT_EQ(shown, std::vector<std::string>{"KeyEdit_Heron"});
    // Profile 0 and key index 2 (key 3 counted from one), kind 3, then the two code bytes 0 and
    // 233. 233 is 0xE9, matching the slot checked next.
    EXPECT_EQ(calls, (Lines{"Device_Set_Pro_File_Data_Heron(0,2,3,0,233) -> 0"}));
    // The last field of the KeySlot is the key's own index, 2 here.
    EXPECT_EQ(mouse::MouseState(Variant::Heron).keyTables[0][2], (mouse::KeySlot{3, 0x00, 0xE9, 0, 2}));
    EXPECT_EQ(Control("profile_key_Heron_3")->GetText(), "Volume up");
    EXPECT_EQ(Flash(Variant::Heron), before) << "nothing reaches the mouse before the write";
    EXPECT_TRUE(PendingShown("Heron"));

    // A special function keeps its three bytes as the skin gives them.
    shown.clear();
    // Item 1 of the special keys gives kind 5 with both code bytes zero, as the skin lists it.
    calls = CallsOf([&] { editKey(4, "special_keys_setting", "result_special_keys_value", 1); });
    EXPECT_EQ(calls, (Lines{"Device_Set_Pro_File_Data_Heron(0,3,5,0,0) -> 0"}));

    calls = CallsOf([&] { Click("write_data_Heron"); });
    EXPECT_EQ(Names(calls), (Lines{"InitMCUDevice_Heron", "WriteMCUDevice_Heron"}));
    mouse::MouseDeviceState fresh = FreshState(Variant::Heron);
    ASSERT_TRUE(mouse::HeronFamilyDevice(fresh, *manager_, "").ReadAll());
    EXPECT_EQ(fresh.keyTables[0][2], (mouse::KeySlot{3, 0x00, 0xE9, 0, 2}));
    EXPECT_EQ(fresh.keyTables[0][3], (mouse::KeySlot{5, 0, 0, 0, 3}));
}

// A job the mouse refuses keeps what waits in the copy: nothing reads it away.
TEST_F(HeronPageTest, ARefusedJobKeepsThePendingChanges) {
    // The pending value 12 must outlive both refused jobs.
    MoveSlider("result_DPI1_slider_Heron", 12);
    for (const char* entryPoint : {"WriteMCUDevice_Heron", "Device_Get_Device_Data_Heron"}) {
        SCOPED_TRACE(entryPoint);
        Fail(Variant::Heron, entryPoint, 1);
        const Lines calls = CallsOf([&] {
            if (std::string(entryPoint) == "WriteMCUDevice_Heron") {
                Click("write_data_Heron");
            } else {
                // The save dialog is answered with a path in the test's file folder, so the save
                // reaches the failing read.
                platform::FileDialogScript().answers = {(files_ / "saved.bin").string()};
                Click("save_data_Heron");
            }
        });
        // No read follows the refusal, so the copy is not overwritten from the device.
        EXPECT_FALSE(Has(calls, "ReadMCUDevice_Heron"));
        EXPECT_TRUE(page->ChangesPending());
        EXPECT_TRUE(PendingShown("Heron"));
        EXPECT_EQ(mouse::MouseState(Variant::Heron).stages[0].valueIndex, 12);
        EXPECT_TRUE(page->Service().refused);
    }
    // A later write that goes through clears both the pending flag and the refused flag.
    CallsOf([&] { Click("write_data_Heron"); });
    EXPECT_FALSE(page->ChangesPending());
    EXPECT_FALSE(page->Service().refused);
}

TEST_F(HeronPageTest, LeavingThePageWithChangesAsksFirst) {
    MoveSlider("result_DPI2_slider_Heron", 11);
    ASSERT_TRUE(page->ChangesPending());
    auto* tabs = Control<ui::CTabLayoutUI>("tab_switch");
    int asked = 0;
    ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
        ++asked;
        // Close code 2 means stay, so both the tab and the combo must remain on the Heron page, at
        // index 1.
        w.Close(2); // cancel: stay
    });
    Control<ui::CComboUI>("device_combo")->SelectItem(3);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(tabs->GetCurSel(), 1) << "still on the Heron page";
    EXPECT_EQ(Control<ui::CComboUI>("device_combo")->GetCurSel(), 1);
    EXPECT_TRUE(page->ChangesPending());

    ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
        ++asked;
        // Close code 1 drops the changes. The page switch then goes ahead, and the copy is read
        // back from the mouse.
        w.Close(1); // drop the changes
    });
    const Lines calls = CallsOf([&] { Control<ui::CComboUI>("device_combo")->SelectItem(3); });
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(tabs->GetCurSel(), 3);
    EXPECT_FALSE(page->ChangesPending());
    EXPECT_TRUE(Has(calls, "ReadMCUDevice_Heron")) << "the copy is the device's again";
    // The dropped stage-2 value 11 gives way to the 3 the reset emulator holds.
    EXPECT_EQ(mouse::MouseState(Variant::Heron).stages[1].valueIndex, 3) << "factory configuration 1 again";

    // Without pending changes nobody is asked.
    Control<ui::CComboUI>("device_combo")->SelectItem(1);
    // After the drop nothing is pending, so this switch back and forth asks nobody and `asked`
    // stays 2.
    Control<ui::CComboUI>("device_combo")->SelectItem(3);
    EXPECT_EQ(asked, 2);
}

// The mouse's own stage button while a stage change waits: the user decides which wins.
TEST_F(HeronPageTest, ADeviceReportAsksBeforeItReplacesPendingChanges) {
    // Choosing stage 3 on the page leaves a stage change pending when the mouse later reports its
    // own stage.
    Select("result_DPI3_check_Heron");
    ASSERT_EQ(mouse::MouseState(Variant::Heron).currentStage, 3);
    int asked = 0;
    // Read by the script at each question: 2 keeps the page's stage, 1 takes the mouse's.
    int answer = 2;
    ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
        ++asked;
        w.Close(answer);
    });
    auto press = [&](int stage) {
        std::string error;
        ASSERT_TRUE(control_->press(devsim::Variant::heron, "stage", stage, error)) << error;
        // The stage report arrives asynchronously. The loop waits up to 200 rounds of pumping plus
        // 2 ms for the question to appear, and then lets the jobs settle.
        for (int i = 0; i < 200 && asked == 0; ++i) {
            ui::headless::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(Settle());
    };
    press(1); // keep the page's stage
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(mouse::MouseState(Variant::Heron).currentStage, 3);
    EXPECT_TRUE(page->ChangesPending());
    // Reading the stages into a fresh state shows whether the page's stage 3 was put back into the
    // copy after the mouse reported stage 1.
    mouse::MouseDeviceState copy = FreshState(Variant::Heron);
    EXPECT_TRUE(mouse::HeronFamilyDevice(copy, *manager_, "").ReadStages());
    EXPECT_EQ(copy.currentStage, 3) << "the library's copy has the page's stage again";

    answer = 1; // take the mouse's stage
    asked = 0;
    press(2);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(page->ChangesPending());
    EXPECT_EQ(mouse::MouseState(Variant::Heron).currentStage, 2);
}

TEST_F(HeronPageTest, AReportedStageShowsAMomentLaterAndOnlyWhereTheMouseEnded) {
    ASSERT_FALSE(page->ChangesPending());
    auto shown = [&](int stage) {
        return Control<ui::COptionUI>("result_DPI" + std::to_string(stage) + "_check_Heron")->IsSelected();
    };
    auto press = [&](int stage) {
        std::string error;
        ASSERT_TRUE(control_->press(devsim::Variant::heron, "stage", stage, error)) << error;
        // Waits until the library's state has taken the pressed stage, so the page's display is
        // tested only after the report is in.
        for (int i = 0; i < 200 && mouse::MouseState(Variant::Heron).currentStage != stage; ++i) {
            ui::headless::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(mouse::MouseState(Variant::Heron).currentStage, stage);
    };
    const int before = mouse::MouseState(Variant::Heron).currentStage;
    ASSERT_TRUE(shown(before));
    // Both stages differ from the one shown. For example, if `before` is 3, `first` is 1 and
    // `last` is 2; if `before` is 2, they are 3 and 1.
    const int first = before == 3 ? 1 : 3, last = before == 2 ? 1 : 2;
    press(first);
    ui::headless::AdvanceTime(60);
    press(last);
    ui::headless::AdvanceTime(60);
    // Two reports 60 units apart: the second restarts the wait, so after 120 units the display
    // still has not moved.
    EXPECT_TRUE(shown(before)) << "each report restarts the wait";
    ui::headless::AdvanceTime(40);
    // 100 units after the last report the display has caught up, and only the last stage is
    // selected; the first never shows.
    EXPECT_TRUE(shown(last));
    EXPECT_FALSE(shown(before));
}

TEST_F(HeronPageTest, FirePresetEditsKeepToOneByteAndContinueRestoresTheCount) {
    Type("result_fire_count_Heron", "300");
    // Both fields clamp to one byte. The count's 255 is stored as 254, one less than shown, just
    // as 7 is stored as 6.
    EXPECT_EQ(Control("result_fire_count_Heron")->GetText(), "255");
    EXPECT_EQ(mouse::MouseState(Variant::Heron).firePresets[0].count, 254);
    Type("result_fire_time_Heron", "999");
    EXPECT_EQ(Control("result_fire_time_Heron")->GetText(), "255");
    EXPECT_EQ(mouse::MouseState(Variant::Heron).firePresets[0].interval, 255);
    Type("result_fire_count_Heron", "7");
    Select("result_fire_continue_Heron");
    // Continue stores 255. Clearing it puts back 6, taken from the field's 7.
    EXPECT_EQ(mouse::MouseState(Variant::Heron).firePresets[0].count, 255);
    Select("result_fire_continue_Heron", false);
    EXPECT_EQ(mouse::MouseState(Variant::Heron).firePresets[0].count, 6);
    const Lines calls = CallsOf([&] { Click("write_data_Heron"); });
    mouse::MouseDeviceState fresh = FreshState(Variant::Heron);
    ASSERT_TRUE(mouse::HeronFamilyDevice(fresh, *manager_, "").ReadAll());
    EXPECT_EQ(fresh.firePresets[0].count, 6);
    EXPECT_EQ(fresh.firePresets[0].interval, 255);
}

TEST_F(HeronPageTest, StageCheckRunsOnlyWhenWantedAndOffersTheDefaultStage) {
    EXPECT_FALSE(page->StageCheckRunning()) << "the skin turns the check off";
    CallsOf([&] { Click("write_data_Heron"); });
    EXPECT_FALSE(page->StageCheckRunning()) << "no thread after a job either";

    // Turns the check on with time 5 and default stage index 1. The read started next launches the
    // check thread.
    halvoren::Shell().config.isCheckCpiHeron = 1;
    halvoren::Shell().config.checkCpiTimeHeron = 5;
    halvoren::Shell().config.defaultCpiHeron = 1; // factory configuration 1 is on stage 2
    CallsOf([&] { frame->RequestRead(Variant::Heron); });
    EXPECT_TRUE(page->StageCheckRunning());
    // The check runs on its own thread, so the test pumps for up to 200 rounds until the stage
    // write button is enabled.
    for (int i = 0; i < 200 && !Control("write_cpi_data_Heron")->IsEnabled(); ++i) {
        ui::headless::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(Control("write_cpi_data_Heron")->IsEnabled()) << "the mouse is not on its default stage";

    Click("advanced_Settings_Heron");
    const Lines calls = CallsOf([&] { Click("write_cpi_data_Heron"); });
    // The stage write puts the pair [01 FE] at flash offset 48. Afterwards the mouse is on stage
    // 1, flash byte 48 is 1, and the check thread runs again.
    EXPECT_TRUE(Has(calls, "Device_Write_Value_Heron([01 FE],48,2,[01 FE]) -> 0"));
    EXPECT_TRUE(page->StageCheckRunning()) << "back after the job";
    EXPECT_EQ(mouse::MouseState(Variant::Heron).currentStage, 1);
    EXPECT_EQ(Flash(Variant::Heron)[48], 1);
}

TEST_F(HeronPageTest, ImportOfAFileThatIsNoImageIsRefusedWithAMessage) {
    const fs::path file = files_ / "long.bin";
    // 2049 bytes of ones: the import is refused before any library call, and the only window shown
    // is a message box.
    WriteBytes(file, Bytes(2049, 1));
    std::string shown;
    ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
        shown = std::string(w.GetWindowClassName());
        w.Close(1);
    });
    platform::FileDialogScript().answers = {file.string()};
    EXPECT_TRUE(CallsOf([&] { Click("import_data_Heron"); }).empty());
    EXPECT_EQ(shown, "MessageBox");
}

TEST_F(HeronPageTest, DriverLightingAndPressTypesGoOutWithItsBlockAtTheWrite) {
    Show(Variant::Heron_Driver);
    ASSERT_EQ(page->Service().connected, 1);
    // The driver page shows the pending lighting change just as the Heron page does.
    Select("result_LED_status_off_Heron_Driver");
    EXPECT_TRUE(PendingShown("Heron_Driver"));
    // The press types of the second profile's middle and fire buttons ride in byte 2.
    Select("result_middle_key_switch_pro2_Heron_Driver");
    Select("result_gun_key_switch_pro2_Heron_Driver");
    const Lines calls = CallsOf([&] { Click("write_data_Heron_Driver"); });
    // The third argument 18 is 0x12, which is the byte the two second-profile press types produce.
    // It lands at flash offset 162, with the lighting byte 1 at offset 161.
    EXPECT_TRUE(Has(calls, "Device_WriteLedCPIData_Heron_Driver(0,1,18,0) -> 0"));
    EXPECT_EQ(Flash(Variant::Heron_Driver)[161], 1);
    EXPECT_EQ(Flash(Variant::Heron_Driver)[162], 0x12);

    // A new run reads them back from the block the program kept.
    mouse::MouseDeviceState next = FreshState(Variant::Heron_Driver);
    // Reading with the shell's macro folder lets a new device object find the block the write kept
    // there.
    ASSERT_TRUE(mouse::HeronFamilyDevice(next, *manager_, halvoren::Shell().macroFolder).ReadAll());
    // The two selected second-profile types come back as the 1s in the driver's press type list.
    EXPECT_EQ(next.heron.driverPressTypes, (std::array<int, 5>{0, 1, 0, 0, 1}));
    EXPECT_EQ(next.heron.ledOnOff, 1);
    // The driver's page hides the fire macro settings.
    EXPECT_FALSE(Control("fire_macro_Settings_Heron_Driver")->IsVisible());
}

} // namespace
} // namespace mousetest
