// The colour picker's model: red/green/blue bytes, the hue/saturation/lightness form the
// picker edits, and the mapping between hue/saturation and a point of the picker's field.
// Pure functions, no toolkit.
#pragma once

#include <cstdint>
#include <string_view>

namespace lighting {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

// Hue in degrees (0 to 360, both ends are red), saturation and lightness in [0, 1].
struct Hsl {
    float h = 0;
    float s = 0;
    float l = 0;
};

// Channels outside 0..255 are clamped first. A grey gives hue 0 and saturation 0.
Hsl RgbToHsl(int red, int green, int blue);
inline Hsl RgbToHsl(Rgb c) { return RgbToHsl(c.r, c.g, c.b); }

// Each channel is rounded to the nearest byte, so RgbToHsl followed by HslToRgb gives back
// every colour exactly (truncating would turn most colours one step darker).
Rgb HslToRgb(Hsl c);

// 0xAARRGGBB values as callers hand colours around.
inline Rgb RgbOf(std::uint32_t argb) {
    return {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8), static_cast<std::uint8_t>(argb)};
}
// The colour with its red, green and blue replaced, keeping target's alpha byte.
inline std::uint32_t WithRgb(std::uint32_t target, Rgb c) {
    return (target & 0xFF000000u) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}
inline std::uint32_t Opaque(Rgb c) { return WithRgb(0xFF000000u, c); }

// A channel typed as decimal digits. Empty text reads as 0; values above 255 become 255
// and `capped` says so (the field then shows "255"). Anything but digits reads as 0.
struct ChannelText {
    std::uint8_t value = 0;
    bool capped = false;
};
ChannelText ReadChannel(std::string_view text);

// The lightness slider runs 0..255.
int LightnessToSlider(float l);
float SliderToLightness(int value);

// The field shows hue growing left to right (0 to 360 degrees) and saturation growing from
// bottom (0) to top (1). Positions are fractions of the field's width and height measured
// from its top-left corner, each in [0, 1].
struct FieldFraction {
    float x = 0;
    float y = 0;
};
FieldFraction HueSatToField(float hue, float saturation);
// Hue and saturation at a fraction of the field (clamped into the field first); the
// lightness of the result is l.
Hsl FieldToHsl(FieldFraction at, float l);

} // namespace lighting
