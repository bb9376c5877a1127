#include "keys/fire_key_editor.h"

#include <algorithm>
#include <cctype>

namespace halvoren::fire {

namespace {

constexpr std::uint8_t kLoopStep = 0xFD;
constexpr std::uint8_t kMoveStep = 0x04;
constexpr std::uint8_t kDelayStep = 0xFE;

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

std::optional<SlotRange> PresetSlots(PresetLayout layout, int preset) {
    if (preset < 0 || preset >= kPresetCount) return std::nullopt;
    if (layout == PresetLayout::OneSlotEach || preset < 5) return SlotRange{preset, 1};
    return preset == 5 ? SlotRange{5, 2} : SlotRange{7, 3};
}

std::optional<SlotRange> AvailablePresetSlots(PresetLayout layout, int preset, int slotsRead) {
    std::optional<SlotRange> range = PresetSlots(layout, preset);
    if (!range || range->first + range->count > slotsRead) return std::nullopt;
    return range;
}

int VisibleSegments(const SlotRange& range, bool sevenPresetOption) {
    return sevenPresetOption ? std::min(range.count, 1) : range.count;
}

ScannedSteps ScanSteps(const Steps& steps) {
    ScannedSteps s;
    bool movementSeen = false;
    int i = 0;
    while (i < kStepBytes) {
        const int left = kStepBytes - i - 1; // bytes after the step's first byte
        switch (steps[i]) {
        case kMoveStep:
            if (left < 2) return s;
            s.x = Signed(steps[i + 1]);
            s.y = Signed(steps[i + 2]);
            s.xAt = i + 1;
            movementSeen = true;
            i += 3;
            break;
        case kLoopStep:
            if (left < 1) return s;
            s.count = steps[i + 1];
            s.countAt = i + 1;
            i += 2;
            break;
        case kDelayStep:
            if (left < 2) return s;
            // Only the delay after a movement is the shoot time; others pace the loop.
            if (movementSeen) {
                s.time = steps[i + 1] * 256 + steps[i + 2];
                s.timeAt = i + 1;
                movementSeen = false;
            }
            i += 3;
            break;
        default:
            i += 1;
            break;
        }
    }
    return s;
}

std::optional<int> ParseFieldNumber(std::string_view text) {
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
        // A negative count would be stored as its low byte, a count the user never typed.
        if (typed < 0) return corrected(0);
        break;
    case Field::X:
    case Field::XAdjust:
    case Field::Y:
    case Field::YAdjust:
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

FireSlot BuildSlot(const FireSlot& current, const SegmentValues& values) {
    FireSlot out = current;
    out.xAdjust = Signed(LowByte(values.xAdjust));
    out.yAdjust = Signed(LowByte(values.yAdjust));
    out.red = Clamp(values.red, 0, 255);
    out.green = Clamp(values.green, 0, 255);
    out.blue = Clamp(values.blue, 0, 255);
    const ScannedSteps at = ScanSteps(current.steps);
    if (values.count && at.HasCount()) out.steps[at.countAt] = LowByte(*values.count);
    if (at.HasMovement()) {
        if (values.x) out.steps[at.xAt] = LowByte(*values.x);
        if (values.y) out.steps[at.xAt + 1] = LowByte(*values.y);
    }
    if (values.time && at.HasTime()) {
        out.steps[at.timeAt] = LowByte(*values.time >> 8);
        out.steps[at.timeAt + 1] = LowByte(*values.time);
    }
    return out;
}

std::string SegmentControlName(Field field, int segment, std::string_view suffix) {
    std::string_view stem;
    switch (field) {
    case Field::Count: stem = "result_fire_gun_count"; break;
    case Field::X: stem = "result_fire_X_Value"; break;
    case Field::XAdjust: stem = "result_fire_X_Adjustment_Value"; break;
    case Field::Y: stem = "result_fire_Y_Value"; break;
    case Field::YAdjust: stem = "result_fire_Y_Adjustment_Value"; break;
    case Field::Time: stem = "result_fire_shoot_time_Value"; break;
    }
    return std::string(stem) + std::to_string(segment) + "_" + std::string(suffix);
}

std::string ColourControlName(int segment, std::string_view suffix) {
    return "result_fire_color" + std::to_string(segment) + "_" + std::string(suffix);
}

std::string GunButtonName(int preset, std::string_view suffix) {
    if (preset < 0 || preset >= kPresetCount) return {};
    return "gun_" + std::string(kGunNames[preset]) + "_" + std::string(suffix);
}

std::optional<int> PresetOfGunButton(std::string_view name, std::string_view suffix) {
    for (int p = 0; p < kPresetCount; ++p)
        if (SameName(name, GunButtonName(p, suffix))) return p;
    return std::nullopt;
}

} // namespace halvoren::fire
