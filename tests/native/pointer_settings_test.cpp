// Windows pointer settings: level tables, reading and applying through the in-memory
// stand-in of the system, and the section the mouse pages show.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "mouse/pointer_section.h"
#include "mouse/pointer_settings.h"
#include "platform/native/pointer_system_native.h"

namespace halvoren {
// Readable failure messages.
void PrintTo(const PointerSettings& s, std::ostream* os) {
    *os << "{acceleration " << int(s.acceleration) << ", page scroll " << int(s.pageScroll) << ", double-click level "
        << s.doubleClickLevel << ", speed level " << s.speedLevel << ", wheel lines " << s.wheelLines << "}";
}
} // namespace halvoren

namespace {

using halvoren::PointerSettings;
using platform::MemoryPointerSystem;
using Change = MemoryPointerSystem::LiveChange;

// Registry key paths in the user's profile; each recorded write reads "<key>\<value name>=<text>",
// as the expected lists below show.
constexpr std::string_view kMouse = "Control Panel\\Mouse";
constexpr std::string_view kDesktop = "Control Panel\\Desktop";

// Arguments go in record order: acceleration, page scroll, double-click level, speed level, wheel
// lines. The first two are narrowed to uint8_t, so callers pass 0 or 1.
PointerSettings Settings(int acceleration, int pageScroll, int doubleClickLevel, int speedLevel, int wheelLines) {
    PointerSettings s;
    s.acceleration = static_cast<std::uint8_t>(acceleration);
    s.pageScroll = static_cast<std::uint8_t>(pageScroll);
    s.doubleClickLevel = doubleClickLevel;
    s.speedLevel = speedLevel;
    s.wheelLines = wheelLines;
    return s;
}

// ---- level tables -------------------------------------------------------------------

TEST(PointerLevels, TablesAtTheirEntriesEndsAndBeyond) {
    // The rows follow one pattern. The speed is 2 × (level − 1) except level 1, which is 1 (level
    // 7: 2 × 6 = 12). The time is 900 − 70 × (level − 1) ms (level 7: 900 − 420 = 480).
    struct Row { int level, speed, milliseconds; };
    const Row rows[] = {
        {1, 1, 900}, {2, 2, 830}, {3, 4, 760}, {6, 10, 550}, {7, 12, 480}, {10, 18, 270}, {11, 20, 200},
        {0, 1, 900},   // below the table: the slowest entry, never an index before the table
        {-7, 1, 900},
        {12, 20, 200}, // above the table: the fastest entry, never an index after it
        {1000, 20, 200},
    };
    // Both lookups clamp, so out-of-range levels read the end entries rather than an element
    // outside the table.
    for (const Row& r : rows) {
        EXPECT_EQ(halvoren::SystemSpeedOfLevel(r.level), r.speed) << "level " << r.level;
        EXPECT_EQ(halvoren::DoubleClickTimeOfLevel(r.level), r.milliseconds) << "level " << r.level;
    }
}

TEST(PointerLevels, SystemSpeedToLevel) {
    // An empty result tells the reader to leave the record's speed level as it was, which is why
    // speeds outside 0..20 give nullopt instead of a clamped level.
    struct Row { int speed; std::optional<int> level; };
    const Row rows[] = {
        {0, 1}, {1, 1},           // both below the first pair are the slowest level
        {2, 2}, {3, 2},           // odd values share the level of the even value below
        {4, 3}, {5, 3}, {10, 6}, {11, 6}, {19, 10}, {20, 11},
        {21, std::nullopt},       // beyond the system's range: the level stays as it was
        {-1, std::nullopt},
    };
    for (const Row& r : rows) EXPECT_EQ(halvoren::LevelOfSystemSpeed(r.speed), r.level) << "speed " << r.speed;
}

TEST(PointerLevels, DoubleClickTimeToLevel) {
    // A wide signed type, so negative and very large times from the registry can be passed in
    // unchanged.
    struct Row { long long ms; int level; };
    // A time maps to the level of the largest table time not above it. For 500 that is 480, so
    // level 7. A time below 200, which no entry meets, gives the fastest level, 11.
    const Row rows[] = {
        {900, 1}, {5000, 1}, {899, 2}, {830, 2}, {829, 3},
        {550, 6}, {549, 7}, {500, 7}, {480, 7}, {479, 8}, // between entries: the slower level
        {270, 10}, {269, 11}, {200, 11}, {0, 11}, {-40, 11},
    };
    for (const Row& r : rows) EXPECT_EQ(halvoren::LevelOfDoubleClickTime(r.ms), r.level) << r.ms << " ms";
}

TEST(PointerLevels, EveryLevelSurvivesTheRoundTripThroughTheSystemValues) {
    // This holds because each level writes values that are themselves table entries, and those map
    // back exactly.
    for (int level = halvoren::kMinPointerLevel; level <= halvoren::kMaxPointerLevel; ++level) {
        EXPECT_EQ(halvoren::LevelOfSystemSpeed(halvoren::SystemSpeedOfLevel(level)), level);
        EXPECT_EQ(halvoren::LevelOfDoubleClickTime(halvoren::DoubleClickTimeOfLevel(level)), level);
    }
}

TEST(PointerLevels, StoredWheelLines) {
    // Whitespace and one leading plus are accepted. 0 reads as three lines. Both -1 and
    // 4294967295, the 32-bit unsigned pattern of -1, mean page scroll and come back as -1. Empty
    // text, letters, trailing characters, two signs, or a number too large for 32 bits give
    // nullopt.
    struct Row { const char* text; std::optional<int> lines; };
    const Row rows[] = {
        {"6", 6}, {" 12\t", 12}, {"+4", 4}, {"100", 100},
        {"0", 3},                    // no scrolling is shown as three lines
        {"-1", -1},                  // one page
        {"4294967295", -1},          // one page as the system stores it itself
        {"", std::nullopt}, {"abc", std::nullopt}, {"5x", std::nullopt}, {"+-4", std::nullopt},
        {"99999999999", std::nullopt}, // not a count the system could hold
    };
    for (const Row& r : rows) EXPECT_EQ(halvoren::WheelLinesOfStoredText(r.text), r.lines) << '"' << r.text << '"';
}

// ---- reading from the system ----------------------------------------------------------

TEST(PointerRead, AFreshProfile) {
    MemoryPointerSystem system;
    // Every field starts at a value the fresh profile does not hold, so any field the read left
    // alone would fail the comparison.
    PointerSettings s = Settings(1, 1, 2, 2, 2);
    halvoren::ReadPointerSettings(system, s);
    // Speed 10 is level 6, a double-click time of 500 ms level 7, three lines, no page scroll.
    EXPECT_EQ(s, Settings(0, 0, 7, 6, 3));
}

TEST(PointerRead, EachValueFromItsSource) {
    // Each row sets the thresholds, the system speed and the two registry texts. A null text
    // removes the value rather than storing empty text.
    struct Row {
        const char* what;
        // The third member is the acceleration flag: the apply tests write it as MouseSpeed, and
        // it alone decides acceleration when read.
        platform::MouseThresholds mouse;
        int speed;
        const char* doubleClick; // null: value missing
        const char* wheel;       // null: value missing
        PointerSettings expected;
    };
    // Each row starts from the record (1, 1, 2, 9, 2).
    const Row rows[] = {
        {"acceleration on", {6, 10, 1}, 3, "500", "7", Settings(1, 0, 7, 2, 7)},
        {"thresholds without acceleration are off", {6, 10, 0}, 3, "500", "7", Settings(0, 0, 7, 2, 7)},
        {"speed beyond 20 keeps the level", {0, 0, 0}, 21, "500", "7", Settings(0, 0, 7, 9, 7)},
        {"missing double-click time is level 6", {0, 0, 0}, 20, nullptr, "7", Settings(0, 0, 6, 11, 7)},
        {"unreadable double-click time is level 6", {0, 0, 0}, 20, "fast", "7", Settings(0, 0, 6, 11, 7)},
        {"page scroll", {0, 0, 0}, 1, "200", "-1", Settings(0, 1, 11, 1, -1)},
        {"page scroll stored by the system", {0, 0, 0}, 1, "200", "4294967295", Settings(0, 1, 11, 1, -1)},
        {"zero lines", {0, 0, 0}, 1, "900", "0", Settings(0, 0, 1, 1, 3)},
        {"missing wheel lines: six lines, page scroll as it was", {0, 0, 0}, 1, "900", nullptr,
         Settings(0, 1, 1, 1, 6)},
        {"unreadable wheel lines: as missing", {0, 0, 0}, 1, "900", "many", Settings(0, 1, 1, 1, 6)},
    };
    for (const Row& r : rows) {
        // A new system per row keeps one row's values out of the next.
        MemoryPointerSystem system;
        system.mouse = r.mouse;
        system.mouseSpeed = r.speed;
        if (r.doubleClick) system.SetUserText(kMouse, "DoubleClickSpeed", r.doubleClick);
        else system.RemoveUserValue(kMouse, "DoubleClickSpeed");
        if (r.wheel) system.SetUserText(kDesktop, "WheelScrollLines", r.wheel);
        else system.RemoveUserValue(kDesktop, "WheelScrollLines");
        // Speed level 9 and page scroll 1 are set on purpose: a speed of 21 must keep the 9, and
        // missing wheel lines must keep the page scroll at 1.
        PointerSettings s = Settings(1, 1, 2, 9, 2);
        halvoren::ReadPointerSettings(system, s);
        EXPECT_EQ(s, r.expected) << r.what;
    }
}

TEST(PointerRead, RefusedCallsAndMissingKeysKeepWhatCannotBeRead) {
    MemoryPointerSystem system;
    // With both calls refused, acceleration and speed level keep 1 and 9. The removed keys read as
    // defaults: double-click level 6 and six wheel lines. Page scroll stays 1.
    system.refuseGetMouse = true;
    system.refuseGetMouseSpeed = true;
    system.RemoveUserKey(kMouse);
    system.RemoveUserKey(kDesktop);
    PointerSettings s = Settings(1, 1, 2, 9, 2);
    halvoren::ReadPointerSettings(system, s);
    EXPECT_EQ(s, Settings(1, 1, 6, 9, 6));
    // Reading must never write back, not even when it falls back to defaults.
    EXPECT_TRUE(system.liveChanges.empty());
    EXPECT_TRUE(system.registryWrites.empty());
}

// ---- applying to the system -----------------------------------------------------------

TEST(PointerApply, WritesTheStoredValuesThenTheLiveSettingsInOrder) {
    MemoryPointerSystem system;
    // Acceleration on writes MouseSpeed 1 with thresholds 6 and 10. Level 7 writes 480 ms, and
    // speed level 2 writes sensitivity 2.
    EXPECT_TRUE(halvoren::ApplyPointerSettings(system, Settings(1, 0, 7, 2, 9)));
    // The registry values are written first, the Mouse key before the Desktop one. Only the wheel
    // change uses kSpifUpdateIniFile, so only it adds a second, system-made registry write.
    EXPECT_EQ(system.registryWrites, (std::vector<std::string>{
                                         "Control Panel\\Mouse\\MouseSpeed=1",
                                         "Control Panel\\Mouse\\MouseThreshold1=6",
                                         "Control Panel\\Mouse\\MouseThreshold2=10",
                                         "Control Panel\\Mouse\\DoubleClickSpeed=480",
                                         "Control Panel\\Mouse\\MouseSensitivity=2",
                                         "Control Panel\\Desktop\\WheelScrollLines=9",
                                         // the wheel lines' profile update by the system itself
                                         "Control Panel\\Desktop\\WheelScrollLines=9",
                                     }));
    EXPECT_EQ(system.liveChanges, (std::vector<Change>{
                                      {"SETMOUSESPEED", {2}, platform::kSpifSendChange},
                                      {"SETMOUSE", {6, 10, 1}, platform::kSpifSendChange},
                                      {"SETDOUBLECLICKTIME", {480}, platform::kSpifSendChange},
                                      {"SETWHEELSCROLLLINES", {9}, platform::kSpifUpdateIniFile},
                                  }));
}

TEST(PointerApply, AccelerationOffAndPageScroll) {
    MemoryPointerSystem system;
    // Acceleration off writes all three mouse values as 0. Page scroll writes -1 whatever the
    // wheel line count.
    halvoren::ApplyPointerSettings(system, Settings(0, 1, 11, 11, 5));
    EXPECT_EQ(system.UserText(kMouse, "MouseSpeed"), "0");
    EXPECT_EQ(system.UserText(kMouse, "MouseThreshold1"), "0");
    EXPECT_EQ(system.UserText(kMouse, "MouseThreshold2"), "0");
    EXPECT_EQ(system.UserText(kMouse, "DoubleClickSpeed"), "200");
    EXPECT_EQ(system.UserText(kMouse, "MouseSensitivity"), "20");
    // Index 5 is the Desktop write in the order shown above. It is checked in the write list
    // because the system's own update then stores 4294967295, which UserText would return.
    EXPECT_EQ(system.registryWrites[5], "Control Panel\\Desktop\\WheelScrollLines=-1");
    EXPECT_EQ(system.mouse, (platform::MouseThresholds{0, 0, 0}));
    EXPECT_EQ(system.wheelScrollLines, -1);
}

TEST(PointerApply, LevelsOutsideTheTablesWriteTheNearestEnd) {
    MemoryPointerSystem system;
    // Double-click level 0 clamps to level 1 (900 ms) and speed level 40 clamps to level 11 (speed
    // 20).
    EXPECT_TRUE(halvoren::ApplyPointerSettings(system, Settings(0, 0, 0, 40, 3)));
    EXPECT_EQ(system.UserText(kMouse, "DoubleClickSpeed"), "900");
    EXPECT_EQ(system.UserText(kMouse, "MouseSensitivity"), "20");
    EXPECT_EQ(system.mouseSpeed, 20);
    EXPECT_EQ(system.doubleClickTime, 900);
}

TEST(PointerApply, AKeyThatCannotBeOpenedIsSkippedAndTheLiveSettingsStillChange) {
    MemoryPointerSystem system;
    // With the Mouse key gone, its writes are skipped and the key is not recreated. The call still
    // returns true, and all four live changes still happen (level 3 is 760 ms, speed level 4 is
    // speed 6).
    system.RemoveUserKey(kMouse);
    EXPECT_TRUE(halvoren::ApplyPointerSettings(system, Settings(0, 0, 3, 4, 8)));
    EXPECT_FALSE(system.HasUserKey(kMouse));
    EXPECT_EQ(system.UserText(kDesktop, "WheelScrollLines"), "8");
    ASSERT_EQ(system.liveChanges.size(), 4u);
    EXPECT_EQ(system.mouseSpeed, 6);
    EXPECT_EQ(system.doubleClickTime, 760);
}

TEST(PointerApply, RestoringTheDefaults) {
    MemoryPointerSystem system;
    // The stale record shows that RestorePointerDefaults resets every field, including a
    // page-scroll wheel value of -1.
    PointerSettings s = Settings(1, 1, 2, 3, -1);
    EXPECT_TRUE(halvoren::RestorePointerDefaults(system, s));
    EXPECT_EQ(s, Settings(0, 0, 6, 6, 6));
    EXPECT_EQ(system.UserText(kMouse, "DoubleClickSpeed"), "550");
    EXPECT_EQ(system.UserText(kMouse, "MouseSensitivity"), "10");
    EXPECT_EQ(system.UserText(kMouse, "MouseSpeed"), "0");
    EXPECT_EQ(system.UserText(kDesktop, "WheelScrollLines"), "6");
    EXPECT_EQ(system.mouseSpeed, 10);
    EXPECT_EQ(system.wheelScrollLines, 6);
}

TEST(PointerApply, WhatIsAppliedReadsBackTheSame) {
    // Page scroll included: the system stores it as 4294967295 after the program's "-1".
    for (const PointerSettings& written : {Settings(1, 0, 7, 2, 9), Settings(0, 1, 1, 11, -1), Settings(0, 0, 11, 1, 1)}) {
        MemoryPointerSystem system;
        halvoren::ApplyPointerSettings(system, written);
        // The start record differs from every written one, so a field the read skipped would show.
        PointerSettings read = Settings(1, 1, 5, 5, 5);
        halvoren::ReadPointerSettings(system, read);
        EXPECT_EQ(read, written) << "levels " << written.doubleClickLevel << "/" << written.speedLevel;
    }
}

TEST(PointerApply, DoubleClickTimeBetweenEntriesAndOddSpeedAreWrittenAsTheirLevel) {
    MemoryPointerSystem system;
    // Off-table values read as their levels: 500 ms as 7 and speed 3 as 2. A full apply then
    // writes the levels' own entries, 480 and 2, not the user's originals.
    system.SetUserText(kMouse, "DoubleClickSpeed", "500");
    system.mouseSpeed = 3;
    PointerSettings s;
    halvoren::ReadPointerSettings(system, s);
    ASSERT_EQ(s.doubleClickLevel, 7);
    ASSERT_EQ(s.speedLevel, 2);
    halvoren::ApplyPointerSettings(system, s);
    EXPECT_EQ(system.UserText(kMouse, "DoubleClickSpeed"), "480");
    EXPECT_EQ(system.UserText(kMouse, "MouseSensitivity"), "2");
    EXPECT_EQ(system.mouseSpeed, 2);
}

// ---- the page section -----------------------------------------------------------------

TEST(PointerSection, ControlNamesPerVariant) {
    using halvoren::PointerControl;
    // A name is a per-control prefix followed by "_" and the variant name.
    EXPECT_EQ(halvoren::PointerControlName(PointerControl::SpeedSlider, "Tern"), "mouse_system_speed_Tern");
    EXPECT_EQ(halvoren::PointerControlName(PointerControl::DefaultsButton, "Heron_Driver"),
              "result_default_mouse_system_Heron_Driver");
    // Matching ignores case. The variant must be the whole suffix, so another variant or an extra
    // "_2" finds nothing.
    EXPECT_EQ(halvoren::FindPointerControl("RESULT_MOUSE_SYSTEM_ISSCREEN_tern", "Tern"), PointerControl::PageScrollCheck);
    EXPECT_EQ(halvoren::FindPointerControl("mouse_system_double_speed_Tern", "Tern"), PointerControl::DoubleClickSlider);
    EXPECT_EQ(halvoren::FindPointerControl("mouse_system_speed_Plover", "Tern"), std::nullopt);
    EXPECT_EQ(halvoren::FindPointerControl("mouse_system_speed_Tern_2", "Tern"), std::nullopt);
}

TEST(PointerSection, StoredPageScrollChecksTheBoxAndUncheckingWritesTheSliderPosition) {
    MemoryPointerSystem system;
    system.SetUserText(kDesktop, "WheelScrollLines", "-1");
    PointerSettings s;
    halvoren::ReadPointerSettings(system, s);
    // Page scroll read from "-1" checks the box, disables the wheel slider and gives it no
    // position.
    const halvoren::PointerSectionView shown = halvoren::ViewOfPointerSettings(s);
    EXPECT_TRUE(shown.pageScrollChecked);
    EXPECT_FALSE(shown.wheelSliderEnabled);
    EXPECT_EQ(shown.wheelPosition, std::nullopt);

    // Unchecking takes the action's number, 8, as the wheel line count. It is written both to the
    // registry and live.
    EXPECT_TRUE(halvoren::ApplyPointerAction(system, s, {halvoren::PointerControl::PageScrollCheck, false, 8}));
    EXPECT_EQ(system.UserText(kDesktop, "WheelScrollLines"), "8");
    EXPECT_EQ(system.wheelScrollLines, 8);
    const halvoren::PointerSectionView after = halvoren::ViewOfPointerSettings(s);
    EXPECT_TRUE(after.wheelSliderEnabled);
    EXPECT_EQ(after.wheelPosition, 8);
}

TEST(PointerSection, EachActionChangesItsFieldsAndApplies) {
    using halvoren::PointerControl;
    struct Row { halvoren::PointerAction action; PointerSettings expected; };
    // Each row starts from (0, 0, 5, 5, 5).
    const Row rows[] = {
        {{PointerControl::AccelerationCheck, true, 9}, Settings(1, 0, 5, 9, 5)}, // also takes the speed slider
        {{PointerControl::AccelerationCheck, false, 5}, Settings(0, 0, 5, 5, 5)},
        {{PointerControl::PageScrollCheck, true, 4}, Settings(0, 1, 5, 5, 4)},   // also takes the wheel slider
        {{PointerControl::SpeedSlider, false, 11}, Settings(0, 0, 5, 11, 5)},
        {{PointerControl::DoubleClickSlider, false, 1}, Settings(0, 0, 1, 5, 5)},
        {{PointerControl::WheelSlider, false, 12}, Settings(0, 0, 5, 5, 12)},
        {{PointerControl::DefaultsButton, false, 0}, Settings(0, 0, 6, 6, 6)},
    };
    for (const Row& r : rows) {
        MemoryPointerSystem system;
        PointerSettings s = Settings(0, 0, 5, 5, 5);
        // Applying first makes the system match the record, so each action starts from a system it
        // agrees with.
        halvoren::ApplyPointerSettings(system, s); // Windows holds what the record says
        EXPECT_TRUE(halvoren::ApplyPointerAction(system, s, r.action));
        EXPECT_EQ(s, r.expected) << static_cast<int>(r.action.control);
        // Applied: what the system holds now reads back as what the section shows (the
        // wheel slider's place is not stored while scrolling by pages).
        PointerSettings read;
        // The record is read back fresh from the system, so the comparison checks what was stored,
        // not the record the action edited.
        halvoren::ReadPointerSettings(system, read);
        EXPECT_EQ(halvoren::ViewOfPointerSettings(read), halvoren::ViewOfPointerSettings(s))
            << static_cast<int>(r.action.control);
    }
}

TEST(PointerSection, AnActionWritesOnlyWhatItChanged) {
    using halvoren::PointerControl;
    struct Row {
        const char* what;
        halvoren::PointerAction action;
        std::vector<std::string> registryWrites;
        std::vector<Change> liveChanges;
    };
    // The user's own settings, none of them on a level of the tables: a double-click time
    // of 500 ms (level 7 writes 480), system speed 7 (level 4 writes 6), thresholds 4/8
    // with acceleration, 7 wheel lines.
    const Row rows[] = {
        {"double-click slider", {PointerControl::DoubleClickSlider, false, 9},
         {"Control Panel\\Mouse\\DoubleClickSpeed=340"}, {{"SETDOUBLECLICKTIME", {340}, platform::kSpifSendChange}}},
        {"speed slider", {PointerControl::SpeedSlider, false, 11},
         {"Control Panel\\Mouse\\MouseSensitivity=20"}, {{"SETMOUSESPEED", {20}, platform::kSpifSendChange}}},
        {"acceleration off (speed slider where it was)", {PointerControl::AccelerationCheck, false, 4},
         {"Control Panel\\Mouse\\MouseSpeed=0", "Control Panel\\Mouse\\MouseThreshold1=0",
          "Control Panel\\Mouse\\MouseThreshold2=0"},
         {{"SETMOUSE", {0, 0, 0}, platform::kSpifSendChange}}},
        {"wheel slider", {PointerControl::WheelSlider, false, 2},
         {"Control Panel\\Desktop\\WheelScrollLines=2", "Control Panel\\Desktop\\WheelScrollLines=2"},
         {{"SETWHEELSCROLLLINES", {2}, platform::kSpifUpdateIniFile}}},
        {"page scroll on", {PointerControl::PageScrollCheck, true, 7},
         {"Control Panel\\Desktop\\WheelScrollLines=-1", "Control Panel\\Desktop\\WheelScrollLines=4294967295"},
         {{"SETWHEELSCROLLLINES", {-1}, platform::kSpifUpdateIniFile}}},
        {"a slider let go where it was", {PointerControl::SpeedSlider, false, 4}, {}, {}},
    };
    for (const Row& r : rows) {
        MemoryPointerSystem system;
        system.SetUserText(kMouse, "DoubleClickSpeed", "500");
        system.mouseSpeed = 7;
        system.mouse = {4, 8, 1};
        system.SetUserText(kDesktop, "WheelScrollLines", "7");
        PointerSettings s;
        halvoren::ReadPointerSettings(system, s);
        // Thresholds with the flag set read as acceleration on, 500 ms as level 7, and speed 7 as
        // level 4. Every row depends on this start, hence the assert.
        ASSERT_EQ(s, Settings(1, 0, 7, 4, 7));
        EXPECT_TRUE(halvoren::ApplyPointerAction(system, s, r.action)) << r.what;
        EXPECT_EQ(system.registryWrites, r.registryWrites) << r.what;
        EXPECT_EQ(system.liveChanges, r.liveChanges) << r.what;
    }
}

TEST(PointerSection, ViewOfARecord) {
    // Fields map straight to the controls. The wheel slider is enabled because page scroll is off.
    const halvoren::PointerSectionView v = halvoren::ViewOfPointerSettings(Settings(1, 0, 3, 8, 4));
    EXPECT_TRUE(v.accelerationChecked);
    EXPECT_EQ(v.speedPosition, 8);
    EXPECT_EQ(v.doubleClickPosition, 3);
    EXPECT_FALSE(v.pageScrollChecked);
    EXPECT_TRUE(v.wheelSliderEnabled);
    EXPECT_EQ(v.wheelPosition, 4);
}

// ---- the process-wide record ----------------------------------------------------------

TEST(PointerShared, TheReadAllStepFillsTheSharedRecordFromThisUsersSettings) {
    // This system is shared by the whole process. It and the shared record are copied now and put
    // back at the end, and only EXPECT checks sit in between, so the restore always runs.
    MemoryPointerSystem& system = platform::NativePointerSystem();
    const MemoryPointerSystem saved = system;
    const PointerSettings savedRecord = halvoren::SharedPointerSettings();
    system.mouseSpeed = 3;
    system.SetUserText(kDesktop, "WheelScrollLines", "-1");
    // This step fills SharedPointerSettings from the object UserPointerSystem returns. The check
    // at the end shows that is the same native system changed above.
    halvoren::ReadPointerSettingsFromWindows();
    EXPECT_EQ(halvoren::SharedPointerSettings().speedLevel, 2);
    EXPECT_EQ(halvoren::SharedPointerSettings().pageScroll, 1);
    EXPECT_EQ(&platform::UserPointerSystem(), &system);
    system = saved;
    halvoren::SharedPointerSettings() = savedRecord;
}

} // namespace
