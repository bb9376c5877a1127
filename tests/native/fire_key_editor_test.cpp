// The fire-key editor's logic (presets, scanning a slot's steps, corrections while
// typing, the slot a save writes) and a preset's save against the device emulator.
#include <gtest/gtest.h>

#include <fstream>

#include "keys/fire_key_editor.h"
#include "mouse/fire_macro_slots.h"
#include "mouse_test_support.h"

namespace {

namespace fire = halvoren::fire;
using fire::Field;
using fire::FireSlot;
using fire::PresetLayout;
using fire::SlotRange;
using fire::Steps;

// Fills the given bytes from index 0 into a value-initialized Steps, so every later byte stays
// zero; the slot tests compare whole Steps values, so those trailing zeros count.
Steps StepsOf(std::initializer_list<int> bytes) {
    Steps s{};
    int i = 0;
    for (int b : bytes) s.at(i++) = static_cast<std::uint8_t>(b);
    return s;
}

// A typical pattern: loop 5 times { move (3, -2), wait 0x0120 }.
const Steps kPattern = StepsOf({0xFD, 5, 0x04, 3, 0xFE, 0xFE, 0x01, 0x20, 0xFC, 0x00});

// Each case pairs a layout and a preset with the slots it covers, as {first slot, count}. With
// WideLastPresets, presets 0 to 4 take one slot each, preset 5 takes slots 5 and 6, and preset 6
// takes slots 7 to 9, ten slots in all. With OneSlotEach, preset n is slot n alone. A negative
// preset, or one past the last, gives no range.
TEST(FireKeyEditor, PresetsCoverTheirSlots) {
    struct Case {
        PresetLayout layout;
        int preset;
        std::optional<SlotRange> slots;
    };
    const Case cases[] = {
        {PresetLayout::WideLastPresets, 0, SlotRange{0, 1}}, {PresetLayout::WideLastPresets, 4, SlotRange{4, 1}},
        {PresetLayout::WideLastPresets, 5, SlotRange{5, 2}}, {PresetLayout::WideLastPresets, 6, SlotRange{7, 3}},
        {PresetLayout::OneSlotEach, 5, SlotRange{5, 1}},     {PresetLayout::OneSlotEach, 6, SlotRange{6, 1}},
        {PresetLayout::WideLastPresets, -1, std::nullopt},   {PresetLayout::WideLastPresets, 7, std::nullopt},
        {PresetLayout::OneSlotEach, 1000, std::nullopt},
    };
    // The preset number goes into the failure message so a failing row can be told apart from the
    // others.
    for (const Case& c : cases)
        EXPECT_EQ(fire::PresetSlots(c.layout, c.preset), c.slots) << "preset " << c.preset;
}

// The last argument is how many slots were read. Preset 6 of WideLastPresets ends at slot 9, so it
// needs 10 slots read; with 9 or 7 the range is refused rather than cut short. Preset 5 ends at
// slot 6 and needs 7, so 6 read is not enough.
TEST(FireKeyEditor, APresetReachingPastTheSlotsReadIsNotAvailable) {
    EXPECT_EQ(fire::AvailablePresetSlots(PresetLayout::WideLastPresets, 6, 10), (SlotRange{7, 3}));
    EXPECT_EQ(fire::AvailablePresetSlots(PresetLayout::WideLastPresets, 6, 9), std::nullopt);
    EXPECT_EQ(fire::AvailablePresetSlots(PresetLayout::WideLastPresets, 6, 7), std::nullopt);
    EXPECT_EQ(fire::AvailablePresetSlots(PresetLayout::WideLastPresets, 5, 6), std::nullopt);
    EXPECT_EQ(fire::AvailablePresetSlots(PresetLayout::OneSlotEach, 6, 7), (SlotRange{6, 1}));
    // With no slot read, even preset 0 of OneSlotEach has nothing to show.
    EXPECT_EQ(fire::AvailablePresetSlots(PresetLayout::OneSlotEach, 0, 0), std::nullopt) << "nothing read";
}

// The second argument is the seven-preset option. When it is set, the three-slot range {7, 3}
// shows one segment instead of three, while a one-slot range shows one either way.
TEST(FireKeyEditor, TheSevenPresetOptionShowsOneSegment) {
    EXPECT_EQ(fire::VisibleSegments({7, 3}, false), 3);
    EXPECT_EQ(fire::VisibleSegments({7, 3}, true), 1);
    EXPECT_EQ(fire::VisibleSegments({5, 2}, false), 2);
    EXPECT_EQ(fire::VisibleSegments({2, 1}, true), 1);
}

// Tern steps as these cases read them: 0xFD and a count byte, 0x04 and signed X and Y bytes, 0xFE
// and a two-byte big-endian delay, so 0x01 0x20 gives 288. Each *At is the index of the value's
// first byte, with Y at xAt + 1. A later step replaces an earlier value, and only a delay right
// after a movement counts: in "only the delay after a movement", the 0xFE at index 3 gives 7 at
// index 4, and the next delay's 99 is dropped.
TEST(FireKeyEditor, ScanFindsValuesAndTheirPositions) {
    struct Case {
        const char* what;
        Steps steps;
        int count, x, y, time;
        int countAt, xAt, timeAt;
    };
    // Positions that are never found compare equal to kNotFound, while their values stay 0.
    constexpr int no = fire::kNotFound;
    // The cut-off cases fill 24 bytes, and a step whose operands would pass index 23 is not read
    // at all. So 0x04 at index 22 with only 9 after it leaves X unfound, while a delay at index 21
    // whose two bytes fill 22 and 23 is read as 0x0102 at 22.
    const Case cases[] = {
        {"pattern", kPattern, 5, 3, -2, 0x0120, 1, 3, 6},
        {"a later step overrides", StepsOf({0xFD, 1, 0x04, 1, 1, 0xFE, 0, 9, 0xFD, 200, 0x04, 0x80, 0x7F, 0xFE, 0xFF, 0xFE}),
         200, -128, 127, 0xFFFE, 9, 11, 14},
        {"no delay after the movement", StepsOf({0xFE, 0, 50, 0xFD, 2, 0x04, 4, 4, 0xFC}), 2, 4, 4, 0, 4, 6, no},
        {"only the delay after a movement", StepsOf({0x04, 1, 2, 0xFE, 0, 7, 0xFE, 0, 99}), 0, 1, 2, 7, no, 1, 4},
        {"empty", Steps{}, 0, 0, 0, 0, no, no, no},
        {"movement cut off by the end",
         StepsOf({0xFD, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x04, 9}), 3, 0, 0, 0, 1, no, no},
        {"loop cut off by the end", StepsOf({0x04, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFD}),
         0, 1, 1, 0, no, 1, no},
        {"delay cut off by the end",
         StepsOf({0x04, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFE, 5}), 0, 1, 1, 0, no, 1, no},
        {"delay ending on the last byte", StepsOf({0x04, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFE, 1, 2}),
         0, 1, 1, 0x0102, no, 1, 22},
    };
    for (const Case& c : cases) {
        const fire::ScannedSteps s = fire::ScanSteps(c.steps);
        // Values and positions are compared as vectors, so a failure prints every field of the row
        // at once.
        EXPECT_EQ((std::vector<int>{s.count, s.x, s.y, s.time}), (std::vector<int>{c.count, c.x, c.y, c.time})) << c.what;
        EXPECT_EQ((std::vector<int>{s.countAt, s.xAt, s.timeAt}), (std::vector<int>{c.countAt, c.xAt, c.timeAt})) << c.what;
    }
}

// Only plain decimal text with an optional leading minus counts as a number, and leading zeros are
// allowed. Text too large for an int comes back saturated at plus or minus 1,000,000,000 instead
// of wrapping. Every malformed text in the loop, the empty one included, gives no value.
TEST(FireKeyEditor, FieldTextsAreDecimalNumbers) {
    EXPECT_EQ(fire::ParseFieldNumber("120"), 120);
    EXPECT_EQ(fire::ParseFieldNumber("-128"), -128);
    EXPECT_EQ(fire::ParseFieldNumber("007"), 7);
    EXPECT_EQ(fire::ParseFieldNumber("99999999999999999999"), 1'000'000'000) << "saturated, not overflowed";
    EXPECT_EQ(fire::ParseFieldNumber("-99999999999999999999"), -1'000'000'000);
    for (const char* text : {"", "-", "12a", " 5", "+5", "0x10", "--1"})
        EXPECT_EQ(fire::ParseFieldNumber(text), std::nullopt) << '"' << text << '"';
}

// These rows give the limits: Count 0 to 255, Time 1 to 65534, X, Y and their adjustments -128 to
// 127. Added to the partner value, they must also stay at most 127, so X 120 with 20 becomes 107
// and XAdjust 50 with 100 becomes 27. A low sum is not limited: X -128 with -128 is accepted. When
// the partner alone is 400, X is corrected to 0.
TEST(FireKeyEditor, TypedValuesAreCorrectedToTheirLimits) {
    struct Case {
        Field field;
        int typed, partner;
        bool accepted;
        int value; // the accepted or corrected value
    };
    const Case cases[] = {
        {Field::Count, 300, 0, false, 255},    {Field::Count, 255, 0, true, 255},     {Field::Count, 0, 0, true, 0},
        {Field::Count, -5, 0, false, 0},       {Field::X, 120, 20, false, 107},       {Field::X, 107, 20, true, 107},
        {Field::X, -200, 0, false, -128},      {Field::X, 200, 0, false, 127},        {Field::X, 127, 0, true, 127},
        {Field::X, -128, -128, true, -128},    {Field::XAdjust, 50, 100, false, 27},  {Field::XAdjust, 128, 0, false, 127},
        {Field::Y, 120, 20, false, 107},       {Field::YAdjust, -129, 0, false, -128}, {Field::YAdjust, 27, 100, true, 27},
        {Field::X, 100, 400, false, 0},        {Field::Time, 0, 0, false, 1},         {Field::Time, -3, 0, false, 1},
        {Field::Time, 1, 0, true, 1},          {Field::Time, 70000, 0, false, 65534}, {Field::Time, 65535, 0, false, 65534},
        {Field::Time, 65534, 0, true, 65534},
    };
    for (const Case& c : cases) {
        const fire::FieldCheck r = fire::CheckField(c.field, c.typed, c.partner);
        EXPECT_EQ(r.accepted, c.accepted) << int(c.field) << ": " << c.typed << " with " << c.partner;
        // A refused value is checked against the row's corrected value, and an accepted one
        // against what was typed.
        EXPECT_EQ(r.accepted ? c.typed : r.corrected, c.value) << int(c.field) << ": " << c.typed << " with " << c.partner;
        // A corrected value is accepted when it comes back.
        if (!r.accepted) EXPECT_TRUE(fire::CheckField(c.field, r.corrected, c.partner).accepted);
    }
}

// BuildSlot scans the current steps and writes each value where its step was found. Count 255 goes
// to index 1, X -128 and Y 127 go to indexes 3 and 4 as 0x80 and 0x7F, and time 65534 goes to 6
// and 7 as FF FE. The bytes after them are kept.
TEST(FireKeyEditor, SaveWritesValuesWhereTheirStepsAre) {
    FireSlot current{1, 2, 3, 4, 5, kPattern};
    fire::SegmentValues v;
    v.count = 255;
    v.x = -128;
    v.y = 127;
    v.time = 65534;
    v.xAdjust = -20;
    v.yAdjust = 300; // stored as its low byte, as the device keeps it
    v.red = 10, v.green = 999, v.blue = -1;
    const FireSlot saved = fire::BuildSlot(current, v);
    EXPECT_EQ(saved.steps, StepsOf({0xFD, 255, 0x04, 0x80, 0x7F, 0xFE, 0xFF, 0xFE, 0xFC, 0x00}));
    // Colours are held to a byte range, 999 becoming 255 and -1 becoming 0, while the Y adjustment
    // keeps only its low byte: 300 - 256 = 44.
    EXPECT_EQ((std::vector<int>{saved.xAdjust, saved.yAdjust, saved.red, saved.green, saved.blue}),
              (std::vector<int>{-20, 44, 10, 255, 0}));
}

TEST(FireKeyEditor, AValueWithoutItsStepIsNeverWritten) {
    // No delay after the movement and no loop: the time and count have nowhere to go, and
    // whatever lies at the place an earlier pattern had them stays.
    const Steps steps = StepsOf({0x04, 3, 3, 0x00, 0x00, 0xAA, 0xBB, 0xFC});
    fire::SegmentValues v;
    v.count = 9;
    v.x = 1;
    v.y = 2;
    v.time = 0x0102;
    // Only bytes 1 and 2 change; every other byte comes back as it was.
    EXPECT_EQ(fire::BuildSlot(FireSlot{0, 0, 0, 0, 0, steps}, v).steps, StepsOf({0x04, 1, 2, 0x00, 0x00, 0xAA, 0xBB, 0xFC}));

    // A disabled field is left out even where the step is.
    fire::SegmentValues onlyAdjust;
    onlyAdjust.xAdjust = 7;
    const FireSlot saved = fire::BuildSlot(FireSlot{0, 0, 0, 0, 0, kPattern}, onlyAdjust);
    EXPECT_EQ(saved.steps, kPattern);
    // The adjustment lies outside the steps, so it is saved while every step byte stays.
    EXPECT_EQ(saved.xAdjust, 7);
}

// Segment names join a per-field prefix, the 1-based segment number and the variant's name. Gun
// buttons exist for indexes 0 to 6 only, and outside that the name is empty. PresetOfGunButton
// maps a name back without regard to case, so "GUN_556MM_FIRE_tern" gives preset 5. It refuses
// another variant's suffix and a bare prefix.
TEST(FireKeyEditor, ControlNames) {
    EXPECT_EQ(fire::SegmentControlName(Field::Count, 1, "Tern"), "result_fire_gun_count1_Tern");
    EXPECT_EQ(fire::SegmentControlName(Field::X, 2, "Tern"), "result_fire_X_Value2_Tern");
    EXPECT_EQ(fire::SegmentControlName(Field::XAdjust, 3, "Tern"), "result_fire_X_Adjustment_Value3_Tern");
    EXPECT_EQ(fire::SegmentControlName(Field::Y, 1, "Plover"), "result_fire_Y_Value1_Plover");
    EXPECT_EQ(fire::SegmentControlName(Field::YAdjust, 2, "Tern"), "result_fire_Y_Adjustment_Value2_Tern");
    EXPECT_EQ(fire::SegmentControlName(Field::Time, 3, "Tern"), "result_fire_shoot_time_Value3_Tern");
    EXPECT_EQ(fire::ColourControlName(2, "Tern"), "result_fire_color2_Tern");
    EXPECT_EQ(fire::GunButtonName(0, "Tern"), "gun_AKM_Tern");
    EXPECT_EQ(fire::GunButtonName(4, "Tern"), "gun_SCAR-L_Tern");
    EXPECT_EQ(fire::GunButtonName(6, "Tern"), "gun_762mm_Fire_Tern");
    EXPECT_EQ(fire::GunButtonName(7, "Tern"), "");
    EXPECT_EQ(fire::GunButtonName(-1, "Tern"), "");
    EXPECT_EQ(fire::PresetOfGunButton("GUN_556MM_FIRE_tern", "Tern"), 5);
    EXPECT_EQ(fire::PresetOfGunButton("gun_AKM_Plover", "Tern"), std::nullopt);
    EXPECT_EQ(fire::PresetOfGunButton("gun_", "Tern"), std::nullopt);
}

// The Heron's steps: 0xFD count (shown + 1), 0xFA signed Y, 0xFE delay in steps of 8 ms,
// two bytes each; 0x04 is no movement there.
TEST(FireKeyEditor, HeronScanShowsCountPlusOneSignedYAndTimeTimesEight) {
    // Worked Heron rows: count 4 shows 5 and 255 shows 256, Y 0xFB is -5, and a delay of 12 is 96
    // while 255 is 2040. A Tern 0x04 step is no movement, so the delay after it is not read
    // either. A delay at index 23 is cut off, while one at 22 reads the last byte: 3 gives 24.
    struct Case {
        const char* what;
        Steps steps;
        int count, y, time;
        int countAt, yAt, timeAt;
    };
    constexpr int no = fire::kNotFound;
    const Case cases[] = {
        {"pattern", StepsOf({0xFD, 4, 0xFA, 0xFB, 0xFE, 12, 0xFC}), 5, -5, 96, 1, 3, 5},
        {"largest values", StepsOf({0xFD, 255, 0xFA, 0x7F, 0xFE, 255}), 256, 127, 2040, 1, 3, 5},
        {"a Tern movement is none", StepsOf({0xFD, 0, 0x04, 1, 2, 0xFE, 3}), 1, 0, 0, 1, no, no},
        {"delay before the movement", StepsOf({0xFE, 9, 0xFA, 0x80, 0xFC}), 0, -128, 0, no, 3, no},
        {"delay cut off by the end",
         StepsOf({0xFA, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFE}), 0, 1, 0, no, 1, no},
        {"delay ending on the last byte",
         StepsOf({0xFA, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFE, 3}), 0, 1, 24, no, 1, 23},
    };
    for (const Case& c : cases) {
        const fire::ScannedSteps s = fire::ScanSteps(c.steps, fire::kHeronSteps);
        EXPECT_EQ((std::vector<int>{s.count, s.y, s.time}), (std::vector<int>{c.count, c.y, c.time})) << c.what;
        EXPECT_EQ((std::vector<int>{s.countAt, s.yAt, s.timeAt}), (std::vector<int>{c.countAt, c.yAt, c.timeAt})) << c.what;
        // The Heron has no X, so no row finds a position for it.
        EXPECT_EQ(s.xAt, no) << c.what;
    }
}

// Heron limits in these rows: count 1 to 256, time 0 to 2040, and Y or its adjustment kept to a
// sum of at most 127 with the partner, so 50 with 107 becomes 20. Unlike the Tern, a time of 0 is
// accepted.
TEST(FireKeyEditor, HeronValuesAreCorrectedToItsLimits) {
    struct Case {
        Field field;
        int typed, partner;
        int value; // the accepted or corrected value
    };
    const Case cases[] = {
        {Field::Count, 300, 0, 256},   {Field::Count, 256, 0, 256},  {Field::Count, 1, 0, 1},
        {Field::Count, 0, 0, 1},       {Field::Time, 3000, 0, 2040}, {Field::Time, 2040, 0, 2040},
        {Field::Time, 0, 0, 0},        {Field::Time, -8, 0, 0},      {Field::Y, 120, 20, 107},
        {Field::Y, 127, 0, 127},       {Field::Y, -200, 0, -128},    {Field::YAdjust, 50, 107, 20},
        {Field::YAdjust, -129, 0, -128},
    };
    for (const Case& c : cases) {
        const fire::FieldCheck r = fire::CheckField(c.field, c.typed, c.partner, fire::kHeronLimits);
        EXPECT_EQ(r.accepted ? c.typed : r.corrected, c.value) << int(c.field) << ": " << c.typed << " with " << c.partner;
        // Every value inside its limit is accepted unchanged, so accepted holds exactly when the
        // typed value equals the expected one.
        EXPECT_EQ(r.accepted, c.typed == c.value) << int(c.field) << ": " << c.typed;
    }
}

// The count is stored one less, 256 as 255 and 1 as 0. The delay is stored as the time divided by
// 8 and rounded down, 2040 as 255 and 100 as 12. Y is stored as its byte, -1 as 0xFF. The closing
// 0xFC stays.
TEST(FireKeyEditor, HeronSaveStoresCountLessOneAndDelayInEightMsSteps) {
    const FireSlot current{0, 20, 1, 2, 3, StepsOf({0xFD, 4, 0xFA, 0xFB, 0xFE, 12, 0xFC})};
    struct Case {
        int count, y, time;
        Steps want;
    };
    const Case cases[] = {
        {256, 127, 2040, StepsOf({0xFD, 255, 0xFA, 0x7F, 0xFE, 255, 0xFC})},
        {1, -128, 0, StepsOf({0xFD, 0, 0xFA, 0x80, 0xFE, 0, 0xFC})},
        {10, -1, 100, StepsOf({0xFD, 9, 0xFA, 0xFF, 0xFE, 12, 0xFC})}, // 100 ms: 12 steps, rounded down
    };
    for (const Case& c : cases) {
        fire::SegmentValues v;
        v.count = c.count, v.y = c.y, v.time = c.time;
        v.x = 99; // the Heron has no X: nothing is written for it
        v.yAdjust = -3, v.stop = 1;
        const FireSlot saved = fire::BuildSlot(current, v, fire::kHeronSteps);
        EXPECT_EQ(saved.steps, c.want) << c.count << " " << c.y << " " << c.time;
        // The Y adjustment and the stop flag are slot fields outside the steps, and every row
        // saves them as given.
        EXPECT_EQ(saved.yAdjust, -3);
        EXPECT_EQ(saved.stop, 1);
    }
}

TEST(FireKeyEditor, HeronControlNames) {
    using fire::kHeronFieldNames;
    EXPECT_EQ(fire::SegmentControlName(Field::Count, 1, "Heron", kHeronFieldNames), "result_fire_count1_Heron");
    EXPECT_EQ(fire::SegmentControlName(Field::Y, 2, "Heron", kHeronFieldNames), "result_fire_Y-Axis2_Heron");
    EXPECT_EQ(fire::SegmentControlName(Field::YAdjust, 3, "Heron", kHeronFieldNames), "result_fire_Y-Axis_offset3_Heron");
    EXPECT_EQ(fire::SegmentControlName(Field::Time, 1, "Heron", kHeronFieldNames), "result_fire_delay_times1_Heron");
    EXPECT_EQ(fire::SegmentControlName(Field::X, 1, "Heron", kHeronFieldNames), "");
    EXPECT_EQ(fire::StopControlName(3, "Heron"), "fire_stop_check_3_Heron");
}

// The Heron's slot record: the first byte is the stop flag, the second the Y-axis offset.
TEST(FireKeyEditor, HeronSlotRecordsCarryTheStopFlag) {
    mouse::FireMacroEntry e;
    e.a = 1;
    e.b = static_cast<mouse::Byte>(-4);
    e.c = 7;
    const FireSlot slot = mouse::ToFireSlot(e, mouse::Variant::Heron);
    // The Heron record has no X adjustment, so it reads as 0, and the third byte lands in red.
    EXPECT_EQ((std::vector<int>{slot.stop, slot.xAdjust, slot.yAdjust, slot.red}), (std::vector<int>{1, 0, -4, 7}));
    // Converting back gives the same record, so loading and saving a Heron slot changes nothing.
    EXPECT_EQ(mouse::ToFireMacroEntry(slot, mouse::Variant::Heron), e);
    // The same record read as a Tern puts its first byte into the X adjustment instead of the stop
    // flag.
    EXPECT_EQ(mouse::ToFireSlot(e, mouse::Variant::Tern).xAdjust, 1) << "the Tern's first byte is its X adjustment";
    // A fresh state has no slot read, so preset 0 has no range.
    EXPECT_EQ(mouse::ReadPresetSlots(mouse::MouseDeviceState(mouse::Variant::Heron), 0), std::nullopt) << "nothing read";
}

// --- a preset's save against the emulator ---

using mouse::Variant;

// Fixture against the emulated mouse. PutSlot seeds slots, Read loads them into a state, Edit and
// Shown change them as the editor would, and StartTrace and RawTrace check the calls a save sends.
class FireMacroSaveTest : public mousetest::EmulatedMouseTest {
protected:
    // Writes a slot straight to the emulator, bypassing the editor, and stops the test if the call
    // does not return 0. The call takes a non-const byte pointer, hence the const_cast.
    void PutSlot(int slot, const Steps& steps, int xAdjust, int yAdjust, int r, int g, int b) {
        ASSERT_EQ(manager_->Device_Set_Fire_Macro_Data_Tern(slot, const_cast<std::uint8_t*>(steps.data()), xAdjust,
                                                             yAdjust, r, g, b),
                  0);
    }
    // strip picks the model, and the strip one reads seven slots in a later test. A failed ReadAll
    // only records an EXPECT, so the partly read state is still returned, which the failed-read
    // test relies on.
    mouse::MouseDeviceState Read(bool strip) {
        SetStrip(strip);
        mouse::MouseDeviceState s = FreshState(Variant::Tern);
        s.fireMacroSupport = 1;
        EXPECT_TRUE(mouse::TernFamilyDevice(s, *manager_).ReadAll());
        return s;
    }
    // The calls since StartTrace as the emulator wrote them, every byte shown.
    std::vector<std::string> RawTrace() {
        // trace({}) is called before trace.txt under files_ is read line by line.
        control_->trace({});
        std::vector<std::string> lines;
        std::ifstream in(files_ / "trace.txt");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Loads a slot, changes what the user typed into its segment and stores it back.
    static void Edit(mouse::MouseDeviceState& s, int slot, const fire::SegmentValues& typed) {
        // Converts the entry to a slot, runs it through BuildSlot with the typed values and
        // converts it back, so only the fields set in typed change.
        s.fireMacros.at(slot) = mouse::ToFireMacroEntry(fire::BuildSlot(mouse::ToFireSlot(s.fireMacros.at(slot)), typed));
    }
    // The fields as a load shows them, the steps not found left out.
    static fire::SegmentValues Shown(const mouse::FireMacroEntry& e) {
        // A value whose step was not found stays unset, so BuildSlot writes nothing for it.
        const FireSlot slot = mouse::ToFireSlot(e);
        const fire::ScannedSteps scan = fire::ScanSteps(slot.steps);
        fire::SegmentValues v;
        if (scan.HasCount()) v.count = scan.count;
        if (scan.HasMovement()) v.x = scan.x, v.y = scan.y;
        if (scan.HasTime()) v.time = scan.time;
        v.xAdjust = slot.xAdjust, v.yAdjust = slot.yAdjust;
        v.red = slot.red, v.green = slot.green, v.blue = slot.blue;
        return v;
    }
};

TEST_F(FireMacroSaveTest, TheLastPresetOfTheTenSlotTernSavesSlotsSevenToNine) {
    PutSlot(7, kPattern, -3, 4, 10, 20, 30);
    PutSlot(8, StepsOf({0xFD, 2, 0x04, 0, 1, 0xFE, 0x00, 0x40}), 0, 0, 1, 2, 3);
    PutSlot(9, StepsOf({0x04, 5, 5, 0xFC}), 1, 1, 200, 100, 50); // no count, no time
    mouse::MouseDeviceState s = Read(false);
    const auto range = mouse::ReadPresetSlots(s, 6);
    ASSERT_EQ(range, (SlotRange{7, 3}));

    // The scan gives time 0 without a delay step, yet Shown leaves the time unset, matching the
    // disabled field.
    EXPECT_EQ(fire::ScanSteps(s.fireMacros[9].steps).time, 0) << "no delay after the movement shows 0";
    fire::SegmentValues third = Shown(s.fireMacros[9]);
    EXPECT_FALSE(third.time.has_value()) << "its field is disabled";
    // X 100 with an adjustment of 20 adds up to 120. Edit only calls BuildSlot, and the trace
    // shows both values sent as they are, 0x64 and 20.
    third.x = 100;
    third.xAdjust = 20;
    Edit(s, 9, third);

    StartTrace();
    mouse::TernFamilyDevice device(s, *manager_);
    ASSERT_TRUE(mouse::WriteFireMacroSlots(device, s, *range));
    const std::string zeros16 = " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
    // Each slot write follows its own InitMCUDevice_Tern, in slot order 7, 8, 9. Slot 7's X
    // adjustment of -3 goes out as 253, its unsigned byte. Slot 8 is sent as read, and slot 9
    // carries the edited X and adjustment.
    EXPECT_EQ(RawTrace(), (std::vector<std::string>{
                              "InitMCUDevice_Tern(12058,43009,1) -> 0",
                              "Device_Set_Fire_Macro_Data_Tern(7,[FD 05 04 03 FE FE 01 20 FC 00 00 00 00 00 00 00 00 00 00 "
                              "00 00 00 00 00],253,4,10,20,30) -> 0",
                              "InitMCUDevice_Tern(12058,43009,1) -> 0",
                              "Device_Set_Fire_Macro_Data_Tern(8,[FD 02 04 00 01 FE 00 40" + zeros16 + "],0,0,1,2,3) -> 0",
                              "InitMCUDevice_Tern(12058,43009,1) -> 0",
                              "Device_Set_Fire_Macro_Data_Tern(9,[04 64 05 FC 00 00 00 00" + zeros16 +
                                  "],20,1,200,100,50) -> 0",
                          }));
}

// With strip set, the read gives seven slots, one per preset, so preset 6 is slot 6 alone and
// preset 7 has no range.
TEST_F(FireMacroSaveTest, TheStripModelKeepsOneSlotPerPresetAndRefusesSlotsItHasNot) {
    PutSlot(6, kPattern, 0, 0, 0, 0, 0);
    mouse::MouseDeviceState s = Read(true);
    ASSERT_EQ(s.fireMacros.size(), 7u);
    EXPECT_EQ(mouse::ReadPresetSlots(s, 6), (SlotRange{6, 1}));
    EXPECT_EQ(mouse::ReadPresetSlots(s, 7), std::nullopt) << "a skin value out of range";

    StartTrace();
    mouse::TernFamilyDevice device(s, *manager_);
    // A range past the slots read, a negative first slot and an empty range are each refused
    // before anything is sent.
    EXPECT_FALSE(mouse::WriteFireMacroSlots(device, s, {7, 3})) << "slots beyond those read";
    EXPECT_FALSE(mouse::WriteFireMacroSlots(device, s, {-1, 1}));
    EXPECT_FALSE(mouse::WriteFireMacroSlots(device, s, {6, 0}));
    EXPECT_EQ(RawTrace(), std::vector<std::string>{}) << "nothing is sent for a refused range";

    // A preset of a ten-slot mouse whose slots were not all read is not available.
    mouse::MouseDeviceState partial = FreshState(Variant::Tern);
    // Nine slots stand for a ten-slot read cut short. Preset 6 needs slot 9 and is refused, while
    // preset 5 needs only slots 5 and 6.
    partial.fireMacros.resize(9);
    EXPECT_EQ(mouse::ReadPresetSlots(partial, 6), std::nullopt);
    EXPECT_EQ(mouse::ReadPresetSlots(partial, 5), (SlotRange{5, 2}));
}

TEST_F(FireMacroSaveTest, ASlotWhoseReadFailsIsNotKeptAsAZeroedPattern) {
    PutSlot(0, kPattern, 5, 6, 7, 8, 9);
    // The read of slot 0 fails, and the state keeps no entry for it rather than a zeroed one.
    Fail(Variant::Tern, "Device_Get_Fire_Macro_Data_Tern", 1); // slot 0 does not answer
    mouse::MouseDeviceState s = Read(false);
    EXPECT_TRUE(s.fireMacros.empty()) << "only the slots read before the failing one";
    EXPECT_EQ(mouse::ReadPresetSlots(s, 0), std::nullopt) << "nothing to show or write back";
    StartTrace();
    mouse::TernFamilyDevice device(s, *manager_);
    // Without slot 0 the write is refused and the trace stays empty.
    EXPECT_FALSE(mouse::WriteFireMacroSlots(device, s, {0, 1}));
    EXPECT_EQ(RawTrace(), std::vector<std::string>{});
}

// Preset 5 covers slots 5 and 6, and the first fire write fails.
TEST_F(FireMacroSaveTest, AFailedWriteIsReportedAndStopsThePreset) {
    mouse::MouseDeviceState s = Read(false);
    Fail(Variant::Tern, "Device_Set_Fire_Macro_Data_Tern", 1);
    StartTrace();
    mouse::TernFamilyDevice device(s, *manager_);
    EXPECT_FALSE(mouse::WriteFireMacroSlots(device, s, {5, 2}));
    // Names keeps only the call names. One Init and one Set appear: after the failed write to slot
    // 5, slot 6 is not attempted and false is returned.
    const std::vector<std::string> calls = Names(RawTrace());
    EXPECT_EQ(calls, (std::vector<std::string>{"InitMCUDevice_Tern", "Device_Set_Fire_Macro_Data_Tern"}));
}

} // namespace
