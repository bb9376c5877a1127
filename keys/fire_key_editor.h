// The fire-key editor's logic, free of any window: which device slots a gun preset
// covers, what a slot's step stream says (count, movement, shoot time) and where, the
// corrections a field gets while the user types, and the slot a save writes.
//
// A fire macro is a short recoil pattern: a 24-byte step stream (Tern family: loop count
// 0xFD n, movement 0x04 x y, delay 0xFE hi lo; Heron: 0xFD n, vertical movement 0xFA y,
// delay 0xFE in 8 ms units) plus an adjustment per axis (Heron: a Y offset and a stop
// flag) and a colour. The editor changes values inside the stream in place; it never
// moves or adds a step, so a value whose step the stream lacks has no place to go and
// its field stays disabled.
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
    int xAdjust = 0, yAdjust = 0;     // signed bytes (Heron: yAdjust is the Y-axis offset)
    int red = 0, green = 0, blue = 0; // 0..255
    Steps steps{};
    int stop = 0; // Heron: the pattern stops when the button is released (0/1)
    bool operator==(const FireSlot&) const = default;
};

// How a mouse family writes the steps the editor edits, and how their bytes show.
struct StepFormat {
    std::uint8_t moveStep = 0x04; // Tern family: 0x04 X Y
    bool moveHasX = true;         // Heron: 0xFA Y, no horizontal movement
    int delayBytes = 2;           // Tern family: milliseconds, 16 bits high byte first
    int countShownOffset = 0;     // Heron: a count byte n means n + 1 shots
    int delayUnitMs = 1;          // Heron: the delay byte counts 8 ms steps
};
inline constexpr StepFormat kTernFamilySteps{};
inline constexpr StepFormat kHeronSteps{0xFA, false, 1, 1, 8};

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

// What the step stream says, as the fields show it (the format's count offset and delay
// unit applied), and where the editable bytes are. A value whose step is not in the
// stream reads 0 and has position kNotFound. A step cut off by the end of the stream is
// not taken: its bytes would lie outside the slot. Only a delay that follows a movement
// is the time between shots; other delays pace the loop.
struct ScannedSteps {
    int count = 0, x = 0, y = 0, time = 0;
    int countAt = kNotFound; // the count byte
    int xAt = kNotFound;     // the X byte (a format without X never has one)
    int yAt = kNotFound;     // the Y byte
    int timeAt = kNotFound;  // the (first) byte of the time
    bool HasCount() const { return countAt != kNotFound; }
    bool HasMovement() const { return yAt != kNotFound; }
    bool HasTime() const { return timeAt != kNotFound; }
};

ScannedSteps ScanSteps(const Steps& steps, const StepFormat& format = kTernFamilySteps);

// --- fields and their corrections while typing ---

enum class Field { Count, X, XAdjust, Y, YAdjust, Time };

struct Limits {
    int countMin = 0, countMax = 255;  // as the field shows it
    int axisMin = -128, axisMax = 127; // each of value and adjustment
    int sumMax = 127;                  // value + adjustment of one axis
    int timeMin = 1, timeMax = 65534;
};
inline constexpr Limits kTernFamilyLimits{};
// Heron: 1 to 256 shots (one byte, shown + 1; no shot at all would be stored as 256),
// delays up to 255 steps of 8 ms.
inline constexpr Limits kHeronLimits{1, 256, -128, 127, 127, 0, 2040};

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
FieldCheck CheckField(Field field, int typed, int partner, const Limits& limits = kTernFamilyLimits);

// --- saving ---

// What the fields of one segment hold. Fields whose step was not found in the slot are
// left out of the save (std::nullopt), whatever their text says.
struct SegmentValues {
    std::optional<int> count, x, y, time;
    int xAdjust = 0, yAdjust = 0;
    int red = 0, green = 0, blue = 0;
    int stop = 0;
};

// The slot to write: `current` with the adjustments, colour, stop flag and the found step
// values replaced. Positions come from a scan of `current` itself, so a value is only
// ever written where its step is now. Values go in as the device stores them: the low
// byte, a count less the format's offset, a delay in the format's units (rounded down)
// and bytes (Tern family: 16 bits high byte first).
FireSlot BuildSlot(const FireSlot& current, const SegmentValues& values, const StepFormat& format = kTernFamilySteps);

// --- control names ---

// The stems of a mouse's field names; empty for a field the mouse does not have.
struct FieldNames {
    std::string_view count, x, xAdjust, y, yAdjust, time;
};
inline constexpr FieldNames kTernFamilyFieldNames{"result_fire_gun_count", "result_fire_X_Value",
                                                  "result_fire_X_Adjustment_Value", "result_fire_Y_Value",
                                                  "result_fire_Y_Adjustment_Value", "result_fire_shoot_time_Value"};
inline constexpr FieldNames kHeronFieldNames{"result_fire_count", "", "", "result_fire_Y-Axis",
                                             "result_fire_Y-Axis_offset", "result_fire_delay_times"};

// The name of a segment's control (segment 1..3), e.g. "result_fire_X_Value2_Tern"; empty
// for a field the names leave out.
std::string SegmentControlName(Field field, int segment, std::string_view suffix,
                               const FieldNames& names = kTernFamilyFieldNames);
// Heron's stop check box of a segment, e.g. "fire_stop_check_2_Heron".
std::string StopControlName(int segment, std::string_view suffix);
std::string ColourControlName(int segment, std::string_view suffix);
// The gun button of a preset, e.g. "gun_M16_Tern"; empty for a preset outside 0..6.
std::string GunButtonName(int preset, std::string_view suffix);
// The preset of a gun button's name, or nothing.
std::optional<int> PresetOfGunButton(std::string_view name, std::string_view suffix);

} // namespace halvoren::fire
