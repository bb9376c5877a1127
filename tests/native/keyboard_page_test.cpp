// The keyboard page in the real main window with the real skin, against the device
// emulator: what it reads and shows, what a write sends, and the image transfers with
// their failures.
#include <algorithm>

#include "pages/backup_restore_window.h"
#include "pages/list_choice_window.h"
#include "keyboard/keyboard_page.h"
#include "keyboard/profile_block.h"
#include "keys/media_keys.h"
#include "devsim/core/config_memory.h"
#include "tern_page_fixture.h"
#include "ui/core/button.h"
#include "ui/core/gif_anim.h"
#include "ui/core/list.h"

namespace {

using mousetest::Lines;
using mousetest::Variant;
using keyboard::KeyboardState;

class KeyboardPageTest : public mousetest::TernPageTest {
public:
    // The emulator goes back to a freshly reset wren device and the state returned by
    // KeyboardStateOf is emptied, so everything the page shows at start comes from this test's
    // device alone.
    void BeforeStart() override {
        control_->reset(devsim::Variant::wren);
        keyboard::KeyboardStateOf() = KeyboardState{};
    }
    // Stops quietly when the base setup skipped or failed. Otherwise it finds the wren page
    // through the frame and picks the first entry of device_combo so that page is the visible one,
    // which later control lookups rely on.
    void SetUp() override {
        TernPageTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The dynamic_cast gives null when the frame returns a different page type; the assertion
        // below then ends the test instead of letting a null page crash it.
        kb = dynamic_cast<keyboard::CDialogKeySetting*>(frame->Page(Variant::Wren));
        ASSERT_NE(kb, nullptr) << "the factory makes the keyboard page";
        Control<ui::CComboUI>("device_combo")->SelectItem(0);
        ASSERT_TRUE(kb->IsVisible());
    }
    // The shared keyboard state is cleared after the base teardown as well, so no later test
    // starts with this test's keys, macros or library.
    void TearDown() override {
        TernPageTest::TearDown();
        keyboard::KeyboardStateOf() = KeyboardState{};
    }
    // Kb is the page's own state object: tests that assign to it, as the library test does, change
    // what the next write sends.
    KeyboardState& Kb() { return kb->State(); }
    // Every device job's trace starts with this open call, so expected call lists begin with it.
    static std::string Open() { return "InitMCUDevice(12058,45569) -> 0"; }
    // These tests read the default image's key codes at byte 80 onward for profile 0 and byte 304
    // onward for profile 1.
    mousetest::Bytes DefaultImage() const { return mousetest::ReadBytes(keyboard::DefaultImagePath()); }
    // What the user is told by the next message window (empty: none was shown).
    std::string* ExpectMessage() {
        message_.clear();
        // Every modal window opened from now on is answered here: its class name is recorded and
        // it is closed with 1, so a click that shows a message does not block. The script stays in
        // force until another SetModalScript call replaces it.
        ui::headless::SetModalScript([this](ui::CWindowWnd& w) {
            message_ = std::string(w.GetWindowClassName());
            w.Close(1);
        });
        // The pointer refers to the fixture's own string; a later call clears that same string, so
        // tests re-read it after each action.
        return &message_;
    }
    // Puts a macro and key codes into the keyboard the way a write would, then reads it.
    void StoreOnKeyboard(int slot, const std::u16string& name, std::uint8_t stepTag) {
        // EncodeMacroName returns an optional that is empty for names too long for the field (the
        // block tests refuse 17 characters), so only short names may be used here.
        auto field = keyboard::EncodeMacroName(name);
        // All kMacroStepBytes step bytes equal the tag, so a read-back compares against a vector
        // filled with that one value.
        std::vector<unsigned char> steps(keyboard::kMacroStepBytes, stepTag);
        ASSERT_EQ(manager_->Device_WriteMacroData(slot, field->data(), steps.data()), 0);
    }
    // Reads the profile's raw block straight from the emulator through the manager, bypassing the
    // page; EXPECT is used because an ASSERT cannot return a value.
    keyboard::ProfileBlock KeyboardBlock(int profile) {
        keyboard::ProfileBlock block{};
        EXPECT_EQ(manager_->Device_GetProFileData(profile, block.data()), 0);
        return block;
    }
    // Asks the frame for a fresh wren read and waits until the job has settled, so the page state
    // is complete before the test checks it.
    void ReadAgain() {
        frame->RequestRead(Variant::Wren);
        ASSERT_TRUE(Settle());
    }

    keyboard::CDialogKeySetting* kb = nullptr;
    std::string message_;
};

TEST_F(KeyboardPageTest, ReadsTheKeyboardAtStartAndShowsItsActiveProfile) {
    EXPECT_EQ(kb->Service().connected, 1);
    EXPECT_TRUE(Control("device_keyboard_page")->IsEnabled());
    // The page makes one key button per code; for a default image of 105 codes that is KB_00 up to
    // the name of index 104.
    ASSERT_EQ(Kb().keyCount, 105) << "one key button per code of the default image";
    const mousetest::Bytes image = DefaultImage();
    // For i = 4 the button is KB_04: its profile 0 default is image byte 80 + 4 = 84 and its
    // profile 1 default is byte 304 + 4 = 308.
    for (int i = 0; i < Kb().keyCount; ++i) {
        const std::string name = keyboard::KeyButtonName(i);
        EXPECT_EQ(Kb().keys[0].at(name).defaultCode, image[80 + i]) << name;
        EXPECT_EQ(Kb().keys[1].at(name).defaultCode, image[304 + i]) << name;
    }
    EXPECT_EQ(Kb().keys[0].at("KB_00").name, "Esc");
    // The function layer of profile 0 starts with a media code, so FN_1 takes its name from the
    // media key table rather than a legend.
    EXPECT_EQ(Kb().fnLayer[0].at("FN_1").name, halvoren::MediaKeyName(0xA0));
    // Profile 0 of the default image: effect 1, speed 3, brightness 4, sync off.
    EXPECT_TRUE(Control<ui::COptionUI>("profile0")->IsSelected());
    EXPECT_EQ(Control<ui::CComboUI>("led_type_combo")->GetCurSel(), 1);
    EXPECT_EQ(Control<ui::CSliderUI>("led_light")->GetValue(), 4);
    EXPECT_EQ(Control("led_light_display")->GetText(), "4");
    EXPECT_EQ(Control("led_Speed_dispaly")->GetText(), "3");
    EXPECT_FALSE(Control<ui::COptionUI>("led_sync")->IsSelected());
    // Profile 1: effect 2, speed 1, brightness 2, sync on; nothing is sent by looking.
    EXPECT_TRUE(CallsOf([&] { Select("profile1"); }).empty());
    EXPECT_EQ(Kb().currentProfile, 1);
    EXPECT_EQ(Control<ui::CComboUI>("led_type_combo")->GetCurSel(), 2);
    EXPECT_EQ(Control("led_Speed_dispaly")->GetText(), "1");
    EXPECT_TRUE(Control<ui::COptionUI>("led_sync")->IsSelected()) << "the option shows the byte as it is";
    EXPECT_EQ(Kb().led[1].sync, 1) << "showing it does not change it";
}

TEST_F(KeyboardPageTest, WriteSendsBothProfilesTheActiveOneAndTheLighting) {
    // Profile 1 is changed to brightness 3 with sync off, while profile 0 keeps effect 1, speed 3,
    // brightness 4, sync 0.
    Select("profile1");
    MoveSlider("led_light", 3);
    Select("led_sync", false);
    const Lines calls = CallsOf([&] { Click("write_data_Wren"); });
    // The LED calls take profile, effect, speed, brightness and sync: profile 1 becomes 1,2,1,3,0,
    // combining its read effect 2 and speed 1 with the slider's 3 and the cleared sync.
    const Lines expected{Open(),
                         "Device_WriteProFileData(0,[216 bytes]) -> 0",
                         "Device_WriteProFileData(1,[216 bytes]) -> 0",
                         "Device_WriteProFileIndex(1) -> 0",
                         "Device_WriteLedData(0,1,3,4,0) -> 0",
                         "Device_WriteLedData(1,2,1,3,0) -> 0",
                         "Device_ReloadDevice() -> 0"};
    // Reads the job makes are dropped from the trace, so the writes and the reload are compared in
    // their exact order.
    EXPECT_EQ(Without(calls, "Device_Get"), expected);
    // Byte 8 of the emulator's flash holds the active profile index set by the index write.
    EXPECT_EQ(Flash(Variant::Wren)[8], 1) << "the keyboard's active profile";
    // The unchanged keys went back as they were: the keyboard's tables equal the defaults.
    const mousetest::Bytes image = DefaultImage();
    // Only the first 184 of each 216-byte block are compared: profile 0 against image bytes from
    // 80, profile 1 against bytes from 304.
    for (int p = 0; p < 2; ++p) {
        const keyboard::ProfileBlock block = KeyboardBlock(p);
        EXPECT_TRUE(std::equal(block.begin(), block.begin() + 184, image.begin() + (p == 0 ? 80 : 304))) << p;
    }
    EXPECT_TRUE(Control("device_keyboard_page")->IsEnabled()) << "the page is back after the job";
}

TEST_F(KeyboardPageTest, ARefusedWriteKeepsTheUsersChangesAndAGoneKeyboardDisablesThePage) {
    // A speed change that has not been written yet; after the refused write it must still be in
    // state and on screen.
    MoveSlider("led_Speed", 0);
    // The emulator refuses the profile block write. The second write at the end is accepted, so
    // the refusal covers only that first call.
    Fail(Variant::Wren, "Device_WriteProFileData", 1);
    const Lines calls = CallsOf([&] { Click("write_data_Wren"); });
    EXPECT_EQ(calls.back(), "Device_ReloadDevice() -> 0") << "the rest of the write still goes out";
    EXPECT_TRUE(kb->Service().refused) << "the status line says the keyboard refused";
    // Removing the write calls leaves just the open and the reload: no read follows a refused
    // write, so the user's speed 0 is not replaced by the keyboard's value.
    EXPECT_TRUE(Without(calls, "Device_Write").size() == 2u) << "open and reload only: nothing is read back over the changes";
    EXPECT_EQ(Kb().led[0].speed, 0);
    EXPECT_EQ(Control("led_Speed_dispaly")->GetText(), "0");
    CallsOf([&] { Click("write_data_Wren"); });
    EXPECT_FALSE(kb->Service().refused) << "written again, accepted";

    // The keyboard disappears from the emulator; the read that follows reports it gone and
    // disables the page, but key texts keep their last values.
    control_->setPresent(devsim::Variant::wren, false);
    ReadAgain();
    EXPECT_EQ(kb->Service().connected, 0);
    EXPECT_FALSE(Control("device_keyboard_page")->IsEnabled());
    EXPECT_EQ(Control("KB_00")->GetText(), "Esc") << "the keys still show the keyboard as last known";
}

TEST_F(KeyboardPageTest, StoredMacrosAndCombinationsSurviveAReadAndAWrite) {
    // The keyboard holds "Burst" in slots 3 and 0, played by a key of each profile, and a
    // combination (Right Alt+Z) on profile 0's key 5.
    StoreOnKeyboard(3, u"Burst", 0x11);
    // Two slots holding the same name and steps; the page is expected to merge them into one
    // device macro.
    StoreOnKeyboard(0, u"Burst", 0x11);
    keyboard::ProfileBlock p0 = KeyboardBlock(0), p1 = KeyboardBlock(1);
    // 0xC3 makes profile 0 key 1 play slot 3, and 0xE2 makes key 5 use combination entry 2, whose
    // two bytes sit at kCombinationOffset + 4 and + 5.
    p0[1] = 0xC3;
    p0[5] = 0xE2;
    p0[keyboard::kCombinationOffset + 4] = 0x94;
    p0[keyboard::kCombinationOffset + 5] = 0x1D;
    // Profile 1 key 2 plays slot 0, the other copy of the same macro.
    p1[2] = 0xC0;
    ASSERT_EQ(manager_->Device_WriteProFileData(0, p0.data()), 0);
    ASSERT_EQ(manager_->Device_WriteProFileData(1, p1.data()), 0);
    ReadAgain();
    ASSERT_EQ(Kb().deviceMacros.size(), 1u) << "one entry for the two keys";
    EXPECT_EQ(Kb().keys[0].at("KB_05").name, "Right Alt+Z");
    EXPECT_EQ(Control("KB_01")->GetText(), "Burst") << "a changed key says what it does";
    EXPECT_EQ(Control("KB_00")->GetText(), "Esc") << "the others show their legend";

    const Lines calls = CallsOf([&] { Click("write_data_Wren"); });
    // Exactly one macro is written on a write, and it goes to slot 0, so both keys must be
    // renumbered to that slot.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& l) { return l.rfind("Device_WriteMacroData(0,", 0) == 0; }), 1);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& l) { return l.rfind("Device_WriteMacroData(", 0) == 0; }), 1);
    const keyboard::ProfileBlock after0 = KeyboardBlock(0), after1 = KeyboardBlock(1);
    // Key 1 was read as 0xC3 and goes back as 0xC0 because its macro now sits in slot 0.
    EXPECT_EQ(after0[1], 0xC0) << "both keys name the one slot the macro was written to";
    EXPECT_EQ(after1[2], 0xC0);
    EXPECT_EQ(after0[5], 0xE2);
    EXPECT_EQ(after0[keyboard::kCombinationOffset + 4], 0x94) << "the stored combination keeps its bytes";
    EXPECT_EQ(after0[keyboard::kCombinationOffset + 5], 0x1D);
    // A 32-byte name field and 144 step bytes are read back from slot 0 to show the written macro
    // kept its name and steps.
    std::array<unsigned char, 32> name{};
    std::vector<unsigned char> steps(144);
    ASSERT_EQ(manager_->Device_GetMacroData(0, name.data(), steps.data()), 0);
    EXPECT_EQ(keyboard::DecodeMacroName(name), u"Burst");
    EXPECT_EQ(steps, std::vector<unsigned char>(144, 0x11));
}

// A key plays a macro of the user's library: what the manager changes in that macro (its
// steps, its name) is what the next write gives the keyboard.
TEST_F(KeyboardPageTest, AKeyPlaysItsLibraryMacroAsTheManagerLastChangedIt) {
    // Two library macros with their step bytes; the page's key dialog offers them, and row 0
    // (Burst) is picked below.
    Kb().library = {halvoren::MacroRecord{u"Burst", {0x05, 0x00, 0x81, 0x04, 0x01, 0x04, 0x06}, -1},
                    halvoren::MacroRecord{u"Heal", {0x05, 0x00, 0x81, 0x05, 0x01, 0x05, 0x06}, -1}};
    // Drives the key dialog opened by the click: after pumping so its controls exist it switches
    // to the macro setting, picks row 0 of the macro list and confirms with OK.
    ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
        ui::headless::Pump();
        auto& d = static_cast<ui::WindowImplBase&>(w);
        ASSERT_EQ(d.GetWindowClassName(), "KeyEdit");
        ASSERT_TRUE(dynamic_cast<ui::CButtonUI*>(d.GetPaintManager().FindControl("macro_setting"))->Activate());
        dynamic_cast<ui::CListUI*>(d.GetPaintManager().FindControl("result_macro_value"))->SelectItem(0);
        ASSERT_TRUE(dynamic_cast<ui::CButtonUI*>(d.GetPaintManager().FindControl("btn_ok"))->Activate());
        ui::headless::Pump();
    });
    Click("KB_03");
    // The script is cleared so the write below, and any later modal, is not driven by the key
    // dialog script.
    ui::headless::SetModalScript({});
    ASSERT_EQ(Kb().keys[0].at("KB_03").kind, keyboard::KeyKind::Macro);

    // The manager records new steps into the macro and renames it.
    const std::vector<std::uint8_t> steps{0x05, 0x02, 0x81, 0x06, 0x04, 0x00, 0x10, 0x01, 0x06, 0x06};
    // The library record is changed directly in state, as the manager would; the key stays bound
    // to it, not to a copy.
    Kb().library[0].data = steps;
    Kb().library[0].name = u"Burst fire";

    CallsOf([&] { Click("write_data_Wren"); });
    // Key 3 of profile 0 is written as 0xC0: the library macro is the only one written, so it
    // takes slot 0.
    EXPECT_EQ(KeyboardBlock(0)[3], 0xC0);
    std::array<unsigned char, 32> name{};
    std::vector<unsigned char> stored(144);
    ASSERT_EQ(manager_->Device_GetMacroData(0, name.data(), stored.data()), 0);
    EXPECT_EQ(keyboard::DecodeMacroName(name), u"Burst fire");
    // The keyboard holds 144 step bytes, so the expected steps are the ten recorded bytes followed
    // by zeros.
    std::vector<unsigned char> padded(steps.begin(), steps.end());
    padded.resize(144, 0);
    EXPECT_EQ(stored, padded);
    EXPECT_EQ(Kb().keys[0].at("KB_03").name, "Burst fire");
}

TEST_F(KeyboardPageTest, LoadingAndRestoringAnImageWritesItAndShowsWhatTheKeyboardNowHolds) {
    // A copy of the default image with profile 0 key 4 (byte 80 + 4) changed to 0x05, sealed
    // before its bytes are taken.
    devsim::ConfigMemory memory(DefaultImage());
    memory.setU8(80 + 4, 0x05); // KB_04 (F4) becomes B
    memory.seal();
    const mousetest::Bytes image = memory.bytes();
    const std::string file = (files_ / "one_key.bin").string();
    mousetest::WriteBytes(file, image);
    // The next file dialog answers with this path, so the import loads the prepared image without
    // user input.
    platform::FileDialogScript().answers = {file};
    std::string* message = ExpectMessage();
    const Lines calls = CallsOf([&] {
        Click("import_data_Wren");
        // Checked inside the lambda, while the transfer is still running, that the animation shows
        // and the page is disabled.
        EXPECT_TRUE(Control("loading_gif")->IsVisible()) << "shown while the image travels";
        EXPECT_FALSE(Control("device_keyboard_page")->IsEnabled());
    });
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], Open());
    // The device's current image is read and backed up before the new one overwrites it.
    EXPECT_EQ(calls[1], "Device_ReadEEPromData([2048 bytes]) -> 0") << "a copy of what it held comes first";
    EXPECT_EQ(calls[2], "Device_WriteEEpromData([2048 bytes]) -> 0");
    EXPECT_EQ(calls[3], "Device_ReloadDevice() -> 0");
    // The job ends with a full read, whose last call is the profile index read, so the page shows
    // what the keyboard now holds.
    EXPECT_EQ(mousetest::NameOf(calls.back()), "Device_GetProFileIndex") << "then the keyboard is read again";
    EXPECT_TRUE(message->empty());
    EXPECT_EQ(Flash(Variant::Wren), image);
    EXPECT_EQ(Kb().keys[0].at("KB_04").code, 0x05);
    EXPECT_EQ(Control("KB_04")->GetText(), "B");
    EXPECT_FALSE(Control("loading_gif")->IsVisible());
    EXPECT_FALSE(dynamic_cast<ui::CGifAnimUI*>(Control("loading_gif"))->IsPlaying());
    EXPECT_TRUE(Control("device_keyboard_page")->IsEnabled());

    // Restoring the defaults writes the default image beside the program.
    CallsOf([&] { Click("reset_data_Wren"); });
    EXPECT_EQ(Flash(Variant::Wren), DefaultImage());
    EXPECT_EQ(Control("KB_04")->GetText(), "F4");
}

TEST_F(KeyboardPageTest, EveryOverwriteKeepsACopyFirstAndACopyPutsTheBytesBack) {
    using halvoren::BackupReason;
    const halvoren::BackupFolder backups = halvoren::BackupFolderOf(Variant::Wren);
    // The flash before any import, which the first backup must contain.
    const mousetest::Bytes factory = Flash(Variant::Wren);
    devsim::ConfigMemory memory(DefaultImage());
    memory.setU8(80 + 4, 0x05);
    memory.seal();
    const mousetest::Bytes mine = memory.bytes();
    const std::string file = (files_ / "game.bin").string();
    mousetest::WriteBytes(file, mine);
    platform::FileDialogScript().answers = {file};
    ExpectMessage();
    CallsOf([&] { Click("import_data_Wren"); });
    CallsOf([&] { Click("reset_data_Wren"); });
    // The list is newest first: entry 1 is the import's backup of the factory flash, entry 0 the
    // defaults' backup of the imported image.
    auto list = backups.List();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].cause, (halvoren::BackupCause{BackupReason::KeyboardImage, "game.bin"}));
    EXPECT_EQ(backups.Read(list[1].id, 2048), factory);
    EXPECT_EQ(list[0].cause.reason, BackupReason::KeyboardDefaults);
    EXPECT_EQ(backups.Read(list[0].id, 2048), mine);

    // Restoring the copy taken before the defaults brings the user's image back, and keeps a
    // copy of the defaults first.
    std::string restoreShown;
    // Windows other than the list are closed with 1. In the list window the second row's text is
    // kept for the time check, the choose button must start disabled, and row 0, the newest copy
    // holding the user's image, is chosen.
    ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
        auto* window = dynamic_cast<halvoren::ListChoiceWindow*>(&w);
        if (!window) return w.Close(1);
        ui::headless::Pump();
        auto* rows = dynamic_cast<ui::CListUI*>(window->Find("choice_list"));
        ASSERT_NE(rows, nullptr);
        ASSERT_EQ(rows->GetCount(), 2);
        restoreShown = rows->GetItemAt(1)->GetText();
        EXPECT_FALSE(window->Find("btn_choose")->IsEnabled()) << "nothing chosen yet";
        rows->SelectItem(0);
        ASSERT_TRUE(dynamic_cast<ui::CButtonUI*>(window->Find("btn_choose"))->Activate());
    });
    CallsOf([&] { Click("restore_backup_Wren"); });
    EXPECT_NE(restoreShown.find(halvoren::BackupTimeText(list[1].when)), std::string::npos) << restoreShown;
    EXPECT_EQ(Flash(Variant::Wren), mine);
    EXPECT_EQ(Control("KB_04")->GetText(), "B");
    list = backups.List();
    // The restore itself first backed up the defaults it replaced, so a third entry with reason
    // Restore leads the list.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].cause.reason, BackupReason::Restore);
    EXPECT_EQ(backups.Read(list[0].id, 2048), DefaultImage());

    // When no copy can be taken the user is asked; Cancel leaves the keyboard as it is.
    for (const unsigned answer : {2u, 1u}) {
        SCOPED_TRACE(answer);
        // The backup read fails so the job cannot take its copy and must ask the user.
        Fail(Variant::Wren, "Device_ReadEEPromData", 1);
        int asked = 0;
        ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
            ++asked;
            w.Close(answer);
        });
        CallsOf([&] { Click("reset_data_Wren"); });
        ASSERT_TRUE(Settle());
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(Flash(Variant::Wren), answer == 1 ? DefaultImage() : mine);
        // After OK the job tries the copy once more (the read that failed was a hiccup here).
        EXPECT_EQ(backups.List().size(), answer == 1 ? 4u : 3u);
    }
}

TEST_F(KeyboardPageTest, AFileThatIsNotAWholeImageIsRefusedBeforeTheKeyboardIsTouched) {
    const std::string shortFile = (files_ / "short.bin").string();
    mousetest::WriteBytes(shortFile, mousetest::Bytes(2047, 0x11));
    const std::string longFile = (files_ / "long.bin").string();
    mousetest::WriteBytes(longFile, mousetest::Bytes(2049, 0x11));
    const std::string missing = (files_ / "gone.bin").string();
    // A file one byte short, one byte long, a path that does not exist and a folder: each is
    // refused with a message before any device call.
    for (const std::string& path : {shortFile, longFile, missing, files_.string()}) {
        SCOPED_TRACE(path);
        const mousetest::Bytes before = Flash(Variant::Wren);
        std::string* message = ExpectMessage();
        platform::FileDialogScript().answers = {path};
        EXPECT_TRUE(CallsOf([&] { Click("import_data_Wren"); }).empty());
        EXPECT_EQ(*message, "MessageBox");
        EXPECT_EQ(Flash(Variant::Wren), before);
        EXPECT_FALSE(Control("loading_gif")->IsVisible());
    }
}

TEST_F(KeyboardPageTest, SaveWritesTheKeyboardsImageAndAFailedReadKeepsTheOlderFile) {
    const std::string file = (files_ / "mine.bin").string();
    platform::FileDialogScript().answers = {file};
    std::string* message = ExpectMessage();
    // A save opens the keyboard and reads its image once; the file then equals the emulator's
    // flash.
    EXPECT_EQ(CallsOf([&] { Click("save_data_Wren"); }), (Lines{Open(), "Device_ReadEEPromData([2048 bytes]) -> 0"}));
    EXPECT_TRUE(message->empty());
    EXPECT_EQ(mousetest::ReadBytes(file), Flash(Variant::Wren));

    // An older file of 2048 bytes that a failed read must leave untouched.
    const mousetest::Bytes older(2048, 0x5A);
    mousetest::WriteBytes(file, older);
    Fail(Variant::Wren, "Device_ReadEEPromData", 1);
    platform::FileDialogScript().answers = {file};
    message = ExpectMessage();
    CallsOf([&] { Click("save_data_Wren"); });
    EXPECT_EQ(*message, "MessageBox") << "*083: the transfer failed";
    EXPECT_EQ(mousetest::ReadBytes(file), older);
    EXPECT_FALSE(Control("loading_gif")->IsVisible());

    // A keyboard that does not answer its open call: *081, and no file.
    control_->setPresent(devsim::Variant::wren, false);
    const std::string other = (files_ / "other.bin").string();
    platform::FileDialogScript().answers = {other};
    message = ExpectMessage();
    CallsOf([&] { Click("save_data_Wren"); });
    EXPECT_EQ(*message, "MessageBox");
    EXPECT_FALSE(std::filesystem::exists(other));
}

} // namespace
