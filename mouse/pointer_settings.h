// The Windows pointer settings of the current user as the mouse pages edit them: pointer
// speed, enhance pointer precision, double-click speed and wheel lines. One record serves
// the whole process; it is read from Windows before the devices are read and every change
// is written straight back (stored values and live settings). Nothing goes to a device.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/pointer_system.h"

namespace halvoren {

inline constexpr int kMinPointerLevel = 1;      // slowest
inline constexpr int kMaxPointerLevel = 11;     // fastest
inline constexpr int kDefaultPointerLevel = 6;
inline constexpr int kDefaultWheelLines = 6;
inline constexpr int kPageScrollLines = -1;     // wheel lines while scrolling by pages

inline constexpr std::string_view kMouseSettingsKey = "Control Panel\\Mouse";
inline constexpr std::string_view kDesktopSettingsKey = "Control Panel\\Desktop";

// Member values are the defaults the "restore defaults" button and the resets bring back.
struct PointerSettings {
    std::uint8_t acceleration = 0;                  // enhance pointer precision on
    std::uint8_t pageScroll = 0;                    // the wheel scrolls one page per notch
    int doubleClickLevel = kDefaultPointerLevel;    // 1 (900 ms) .. 11 (200 ms)
    int speedLevel = kDefaultPointerLevel;          // 1 .. 11
    int wheelLines = kDefaultWheelLines;            // lines per notch; -1 with page scroll
    bool operator==(const PointerSettings&) const = default;
};

// Level tables. A level outside 1..11 counts as the nearest end of the table.
int SystemSpeedOfLevel(int level);      // 1, 2, 4, 6, ..., 20
int DoubleClickTimeOfLevel(int level);  // 900, 830, ..., 200 ms
// Level of the system's pointer speed 0..20 (0 and 1 are level 1, then two values per
// level); nothing for a value the table does not cover.
std::optional<int> LevelOfSystemSpeed(int systemSpeed);
// The slowest level whose time the given double-click time reaches (500 ms is level 7).
int LevelOfDoubleClickTime(long long milliseconds);

// A stored number: decimal text, optionally signed, surrounding blanks allowed; nothing
// for anything else.
std::optional<long long> ParseStoredNumber(std::string_view text);
// Wheel lines from the stored "WheelScrollLines" text: 0 means 3, -1 and the unsigned
// form 4294967295 (which the system itself stores) mean one page; nothing when the text
// is not a usable number.
std::optional<int> WheelLinesOfStoredText(std::string_view text);

// Reads the record from Windows. The double-click level and wheel lines start from their
// defaults; whatever cannot be read keeps its value.
void ReadPointerSettings(platform::PointerSystem& system, PointerSettings& settings);
// Writes the record to the stored settings (a key that cannot be opened is skipped) and
// then to the live settings. True when the system accepted every live setting.
bool ApplyPointerSettings(platform::PointerSystem& system, const PointerSettings& settings);
// Writes only the parts that differ between the two records (stored and live values, in
// the same order as above); nothing when they are the same. True when the system
// accepted every live setting written.
bool ApplyPointerChanges(platform::PointerSystem& system, const PointerSettings& before, const PointerSettings& after);
// Sets the defaults and applies them.
bool RestorePointerDefaults(platform::PointerSystem& system, PointerSettings& settings);

// The one record of the process, shared by every mouse page. The read-all worker and the
// UI thread both use it: outside single-threaded tests, reach it only through
// WithSharedPointerSettings.
PointerSettings& SharedPointerSettings();
std::mutex& SharedPointerSettingsMutex();
// Runs fn(record) under the record's lock (which also keeps reads and writes of the
// Windows settings apart) and returns what fn returns.
template <class Fn>
decltype(auto) WithSharedPointerSettings(Fn&& fn) {
    std::lock_guard lock(SharedPointerSettingsMutex());
    return fn(SharedPointerSettings());
}
// The read-all worker's step: the shared record read from this user's Windows settings.
void ReadPointerSettingsFromWindows();

} // namespace halvoren
