/*
 * Converts between RGB bytes and HSL floats, reads typed channel text, and maps lightness to the
 * slider's 0..255 range and hue/saturation to field fractions. Every function is free of state and
 * clamps its inputs before use.
 */
#include "lighting/colour_model.h"

#include <algorithm>

namespace lighting {

Hsl RgbToHsl(int red, int green, int blue) {
    const float r = static_cast<float>(std::clamp(red, 0, 255)) / 255.0f;
    const float g = static_cast<float>(std::clamp(green, 0, 255)) / 255.0f;
    const float b = static_cast<float>(std::clamp(blue, 0, 255)) / 255.0f;
    const float lo = std::min({r, g, b});
    const float hi = std::max({r, g, b});
    Hsl out;
    out.l = (lo + hi) / 2.0f;
    // For a grey, h and s keep their default of 0.
    if (lo == hi) return out; // grey: no hue, no saturation
    // The hue sextant is found from the smallest component, tested in the order r, g, b.
    float d = 0, k = 0;
    if (lo == r) {
        d = g - b;
        k = 3;
    } else if (lo == g) {
        d = b - r;
        k = 5;
    } else {
        d = r - g;
        k = 1;
    }
    // Pure red (1, 0, 0) takes the green branch: d = -1, k = 5, so h = 6, which wraps to hue 0.
    // Pure green takes the red branch: d = 1, k = 3, so h = 2, which is hue 120.
    float h = k - d / (hi - lo);
    // Only red reaches 6; the wrap keeps hue below 360.
    if (h >= 6) h -= 6;
    out.h = h * 60.0f;
    // Pure red has l = 0.5, so s = (1 - 0) / (1 + 0) = 1.
    out.s = 2.0f * out.l <= 1.0f ? (hi - lo) / (hi + lo) : (hi - lo) / (2.0f - hi - lo);
    return out;
}

// t is wrapped into [0, 1]. The channel rises from p to q over the first sixth, holds q up to one
// half, falls back to p by two thirds, and stays at p after that.
static std::uint8_t Channel(float p, float q, float t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    float v = p;
    if (6 * t < 1) v = p + (q - p) * 6 * t;
    else if (2 * t < 1) v = q;
    else if (3 * t < 2) v = p + (q - p) * 6 * (2.0f / 3.0f - t);
    return static_cast<std::uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f));
}

Rgb HslToRgb(Hsl c) {
    const float h = c.h / 360.0f;
    // At l 0.5 and s 1, q = 1 and p = 0, so the channels span the full range.
    const float q = 2 * c.l < 1 ? c.l * (1 + c.s) : c.l + c.s - c.l * c.s;
    const float p = 2 * c.l - q;
    constexpr float third = 1.0f / 3.0f;
    return {Channel(p, q, h + third), Channel(p, q, h), Channel(p, q, h - third)};
}

ChannelText ReadChannel(std::string_view text) {
    ChannelText out;
    int v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return {};
        v = v * 10 + (ch - '0');
        // The cap is checked after each digit, so v cannot overflow however long the text is;
        // "999" reads as 255 with capped set.
        if (v > 255) {
            out.capped = true;
            v = 255;
            break;
        }
    }
    out.value = static_cast<std::uint8_t>(v);
    return out;
}

// Rounded, so 0.5 becomes 128 (127.5 + 0.5).
int LightnessToSlider(float l) { return std::clamp(static_cast<int>(l * 255.0f + 0.5f), 0, 255); }

float SliderToLightness(int value) { return static_cast<float>(std::clamp(value, 0, 255)) / 255.0f; }

FieldFraction HueSatToField(float hue, float saturation) {
    // Full saturation maps to the top (y 0) and grey to the bottom (y 1).
    return {std::clamp(hue / 360.0f, 0.0f, 1.0f), std::clamp(1.0f - saturation, 0.0f, 1.0f)};
}

Hsl FieldToHsl(FieldFraction at, float l) {
    const float x = std::clamp(at.x, 0.0f, 1.0f);
    const float y = std::clamp(at.y, 0.0f, 1.0f);
    return {x * 360.0f, 1.0f - y, l};
}

} // namespace lighting
