#include "macro/macro_recorder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "keys/virtual_keys.h"
#include "platform/raw_input.h"

namespace halvoren {
namespace {

namespace rb = platform::rawbutton;

constexpr unsigned kDown = 0x0100, kUp = 0x0101, kSysDown = 0x0104, kSysUp = 0x0105;
constexpr int kVkB = 0x42, kVkC = 0x43; // key codes 0x05 and 0x06 in both layouts
constexpr int kVkAlt = 0x12, kVkRightShift = 0xA1, kVkLeftAlt = 0xA4;

std::string Hex(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02X", v);
    return b;
}

const StepNames kNames{[](int k) { return "key" + Hex(k); }, [](int b) { return "button" + Hex(b); }};

std::string Icon(int n) { return "{x 4}{i Image\\macroicons.png 18 " + std::to_string(n) + "}{x 4}"; }

// Code and value of a row; texts are checked where they matter.
using Step = std::pair<int, int>;
std::vector<Step> Steps(const std::vector<MacroStep>& rows) {
    std::vector<Step> out;
    for (const MacroStep& r : rows) out.emplace_back(r.code, r.value);
    return out;
}

MacroRecorder::Context TernContext() { return {MacroFamily::Tern, 224, {LoopMode::Count, 1}, kNames}; }

// One thing that happens during a recording.
struct Event {
    enum class Type { Key, Buttons, PointerOver };
    Type type;
    int a = 0;        // virtual key, button flags or pointer-over flag
    unsigned b = 0;   // key message
    long long t = 0;  // milliseconds
};
Event Key(int vk, unsigned message, long long t) { return {Event::Type::Key, vk, message, t}; }
Event Buttons(unsigned flags, long long t) { return {Event::Type::Buttons, static_cast<int>(flags), 0, t}; }
Event Over(bool over) { return {Event::Type::PointerOver, over ? 1 : 0}; }

void Play(MacroRecorder& r, const std::vector<Event>& events) {
    for (const Event& e : events) {
        switch (e.type) {
        case Event::Type::Key: r.OnKey(e.a, e.b, e.t); break;
        case Event::Type::Buttons: r.OnButtons(static_cast<unsigned>(e.a), e.t); break;
        case Event::Type::PointerOver: r.SetPointerOverRecordButton(e.a != 0); break;
        }
    }
}

struct RecordCase {
    const char* guards;
    MacroRecorder::DelayMode mode;
    int fixedDelay;
    std::vector<Event> events;
    std::vector<Step> rows; // after Stop
    std::size_t removed;
    MacroFamily family = MacroFamily::Tern;
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.guards; }

std::string TestName(const testing::TestParamInfo<RecordCase>& info) {
    std::string name;
    for (const char* c = info.param.guards; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

class MacroRecording : public testing::TestWithParam<RecordCase> {};

TEST_P(MacroRecording, RowsAfterStop) {
    const RecordCase& c = GetParam();
    MacroRecorder::Context context = TernContext();
    context.family = c.family;
    MacroRecorder r(context);
    r.SetDelayMode(c.mode);
    r.SetFixedDelay(c.fixedDelay);
    r.Start();
    r.SetPointerOverRecordButton(false); // the pointer has left the record button
    Play(r, c.events);
    EXPECT_EQ(r.Stop(), c.removed);
    EXPECT_FALSE(r.Recording());
    EXPECT_EQ(Steps(r.Rows()), c.rows);
}

using Mode = MacroRecorder::DelayMode;
constexpr int B = 0x05, C = 0x06;

INSTANTIATE_TEST_SUITE_P(
    Macro, MacroRecording,
    testing::Values(
        // Auto-repeat sends the same key down again and again: one press; the delay runs
        // from the press, not from the last repeat.
        RecordCase{"held key repeats", Mode::Measured, 0,
                   {Key(kVkB, kDown, 1000), Key(kVkB, kDown, 1030), Key(kVkB, kDown, 1060), Key(kVkB, kUp, 1100)},
                   {{0x82, B}, {0xFE, 100}, {0x02, B}},
                   0},
        RecordCase{"same key twice", Mode::Measured, 0,
                   {Key(kVkB, kDown, 0), Key(kVkB, kUp, 10), Key(kVkB, kDown, 25), Key(kVkB, kUp, 45)},
                   {{0x82, B}, {0xFE, 10}, {0x02, B}, {0xFE, 15}, {0x82, B}, {0xFE, 20}, {0x02, B}},
                   0},
        RecordCase{"fixed delay before every row after the first", Mode::Fixed, 30,
                   {Key(kVkB, kDown, 0), Key(kVkC, kDown, 500), Buttons(rb::kLeftDown, 501), Buttons(rb::kLeftUp, 900),
                    Key(kVkC, kUp, 2000), Key(kVkB, kUp, 2001)},
                   {{0x82, B}, {0xFE, 30}, {0x82, C}, {0xFE, 30}, {0xA1, 0xA1}, {0xFE, 30}, {0x21, 0x21},
                    {0xFE, 30}, {0x02, C}, {0xFE, 30}, {0x02, B}},
                   0},
        RecordCase{"no delays", Mode::None, 30,
                   {Key(kVkB, kDown, 0), Key(kVkC, kDown, 500), Key(kVkC, kUp, 700), Key(kVkB, kUp, 900)},
                   {{0x82, B}, {0x82, C}, {0x02, C}, {0x02, B}},
                   0},
        // The last press of a key still down at Stop goes; the delay before it stays.
        RecordCase{"key held at stop", Mode::Measured, 0,
                   {Key(kVkB, kDown, 0), Key(kVkB, kUp, 10), Key(kVkC, kDown, 15), Key(kVkC, kUp, 18),
                    Key(kVkB, kDown, 20)},
                   {{0x82, B}, {0xFE, 10}, {0x02, B}, {0xFE, 5}, {0x82, C}, {0xFE, 3}, {0x02, C}, {0xFE, 2}},
                   1},
        RecordCase{"button held at stop", Mode::None, 0,
                   {Buttons(rb::kLeftDown, 0), Buttons(rb::kLeftUp, 5), Buttons(rb::kRightDown, 9)},
                   {{0xA1, 0xA1}, {0x21, 0x21}},
                   1},
        RecordCase{"clicks on the record button are not recorded", Mode::Measured, 0,
                   {Over(true), Buttons(rb::kLeftDown, 0), Buttons(rb::kLeftUp, 5), Over(false),
                    Buttons(rb::kLeftDown, 100), Buttons(rb::kLeftUp, 150), Buttons(rb::kFifthDown, 160),
                    Buttons(rb::kFifthUp, 170), Over(true), Buttons(rb::kLeftDown, 200), Buttons(rb::kLeftUp, 210)},
                   {{0xA1, 0xA1}, {0xFE, 50}, {0x21, 0x21}, {0xFE, 10}, {0xB0, 0xB0}, {0xFE, 10}, {0x30, 0x30}},
                   0},
        RecordCase{"wheel and movement add nothing", Mode::Measured, 0,
                   {Buttons(rb::kWheel, 0), Buttons(rb::kHorizontalWheel, 5), Buttons(0, 6),
                    Buttons(rb::kMiddleDown | rb::kWheel, 10), Buttons(rb::kWheel, 12), Buttons(rb::kMiddleUp, 30)},
                   {{0xA4, 0xA4}, {0xFE, 20}, {0x24, 0x24}},
                   0},
        // Only the first transition of an event is recorded; a release reported with
        // another button's press is still a release, so nothing is taken for held.
        RecordCase{"release and press in one event", Mode::None, 0,
                   {Buttons(rb::kLeftDown, 0), Buttons(rb::kLeftUp | rb::kRightDown, 5)},
                   {{0xA1, 0xA1}, {0x21, 0x21}},
                   0},
        RecordCase{"modifiers and system keys", Mode::None, 0,
                   {Key(kVkRightShift, kDown, 0), Key(kVkLeftAlt, kSysDown, 1), Key(kVkLeftAlt, kSysUp, 2),
                    Key(0xA3, kDown, 3), Key(0xA3, kUp, 4), Key(0x5B, kDown, 5), Key(0x5B, kUp, 6),
                    Key(0x5C, kDown, 7), Key(0x5C, kUp, 8), Key(kVkRightShift, kUp, 9)},
                   {{0x81, 0x02}, {0x81, 0x04}, {0x01, 0x04}, {0x81, 0x01}, {0x01, 0x01}, {0x81, 0x08},
                    {0x01, 0x08}, {0x81, 0x80}, {0x01, 0x80}, {0x01, 0x02}},
                   0},
        // Keys and buttons released that were pressed before Start: nothing of theirs, and
        // nothing of anything else, is removed.
        RecordCase{"more releases than presses", Mode::None, 0,
                   {Key(kVkB, kUp, 0), Buttons(rb::kLeftUp, 1), Key(kVkC, kDown, 2), Key(kVkC, kUp, 3),
                    Buttons(rb::kRightDown, 4), Buttons(rb::kRightUp, 5), Key(kVkB, kDown, 6), Key(kVkB, kUp, 7),
                    Key(kVkB, kUp + 0x0004, 8)},
                   {{0x02, B}, {0x21, 0x21}, {0x82, C}, {0x02, C}, {0xA2, 0xA2}, {0x22, 0x22}, {0x82, B},
                    {0x02, B}, {0x02, B}},
                   0},
        // A pause longer than the stream's delay field is kept at the longest delay it
        // holds instead of wrapping round to a short one.
        RecordCase{"long pause, Tern", Mode::Measured, 0,
                   {Key(kVkB, kDown, 0), Key(kVkB, kUp, 70000), Key(kVkC, kDown, 70000 + (1LL << 32) + 5)},
                   {{0x82, B}, {0xFE, 65535}, {0x02, B}, {0xFE, 65535}},
                   1},
        RecordCase{"long pause, Heron", Mode::Measured, 0,
                   {Key(kVkB, kDown, 0), Key(kVkB, kUp, 3000), Key(kVkC, kDown, 3100), Key(kVkC, kUp, 3100)},
                   {{0x82, B}, {0xFE, 2040}, {0x02, B}, {0xFE, 100}, {0x82, C}, {0xFE, 0}, {0x02, C}},
                   0, MacroFamily::Heron}),
    TestName);

TEST(MacroRecorder, ModifierRowsCarryTheModifierWord) {
    MacroRecorder r(TernContext());
    r.SetDelayMode(MacroRecorder::DelayMode::None);
    r.Start();
    EXPECT_TRUE(r.OnKey(kVkRightShift, kDown, 0));
    EXPECT_TRUE(r.OnKey(kVkB, kDown, 1));
    EXPECT_TRUE(r.OnKey(kVkRightShift, kUp, 2));
    r.SetPointerOverRecordButton(false);
    EXPECT_TRUE(r.OnButtons(rb::kRightDown, 3));
    const std::vector<MacroStep> expected{
        {0x81, 0x02, Icon(2) + "Shift"},
        {0x82, 0x05, Icon(2) + "key05"},
        {0x01, 0x02, Icon(1) + "Shift"},
        {0xA2, 0xA2, Icon(2) + "buttonA2"},
    };
    EXPECT_EQ(r.Rows(), expected);
}

// Alt's mask and the A key's code are both 4: a held Alt must take its own press away,
// not the A press that has its release.
TEST(MacroRecorder, HeldModifierIsToldApartFromKeyOfTheSameNumber) {
    int vkA = 0;
    for (int vk = 0x41; vk <= 0x5A && !vkA; ++vk)
        if (VirtualKeyToKeyCode(static_cast<unsigned>(vk)) == 0x04) vkA = vk;
    ASSERT_NE(vkA, 0);
    MacroRecorder r(TernContext());
    r.SetDelayMode(MacroRecorder::DelayMode::None);
    r.Start();
    r.OnKey(kVkAlt, kSysDown, 0);
    r.OnKey(vkA, kSysDown, 1);
    r.OnKey(vkA, kSysUp, 2);
    EXPECT_EQ(r.Stop(), 1u);
    EXPECT_EQ(Steps(r.Rows()), (std::vector<Step>{{0x82, 0x04}, {0x02, 0x04}}));
}

TEST(MacroRecorder, StateFollowsStartFirstEventAndStop) {
    MacroRecorder r(TernContext());
    r.SetDelayMode(MacroRecorder::DelayMode::None);
    EXPECT_EQ(r.State(), 0);
    EXPECT_FALSE(r.OnKey(kVkB, kDown, 0)); // not recording
    r.Start();
    EXPECT_EQ(r.State(), 1);
    EXPECT_TRUE(r.PointerOverRecordButton());
    EXPECT_FALSE(r.OnButtons(rb::kLeftDown, 1)); // the click that started the recording
    EXPECT_EQ(r.State(), 1);
    EXPECT_TRUE(r.OnKey(kVkB, kDown, 2));
    EXPECT_EQ(r.State(), 2);
    EXPECT_EQ(r.Stop(), 1u);
    EXPECT_EQ(r.State(), 0);
    EXPECT_TRUE(r.Rows().empty());
    // A second Stop finds nothing more to take away.
    r.Start();
    r.OnKey(kVkB, kDown, 0);
    r.OnKey(kVkB, kUp, 1);
    r.OnKey(kVkC, kDown, 2);
    EXPECT_EQ(r.Stop(), 1u);
    EXPECT_EQ(r.Stop(), 0u);
    EXPECT_EQ(r.Rows().size(), 2u);
    EXPECT_EQ(r.TakeRows().size(), 2u);
    EXPECT_TRUE(r.Rows().empty());
}

// The key that was held when a recording stopped is pressed again in the next one: that
// press is a new event, not a repeat.
TEST(MacroRecorder, NextRecordingTakesTheKeyTheLastOneEndedWith) {
    MacroRecorder r(TernContext());
    r.SetDelayMode(MacroRecorder::DelayMode::None);
    r.Start();
    r.OnKey(kVkB, kDown, 0);
    r.Stop();
    r.Start();
    EXPECT_TRUE(r.OnKey(kVkB, kDown, 10));
    EXPECT_TRUE(r.OnKey(kVkB, kUp, 20));
    EXPECT_EQ(r.Stop(), 0u);
    EXPECT_EQ(Steps(r.Rows()), (std::vector<Step>{{0x82, B}, {0x02, B}}));
}

// Once the estimate says the macro is full, events add nothing, not even the delay that
// would have come before them, and what was recorded still encodes within the stream.
TEST(MacroRecorder, FullMacroTakesNoMoreRows) {
    for (const auto& [family, capacity] : {std::pair{MacroFamily::Tern, std::size_t{224}},
                                           std::pair{MacroFamily::Avocet, std::size_t{488}},
                                           std::pair{MacroFamily::Heron, std::size_t{224}}}) {
        MacroRecorder::Context context = TernContext();
        context.family = family;
        context.capacity = capacity;
        MacroRecorder r(context);
        r.Start();
        long long t = 0;
        int accepted = 0;
        while (r.OnKey(kVkB, accepted % 2 ? kUp : kDown, t += 7)) ++accepted;
        ASSERT_GT(accepted, 10);
        const std::vector<MacroStep> full = r.Rows();
        EXPECT_FALSE(CheckCapacity(family, full, context.loop, capacity));
        r.SetPointerOverRecordButton(false);
        EXPECT_FALSE(r.OnButtons(rb::kLeftDown, t += 7));
        EXPECT_FALSE(r.OnKey(kVkC, kDown, t += 7));
        EXPECT_FALSE(r.OnKey(kVkC, kUp, t += 7));
        EXPECT_EQ(r.Rows(), full);
        r.Stop();
        EXPECT_TRUE(EncodeSteps(family, r.Rows(), context.loop, HeronStopMode::Continue, capacity).has_value());
    }
}

// Where the estimate falls short of the stream, the stream decides: modifier rows (which
// the estimate leaves out) and an Avocet delay and key added at an estimate of 484 (the
// estimate passes, the stream would be 489 bytes).
TEST(MacroRecorder, RecordingNeverOutgrowsTheStream) {
    {
        MacroRecorder r(TernContext());
        r.SetDelayMode(MacroRecorder::DelayMode::None);
        r.Start();
        int accepted = 0;
        while (accepted < 1000 && r.OnKey(kVkRightShift, accepted % 2 ? kUp : kDown, accepted)) ++accepted;
        EXPECT_EQ(accepted, (224 - 4) / 2); // loop setting, end marker and terminator: 4 bytes
        EXPECT_TRUE(EncodeSteps(MacroFamily::Tern, r.Rows(), {LoopMode::Count, 1}, HeronStopMode::Continue, 224));
    }
    {
        MacroRecorder r({MacroFamily::Avocet, 488, {LoopMode::Count, 1}, kNames});
        r.Start();
        r.SetPointerOverRecordButton(false);
        long long t = 0;
        // 4 + 2, then two clicks of delay + button (4 each) and 94 delay + key (5 each): 484.
        ASSERT_TRUE(r.OnKey(kVkB, kDown, t += 5));
        ASSERT_TRUE(r.OnButtons(rb::kLeftDown, t += 5));
        ASSERT_TRUE(r.OnButtons(rb::kLeftUp, t += 5));
        for (int i = 0; i < 94; ++i) ASSERT_TRUE(r.OnKey(kVkB, i % 2 ? kDown : kUp, t += 5)) << i;
        ASSERT_TRUE(CheckCapacity(MacroFamily::Avocet, r.Rows(), {LoopMode::Count, 1}, 488));
        const std::size_t rows = r.Rows().size();
        EXPECT_FALSE(r.OnKey(kVkC, kDown, t += 5));
        EXPECT_EQ(r.Rows().size(), rows);
        EXPECT_TRUE(r.OnButtons(rb::kRightDown, t += 5)); // 4 more bytes still fit: 488
        const auto stream = EncodeSteps(MacroFamily::Avocet, r.Rows(), {LoopMode::Count, 1}, HeronStopMode::Continue, 488);
        ASSERT_TRUE(stream.has_value());
        EXPECT_EQ(stream->size(), 488u);
    }
}

// The page's path: WM_INPUT's lParam read back through the raw input layer, then fed.
TEST(MacroRecorder, RawInputEventsReachTheRecorder) {
    MacroRecorder r(TernContext());
    r.SetDelayMode(MacroRecorder::DelayMode::Measured);
    r.Start();
    r.SetPointerOverRecordButton(false);
    using Kind = platform::RawInputEvent::Kind;
    const std::vector<std::pair<platform::RawInputEvent, bool>> script{
        {{Kind::Keyboard, kVkB, kDown}, true},
        {{Kind::Keyboard, kVkB, kDown}, false},                 // auto-repeat
        {{Kind::Mouse, 0, 0, 0, 12, -4}, false},                // movement
        {{Kind::Mouse, 0, 0, rb::kWheel, 0, 0}, false},         // wheel
        {{Kind::Mouse, 0, 0, rb::kFourthDown, 3, 3}, true},
        {{Kind::Mouse, 0, 0, rb::kFourthUp, 0, 0}, true},
        {{Kind::Keyboard, kVkB, kUp}, true},
    };
    // 40 ms between events; the repeat, the movement and the wheel take no time of their own.
    long long now = platform::MillisecondsNow();
    for (const auto& [event, adds] : script) {
        const std::optional<platform::RawInputEvent> read = platform::ReadRawInput(platform::InjectedRawInput(event));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(FeedRawInput(r, *read, now += 40), adds);
    }
    EXPECT_EQ(Steps(r.Rows()), (std::vector<Step>{{0x82, B}, {0xFE, 160}, {0xA8, 0xA8}, {0xFE, 40}, {0x28, 0x28},
                                                  {0xFE, 40}, {0x02, B}}));
    EXPECT_FALSE(platform::ReadRawInput(0).has_value());
}

TEST(RawInputStandIn, RemembersTheLastRegistrationOfEachKind) {
    platform::ForgetRawInputRegistrations();
    int mainWindow = 0, dialog = 0;
    EXPECT_TRUE(platform::RegisterRawInput(&mainWindow, true, true));
    EXPECT_TRUE(platform::RegisterRawInput(&dialog, true, false));
    EXPECT_EQ(platform::LastKeyboardRegistration().window, &dialog);
    EXPECT_EQ(platform::LastMouseRegistration().window, &mainWindow);
    EXPECT_FALSE(platform::RegisterRawInput(nullptr, true, true));
    EXPECT_FALSE(platform::RegisterRawInput(&dialog, false, false));
    EXPECT_EQ(platform::LastMouseRegistration().window, &mainWindow);
    platform::ForgetRawInputRegistrations();
    EXPECT_EQ(platform::LastKeyboardRegistration().window, nullptr);
}

// The estimate: framing start per family and loop, then the rows' bytes; the step fits
// while estimate + bytes to add stays below the capacity.
struct CapacityCase {
    const char* guards;
    MacroFamily family;
    LoopMode loop;
    std::vector<std::pair<int, int>> rows; // code, how many
    std::size_t capacity;
    int bytesToAdd;
    bool fits;
};

void PrintTo(const CapacityCase& c, std::ostream* os) { *os << c.guards; }

class MacroCapacity : public testing::TestWithParam<CapacityCase> {};

TEST_P(MacroCapacity, Estimate) {
    const CapacityCase& c = GetParam();
    std::vector<MacroStep> rows;
    for (const auto& [code, n] : c.rows)
        for (int i = 0; i < n; ++i) rows.push_back({static_cast<std::uint8_t>(code), 0, {}});
    EXPECT_EQ(CheckCapacity(c.family, rows, {c.loop, 3}, c.capacity, c.bytesToAdd), c.fits) << c.guards;
}

INSTANTIATE_TEST_SUITE_P(
    Macro, MacroCapacity,
    testing::Values(
        // 5 + 107 * 2 + 1 = 220, and 220 + 3 < 224; one button more is 221.
        CapacityCase{"tern count at the limit", MacroFamily::Tern, LoopMode::Count, {{0x82, 100}, {0x02, 7}, {0xA1, 1}}, 224, 3, true},
        CapacityCase{"tern count over the limit", MacroFamily::Tern, LoopMode::Count, {{0x82, 107}, {0x21, 2}}, 224, 3, false},
        CapacityCase{"tern all", MacroFamily::Tern, LoopMode::All, {{0xFE, 71}, {0xB0, 2}}, 224, 3, true},       // 5+213+2=220
        CapacityCase{"tern all, one delay more", MacroFamily::Tern, LoopMode::All, {{0xFE, 72}}, 224, 3, false}, // 221
        CapacityCase{"tern movement counts 3", MacroFamily::Tern, LoopMode::Count, {{0x04, 72}}, 224, 3, false},
        CapacityCase{"tern loop row counts 2", MacroFamily::Tern, LoopMode::Count, {{0xFD, 107}, {0x28, 1}}, 224, 3, true},
        CapacityCase{"tern without a loop starts lower", MacroFamily::Tern, LoopMode::None, {{0x82, 108}}, 224, 3, true}, // 3+216=219
        CapacityCase{"modifier rows count nothing", MacroFamily::Tern, LoopMode::Count, {{0x81, 500}, {0x01, 500}}, 224, 3, true},
        CapacityCase{"bytes to add", MacroFamily::Tern, LoopMode::Count, {{0x82, 106}, {0xA1, 1}}, 224, 5, true}, // 218+5=223
        CapacityCase{"bytes to add, one more", MacroFamily::Tern, LoopMode::Count, {{0x82, 106}, {0xA1, 1}}, 224, 6, false},
        CapacityCase{"plover with a larger field", MacroFamily::Tern, LoopMode::Count, {{0x82, 200}}, 488, 3, true},
        // Avocet starts at 4 whatever its loop: 4 + 240 * 2 = 484, 484 + 3 < 488.
        CapacityCase{"avocet at the limit", MacroFamily::Avocet, LoopMode::AnyKeyStop, {{0x82, 240}}, 488, 3, true},
        CapacityCase{"avocet over the limit", MacroFamily::Avocet, LoopMode::Stop, {{0x82, 241}}, 488, 3, false},
        CapacityCase{"avocet count", MacroFamily::Avocet, LoopMode::Count, {{0x82, 241}}, 488, 3, false},
        // Heron: 13 with a loop, 10 without; delays and single-axis movements count 2.
        CapacityCase{"heron count at the limit", MacroFamily::Heron, LoopMode::Count, {{0xFE, 100}, {0xFA, 3}}, 224, 3, true}, // 13+206=219
        CapacityCase{"heron count over the limit", MacroFamily::Heron, LoopMode::All, {{0xFB, 104}}, 224, 3, false},           // 221
        CapacityCase{"heron without a loop", MacroFamily::Heron, LoopMode::None, {{0x82, 105}}, 224, 3, true},                 // 220
        CapacityCase{"heron loop row counts 3", MacroFamily::Heron, LoopMode::None, {{0xFD, 70}, {0x02, 1}}, 224, 3, false},   // 222
        CapacityCase{"heron driver", MacroFamily::HeronDriver, LoopMode::Count, {{0x82, 107}, {0xA4, 1}}, 224, 3, true},       // 5+215=220
        CapacityCase{"heron driver over", MacroFamily::HeronDriver, LoopMode::Count, {{0x82, 108}}, 224, 3, false},             // 221
        CapacityCase{"heron driver without a loop", MacroFamily::HeronDriver, LoopMode::None, {{0x82, 109}}, 224, 3, true}),   // 220
    [](const testing::TestParamInfo<CapacityCase>& info) {
        std::string name;
        for (const char* c = info.param.guards; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

} // namespace
} // namespace halvoren
