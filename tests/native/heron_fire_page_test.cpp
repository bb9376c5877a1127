// The Heron's fire-key editor on its page in the real main window with the real skin,
// against the device emulator: what the fields show, how typing is corrected, the setter
// calls that change the library's copy, and that the mouse gets them only on the write.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "keys/fire_key_editor.h"
#include "mouse/fire_key_page.h"
#include "mouse/mouse_page_heron.h"
#include "platform/device_job_lock.h"
#include "tern_page_fixture.h"
#include "ui/core/edit.h"

namespace mousetest {
namespace {

namespace fire = halvoren::fire;
using Steps = fire::Steps;
using Record = std::array<std::uint8_t, 32>;

// Steps starts zeroed, so bytes not listed stay 0. at() throws if the list is longer than Steps.
Steps StepsOf(std::initializer_list<int> bytes) {
    Steps s{};
    int i = 0;
    for (int b : bytes) s.at(i++) = static_cast<std::uint8_t>(b);
    return s;
}

// 5 shots (byte 4), 5 up per shot, 96 ms between shots (12 steps of 8 ms).
const Steps kPattern = StepsOf({0xFD, 4, 0xFA, 0xFB, 0xFE, 12, 0xFC});
// The pattern is the same as kPattern: count byte 1 (two shots), Y byte 3, and a delay byte of 2
// (16 ms).
const Steps kShort = StepsOf({0xFD, 1, 0xFA, 3, 0xFE, 2, 0xFC});
// With no 0xFE delay marker, the Time field of the segment using this slot is disabled.
const Steps kNoDelay = StepsOf({0xFD, 0, 0xFA, 9, 0xFC}); // no delay after the movement

// One fire slot as the tests seed it; the first five fields fill the record and the setters, and
// steps fill the buffer.
struct Slot {
    int stop, offset, red, green, blue;
    Steps steps;
};

// Formats as upper-case two-digit bytes separated by spaces, matching the raw trace: {0xFD, 4}
// gives "[FD 04]".
std::string Hex(const std::uint8_t* bytes, std::size_t n) {
    std::ostringstream out;
    out << '[';
    for (std::size_t i = 0; i < n; ++i) {
        static const char digits[] = "0123456789ABCDEF";
        if (i) out << ' ';
        out << digits[bytes[i] >> 4] << digits[bytes[i] & 15];
    }
    out << ']';
    return out.str();
}

// The 32-byte record the library keeps for a slot: stop flag, offset, colour.
Record RecordOf(const Slot& s) {
    // The record starts zeroed, so only bytes 16 to 20 differ between slots.
    Record r{};
    r[16] = static_cast<std::uint8_t>(s.stop);
    r[17] = static_cast<std::uint8_t>(s.offset);
    r[18] = static_cast<std::uint8_t>(s.red);
    r[19] = static_cast<std::uint8_t>(s.green);
    r[20] = static_cast<std::uint8_t>(s.blue);
    return r;
}

// The four setter lines of one slot, every byte shown.
Lines SetterLines(int slot, const Slot& s) {
    // The lines follow the order in which Put and the page call the setters: record, Y-axis, RGB,
    // buffer.
    const Record r = RecordOf(s);
    const std::string n = std::to_string(slot);
    return {"Device_Set_Fire_Macro_Data_Heron(" + n + "," + Hex(r.data(), r.size()) + ") -> 0",
            "Device_Set_Fire_YAxis_Heron(" + n + "," + std::to_string(s.offset) + ") -> 0",
            "Device_Set_Fire_RGB_Heron(" + n + "," + std::to_string(s.red) + "," + std::to_string(s.green) + "," +
                std::to_string(s.blue) + ") -> 0",
            "Device_Set_Fire_Buffer_Heron(" + n + "," + Hex(s.steps.data(), s.steps.size()) + ") -> 0"};
}

class HeronFirePageTest : public MainWindowTest {
public:
    // Slot 0 backs preset 0's first segment. Its colour 10, 20, 30 shows as the opaque colour
    // 0xFF0A141E.
    const Slot slot0{0, 20, 10, 20, 30, kPattern};
    const Slot slot7{0, 0, 1, 2, 3, kShort};
    const Slot slot8{1, -4, 4, 5, 6, kShort};
    // Slots 7 to 9 back the last preset's three segments. Slot 8's stop flag and its offset of -4
    // show in segment 2.
    const Slot slot9{0, 2, 7, 8, 9, kNoDelay};

    void SetUp() override {
        EmulatedMouseTest::SetUp();
        if (IsSkipped()) return;
        for (Variant v : {Variant::Heron, Variant::Heron_Driver}) control_->reset(EmulatorVariant(v));
        // The default skin config is used, so the page builds from the real skin without earlier
        // settings.
        halvoren::Shell().config = halvoren::SkinConfig{};
        // What the mouse holds before the page reads it.
        ASSERT_EQ(manager_->InitMCUDevice_Heron(0x2F1A, 0xC301), 0);
        // The slots are seeded in the library's copy, then the write commits them, so the page's
        // first read finds them on the mouse.
        ASSERT_EQ(manager_->ReadMCUDevice_Heron(), 0);
        Put(0, slot0);
        Put(7, slot7);
        Put(8, slot8);
        Put(9, slot9);
        // 2048 is the Heron image size the import test refuses files against.
        ASSERT_EQ(manager_->WriteMCUDevice_Heron(2048), 0);
        OpenWindow();
        if (HasFatalFailure()) return;
        // Combo items start at the first variant, so the index is the variant minus one.
        Control<ui::CComboUI>("device_combo")->SelectItem(static_cast<int>(Variant::Heron) - 1);
        page = dynamic_cast<mouse::HeronFamilyPage*>(frame->Page(Variant::Heron));
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->Service().connected, 1);
        // Open the fire section, then wait for the page's pending jobs so its fields hold the
        // mouse's values.
        Click("fire_macro_Settings_Heron");
        ASSERT_TRUE(Settle());
    }
    void TearDown() override {
        CloseWindow();
        EmulatedMouseTest::TearDown();
    }
    void Put(int slot, const Slot& s) {
        Record r = RecordOf(s);
        ASSERT_EQ(manager_->Device_Set_Fire_Macro_Data_Heron(slot, r.data()), 0);
        ASSERT_EQ(manager_->Device_Set_Fire_YAxis_Heron(slot, s.offset), 0);
        ASSERT_EQ(manager_->Device_Set_Fire_RGB_Heron(slot, s.red, s.green, s.blue), 0);
        ASSERT_EQ(manager_->Device_Set_Fire_Buffer_Heron(slot, s.steps.data()), 0);
    }
    // The steps the library's copy holds for a slot.
    Steps CopySteps(int slot) {
        // This reads the library's copy and not the flash, so it shows setter results before any
        // commit.
        Steps s{};
        EXPECT_EQ(manager_->Device_Get_Fire_Buffer_Heron(slot, s.data()), 0);
        return s;
    }
    ui::CControlUI* FieldOf(fire::Field f, int segment) {
        return Control(fire::SegmentControlName(f, segment, "Heron", fire::kHeronFieldNames));
    }
    // Setting the text alone does not reach the editor; the TextChanged notify is what makes the
    // page validate and call the setters.
    void Type(fire::Field f, int segment, const std::string& text) {
        ui::CControlUI* edit = FieldOf(f, segment);
        edit->SetText(text);
        frame->GetPaintManager().SendNotify(edit, ui::notify::TextChanged);
    }
    // What the action sent, every byte shown.
    Lines RawCallsOf(const std::function<void()>& action) {
        // This differs from CallsOf, which shortens byte arrays to "[N bytes]": here the trace
        // file is read whole, so every byte can be compared.
        StartTrace();
        action();
        EXPECT_TRUE(Settle());
        // The trace is ended before the file is read, so the file holds every line the action
        // caused.
        control_->trace({});
        Lines lines;
        std::ifstream in(files_ / "trace.txt");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    mouse::HeronFamilyPage* page = nullptr;
};

TEST_F(HeronFirePageTest, TheSectionShowsTheFirstPresetAsTheMouseHoldsIt) {
    // The editor is found as the parent of its container, which fails if the skin does not embed
    // it.
    auto* editor = dynamic_cast<mouse::FireKeyPage*>(Control("fire_edit_container_Heron")->GetParent());
    ASSERT_NE(editor, nullptr) << "the Heron skin embeds the fire-key editor";
    EXPECT_EQ(editor->CurrentPreset(), 0);
    // The count byte 4 is shown plus one, as 5; the Y byte 0xFB is shown signed, as -5.
    EXPECT_EQ(FieldOf(fire::Field::Count, 1)->GetText(), "5") << "the count byte plus one";
    EXPECT_EQ(FieldOf(fire::Field::Y, 1)->GetText(), "-5");
    EXPECT_EQ(FieldOf(fire::Field::YAdjust, 1)->GetText(), "20");
    // Twelve delay steps of 8 ms each make 96.
    EXPECT_EQ(FieldOf(fire::Field::Time, 1)->GetText(), "96") << "steps of 8 ms";
    // This is the opaque colour made from slot 0's red 10, green 20 and blue 30.
    EXPECT_EQ(Control("result_fire_color1_Heron")->GetBkColor(), 0xFF0A141Eu);
    EXPECT_FALSE(Control<ui::CCheckBoxUI>("fire_stop_check_1_Heron")->IsChecked());
    EXPECT_FALSE(Control("fire_segment2_Heron")->IsVisible());
    EXPECT_EQ(frame->GetPaintManager().FindControl("keep_left_check_Heron"), nullptr) << "the Heron has no keep-left flag";

    // Preset 6 uses three segments, backed by slots 7 to 9.
    Click("gun_762mm_Fire_Heron");
    EXPECT_EQ(editor->CurrentPreset(), 6);
    for (int segment = 1; segment <= 3; ++segment)
        EXPECT_TRUE(Control("fire_segment" + std::to_string(segment) + "_Heron")->IsVisible()) << segment;
    EXPECT_TRUE(Control<ui::CCheckBoxUI>("fire_stop_check_2_Heron")->IsChecked()) << "slot 8's byte 16 is 1";
    EXPECT_EQ(FieldOf(fire::Field::YAdjust, 2)->GetText(), "-4");
    // Slot 9 has no delay marker, so only its Time field is disabled.
    EXPECT_FALSE(FieldOf(fire::Field::Time, 3)->IsEnabled()) << "slot 9 has no delay after its movement";
    EXPECT_TRUE(FieldOf(fire::Field::Y, 3)->IsEnabled());
}

// Every accepted value goes into the library's copy at once, slot 0's four setters, never
// to the mouse; the write button commits it.
// A saved preset goes into the library's copy as a device job, under the session's lock.
TEST_F(HeronFirePageTest, ASavedPresetReachesTheCopyOnlyUnderTheSessionLock) {
    StartTrace();
    {
        // The test holds the session lock as another program would; while the lock is held, the
        // page's worker cannot reach the library.
        const platform::DeviceJobLock tool = platform::DeviceJobLock::TryHold(); // the command-line tool
        ASSERT_TRUE(tool.Held());
        Type(fire::Field::Count, 1, "5");
        // Pumping for about 50 ms gives the page time to try, so an empty trace shows that it
        // waited.
        for (int i = 0; i < 25; ++i) {
            ui::headless::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(TakeTrace().empty()) << "the library waits for the other program";
        EXPECT_TRUE(page->ChangesPending());
        // Restart the trace while the lock is still held, since the worker runs the moment the
        // guard is released.
        StartTrace(); // before the lock goes: the worker runs the moment it does
    }
    ASSERT_TRUE(Settle());
    const Lines calls = TakeTrace();
    // The buffer setter ran after the lock was released, so the typed count reached the copy.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Device_Set_Fire_Buffer_Heron(0,[24 bytes]) -> 0"), calls.end());
}

TEST_F(HeronFirePageTest, TypingIsCorrectedAndWaitsInTheCopyUntilTheWrite) {
    // Snapshot the flash, to show that none of the corrected values reach the mouse before the
    // write.
    const Bytes before = Flash(Variant::Heron);
    struct Case {
        fire::Field field;
        const char* typed;
        const char* shown;
        Steps copy;
    };
    // The rows act on one copy in turn, so Y stays 107 from row three on. 300 becomes count byte
    // 255 (shown 256); 0 becomes byte 0 (shown 1); 3000 ms clamps to 255 steps (2040 ms); 100 ms
    // becomes 12 steps (96 ms).
    const Case cases[] = {
        {fire::Field::Count, "300", "256", StepsOf({0xFD, 255, 0xFA, 0xFB, 0xFE, 12, 0xFC})},
        {fire::Field::Count, "0", "1", StepsOf({0xFD, 0, 0xFA, 0xFB, 0xFE, 12, 0xFC})},
        {fire::Field::Y, "120", "107", StepsOf({0xFD, 0, 0xFA, 107, 0xFE, 12, 0xFC})},
        {fire::Field::Time, "3000", "2040", StepsOf({0xFD, 0, 0xFA, 107, 0xFE, 255, 0xFC})},
        // Once the copy has it, the field shows what the mouse keeps: whole 8 ms steps.
        {fire::Field::Time, "100", "96", StepsOf({0xFD, 0, 0xFA, 107, 0xFE, 12, 0xFC})},
    };
    for (const Case& c : cases) {
        // CallsOf shortens the byte arrays, so only the order and the other arguments are compared
        // here.
        const Lines calls = CallsOf([&] { Type(c.field, 1, c.typed); });
        EXPECT_EQ(FieldOf(c.field, 1)->GetText(), c.shown) << c.typed;
        EXPECT_EQ(calls, (Lines{"Device_Set_Fire_Macro_Data_Heron(0,[32 bytes]) -> 0", "Device_Set_Fire_YAxis_Heron(0,20) -> 0",
                                "Device_Set_Fire_RGB_Heron(0,10,20,30) -> 0",
                                "Device_Set_Fire_Buffer_Heron(0,[24 bytes]) -> 0"}))
            << c.typed;
        EXPECT_EQ(CopySteps(0), c.copy) << c.typed;
    }
    // The offset keeps Y + offset within 127: with Y 107 it can be 20 at most.
    CallsOf([&] { Type(fire::Field::YAdjust, 1, "50"); });
    // 50 is cut to 20, because 107 + 20 = 127.
    EXPECT_EQ(FieldOf(fire::Field::YAdjust, 1)->GetText(), "20");
    // The stop box is the record's byte 16.
    const Lines stop = RawCallsOf([&] { Select("fire_stop_check_1_Heron"); });
    ASSERT_EQ(stop.size(), 4u);
    EXPECT_EQ(stop[0], SetterLines(0, {1, 20, 10, 20, 30, StepsOf({0xFD, 0, 0xFA, 107, 0xFE, 12, 0xFC})})[0]);

    EXPECT_EQ(Flash(Variant::Heron), before) << "nothing reaches the mouse before the write";
    EXPECT_TRUE(page->ChangesPending());
    EXPECT_TRUE(Control("pending_changes_Heron")->IsVisible());

    const Lines commit = CallsOf([&] { Click("write_data_Heron"); });
    // The write only opens the device and writes; all the values were already in the copy.
    EXPECT_EQ(Names(commit), (Lines{"InitMCUDevice_Heron", "WriteMCUDevice_Heron"}));
    EXPECT_FALSE(page->ChangesPending());
    mouse::MouseDeviceState fresh = FreshState(Variant::Heron);
    // An empty files path is enough for the Heron variant; this fresh read shows what the commit
    // put on the mouse.
    ASSERT_TRUE(mouse::HeronFamilyDevice(fresh, *manager_, "").ReadAll());
    EXPECT_EQ(fresh.fireMacros[0].steps, StepsOf({0xFD, 0, 0xFA, 107, 0xFE, 12, 0xFC})) << "the commit carries them";
    EXPECT_EQ(fresh.fireMacros[0].a, 1) << "stop flag";
    EXPECT_EQ(fresh.fireMacros[0].b, 20) << "Y-axis offset";
}

TEST_F(HeronFirePageTest, TheLastPresetSetsSlotsSevenToNineInTheCopy) {
    Click("gun_762mm_Fire_Heron");
    const Bytes before = Flash(Variant::Heron);
    // Editing segment 3 resends slots 7 to 9 in full; -7 is stored as the byte 0xF9 in slot 9's Y
    // position.
    const Lines calls = RawCallsOf([&] { Type(fire::Field::Y, 3, "-7"); });
    Lines want;
    for (const auto& [slot, s] : {std::pair{7, slot7}, std::pair{8, slot8},
                                  std::pair{9, Slot{0, 2, 7, 8, 9, StepsOf({0xFD, 0, 0xFA, 0xF9, 0xFC})}}}) {
        const Lines lines = SetterLines(slot, s);
        want.insert(want.end(), lines.begin(), lines.end());
    }
    EXPECT_EQ(calls, want);
    // Slot 7 goes back with the steps it already had.
    EXPECT_EQ(CopySteps(7), kShort) << "the other slots go back as they were";
    EXPECT_EQ(Flash(Variant::Heron), before);

    CallsOf([&] { Click("write_data_Heron"); });
    mouse::MouseDeviceState fresh = FreshState(Variant::Heron);
    ASSERT_TRUE(mouse::HeronFamilyDevice(fresh, *manager_, "").ReadAll());
    EXPECT_EQ(fresh.fireMacros[9].steps, StepsOf({0xFD, 0, 0xFA, 0xF9, 0xFC}));
}

TEST_F(HeronFirePageTest, ARefusedSetterShowsWhatTheCopyKept) {
    // The buffer setter is refused once, so the copy keeps slot 0's old steps.
    Fail(Variant::Heron, "Device_Set_Fire_Buffer_Heron", 1);
    const Lines calls = CallsOf([&] { Type(fire::Field::Count, 1, "9"); });
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Device_Set_Fire_Buffer_Heron(0,[24 bytes]) -> 1"), calls.end());
    EXPECT_TRUE(page->Service().refused);
    // After the refusal the field is filled again from the copy, so the typed 9 gives way to the
    // count 5 it still holds.
    EXPECT_EQ(FieldOf(fire::Field::Count, 1)->GetText(), "5") << "the field shows what the copy kept";
    EXPECT_EQ(mouse::MouseState(Variant::Heron).fireMacros[0].steps, kPattern);
}

TEST_F(HeronFirePageTest, TheDriverHasNoRapidFireSection) {
    // Items start at the first variant, so the index is the variant minus one; the Heron_Driver
    // page has no fire section at all.
    Control<ui::CComboUI>("device_combo")->SelectItem(static_cast<int>(Variant::Heron_Driver) - 1);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Control("fire_macro_Settings_Heron_Driver")->IsVisible());
    EXPECT_EQ(frame->GetPaintManager().FindControl("fire_edit_container_Heron_Driver"), nullptr);
    EXPECT_EQ(frame->GetPaintManager().FindControl("gun_AKM_Heron_Driver"), nullptr);
}

} // namespace
} // namespace mousetest
