// The fire-key editor's logic, free of any window: which device slots a gun preset
// covers, what a slot's step stream says (count, movement, shoot time) and where, the
// corrections a field gets while the user types, and the slot a save writes.
//
// A fire macro is a short recoil pattern: a 24-byte step stream (loop count 0xFD n,
// movement 0x04 x y, delay 0xFE hi lo) plus an adjustment per axis and a colour. The
// editor changes values inside the stream in place; it never moves or adds a step, so a
// value whose step the stream lacks has no place to go and its field stays disabled.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace halvoren::fire {

inline constexpr int kStepBytes = 24;
inline constexpr int kPresetCount = 7;  // the seven gun buttons
inline constexpr int kMaxSegments = 3;  // slots one preset can span

using Steps = std::array<std::uint8_t, kStepBytes>;

// The device's fire macro as the editor sees it.
struct FireSlot {
    int xAdjust = 0, yAdjust = 0;     // signed bytes
    int red = 0, green = 0, blue = 0; // 0..255
    Steps steps{};
    bool operator==(const FireSlot&) const = default;
};

// --- presets and slots ---

// How a mouse spreads the seven presets over its slots: one slot each, or the last two
// presets spanning two and three slots (5, 6 and 7, 8, 9).
enum class PresetLayout { OneSlotEach, WideLastPresets };

struct SlotRange {
    int first = 0;
    int count = 0;
    bool operator==(const SlotRange&) const = default;
};

// The slots of a preset; nothing for a preset outside 0..6.
std::optional<SlotRange> PresetSlots(PresetLayout layout, int preset);

// The slots of a preset when every one of them was read from the device; a preset
// reaching past the slots read is neither shown nor saved.
std::optional<SlotRange> AvailablePresetSlots(PresetLayout layout, int preset, int slotsRead);

// Segments shown for a preset: the seven-preset option shows only the first, although
// every slot of the preset is still loaded and saved.
int VisibleSegments(const SlotRange& range, bool sevenPresetOption);

// --- scanning a slot's steps ---

inline constexpr int kNotFound = -1;

// What the step stream says and where the editable bytes are. A value whose step is not
// in the stream reads 0 and has position kNotFound. A step cut off by the end of the
// stream is not taken: its bytes would lie outside the slot.
struct ScannedSteps {
    int count = 0, x = 0, y = 0, time = 0;
    int countAt = kNotFound; // the count byte
    int xAt = kNotFound;     // the X byte; Y is the byte after it
    int timeAt = kNotFound;  // the high byte of the time; the low byte follows
    bool HasCount() const { return countAt != kNotFound; }
    bool HasMovement() const { return xAt != kNotFound; }
    bool HasTime() const { return timeAt != kNotFound; }
};

ScannedSteps ScanSteps(const Steps& steps);

// --- fields and their corrections while typing ---

enum class Field { Count, X, XAdjust, Y, YAdjust, Time };

struct Limits {
    int countMax = 255;
    int axisMin = -128, axisMax = 127; // each of value and adjustment
    int sumMax = 127;                  // value + adjustment of one axis
    int timeMin = 1, timeMax = 65534;
};

// A field's text as a decimal number: digits with an optional leading minus, saturated
// far outside every limit so a long run of digits cannot overflow. Anything else
// (empty, a lone minus while the user is still typing) is no number.
std::optional<int> ParseFieldNumber(std::string_view text);

// What the editor does with a typed value. `partner` is the other field of the same
// axis (the adjustment for a value, the value for an adjustment); other fields ignore it.
// Either the value is accepted as it is, or the field's text is replaced by `corrected`
// (which raises the change again and is then accepted).
struct FieldCheck {
    bool accepted = false;
    int corrected = 0;
};
FieldCheck CheckField(Field field, int typed, int partner, const Limits& limits = {});

// --- saving ---

// What the fields of one segment hold. Fields whose step was not found in the slot are
// left out of the save (std::nullopt), whatever their text says.
struct SegmentValues {
    std::optional<int> count, x, y, time;
    int xAdjust = 0, yAdjust = 0;
    int red = 0, green = 0, blue = 0;
};

// The slot to write: `current` with the adjustments, colour and the found step values
// replaced. Positions come from a scan of `current` itself, so a value is only ever
// written where its step is now. Values go in as the device stores them (low byte, the
// time as 16 bits big-endian).
FireSlot BuildSlot(const FireSlot& current, const SegmentValues& values);

// --- control names ---

// The name of a segment's control (segment 1..3), e.g. "result_fire_X_Value2_Tern".
std::string SegmentControlName(Field field, int segment, std::string_view suffix);
std::string ColourControlName(int segment, std::string_view suffix);
// The gun button of a preset, e.g. "gun_M16_Tern"; empty for a preset outside 0..6.
std::string GunButtonName(int preset, std::string_view suffix);
// The preset of a gun button's name, or nothing.
std::optional<int> PresetOfGunButton(std::string_view name, std::string_view suffix);

} // namespace halvoren::fire
