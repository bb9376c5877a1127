#include "macro/step_encoding.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace halvoren {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string Hex(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02X", v);
    return b;
}

const StepNames kNames{[](int k) { return "key" + Hex(k); }, [](int b) { return "button" + Hex(b); }};

std::string Icon(int n) { return "{x 4}{i Image\\macroicons.png 18 " + std::to_string(n) + "}{x 4}"; }

// A readable test name from a row's description ("tern stream" -> tern_stream_0).
std::string TestName(const char* guards, std::size_t index) {
    std::string name;
    for (const char* c = guards; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name + "_" + std::to_string(index);
}

struct DecodeCase {
    const char* guards;
    MacroFamily family;
    Bytes stream;
    std::vector<MacroStep> rows;
    MacroLoop loop;
    bool complete;
    HeronStopMode stop = HeronStopMode::Continue;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.guards; }

class MacroDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(MacroDecode, RowsLoopAndEnd) {
    const DecodeCase& c = GetParam();
    const DecodedSteps d = DecodeSteps(c.family, c.stream, kNames);
    EXPECT_EQ(d.rows, c.rows) << c.guards;
    EXPECT_EQ(d.loop, c.loop) << c.guards;
    EXPECT_EQ(d.complete, c.complete) << c.guards;
    EXPECT_EQ(d.stopMode, c.stop) << c.guards;
}

INSTANTIATE_TEST_SUITE_P(
    Macro, MacroDecode,
    testing::Values(
        // Loop count, two-byte delay big-endian, key press/release with their icons.
        DecodeCase{"tern stream", MacroFamily::Tern,
                   {0xFD, 0x05, 0x82, 0x04, 0xFE, 0x00, 0x32, 0x02, 0x04, 0xFC, 0x00},
                   {{0x82, 0x04, Icon(2) + "key04"}, {0xFE, 50, Icon(0) + "50 ms"}, {0x02, 0x04, Icon(1) + "key04"}},
                   {LoopMode::Count, 5}, true},
        // Packed movement value and signed texts.
        DecodeCase{"tern movement", MacroFamily::Tern, {0xFD, 0x00, 0x04, 0x05, 0xFD, 0xFC, 0x00},
                   {{0x04, 0x05FD, Icon(3) + "X: 5  Y: -3"}}, {LoopMode::All, 1}, true},
        // Modifier words, button rows keep the code as value, unknown code skipped by one byte.
        DecodeCase{"tern modifiers buttons unknown", MacroFamily::Tern,
                   {0x81, 0x80, 0x77, 0xA1, 0x30, 0x01, 0x03, 0xFC, 0x00},
                   {{0x81, 0x80, Icon(2) + "RWin"}, {0xA1, 0xA1, Icon(2) + "buttonA1"},
                    {0x30, 0x30, Icon(1) + "button30"}, {0x01, 0x03, Icon(1)}},
                   {}, true},
        // No terminator: the walk stops at the end of the bytes, partial step not read.
        DecodeCase{"tern runs past end", MacroFamily::Tern, {0xFD, 0x02, 0x82, 0x04, 0xFE, 0x01},
                   {{0x82, 0x04, Icon(2) + "key04"}}, {LoopMode::Count, 2}, false},
        // A loop setting cut after its code is not read past the end.
        DecodeCase{"tern loop cut", MacroFamily::Tern, {0x82, 0x05, 0xFD}, {{0x82, 0x05, Icon(2) + "key05"}}, {}, false},
        DecodeCase{"tern one byte is empty", MacroFamily::Tern, {0x82}, {}, {}, false},
        // Avocet's loop bytes other than a count.
        DecodeCase{"avocet any key", MacroFamily::Avocet, {0xFD, 0x7F, 0xFC, 0x00}, {}, {LoopMode::AnyKeyStop, 1}, true},
        DecodeCase{"avocet stop", MacroFamily::Avocet, {0xFD, 0x80, 0xFC, 0x00}, {}, {LoopMode::Stop, 1}, true},
        DecodeCase{"tern 0x7F is a count", MacroFamily::Tern, {0xFD, 0x7F, 0xFC, 0x00}, {}, {LoopMode::Count, 0x7F}, true},
        // Heron framing: stop mode, loop all, checksum not read as a step.
        DecodeCase{"heron example", MacroFamily::Heron, {0x01, 0x05, 0xFD, 0xFF, 0xA1, 0xFC, 0xC4},
                   {{0xA1, 0xA1, Icon(2) + "buttonA1"}}, {LoopMode::All, 1}, true, HeronStopMode::Stop},
        // Heron loop byte is count - 1; delay byte times 8; single-axis signed movements.
        DecodeCase{"heron delay and axes", MacroFamily::Heron,
                   {0x00, 0x0A, 0xFD, 0x02, 0xFE, 0xFF, 0xFB, 0x05, 0xFA, 0xFD, 0xFC, 0x00},
                   {{0xFE, 2040, Icon(0) + "2040 ms"}, {0xFB, 5, Icon(3) + "X: 5"}, {0xFA, -3, Icon(3) + "Y: -3"}},
                   {LoopMode::Count, 3}, true},
        // A Tern movement code is not a Heron step.
        DecodeCase{"heron ignores 0x04", MacroFamily::Heron, {0x00, 0x03, 0x04, 0x05, 0xFC, 0x00}, {}, {}, true},
        // Length claiming more bytes than given: stops at the buffer end.
        DecodeCase{"heron length past buffer", MacroFamily::Heron, {0x00, 0xF0, 0xFD, 0x00, 0x82, 0x04, 0x82},
                   {{0x82, 0x04, Icon(2) + "key04"}}, {LoopMode::Count, 1}, false},
        // Length shorter than the data: bytes beyond it are not steps.
        DecodeCase{"heron length bounds walk", MacroFamily::Heron, {0x00, 0x02, 0xA1, 0xA2, 0xA4, 0xFC},
                   {{0xA1, 0xA1, Icon(2) + "buttonA1"}, {0xA2, 0xA2, Icon(2) + "buttonA2"}}, {}, false},
        // Two-byte length, high byte first.
        DecodeCase{"heron driver length", MacroFamily::HeronDriver,
                   {0x01, 0x00, 0x05, 0xFD, 0xFF, 0xA1, 0xFC, 0x00},
                   {{0xA1, 0xA1, Icon(2) + "buttonA1"}}, {LoopMode::All, 1}, true, HeronStopMode::Stop},
        DecodeCase{"heron driver header cut", MacroFamily::HeronDriver, {0x01, 0x00}, {}, {}, false,
                   HeronStopMode::Continue}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return TestName(info.param.guards, info.index); });

struct EncodeCase {
    const char* guards;
    MacroFamily family;
    std::vector<MacroStep> rows;
    MacroLoop loop;
    HeronStopMode stop;
    Bytes stream;
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.guards; }

class MacroEncode : public testing::TestWithParam<EncodeCase> {};

TEST_P(MacroEncode, StreamBytes) {
    const EncodeCase& c = GetParam();
    const auto s = EncodeSteps(c.family, c.rows, c.loop, c.stop, 224);
    ASSERT_TRUE(s) << c.guards;
    EXPECT_EQ(*s, c.stream) << c.guards;
}

INSTANTIATE_TEST_SUITE_P(
    Macro, MacroEncode,
    testing::Values(
        EncodeCase{"tern stream", MacroFamily::Tern, {{0x82, 0x04, ""}, {0xFE, 50, ""}, {0x02, 0x04, ""}},
                   {LoopMode::Count, 5}, {}, {0xFD, 0x05, 0x82, 0x04, 0xFE, 0x00, 0x32, 0x02, 0x04, 0xFC, 0x00}},
        // Movement X=5, Y=-3 packed as 0x05FD.
        EncodeCase{"tern movement", MacroFamily::Tern, {{0x04, 0x05FD, ""}}, {}, {}, {0x04, 0x05, 0xFD, 0xFC, 0x00}},
        // Delays above 65535 ms clamp instead of wrapping; loop all is byte 0.
        EncodeCase{"tern delay clamp", MacroFamily::Tern, {{0xFE, 70000, ""}, {0xFE, 300, ""}}, {LoopMode::All, 9}, {},
                   {0xFD, 0x00, 0xFE, 0xFF, 0xFF, 0xFE, 0x01, 0x2C, 0xFC, 0x00}},
        // Heron-only codes are not Tern steps; Avocet modes do not exist in Tern.
        EncodeCase{"tern drops heron rows", MacroFamily::Tern, {{0xFB, 4, ""}, {0xA1, 0xA1, ""}}, {LoopMode::Stop, 1},
                   {}, {0xA1, 0xFC, 0x00}},
        EncodeCase{"avocet stop modes", MacroFamily::Avocet, {}, {LoopMode::AnyKeyStop, 1}, {}, {0xFD, 0x7F, 0xFC, 0x00}},
        // Avocet counts cannot reach its mode bytes.
        EncodeCase{"avocet count clamp", MacroFamily::Avocet, {}, {LoopMode::Count, 200}, {}, {0xFD, 0x7E, 0xFC, 0x00}},
        EncodeCase{"heron checksum example", MacroFamily::Heron, {{0xA1, 0xA1, ""}}, {LoopMode::All, 1},
                   HeronStopMode::Stop, {0x01, 0x05, 0xFD, 0xFF, 0xA1, 0xFC, 0xC4}},
        // Heron delays are ms / 8 in one byte: 7 -> 0, 2047 -> 255, beyond clamps to 255.
        EncodeCase{"heron delays", MacroFamily::Heron, {{0xFE, 7, ""}, {0xFE, 2047, ""}, {0xFE, 4000, ""}},
                   {LoopMode::Count, 1}, HeronStopMode::Continue,
                   {0x00, 0x0A, 0xFD, 0x00, 0xFE, 0x00, 0xFE, 0xFF, 0xFE, 0xFF, 0xFC,
                    static_cast<std::uint8_t>(((0x0A + 0xFD + 0x00 + 0xFE + 0xFE + 0xFF + 0xFE + 0xFF + 0xFC) & 0xFF) ^ 0x5A)}},
        // Signed single-axis movements; no loop setting gives the shorter length.
        EncodeCase{"heron axes no loop", MacroFamily::Heron, {{0xFB, -3, ""}, {0xFA, 5, ""}}, {}, HeronStopMode::Stop,
                   {0x01, 0x05, 0xFB, 0xFD, 0xFA, 0x05, 0xFC,
                    static_cast<std::uint8_t>(((0x05 + 0xFB + 0xFD + 0xFA + 0x05 + 0xFC) & 0xFF) ^ 0x5A)}},
        // Two-byte length; checksum covers both length bytes.
        EncodeCase{"heron driver", MacroFamily::HeronDriver, {{0xA1, 0xA1, ""}}, {LoopMode::All, 1},
                   HeronStopMode::Stop, {0x01, 0x00, 0x05, 0xFD, 0xFF, 0xA1, 0xFC, 0xC4}}),
    [](const testing::TestParamInfo<EncodeCase>& info) { return TestName(info.param.guards, info.index); });

// Capacity: the exact size fits, one byte less is refused, for every framing.
TEST(MacroEncodeCapacity, RefusesStreamsLongerThanCapacity) {
    const std::vector<MacroStep> rows(40, MacroStep{0x82, 0x04, ""});
    for (MacroFamily f : {MacroFamily::Tern, MacroFamily::Avocet, MacroFamily::Heron, MacroFamily::HeronDriver}) {
        const auto full = EncodeSteps(f, rows, {LoopMode::Count, 3}, HeronStopMode::Stop, 10000);
        ASSERT_TRUE(full);
        EXPECT_TRUE(EncodeSteps(f, rows, {LoopMode::Count, 3}, HeronStopMode::Stop, full->size()));
        EXPECT_FALSE(EncodeSteps(f, rows, {LoopMode::Count, 3}, HeronStopMode::Stop, full->size() - 1));
    }
    // A Heron length that no longer fits its one byte is refused whatever the capacity;
    // the two-byte length of Heron_Driver carries it.
    const std::vector<MacroStep> many(130, MacroStep{0x82, 0x04, ""});
    EXPECT_FALSE(EncodeSteps(MacroFamily::Heron, many, {}, HeronStopMode::Stop, 10000));
    const auto driver = EncodeSteps(MacroFamily::HeronDriver, many, {}, HeronStopMode::Stop, 10000);
    ASSERT_TRUE(driver);
    EXPECT_EQ((*driver)[1] * 256 + (*driver)[2], 261);
}

// Decoding what was encoded gives the same rows and loop; encoding again the same bytes.
TEST(MacroRoundTrip, DecodeEncodeDecode) {
    struct Case {
        const char* guards;
        MacroFamily family;
        Bytes stream;
    };
    const Case cases[] = {
        {"tern all codes", MacroFamily::Tern,
         {0xFD, 0x03, 0x81, 0x02, 0x82, 0x1E, 0xFE, 0x12, 0x34, 0x04, 0x80, 0x7F, 0xA2, 0x22, 0xA4, 0x24, 0xA8, 0x28,
          0xB0, 0x30, 0x02, 0x1E, 0x01, 0x02, 0xFC, 0x00}},
        {"avocet stop", MacroFamily::Avocet, {0xFD, 0x80, 0xA1, 0x21, 0xFC, 0x00}},
        {"heron count", MacroFamily::Heron,
         {0x00, 0x0C, 0xFD, 0x04, 0x81, 0x04, 0xFB, 0x80, 0xFA, 0x7F, 0xFE, 0x10, 0xFC,
          static_cast<std::uint8_t>(((0x0C + 0xFD + 0x04 + 0x81 + 0x04 + 0xFB + 0x80 + 0xFA + 0x7F + 0xFE + 0x10 + 0xFC) & 0xFF) ^ 0x5A)}},
        {"heron driver", MacroFamily::HeronDriver, {0x01, 0x00, 0x05, 0xFD, 0xFF, 0xA1, 0xFC, 0xC4}},
    };
    for (const Case& c : cases) {
        const DecodedSteps first = DecodeSteps(c.family, c.stream, kNames);
        ASSERT_TRUE(first.complete) << c.guards;
        const auto bytes = EncodeSteps(c.family, first.rows, first.loop, first.stopMode, 224);
        ASSERT_TRUE(bytes) << c.guards;
        EXPECT_EQ(*bytes, c.stream) << c.guards;
        const DecodedSteps second = DecodeSteps(c.family, *bytes, kNames);
        EXPECT_EQ(second.rows, first.rows) << c.guards;
        EXPECT_EQ(second.loop, first.loop) << c.guards;
        EXPECT_EQ(second.stopMode, first.stopMode) << c.guards;
    }
}

// Heron delays lose what is below 8 ms: 7 ms comes back as 0 ms, 2047 as 2040.
TEST(MacroRoundTrip, HeronDelaysComeBackInStepsOfEight) {
    const std::vector<MacroStep> rows{{0xFE, 7, ""}, {0xFE, 2047, ""}};
    const auto bytes = EncodeSteps(MacroFamily::Heron, rows, {LoopMode::All, 1}, HeronStopMode::Continue, 224);
    ASSERT_TRUE(bytes);
    const DecodedSteps d = DecodeSteps(MacroFamily::Heron, *bytes, kNames);
    ASSERT_EQ(d.rows.size(), 2u);
    EXPECT_EQ(d.rows[0].value, 0);
    EXPECT_EQ(d.rows[0].text, Icon(0) + "0 ms");
    EXPECT_EQ(d.rows[1].value, 2040);
}

} // namespace
} // namespace halvoren
