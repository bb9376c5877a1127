/*
 * Converts between the levels the pages show and the values Windows keeps, parses stored texts,
 * and reads and writes the record through a PointerSystem. A read takes the live mouse values and
 * the stored double-click and wheel texts. A write goes through ApplyParts, which writes the
 * chosen stored values before the live ones. The shared record and its mutex are function-local
 * statics.
 */
#include "mouse/pointer_settings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <string>
#include <vector>

namespace halvoren {

namespace {

// Index 0 is level 1.
constexpr std::array<int, 11> kSystemSpeeds{1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20};
// The times fall by 70 ms per level, from 900 ms at level 1 to 200 ms at level 11.
constexpr std::array<int, 11> kDoubleClickTimes{900, 830, 760, 690, 620, 550, 480, 410, 340, 270, 200};

constexpr std::size_t IndexOfLevel(int level) {
    // Clamping keeps the index inside both tables: level 0 gives index 0 and level 15 gives index
    // 10.
    return static_cast<std::size_t>(std::clamp(level, kMinPointerLevel, kMaxPointerLevel) - kMinPointerLevel);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Enhance pointer precision as the stored texts and the live values spell it.
struct AccelerationValues {
    const char* speedText;
    const char* threshold1Text;
    const char* threshold2Text;
    platform::MouseThresholds live;
};
constexpr AccelerationValues kAccelerationOn{"1", "6", "10", {6, 10, 1}};
constexpr AccelerationValues kAccelerationOff{"0", "0", "0", {0, 0, 0}};

} // namespace

int SystemSpeedOfLevel(int level) { return kSystemSpeeds[IndexOfLevel(level)]; }

int DoubleClickTimeOfLevel(int level) { return kDoubleClickTimes[IndexOfLevel(level)]; }

std::optional<int> LevelOfSystemSpeed(int systemSpeed) {
    if (systemSpeed < 0 || systemSpeed > 20) return std::nullopt;
    if (systemSpeed <= 1) return 1;
    // Each level covers two system values: 2 and 3 give level 2, 20 gives level 11, and negative
    // or larger values give nothing.
    return systemSpeed / 2 + 1;
}

int LevelOfDoubleClickTime(long long milliseconds) {
    // The last entry is never tested. A time below 270 ms, such as 250, falls through to level 11,
    // and 900 ms or more is level 1.
    for (std::size_t i = 0; i + 1 < kDoubleClickTimes.size(); ++i)
        if (milliseconds >= kDoubleClickTimes[i]) return static_cast<int>(i) + kMinPointerLevel;
    return kMaxPointerLevel;
}

std::optional<long long> ParseStoredNumber(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    // from_chars takes no leading '+', so the sign is stripped here. A digit must follow it, so
    // "+-5" is refused instead of being read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left after the digits ("12x"), an empty string, or a value outside long long all give
    // nothing.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> WheelLinesOfStoredText(std::string_view text) {
    const std::optional<long long> number = ParseStoredNumber(text);
    if (!number) return std::nullopt;
    // The system keeps "one page" as the unsigned maximum and stores it that way when
    // it updates the profile itself.
    if (*number == 0xFFFFFFFFLL) return kPageScrollLines;
    if (*number < INT_MIN || *number > INT_MAX) return std::nullopt;
    if (*number == 0) return 3;
    return static_cast<int>(*number);
}

void ReadPointerSettings(platform::PointerSystem& system, PointerSettings& settings) {
    // Enhance pointer precision is the third value; the two thresholds only matter while
    // it is on, so thresholds left behind with acceleration 0 do not count.
    platform::MouseThresholds mouse{};
    // Acceleration keeps its previous value when the read fails; unlike the double-click level and
    // wheel lines below, it is not reset first.
    if (system.GetMouse(mouse)) settings.acceleration = mouse[2] != 0 ? 1 : 0;

    int speed = 0;
    if (system.GetMouseSpeed(speed))
        if (const std::optional<int> level = LevelOfSystemSpeed(speed)) settings.speedLevel = *level;

    // These are reset before the reads, so a missing value shows the default rather than what an
    // earlier read left.
    settings.doubleClickLevel = kDefaultPointerLevel;
    settings.wheelLines = kDefaultWheelLines;

    if (const auto text = system.ReadUserText(kMouseSettingsKey, "DoubleClickSpeed"))
        if (const std::optional<long long> time = ParseStoredNumber(*text))
            settings.doubleClickLevel = LevelOfDoubleClickTime(*time);

    if (const auto text = system.ReadUserText(kDesktopSettingsKey, "WheelScrollLines"))
        if (const std::optional<int> lines = WheelLinesOfStoredText(*text)) {
            settings.wheelLines = *lines;
            // Page scroll changes only when the text parses: -1 or 4294967295 turns it on, and any
            // other number turns it off.
            settings.pageScroll = *lines == kPageScrollLines ? 1 : 0;
        }
}

namespace {

// Which parts of the record an apply writes.
struct PointerParts {
    bool acceleration, speed, doubleClick, wheel;
};

bool ApplyParts(platform::PointerSystem& system, const PointerSettings& settings, const PointerParts& parts) {
    // The record's byte only picks one of two fixed sets, which supply three stored texts and
    // three live thresholds.
    const AccelerationValues& acceleration = settings.acceleration ? kAccelerationOn : kAccelerationOff;
    const int speed = SystemSpeedOfLevel(settings.speedLevel);
    const int doubleClickTime = DoubleClickTimeOfLevel(settings.doubleClickLevel);
    const int wheelLines = settings.pageScroll ? kPageScrollLines : settings.wheelLines;

    // Stored settings; a key that cannot be opened is skipped and the live settings
    // still change.
    std::vector<platform::RegistryText> mouseValues;
    if (parts.acceleration) {
        mouseValues.push_back({"MouseSpeed", acceleration.speedText});
        mouseValues.push_back({"MouseThreshold1", acceleration.threshold1Text});
        mouseValues.push_back({"MouseThreshold2", acceleration.threshold2Text});
    }
    if (parts.doubleClick) mouseValues.push_back({"DoubleClickSpeed", std::to_string(doubleClickTime)});
    if (parts.speed) mouseValues.push_back({"MouseSensitivity", std::to_string(speed)});
    if (!mouseValues.empty()) system.WriteUserTexts(kMouseSettingsKey, mouseValues);
    if (parts.wheel) {
        const platform::RegistryText desktopValues[] = {{"WheelScrollLines", std::to_string(wheelLines)}};
        system.WriteUserTexts(kDesktopSettingsKey, desktopValues);
    }

    bool accepted = true;
    // The system call stands left of &&, so every selected live setting is still set after an
    // earlier one failed; the flag only records the failure.
    if (parts.speed) accepted = system.SetMouseSpeed(speed, platform::kSpifSendChange) && accepted;
    if (parts.acceleration) accepted = system.SetMouse(acceleration.live, platform::kSpifSendChange) && accepted;
    if (parts.doubleClick) accepted = system.SetDoubleClickTime(doubleClickTime, platform::kSpifSendChange) && accepted;
    if (parts.wheel) accepted = system.SetWheelScrollLines(wheelLines, platform::kSpifUpdateIniFile) && accepted;
    return accepted;
}

} // namespace

bool ApplyPointerSettings(platform::PointerSystem& system, const PointerSettings& settings) {
    return ApplyParts(system, settings, {true, true, true, true});
}

bool ApplyPointerChanges(platform::PointerSystem& system, const PointerSettings& before, const PointerSettings& after) {
    // Levels are coarser than what Windows stores (a double-click time of 500 ms shows as
    // the level of 480 ms): a value the user did not touch is left exactly as it is.
    const bool wheel = after.pageScroll != before.pageScroll || (!after.pageScroll && after.wheelLines != before.wheelLines);
    return ApplyParts(system, after,
                      {after.acceleration != before.acceleration, after.speedLevel != before.speedLevel,
                       after.doubleClickLevel != before.doubleClickLevel, wheel});
}

bool RestorePointerDefaults(platform::PointerSystem& system, PointerSettings& settings) {
    // A value-initialised record holds the defaults (level 6 for both sliders, 6 wheel lines,
    // acceleration and page scroll off), and all four parts are then written.
    settings = PointerSettings{};
    return ApplyPointerSettings(system, settings);
}

PointerSettings& SharedPointerSettings() {
    // C++ creates a function-local static once, on first use, and makes that creation thread-safe.
    static PointerSettings settings;
    return settings;
}

std::mutex& SharedPointerSettingsMutex() {
    static std::mutex mutex;
    return mutex;
}

void ReadPointerSettingsFromWindows() {
    // The Windows read runs while the lock is held, so a page cannot apply settings in the middle
    // of it.
    WithSharedPointerSettings([](PointerSettings& settings) { ReadPointerSettings(platform::UserPointerSystem(), settings); });
}

} // namespace halvoren
