/*
 * Edits fire-macro presets. It maps a gun preset to its slots under one of two layouts, scans a
 * slot's step bytes for the loop count, movement and shoot time and where each byte sits, and
 * checks typed field values against limits. BuildSlot writes edited segment values back into a
 * copy of the slot at the offsets that ScanSteps finds in the current steps, so a value with no
 * matching step is dropped. The remaining functions build per-segment control names and gun button
 * names and map a button name back to its preset.
 */
#include "keys/fire_key_editor.h"

#include <algorithm>
#include <cctype>

namespace halvoren::fire {

namespace {

// Loop and delay step codes are fixed; the movement step code comes from the StepFormat.
constexpr std::uint8_t kLoopStep = 0xFD;
constexpr std::uint8_t kDelayStep = 0xFE;

// Reads a byte as two's complement, so 0xFF gives -1.
int Signed(std::uint8_t b) { return static_cast<std::int8_t>(b); }
std::uint8_t LowByte(int v) { return static_cast<std::uint8_t>(v & 0xFF); }
int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

constexpr std::array<std::string_view, kPresetCount> kGunNames = {
    "AKM", "M16", "M4", "UMP9", "SCAR-L", "556mm_Fire", "762mm_Fire",
};

} // namespace

// OneSlotEach, or any preset below 5, gives one slot at the preset's own index. Otherwise preset 5
// spans slots 5 and 6 and preset 6 spans slots 7 to 9, ten slots in all.
std::optional<SlotRange> PresetSlots(PresetLayout layout, int preset) {
    if (preset < 0 || preset >= kPresetCount) return std::nullopt;
    if (layout == PresetLayout::OneSlotEach || preset < 5) return SlotRange{preset, 1};
    return preset == 5 ? SlotRange{5, 2} : SlotRange{7, 3};
}

// The range must end within the slots read, so preset 6 under the spread layout needs slotsRead of
// at least 10.
std::optional<SlotRange> AvailablePresetSlots(PresetLayout layout, int preset, int slotsRead) {
    std::optional<SlotRange> range = PresetSlots(layout, preset);
    if (!range || range->first + range->count > slotsRead) return std::nullopt;
    return range;
}

// With the seven-preset option at most one segment is shown, even for a multi-slot preset.
int VisibleSegments(const SlotRange& range, bool sevenPresetOption) {
    return sevenPresetOption ? std::min(range.count, 1) : range.count;
}

ScannedSteps ScanSteps(const Steps& steps, const StepFormat& format) {
    ScannedSteps s;
    const int moveBytes = format.moveHasX ? 2 : 1;
    bool movementSeen = false;
    int i = 0;
    while (i < kStepBytes) {
        // A step cut off by the end of the buffer stops the scan, which returns what it found so
        // far.
        const int left = kStepBytes - i - 1; // bytes after the step's first byte
        const std::uint8_t code = steps[i];
        if (code == format.moveStep) {
            if (left < moveBytes) return s;
            if (format.moveHasX) {
                s.x = Signed(steps[i + 1]);
                s.xAt = i + 1;
            }
            // Y is the last byte of the move step: at i+2 when X is present, otherwise at i+1.
            // Both are signed.
            s.y = Signed(steps[i + moveBytes]);
            s.yAt = i + moveBytes;
            movementSeen = true;
            i += 1 + moveBytes;
        } else if (code == kLoopStep) {
            if (left < 1) return s;
            // The shown count is the stored byte plus countShownOffset; BuildSlot subtracts the
            // offset again.
            s.count = steps[i + 1] + format.countShownOffset;
            s.countAt = i + 1;
            i += 2;
        } else if (code == kDelayStep) {
            if (left < format.delayBytes) return s;
            // Only the delay after a movement is the shoot time; others pace the loop.
            if (movementSeen) {
                // A two-byte delay is big-endian: 0x01 0x2C is 300 units, then scaled by
                // delayUnitMs.
                const int raw = format.delayBytes == 2 ? steps[i + 1] * 256 + steps[i + 2] : steps[i + 1];
                s.time = raw * format.delayUnitMs;
                s.timeAt = i + 1;
                movementSeen = false;
            }
            i += 1 + format.delayBytes;
        } else {
            // Every other code is taken as a single byte.
            i += 1;
        }
    }
    return s;
}

std::optional<int> ParseFieldNumber(std::string_view text) {
    // Digits saturate at one billion, so a long string cannot overflow the int. Empty text, a lone
    // "-" or any non-digit (a leading "+" included) gives nothing.
    constexpr long long kSaturate = 1'000'000'000;
    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    if (i == text.size()) return std::nullopt;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        v = std::min(v * 10 + (text[i] - '0'), kSaturate);
    }
    return static_cast<int>(negative ? -v : v);
}

FieldCheck CheckField(Field field, int typed, int partner, const Limits& limits) {
    auto corrected = [](int v) { return FieldCheck{false, v}; };
    switch (field) {
    case Field::Count:
        if (typed > limits.countMax) return corrected(limits.countMax);
        // Below the least count the byte would wrap round to a count the user never typed.
        if (typed < limits.countMin) return corrected(limits.countMin);
        break;
    case Field::X:
    case Field::XAdjust:
    case Field::Y:
    case Field::YAdjust:
        // The partner is clamped first so the sum check uses an in-range value. With sumMax 100
        // and partner 70, a typed 50 is corrected to 30.
        partner = Clamp(partner, limits.axisMin, limits.axisMax);
        if (typed < limits.axisMin) return corrected(limits.axisMin);
        if (typed > limits.axisMax) return corrected(limits.axisMax);
        if (typed + partner > limits.sumMax) return corrected(limits.sumMax - partner);
        break;
    case Field::Time:
        if (typed < limits.timeMin) return corrected(limits.timeMin);
        if (typed > limits.timeMax) return corrected(limits.timeMax);
        break;
    }
    return {true, typed};
}

FireSlot BuildSlot(const FireSlot& current, const SegmentValues& values, const StepFormat& format) {
    FireSlot out = current;
    // Adjusts wrap to a byte: 200 is stored as -56.
    out.xAdjust = Signed(LowByte(values.xAdjust));
    out.yAdjust = Signed(LowByte(values.yAdjust));
    out.red = Clamp(values.red, 0, 255);
    out.green = Clamp(values.green, 0, 255);
    out.blue = Clamp(values.blue, 0, 255);
    out.stop = values.stop != 0 ? 1 : 0;
    const ScannedSteps at = ScanSteps(current.steps, format);
    if (values.count && at.HasCount()) out.steps[at.countAt] = LowByte(*values.count - format.countShownOffset);
    if (values.x && at.xAt != kNotFound) out.steps[at.xAt] = LowByte(*values.x);
    if (values.y && at.HasMovement()) out.steps[at.yAt] = LowByte(*values.y);
    if (values.time && at.HasTime()) {
        // Division truncates: with a 10 ms unit, 305 ms stores 30.
        const int stored = *values.time / format.delayUnitMs;
        if (format.delayBytes == 2) {
            out.steps[at.timeAt] = LowByte(stored >> 8);
            out.steps[at.timeAt + 1] = LowByte(stored);
        } else {
            out.steps[at.timeAt] = LowByte(stored);
        }
    }
    return out;
}

std::string SegmentControlName(Field field, int segment, std::string_view suffix, const FieldNames& names) {
    std::string_view stem;
    switch (field) {
    case Field::Count: stem = names.count; break;
    case Field::X: stem = names.x; break;
    case Field::XAdjust: stem = names.xAdjust; break;
    case Field::Y: stem = names.y; break;
    case Field::YAdjust: stem = names.yAdjust; break;
    case Field::Time: stem = names.time; break;
    }
    if (stem.empty()) return {};
    // The name is the stem, the segment number, "_" and the suffix. A field without a stem gives
    // an empty name.
    return std::string(stem) + std::to_string(segment) + "_" + std::string(suffix);
}

std::string StopControlName(int segment, std::string_view suffix) {
    return "fire_stop_check_" + std::to_string(segment) + "_" + std::string(suffix);
}

std::string ColourControlName(int segment, std::string_view suffix) {
    return "result_fire_color" + std::to_string(segment) + "_" + std::string(suffix);
}

std::string GunButtonName(int preset, std::string_view suffix) {
    if (preset < 0 || preset >= kPresetCount) return {};
    return "gun_" + std::string(kGunNames[preset]) + "_" + std::string(suffix);
}

// Matches case-insensitively against each preset's button name, first match wins.
std::optional<int> PresetOfGunButton(std::string_view name, std::string_view suffix) {
    for (int p = 0; p < kPresetCount; ++p)
        if (SameName(name, GunButtonName(p, suffix))) return p;
    return std::nullopt;
}

} // namespace halvoren::fire
