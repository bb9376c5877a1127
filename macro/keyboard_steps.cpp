#include "macro/keyboard_steps.h"

#include <algorithm>
#include <limits>

namespace halvoren::keyboardsteps {

namespace {

// The keyboard names a mouse button by a bit; the rows by the mice's press code. The
// keyboard counts the first side button (the mice's fourth) as 16, the second as 8.
struct ButtonBit {
    std::uint8_t rowPress;
    std::uint8_t bit;
};
constexpr ButtonBit kButtonBits[] = {
    {stepcode::kLeftPress, 0x01},   {stepcode::kRightPress, 0x02}, {stepcode::kMiddlePress, 0x04},
    {stepcode::kFourthPress, 0x10}, {stepcode::kFifthPress, 0x08},
};

int BitOfRow(std::uint8_t rowCode) {
    const std::uint8_t press = rowCode | stepcode::kPressBit;
    for (const ButtonBit& b : kButtonBits)
        if (b.rowPress == press) return b.bit;
    return 0;
}

int RowOfBit(int bit, bool press) {
    for (const ButtonBit& b : kButtonBits)
        if (b.bit == bit) return press ? b.rowPress : (b.rowPress & ~stepcode::kPressBit);
    return 0;
}

constexpr std::uint8_t kModeMarker = 0xFF; // the loop byte after 0x07 or 0x08

MacroStep Row(std::uint8_t code, int value, const StepNames& names) {
    return {code, value, StepRowText(MacroFamily::Keyboard, code, value, names)};
}

int SignedByte(std::uint8_t b) { return static_cast<std::int8_t>(b); }

} // namespace

DecodedSteps Decode(std::span<const std::uint8_t> bytes, const StepNames& names) {
    DecodedSteps out;
    std::size_t pos = 0;
    const std::size_t end = bytes.size();
    const auto has = [&](std::size_t n) { return pos + n <= end; };
    while (pos < end) {
        const std::uint8_t code = bytes[pos];
        if (code == kEnd) {
            out.complete = true;
            break;
        }
        if ((code == kLoopUntilPressed || code == kLoopWhileHeld) && has(3) && bytes[pos + 1] == kLoopCount &&
            bytes[pos + 2] == kModeMarker) {
            out.loop = {code == kLoopUntilPressed ? LoopMode::Stop : LoopMode::All, 1};
            pos += 3;
            continue;
        }
        if (code == kLoopCount && has(2)) {
            out.loop = {LoopMode::Count, bytes[pos + 1] + 1};
            pos += 2;
            continue;
        }
        if ((code == kKeyPress || code == kKeyRelease) && has(2)) {
            out.rows.push_back(Row(code == kKeyPress ? stepcode::kKeyPress : stepcode::kKeyRelease, bytes[pos + 1], names));
            pos += 2;
            continue;
        }
        if ((code == kButtonPress || code == kButtonRelease) && has(2)) {
            const int row = RowOfBit(bytes[pos + 1], code == kButtonPress);
            if (row != 0) out.rows.push_back(Row(static_cast<std::uint8_t>(row), row, names));
            pos += 2;
            continue;
        }
        if (code == kMovement && has(3)) {
            out.rows.push_back(Row(stepcode::kHorizontalMovement, SignedByte(bytes[pos + 1]), names));
            out.rows.push_back(Row(stepcode::kVerticalMovement, SignedByte(bytes[pos + 2]), names));
            pos += 3;
            continue;
        }
        if (code == kDelay && has(3)) {
            out.rows.push_back(Row(stepcode::kDelay, bytes[pos + 1] * 256 + bytes[pos + 2], names));
            pos += 3;
            continue;
        }
        if (code == kKeyPress || code == kKeyRelease || code == kButtonPress || code == kButtonRelease ||
            code == kMovement || code == kDelay || code == kLoopCount)
            break; // a step cut off by the end of the bytes
        ++pos;     // anything else (the zero padding of a file's field) is stepped over
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> Encode(std::span<const MacroStep> rows, const MacroLoop& loop,
                                                std::size_t capacity) {
    std::vector<std::uint8_t> s;
    const auto byte = [&s](int v) { s.push_back(static_cast<std::uint8_t>(v & 0xFF)); };
    switch (loop.mode) {
    case LoopMode::Count:
        byte(kLoopCount);
        byte(std::clamp(loop.count, 1, 255) - 1);
        break;
    case LoopMode::Stop:
    case LoopMode::All:
        byte(loop.mode == LoopMode::Stop ? kLoopUntilPressed : kLoopWhileHeld);
        byte(kLoopCount);
        byte(kModeMarker);
        break;
    default: break;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MacroStep& row = rows[i];
        switch (row.code) {
        case stepcode::kKeyPress:
        case stepcode::kKeyRelease:
            byte(row.code == stepcode::kKeyPress ? kKeyPress : kKeyRelease);
            byte(row.value);
            break;
        case stepcode::kDelay: {
            // Longer delays are kept at the longest the field holds instead of wrapping.
            const int steps = std::clamp(row.value, 0, 0xFFFF);
            byte(kDelay);
            byte(steps >> 8);
            byte(steps);
            break;
        }
        case stepcode::kHorizontalMovement:
        case stepcode::kVerticalMovement: {
            // An X row and the Y row after it are one movement; a lone axis moves along it.
            // Values past a signed byte are kept at its ends instead of turning round.
            const auto axis = [](int v) { return std::clamp(v, -128, 127); };
            int x = 0, y = 0;
            if (row.code == stepcode::kHorizontalMovement) {
                x = axis(row.value);
                if (i + 1 < rows.size() && rows[i + 1].code == stepcode::kVerticalMovement) y = axis(rows[++i].value);
            } else {
                y = axis(row.value);
            }
            byte(kMovement);
            byte(x);
            byte(y);
            break;
        }
        default:
            if (const int bit = BitOfRow(row.code)) {
                byte((row.code & stepcode::kPressBit) ? kButtonPress : kButtonRelease);
                byte(bit);
            }
            break; // modifier rows and the mice's movement have no keyboard step
        }
    }
    byte(kEnd);
    if (s.size() > capacity) return std::nullopt;
    return s;
}

std::size_t EncodedSize(std::span<const MacroStep> rows, const MacroLoop& loop) {
    return Encode(rows, loop, std::numeric_limits<std::size_t>::max())->size();
}

} // namespace halvoren::keyboardsteps
