// Macro files as text and back: every record layout round-trips, a stream that is no steps
// stays byte for byte, and text the device could not take is refused with its line.
#include <gtest/gtest.h>

#include "macro/macro_file.h"
#include "macro/macro_text.h"

namespace {

using namespace halvoren;

std::vector<MacroStep> StepsFor(MacroFamily family) {
    const bool split = family == MacroFamily::Heron || family == MacroFamily::HeronDriver || family == MacroFamily::Keyboard;
    std::vector<MacroStep> rows{{stepcode::kKeyPress, 0x04, {}}, {stepcode::kDelay, 24, {}}, {stepcode::kKeyRelease, 0x04, {}},
                                {stepcode::kLeftPress, stepcode::kLeftPress, {}}, {stepcode::kLeftRelease, stepcode::kLeftRelease, {}},
                                {stepcode::kFifthPress, stepcode::kFifthPress, {}}};
    if (family != MacroFamily::Keyboard) { // the keyboard's stream has no modifier steps
        rows.push_back({stepcode::kModifierPress, 0x02, {}});
        rows.push_back({stepcode::kModifierRelease, 0x02, {}});
    }
    if (split) {
        rows.push_back({stepcode::kHorizontalMovement, -5, {}});
        rows.push_back({stepcode::kVerticalMovement, 12, {}});
    } else {
        rows.push_back({stepcode::kMovement, (0xFB << 8) | 0x0C, {}}); // X -5, Y 12
    }
    return rows;
}

TEST(MacroText, EveryLayoutComesBackByteForByte) {
    for (Variant v : {Variant::Tern, Variant::Plover, Variant::Avocet, Variant::Heron, Variant::Heron_Driver, Variant::Wren}) {
        SCOPED_TRACE(VariantWord(v));
        const MacroLayout& layout = MacroLayoutOf(v);
        MacroList macros;
        for (const MacroLoop loop : {MacroLoop{LoopMode::Count, 3}, MacroLoop{LoopMode::All, 1}}) {
            const auto data = EncodeSteps(layout.family, StepsFor(layout.family), loop, HeronStopMode::Stop, layout.dataField);
            ASSERT_TRUE(data);
            macros.push_back({loop.mode == LoopMode::All ? u"Hi \"x\"" : u"Burst", *data, -1});
        }
        // A stream that is no steps of the layout stays as it is.
        macros.push_back({u"Odd", {0x01, 0x77, 0x99}, -1});
        const std::string text = MacroFileToText(layout, macros);
        MacroTextError error;
        const auto back = ParseMacroText(text, error);
        ASSERT_TRUE(back) << error.line << ": " << error.message << "\n" << text;
        EXPECT_EQ(back->layout, v);
        ASSERT_EQ(back->macros.size(), macros.size());
        for (std::size_t i = 0; i < macros.size(); ++i) {
            EXPECT_EQ(back->macros[i].name, macros[i].name);
            EXPECT_EQ(back->macros[i].data, macros[i].data) << text;
        }
        EXPECT_NE(text.find("data 01 77 99"), std::string::npos) << text;
    }
}

TEST(MacroText, StepsReadAsAUserWritesThem) {
    const std::string text =
        "# mine\nlayout heron\n\nmacro \"Jump\"   # the space bar\n  loop count 2\n  on-release continue\n"
        "  key-down 0x2C  # Space\n  delay 40\n  key-up 44\n  move-y -3\nend\n";
    MacroTextError error;
    const auto read = ParseMacroText(text, error);
    ASSERT_TRUE(read) << error.line << ": " << error.message;
    ASSERT_EQ(read->macros.size(), 1u);
    const DecodedSteps d = DecodeSteps(MacroFamily::Heron, read->macros[0].data, {});
    EXPECT_EQ(d.loop, (MacroLoop{LoopMode::Count, 2}));
    EXPECT_EQ(d.stopMode, HeronStopMode::Continue);
    ASSERT_EQ(d.rows.size(), 4u);
    EXPECT_EQ(d.rows[0].code, stepcode::kKeyPress);
    EXPECT_EQ(d.rows[0].value, 0x2C);
    EXPECT_EQ(d.rows[1].value, 40);
    EXPECT_EQ(d.rows[3].value, -3);
}

TEST(MacroText, WhatTheDeviceCannotTakeIsRefusedWithItsLine) {
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"macro \"A\"\nend\n", 1},                                       // no layout first
        {"layout falcon\n", 1},                                            // no such device
        {"layout tern\nmacro \"Eightchr\"\nend\n", 2},                     // 8 characters, 7 fit
        {"layout tern\nmacro A\nend\n", 2},                                // name without quotes
        {"layout tern\nmacro \"A\"\n  key-down 0x100\nend\n", 3},          // not a byte
        {"layout tern\nmacro \"A\"\n  move-x 3\nend\n", 3},                // the Tern moves with move X Y
        {"layout heron\nmacro \"A\"\n  move 1 2\nend\n", 3},               // the Heron with move-x/-y
        {"layout tern\nmacro \"A\"\n  on-release stop\nend\n", 3},         // Heron family only
        {"layout tern\nmacro \"A\"\n  button-down thumb\nend\n", 3},       // unknown button
        {"layout tern\nmacro \"A\"\n  jump\nend\n", 3},                    // unknown step
        {"layout tern\nmacro \"A\"\n  delay 10\n", 2},                     // no end
        {"layout tern\nmacro \"A\"\n  data 01 02\n  delay 5\nend\n", 2},   // steps and data both
        {"layout tern\nmacro \"A\"\n  data 1FF\nend\n", 3},                // not a byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MacroTextError error;
        EXPECT_FALSE(ParseMacroText(c.text, error));
        EXPECT_EQ(error.line, c.line) << error.message;
        EXPECT_FALSE(error.message.empty());
    }
    // A macro longer than the device's field is refused, never cut.
    std::string longMacro = "layout tern\nmacro \"Long\"\n";
    for (int i = 0; i < 120; ++i) longMacro += "  delay 300\n";
    longMacro += "end\n";
    MacroTextError error;
    EXPECT_FALSE(ParseMacroText(longMacro, error));
    EXPECT_EQ(error.line, 2);
}

} // namespace
