// The colour picker's model: RGB to hue/saturation/lightness and back, typed channels,
// the lightness slider scale and the field's geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lighting/colour_field.h"
#include "lighting/colour_model.h"

namespace {

using namespace lighting;

TEST(ColourModel, RgbToHslTable) {
    struct Case {
        int r, g, b;
        float h, s, l;
    } cases[] = {
        {255, 0, 0, 0, 1, 0.5f},            // red
        {0, 255, 0, 120, 1, 0.5f},          // green
        {0, 0, 255, 240, 1, 0.5f},          // blue
        {255, 255, 0, 60, 1, 0.5f},         // yellow: the smallest is blue
        {0, 255, 255, 180, 1, 0.5f},        // cyan: the smallest is red
        {255, 0, 255, 300, 1, 0.5f},        // magenta: the smallest is green
        {255, 0, 1, 359.7647f, 1, 0.5f},    // just below a full turn, never 360
        {255, 1, 0, 0.2353f, 1, 0.5f},      // just above 0
        {128, 128, 128, 0, 0, 128 / 255.0f}, // grey: no hue, no saturation
        {0, 0, 0, 0, 0, 0},
        {255, 255, 255, 0, 0, 1},
        {64, 32, 32, 0, 1 / 3.0f, 48 / 255.0f},      // dark: S over max + min
        {255, 192, 192, 0, 1, 223.5f / 255.0f},      // light: S over 2 - max - min
        {300, -5, 0, 0, 1, 0.5f},           // out-of-range channels are clamped first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
        const Hsl got = RgbToHsl(c.r, c.g, c.b);
        EXPECT_NEAR(got.h, c.h, 0.01f);
        EXPECT_NEAR(got.s, c.s, 0.001f);
        EXPECT_NEAR(got.l, c.l, 0.001f);
    }
}

TEST(ColourModel, HslToRgbTable) {
    struct Case {
        float h, s, l;
        Rgb want;
    } cases[] = {
        {0, 1, 0.5f, {255, 0, 0}},
        {360, 1, 0.5f, {255, 0, 0}},      // the right edge of the field is red again
        {120, 1, 0.5f, {0, 255, 0}},
        {240, 1, 0.5f, {0, 0, 255}},
        {30, 1, 0.5f, {255, 128, 0}},     // 127.5 rounds up
        {0, 0, 0.5f, {128, 128, 128}},
        {200, 0.5f, 0.25f, {32, 74, 96}}, // each channel in a different branch
        {90, 1, 0, {0, 0, 0}},
        {90, 1, 1, {255, 255, 255}},
        {300, 1, 0.75f, {255, 128, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + "," + std::to_string(c.s) + "," + std::to_string(c.l));
        const Rgb got = HslToRgb({c.h, c.s, c.l});
        EXPECT_EQ(got.r, c.want.r);
        EXPECT_EQ(got.g, c.want.g);
        EXPECT_EQ(got.b, c.want.b);
    }
}

// Opening the picker and touching nothing must not change a colour: colours come back
// exactly from their hue, saturation and lightness (every third step of each channel, both
// ends, and every grey; the whole cube takes too long under the sanitizers).
TEST(ColourModel, ColoursSurviveTheRoundTrip) {
    std::vector<int> steps;
    for (int v = 0; v < 255; v += 3) steps.push_back(v);
    steps.push_back(255);
    int wrong = 0;
    auto check = [&](int r, int g, int b) {
        const Rgb in{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
        const Rgb out = HslToRgb(RgbToHsl(in));
        if (!(out == in) && ++wrong <= 5)
            ADD_FAILURE() << r << "," << g << "," << b << " came back as " << int(out.r) << "," << int(out.g) << ","
                          << int(out.b);
    };
    for (int r : steps)
        for (int g : steps)
            for (int b : steps) check(r, g, b);
    for (int grey = 0; grey <= 255; ++grey) check(grey, grey, grey);
    EXPECT_EQ(wrong, 0);
}

TEST(ColourModel, TypedChannels) {
    struct Case {
        const char* text;
        int value;
        bool capped;
    } cases[] = {
        {"", 0, false},   // an emptied field reads as 0
        {"0", 0, false},
        {"7", 7, false},
        {"255", 255, false},
        {"256", 255, true},
        {"300", 255, true},
        {"999", 255, true},
        {"99999999999999999999", 255, true}, // no overflow on long input
        {"12a", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ChannelText got = ReadChannel(c.text);
        EXPECT_EQ(got.value, c.value);
        EXPECT_EQ(got.capped, c.capped);
    }
}

TEST(ColourModel, AlphaIsKept) {
    struct Case {
        std::uint32_t target;
        Rgb c;
        std::uint32_t want;
    } cases[] = {
        {0x80123456u, {1, 2, 3}, 0x80010203u},
        {0x00FFFFFFu, {255, 0, 0}, 0x00FF0000u},
        {0xFF000000u, {9, 8, 7}, 0xFF090807u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithRgb(c.target, c.c), c.want);
        EXPECT_TRUE(RgbOf(c.want) == c.c);
    }
    EXPECT_EQ(Opaque({0x12, 0x34, 0x56}), 0xFF123456u);
}

TEST(ColourModel, SliderScaleIsStableBothWays) {
    EXPECT_EQ(LightnessToSlider(0), 0);
    EXPECT_EQ(LightnessToSlider(0.5f), 128);
    EXPECT_EQ(LightnessToSlider(1), 255);
    EXPECT_EQ(LightnessToSlider(-1), 0);
    EXPECT_EQ(LightnessToSlider(2), 255);
    for (int v = 0; v <= 255; ++v) EXPECT_EQ(LightnessToSlider(SliderToLightness(v)), v) << v;
    // A colour's own lightness put on the slider gives that colour back.
    for (int grey = 0; grey <= 255; ++grey) {
        const float l = SliderToLightness(LightnessToSlider(RgbToHsl(grey, grey, grey).l));
        EXPECT_EQ(HslToRgb({0, 0, l}).r, grey);
    }
}

TEST(ColourModel, FieldGeometry) {
    struct Case {
        float h, s;
        float x, y;
    } cases[] = {
        {0, 0, 0, 1},      // grey: bottom-left corner
        {0, 1, 0, 0},      // red: top-left
        {240, 1, 2 / 3.0f, 0},
        {360, 0.25f, 1, 0.75f},
    };
    for (const Case& c : cases) {
        const FieldFraction f = HueSatToField(c.h, c.s);
        EXPECT_NEAR(f.x, c.x, 1e-5f);
        EXPECT_NEAR(f.y, c.y, 1e-5f);
        const Hsl back = FieldToHsl(f, 0.3f);
        EXPECT_NEAR(back.h, c.h, 1e-3f);
        EXPECT_NEAR(back.s, c.s, 1e-5f);
        EXPECT_EQ(back.l, 0.3f);
    }
    // Points outside the field count as its nearest edge.
    const Hsl outside = FieldToHsl({-0.5f, 1.5f}, 0.5f);
    EXPECT_EQ(outside.h, 0);
    EXPECT_EQ(outside.s, 0);
    const Hsl farRight = FieldToHsl({7, -3}, 0.5f);
    EXPECT_EQ(farRight.h, 360);
    EXPECT_EQ(farRight.s, 1);
}

// The lightness bar's ramp is the colour at every lightness of its hue and saturation.
TEST(ColourModel, LightnessRampMatchesTheLightnessScale) {
    const Hsl hues[] = {{0, 1, 0.5f}, {200, 0.5f, 0.5f}, {75, 0.2f, 0.5f}, {0, 0, 0.5f}};
    for (const Hsl& base : hues) {
        const ui::Color mid = Opaque(HslToRgb(base));
        for (int step = 0; step <= 20; ++step) {
            const float at = step / 20.0f;
            const Rgb want = HslToRgb({base.h, base.s, at});
            const ui::Color got = LightnessRamp(mid, at);
            EXPECT_NEAR(ui::redOf(got), want.r, 1) << base.h << " at " << at;
            EXPECT_NEAR(ui::greenOf(got), want.g, 1) << base.h << " at " << at;
            EXPECT_NEAR(ui::blueOf(got), want.b, 1) << base.h << " at " << at;
        }
    }
}

} // namespace
