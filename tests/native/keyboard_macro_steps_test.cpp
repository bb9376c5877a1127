// The keyboard's macro stream as the macro pages use it through the Keyboard family: what
// the keyboard receives for each kind of row and loop mode, reading it back, delays in steps
// of 8 ms, and the 144-byte field that a stream is refused rather than cut to fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "macro/macro_file.h"
#include "macro/macro_record.h"
#include "macro/step_encoding.h"

namespace halvoren {
namespace {

using Bytes = std::vector<std::uint8_t>;

const StepNames kNames{[](int k) { return "key" + std::to_string(k); }, [](int b) { return "button" + std::to_string(b); }};
const MacroLayout& Wren() { return MacroLayoutOf(Variant::Wren); }

MacroStep Row(std::uint8_t code, int value) { return {code, value, StepRowText(MacroFamily::Keyboard, code, value, kNames)}; }

std::string Icon(int n) { return "{x 4}{i Image\\macroicons.png 18 " + std::to_string(n) + "}{x 4}"; }

struct StreamCase {
    const char* what;
    MacroLoop loop;
    std::vector<MacroStep> rows;
    Bytes stream;
};

TEST(KeyboardMacroSteps, RowsAndLoopModesBecomeTheKeyboardsStreamAndReadBack) {
    const StreamCase cases[] = {
        {"keys, a delay and a repeat count",
         {LoopMode::Count, 3},
         {Row(stepcode::kKeyPress, 0x04), Row(stepcode::kDelay, 100), Row(stepcode::kKeyRelease, 0x04)},
         {0x05, 0x02, 0x81, 0x04, 0x04, 0x00, 0x64, 0x01, 0x04, 0x06}},
        {"every mouse button: left 1, right 2, middle 4, first side 16, second side 8",
         {LoopMode::Count, 1},
         {Row(stepcode::kLeftPress, stepcode::kLeftPress), Row(stepcode::kRightRelease, stepcode::kRightRelease),
          Row(stepcode::kMiddlePress, stepcode::kMiddlePress), Row(stepcode::kFourthPress, stepcode::kFourthPress),
          Row(stepcode::kFifthRelease, stepcode::kFifthRelease)},
         {0x05, 0x00, 0x82, 0x01, 0x02, 0x02, 0x82, 0x04, 0x82, 0x10, 0x02, 0x08, 0x06}},
        {"until pressed again", {LoopMode::Stop, 1}, {Row(stepcode::kKeyPress, 0xE1)}, {0x07, 0x05, 0xFF, 0x81, 0xE1, 0x06}},
        {"while held", {LoopMode::All, 1}, {Row(stepcode::kKeyRelease, 0x29)}, {0x08, 0x05, 0xFF, 0x01, 0x29, 0x06}},
        {"a movement is an X row and a Y row",
         {LoopMode::Count, 255},
         {Row(stepcode::kHorizontalMovement, 5), Row(stepcode::kVerticalMovement, -3)},
         {0x05, 0xFE, 0x03, 0x05, 0xFD, 0x06}},
        {"the longest delay", {LoopMode::Count, 1}, {Row(stepcode::kDelay, 0xFFFF)}, {0x05, 0x00, 0x04, 0xFF, 0xFF, 0x06}},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto stream = EncodeSteps(MacroFamily::Keyboard, c.rows, c.loop, HeronStopMode::Continue, 144);
        ASSERT_TRUE(stream);
        EXPECT_EQ(*stream, c.stream);
        // A file keeps the whole 144-byte field: the zero padding after the end is no step.
        Bytes field = c.stream;
        field.resize(144, 0x00);
        const DecodedSteps back = DecodeSteps(MacroFamily::Keyboard, field, kNames);
        EXPECT_TRUE(back.complete);
        EXPECT_EQ(back.loop, c.loop);
        EXPECT_EQ(back.rows, c.rows);
    }
}

TEST(KeyboardMacroSteps, RowTextsShowKeysButtonsMovementAndDelaysInMilliseconds) {
    EXPECT_EQ(Row(stepcode::kKeyPress, 4).text, Icon(2) + "key4");
    EXPECT_EQ(Row(stepcode::kRightRelease, stepcode::kRightRelease).text, Icon(1) + "button34");
    // One delay step is 8 ms: the row holds the steps and shows the milliseconds.
    EXPECT_EQ(Row(stepcode::kDelay, 100).text, Icon(0) + "800 ms");
    EXPECT_EQ(Row(stepcode::kHorizontalMovement, -12).text, Icon(3) + "X -12");
    EXPECT_EQ(Row(stepcode::kVerticalMovement, 7).text, Icon(3) + "Y 7");
    // The keyboard has no modifier steps and no combined movement.
    EXPECT_EQ(StepRowText(MacroFamily::Keyboard, stepcode::kModifierPress, 1, kNames), "");
    EXPECT_EQ(StepRowText(MacroFamily::Keyboard, stepcode::kMovement, 0x0102, kNames), "");
}

TEST(KeyboardMacroSteps, LoneAxesAndOutOfRangeMovesStayOnTheirAxisAndDirection) {
    const std::vector<MacroStep> rows = {Row(stepcode::kVerticalMovement, 9), Row(stepcode::kHorizontalMovement, 128),
                                         Row(stepcode::kDelay, 1), Row(stepcode::kHorizontalMovement, -200),
                                         Row(stepcode::kVerticalMovement, 300)};
    const auto stream = EncodeSteps(MacroFamily::Keyboard, rows, {LoopMode::None, 1}, HeronStopMode::Continue, 144);
    ASSERT_TRUE(stream);
    // 128 would be -128 as a byte, a move the other way: it is kept at 127.
    EXPECT_EQ(*stream, (Bytes{0x03, 0x00, 0x09, 0x03, 0x7F, 0x00, 0x04, 0x00, 0x01, 0x03, 0x80, 0x7F, 0x06}));
}

TEST(KeyboardMacroSteps, CutOffOrForeignBytesNeverReadPastTheStream) {
    struct Case {
        Bytes bytes;
        std::size_t rows;
        bool complete;
    } cases[] = {
        {{0x05, 0x00, 0x81}, 0, false},             // key press without its key
        {{0x81, 0x04, 0x04, 0x00}, 1, false},       // delay without its low byte
        {{0x99, 0x81, 0x04, 0x06, 0x81, 0x05}, 1, true}, // unknown code stepped over; nothing after the end
        {{0x82, 0x03, 0x06}, 0, true},              // two buttons at once are no button
        {{}, 0, false},
    };
    for (const Case& c : cases) {
        const DecodedSteps d = DecodeSteps(MacroFamily::Keyboard, c.bytes, kNames);
        EXPECT_EQ(d.rows.size(), c.rows);
        EXPECT_EQ(d.complete, c.complete);
    }
}

TEST(KeyboardMacroSteps, AStreamThatWouldPassTheFieldIsRefusedNotCut) {
    // Loop (2) + one delay (3) + 69 key rows (2 each) + end (1) = 144 bytes: the field is full.
    std::vector<MacroStep> rows{Row(stepcode::kDelay, 10)};
    while (rows.size() < 70) rows.push_back(Row(rows.size() % 2 ? stepcode::kKeyPress : stepcode::kKeyRelease, 4));
    const MacroLoop loop{LoopMode::Count, 1};
    const std::size_t field = Wren().dataField;
    ASSERT_EQ(field, 144u);
    const auto full = EncodeSteps(MacroFamily::Keyboard, rows, loop, HeronStopMode::Continue, field);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->size(), 144u);
    EXPECT_FALSE(CheckCapacity(MacroFamily::Keyboard, rows, loop, field, 2));
    const std::vector<MacroStep> fewer(rows.begin(), rows.end() - 1);
    EXPECT_TRUE(CheckCapacity(MacroFamily::Keyboard, fewer, loop, field, 2));

    rows.push_back(Row(stepcode::kKeyPress, 5));
    EXPECT_FALSE(EncodeSteps(MacroFamily::Keyboard, rows, loop, HeronStopMode::Continue, field));

    // Nor does the file take a stream longer than its field: the whole list is refused.
    MacroRecord tooLong{u"long", Bytes(145, 0x81), -1};
    const SerializedMacros out = SerializeMacroRecords(Wren(), std::vector<MacroRecord>{MacroRecord{u"ok", *full, -1}, tooLong});
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.tooLongIndex, 1u);
}

TEST(KeyboardMacroSteps, LibraryRecordsAre176BytesWithSixteenCharacterNamesAndWholeFields) {
    const MacroLayout& wren = Wren();
    EXPECT_EQ(wren.RecordSize(), 176u);
    EXPECT_STREQ(wren.fileName, "MacroKeyBoardData_heron.hex");
    const Bytes stream{0x05, 0x00, 0x81, 0x04, 0x01, 0x04, 0x06};
    const std::vector<MacroRecord> list{{u"Sixteen chars ok", stream, -1}, {u"B", EmptyMacroData(MacroFamily::Keyboard), -1}};
    const SerializedMacros out = SerializeMacroRecords(wren, list);
    ASSERT_TRUE(out.ok);
    ASSERT_EQ(out.bytes.size(), 2 * 176u);
    const Bytes bytes(out.bytes.begin(), out.bytes.end());
    const MacroList back = ParseMacroRecords(wren, bytes);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].name, u"Sixteen chars ok");
    // Read without trimming: the whole field, the stream first.
    ASSERT_EQ(back[0].data.size(), 144u);
    EXPECT_TRUE(std::equal(stream.begin(), stream.end(), back[0].data.begin()));
    EXPECT_EQ(DecodeSteps(MacroFamily::Keyboard, back[1].data, kNames).loop, (MacroLoop{LoopMode::Count, 1}));
}

} // namespace
} // namespace halvoren
