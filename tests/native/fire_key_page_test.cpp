// The fire-key editor on the Tern page in the real main window, with the real skin,
// against the device emulator: what the fields show, how typing is corrected and what
// the device is sent.
#include <algorithm>

#include "keys/fire_key_editor.h"
#include "mouse/fire_key_page.h"
#include "tern_page_fixture.h"
#include "ui/core/button.h"
#include "ui/core/edit.h"

namespace {

namespace fire = halvoren::fire;
using mousetest::Lines;
using mousetest::TernPageTest;
using Steps = fire::Steps;

// Same helper: the given bytes from index 0, and the rest zero.
Steps StepsOf(std::initializer_list<int> bytes) {
    Steps s{};
    int i = 0;
    for (int b : bytes) s.at(i++) = static_cast<std::uint8_t>(b);
    return s;
}

// Its delay bytes 0x01 0x20 make 288, the text the time field shows.
const Steps kPattern = StepsOf({0xFD, 5, 0x04, 3, 0xFE, 0xFE, 0x01, 0x20, 0xFC, 0x00});
const Steps kNoTime = StepsOf({0xFD, 2, 0x04, 5, 5, 0xFC}); // no delay after the movement

// Fixture on the real Tern page. BeforeStart seeds the emulator before the page reads it,
// OpenFireSection shows the editor, and Type and FieldOf drive its fields. DeviceSteps and
// FireWrites check what reached the device.
class FireKeyPageTest : public TernPageTest {
public:
    // Slot 0 backs preset 0 and slots 7 to 9 back the last preset, the presets these tests open.
    // Slot 9 without a delay gives a disabled time field.
    void BeforeStart() override {
        // What the page reads: X adjustment 20 on slot 0, a wide last preset.
        Put(0, kPattern, 20, 0, 10, 20, 30);
        Put(7, kPattern, 0, 0, 1, 2, 3);
        Put(8, kPattern, 0, 0, 4, 5, 6);
        Put(9, kNoTime, 0, 0, 7, 8, 9);
    }
    void Put(int slot, const Steps& steps, int xAdjust, int yAdjust, int r, int g, int b) {
        ASSERT_EQ(manager_->Device_Set_Fire_Macro_Data_Tern(slot, const_cast<std::uint8_t*>(steps.data()), xAdjust,
                                                             yAdjust, r, g, b),
                  0);
    }
    // Reads the steps straight from the emulator, discarding the adjustment and colour outputs,
    // and expects the call to return 0.
    Steps DeviceSteps(int slot) {
        Steps s{};
        mouse::Byte a = 0, b = 0;
        int c = 0, d = 0, e = 0;
        EXPECT_EQ(manager_->Device_Get_Fire_Macro_Data_Tern(slot, s.data(), &a, &b, &c, &d, &e), 0);
        return s;
    }
    // The editor is found as the parent of its container control, so if that parent is not a
    // FireKeyPage the dynamic_cast gives nullptr and the assertion fails.
    void OpenFireSection() {
        Click("fire_macro_Settings_Tern");
        ASSERT_TRUE(Settle());
        editor = dynamic_cast<mouse::FireKeyPage*>(frame->GetPaintManager().FindControl("fire_edit_container_Tern")->GetParent());
        ASSERT_NE(editor, nullptr) << "the Tern skin embeds the fire-key editor";
    }
    ui::CControlUI* FieldOf(fire::Field f, int segment) { return Control(fire::SegmentControlName(f, segment, "Tern")); }
    // The user types a whole text into a field.
    void Type(fire::Field f, int segment, const std::string& text) {
        ui::CControlUI* edit = FieldOf(f, segment);
        edit->SetText(text);
        frame->GetPaintManager().SendNotify(edit, ui::notify::TextChanged);
    }
    // Keeps only the fire-slot writes, so the reads and init calls around a save stay out of the
    // comparisons.
    static std::vector<std::string> FireWrites(const Lines& lines) {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (mousetest::NameOf(l) == "Device_Set_Fire_Macro_Data_Tern") out.push_back(l);
        return out;
    }

    mouse::FireKeyPage* editor = nullptr;
};

// Preset 0 is slot 0 alone, so only the first segment is visible. The colours 10, 20 and 30 appear
// as 0x0A, 0x14 and 0x1E behind a 0xFF byte.
TEST_F(FireKeyPageTest, TheSectionShowsTheFirstPresetAsTheDeviceHoldsIt) {
    OpenFireSection();
    EXPECT_EQ(editor->CurrentPreset(), 0);
    EXPECT_EQ(FieldOf(fire::Field::Count, 1)->GetText(), "5");
    EXPECT_EQ(FieldOf(fire::Field::X, 1)->GetText(), "3");
    EXPECT_EQ(FieldOf(fire::Field::Y, 1)->GetText(), "-2");
    EXPECT_EQ(FieldOf(fire::Field::XAdjust, 1)->GetText(), "20");
    EXPECT_EQ(FieldOf(fire::Field::Time, 1)->GetText(), "288");
    EXPECT_EQ(Control("result_fire_color1_Tern")->GetBkColor(), 0xFF0A141Eu);
    EXPECT_TRUE(Control("fire_segment1_Tern")->IsVisible());
    EXPECT_FALSE(Control("fire_segment2_Tern")->IsVisible());
}

TEST_F(FireKeyPageTest, TypingIsCorrectedAndEveryAcceptedValueIsWritten) {
    OpenFireSection();
    struct Case {
        fire::Field field;
        const char* typed;
        const char* shown;
        Steps written;
    };
    // The rows run in order on the same slot, so each written pattern keeps the corrections of the
    // rows before it, such as count 255 from the first row on. Each keystroke writes slot 0 once,
    // with adjustments and colours 20, 0, 10, 20, 30 unchanged. A corrected text is shown and
    // written in its corrected form, so typing "0" for the time sends 00 01.
    const Case cases[] = {
        {fire::Field::Count, "300", "255", StepsOf({0xFD, 255, 0x04, 3, 0xFE, 0xFE, 0x01, 0x20, 0xFC})},
        {fire::Field::X, "120", "107", StepsOf({0xFD, 255, 0x04, 107, 0xFE, 0xFE, 0x01, 0x20, 0xFC})},
        {fire::Field::Y, "-300", "-128", StepsOf({0xFD, 255, 0x04, 107, 0x80, 0xFE, 0x01, 0x20, 0xFC})},
        {fire::Field::Time, "0", "1", StepsOf({0xFD, 255, 0x04, 107, 0x80, 0xFE, 0x00, 0x01, 0xFC})},
        {fire::Field::Time, "70000", "65534", StepsOf({0xFD, 255, 0x04, 107, 0x80, 0xFE, 0xFF, 0xFE, 0xFC})},
    };
    for (const Case& c : cases) {
        const Lines calls = CallsOf([&] { Type(c.field, 1, c.typed); });
        EXPECT_EQ(FieldOf(c.field, 1)->GetText(), c.shown) << c.typed;
        ASSERT_EQ(FireWrites(calls), (std::vector<std::string>{"Device_Set_Fire_Macro_Data_Tern(0,[24 bytes],20,0,10,20,30) -> 0"}))
            << c.typed;
        EXPECT_EQ(DeviceSteps(0), c.written) << c.typed;
    }
    // A half-typed number is not written.
    EXPECT_EQ(FireWrites(CallsOf([&] { Type(fire::Field::X, 1, "-"); })), std::vector<std::string>{});
}

// The 762mm button selects preset 6, slots 7 to 9, each with its own segment.
TEST_F(FireKeyPageTest, TheLastPresetWritesSlotsSevenToNine) {
    OpenFireSection();
    Click("gun_762mm_Fire_Tern");
    EXPECT_EQ(editor->CurrentPreset(), 6);
    for (int segment = 1; segment <= 3; ++segment)
        EXPECT_TRUE(Control("fire_segment" + std::to_string(segment) + "_Tern")->IsVisible()) << segment;
    // Slot 9's steps have no delay after the movement, so its time field is disabled and shows the
    // scanned 0.
    EXPECT_FALSE(FieldOf(fire::Field::Time, 3)->IsEnabled()) << "slot 9 has no delay after its movement";
    EXPECT_EQ(FieldOf(fire::Field::Time, 3)->GetText(), "0");

    // One keystroke in segment 3 saves the whole preset: slots 7, 8 and 9 in order, each with its
    // adjustments and colours as read. Only slot 9's X changes, from 5 to 9.
    const Lines calls = CallsOf([&] { Type(fire::Field::X, 3, "9"); });
    EXPECT_EQ(FireWrites(calls), (std::vector<std::string>{
                                     "Device_Set_Fire_Macro_Data_Tern(7,[24 bytes],0,0,1,2,3) -> 0",
                                     "Device_Set_Fire_Macro_Data_Tern(8,[24 bytes],0,0,4,5,6) -> 0",
                                     "Device_Set_Fire_Macro_Data_Tern(9,[24 bytes],0,0,7,8,9) -> 0",
                                 }));
    EXPECT_EQ(DeviceSteps(9), StepsOf({0xFD, 2, 0x04, 9, 5, 0xFC}));
    EXPECT_EQ(DeviceSteps(7), kPattern) << "the other slots go back as they were";
}

// The first fire write returns 1. The page marks its service refused and reads the slot again, so
// the count field goes back from 9 to 5.
TEST_F(FireKeyPageTest, ARefusedWriteIsReportedAndTheDeviceReadAgain) {
    OpenFireSection();
    Fail(mouse::Variant::Tern, "Device_Set_Fire_Macro_Data_Tern", 1);
    const Lines calls = CallsOf([&] { Type(fire::Field::Count, 1, "9"); });
    EXPECT_EQ(FireWrites(calls), (std::vector<std::string>{"Device_Set_Fire_Macro_Data_Tern(0,[24 bytes],20,0,10,20,30) -> 1"}));
    EXPECT_TRUE(page->Service().refused);
    EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                           [](const std::string& l) { return mousetest::NameOf(l) == "Device_Get_Fire_Macro_Data_Tern"; }),
              calls.end())
        << "read again";
    EXPECT_EQ(FieldOf(fire::Field::Count, 1)->GetText(), "5") << "the field shows what the device kept";
}

// With sevenFireMacros set, preset 6 shows one segment, yet a keystroke there still saves all
// three slots, and count 7 lands in byte 1 of slot 7.
TEST_F(FireKeyPageTest, TheSevenPresetOptionHidesSegmentsButSavesEverySlot) {
    OpenFireSection();
    State().sevenFireMacros = 1;
    Click("gun_762mm_Fire_Tern");
    EXPECT_TRUE(Control("fire_segment1_Tern")->IsVisible());
    EXPECT_FALSE(Control("fire_segment2_Tern")->IsVisible());
    EXPECT_FALSE(Control("fire_segment3_Tern")->IsVisible());
    const Lines calls = CallsOf([&] { Type(fire::Field::Count, 1, "7"); });
    EXPECT_EQ(FireWrites(calls).size(), 3u) << "slots 7, 8 and 9";
    EXPECT_EQ(DeviceSteps(7)[1], 7);
}

// Cutting the state to nine slots makes preset 6 unavailable: the current preset is -1, every
// segment is hidden and typing sends nothing, leaving slot 7 as seeded.
TEST_F(FireKeyPageTest, APresetWhoseSlotsWereNotAllReadIsNeitherShownNorSaved) {
    OpenFireSection();
    State().fireMacros.resize(9); // slot 9 was not read
    Click("gun_762mm_Fire_Tern");
    EXPECT_EQ(editor->CurrentPreset(), -1);
    for (int segment = 1; segment <= 3; ++segment)
        EXPECT_FALSE(Control("fire_segment" + std::to_string(segment) + "_Tern")->IsVisible()) << segment;
    EXPECT_EQ(FireWrites(CallsOf([&] { Type(fire::Field::Count, 1, "7"); })), std::vector<std::string>{});
    EXPECT_EQ(DeviceSteps(7), kPattern);
}

// The check box switches FireKeepLeft for the Tern between 1 and 0 and sends no fire write.
TEST_F(FireKeyPageTest, TheKeepLeftSwitchIsTheMousesFlag) {
    OpenFireSection();
    auto* box = Control<ui::CCheckBoxUI>("keep_left_check_Tern");
    EXPECT_TRUE(box->IsChecked()) << "on at start";
    const Lines calls = CallsOf([&] { box->SetCheck(false); });
    EXPECT_EQ(mouse::FireKeepLeft(mouse::Variant::Tern), 0);
    EXPECT_EQ(FireWrites(calls), std::vector<std::string>{}) << "not a device setting";
    box->SetCheck(true);
    EXPECT_EQ(mouse::FireKeepLeft(mouse::Variant::Tern), 1);
}

// The fields show what the mouse holds after every read, also a read that happened while
// another section was in front: a later keystroke never writes an earlier configuration back.
TEST_F(FireKeyPageTest, AReadWhileTheSectionIsAwayLeavesNoStaleFieldToWriteBack) {
    // The reset on the keys section changes slot 0 away from kPattern. A field still showing the
    // old adjustment of 20 would write that value back with the next keystroke.
    OpenFireSection();
    ASSERT_EQ(FieldOf(fire::Field::XAdjust, 1)->GetText(), "20");
    Click("keys_Settings_Tern");
    CallsOf([&] { Click("reset_data_Tern_2"); });
    const mouse::FireMacroEntry fresh = State().fireMacros.at(0);
    ASSERT_NE(DeviceSteps(0), kPattern) << "the factory configuration has its own slot 0";

    OpenFireSection();
    EXPECT_EQ(editor->CurrentPreset(), 0);
    // The X adjustment field shows the fresh record's first byte read as a signed value.
    EXPECT_EQ(FieldOf(fire::Field::XAdjust, 1)->GetText(), std::to_string(static_cast<std::int8_t>(fresh.a)));
    const Lines calls = CallsOf([&] { Type(fire::Field::Count, 1, "9"); });
    EXPECT_EQ(FireWrites(calls).size(), 1u);
    mouse::FireMacroEntry expected = fresh;
    // The expected record is the fresh one with the count, the byte after the first 0xFD, set to
    // 9. The i + 1 < size bound keeps that byte inside the steps.
    for (std::size_t i = 0; i + 1 < expected.steps.size(); ++i)
        if (expected.steps[i] == 0xFD) {
            expected.steps[i + 1] = 9;
            break;
        }
    mouse::FireMacroEntry now;
    // The whole record is compared, steps and fields a to e, so a stale adjustment or colour would
    // show as well.
    ASSERT_EQ(manager_->Device_Get_Fire_Macro_Data_Tern(0, now.steps.data(), &now.a, &now.b, &now.c, &now.d, &now.e), 0);
    EXPECT_EQ(now, expected) << "only the typed count changed";
}

// The device does not answer for slot 0 while the page reads it.
class FireKeyPageFailedReadTest : public FireKeyPageTest {
public:
    // The base seeding runs first, and the failure is set before the page starts, so the page's
    // read of slot 0 fails.
    void BeforeStart() override {
        FireKeyPageTest::BeforeStart();
        Fail(mouse::Variant::Tern, "Device_Get_Fire_Macro_Data_Tern", 1);
    }
};

// With slot 0 unread, no preset is shown. Picking the AKM button for preset 0 and typing a count
// still writes nothing, so the device keeps its seeded pattern.
TEST_F(FireKeyPageFailedReadTest, ASlotThatWasNotReadIsNeverWrittenOver) {
    OpenFireSection();
    EXPECT_EQ(editor->CurrentPreset(), -1) << "nothing read to show";
    EXPECT_FALSE(Control("fire_segment1_Tern")->IsVisible());
    EXPECT_EQ(FireWrites(CallsOf([&] {
                  Click("gun_AKM_Tern");
                  Type(fire::Field::Count, 1, "7");
              })),
              std::vector<std::string>{});
    EXPECT_EQ(DeviceSteps(0), kPattern) << "the device keeps its pattern";
}

} // namespace
