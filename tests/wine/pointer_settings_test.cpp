// The pointer settings against the real registry and system parameters. Every test puts
// back the user's settings as they were before it.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "mouse/pointer_section.h"
#include "mouse/pointer_settings.h"
#include "platform/pointer_system.h"

namespace halvoren {
// gtest calls this to print PointerSettings in failure messages, for instance in EXPECT_EQ(read,
// written). The two byte-sized fields are cast to int so they print as numbers, not characters.
void PrintTo(const PointerSettings& s, std::ostream* os) {
    *os << "{acceleration " << int(s.acceleration) << ", page scroll " << int(s.pageScroll) << ", double-click level "
        << s.doubleClickLevel << ", speed level " << s.speedLevel << ", wheel lines " << s.wheelLines << "}";
}
} // namespace halvoren

namespace {

using halvoren::PointerSettings;

// Both paths are relative to HKEY_CURRENT_USER, as every registry call in this file uses it.
const wchar_t kMouseKey[] = L"Control Panel\\Mouse";
const wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

// A stored value exactly as it was: type and bytes, or absent.
struct SavedValue {
    const wchar_t* key;
    const wchar_t* name;
    // false when the value was absent or could not be read; Restore then deletes the value instead
    // of writing it.
    bool present = false;
    DWORD type = 0;
    std::vector<BYTE> bytes;
};

// Two calls to RegGetValueW: the first only asks for the size, the second reads into a buffer of
// that size. RRF_RT_ANY accepts any type, and RRF_NOEXPAND keeps expandable strings unexpanded so
// the bytes written back are the stored ones.
SavedValue Save(const wchar_t* key, const wchar_t* name) {
    SavedValue v;
    v.key = key;
    v.name = name;
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY | RRF_NOEXPAND, &v.type, nullptr, &size) != ERROR_SUCCESS)
        return v;
    v.bytes.resize(size);
    v.present = RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY | RRF_NOEXPAND, &v.type, v.bytes.data(), &size) ==
                ERROR_SUCCESS;
    // The second call sets size to the bytes actually read, which can be fewer than the first call
    // reported.
    v.bytes.resize(size);
    return v;
}

// Writes back the saved type and bytes, or deletes the value if it had been absent. If the key
// cannot be opened for writing, nothing is done.
void Restore(const SavedValue& v) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, v.key, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    if (v.present)
        RegSetValueExW(key, v.name, 0, v.type, v.bytes.data(), static_cast<DWORD>(v.bytes.size()));
    else
        RegDeleteValueW(key, v.name);
    RegCloseKey(key);
}

// Accepts only REG_SZ values. A missing value, a value of another type, or text longer than the
// 64-character buffer all give nullopt.
std::optional<std::wstring> StoredText(const wchar_t* key, const wchar_t* name) {
    wchar_t buffer[64];
    DWORD size = sizeof(buffer);
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(buffer);
}

// The values as the system reports them now. mouse holds SPI_GETMOUSE's two thresholds and its
// acceleration, and speed is SPI_GETMOUSESPEED's value on its 1 to 20 scale.
struct LiveSettings {
    int mouse[3] = {};
    int speed = 0;
    UINT doubleClickTime = 0;
    UINT wheelLines = 0;
};

// EXPECT rather than ASSERT: a failed read is reported but the function still returns, which is
// needed because TearDown calls it too.
LiveSettings ReadLive() {
    LiveSettings s;
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETMOUSE, 0, s.mouse, 0));
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETMOUSESPEED, 0, &s.speed, 0));
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &s.wheelLines, 0));
    s.doubleClickTime = GetDoubleClickTime();
    return s;
}

// SetUp records the live parameters and the stored registry values before any test changes them.
// TearDown puts both back and checks that the live state matches what SetUp saw.
class PointerSettingsWine : public ::testing::Test {
protected:
    void SetUp() override {
        live_ = ReadLive();
        for (const wchar_t* name : {L"MouseSpeed", L"MouseThreshold1", L"MouseThreshold2", L"MouseSensitivity",
                                    L"DoubleClickSpeed"})
            saved_.push_back(Save(kMouseKey, name));
        saved_.push_back(Save(kDesktopKey, L"WheelScrollLines"));
    }

    void TearDown() override {
        // Live settings without touching the profile, then the stored values byte for byte.
        SystemParametersInfoW(SPI_SETMOUSE, 0, live_.mouse, 0);
        SystemParametersInfoW(SPI_SETMOUSESPEED, static_cast<UINT>(live_.speed),
                              reinterpret_cast<void*>(static_cast<INT_PTR>(live_.speed)), 0);
        SystemParametersInfoW(SPI_SETDOUBLECLICKTIME, live_.doubleClickTime, nullptr, 0);
        SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, live_.wheelLines, nullptr, 0);
        // The registry goes back after the live calls. Those calls pass no profile flag and leave
        // the stored values as the test left them, so Restore then puts back the saved bytes.
        for (const SavedValue& v : saved_) Restore(v);
        // Speed, double-click time and wheel lines are compared; the SPI_GETMOUSE array is
        // restored but not checked.
        const LiveSettings now = ReadLive();
        EXPECT_EQ(now.speed, live_.speed);
        EXPECT_EQ(now.doubleClickTime, live_.doubleClickTime);
        EXPECT_EQ(now.wheelLines, live_.wheelLines);
    }

    // The object every halvoren call in these tests reads and writes the settings through.
    platform::PointerSystem& system_ = platform::UserPointerSystem();

private:
    LiveSettings live_;
    std::vector<SavedValue> saved_;
};

// Builds settings field by field, in the argument order the tests use. acceleration and pageScroll
// are narrowed to bytes.
PointerSettings Settings(int acceleration, int pageScroll, int doubleClickLevel, int speedLevel, int wheelLines) {
    PointerSettings s;
    s.acceleration = static_cast<std::uint8_t>(acceleration);
    s.pageScroll = static_cast<std::uint8_t>(pageScroll);
    s.doubleClickLevel = doubleClickLevel;
    s.speedLevel = speedLevel;
    s.wheelLines = wheelLines;
    return s;
}

// With acceleration on and levels 7 and 2, the test expects thresholds 6 and 10 with acceleration
// 1, speed 2, a 480 ms double click and 9 wheel lines. The same values must also appear as
// registry text.
TEST_F(PointerSettingsWine, AppliedSettingsReadBackThroughTheSystemAndTheRegistry) {
    const PointerSettings written = Settings(1, 0, 7, 2, 9);
    ASSERT_TRUE(halvoren::ApplyPointerSettings(system_, written));

    const LiveSettings live = ReadLive();
    EXPECT_EQ(live.mouse[0], 6);
    EXPECT_EQ(live.mouse[1], 10);
    EXPECT_EQ(live.mouse[2], 1);
    EXPECT_EQ(live.speed, 2);
    EXPECT_EQ(live.doubleClickTime, 480u);
    EXPECT_EQ(live.wheelLines, 9u);

    EXPECT_EQ(StoredText(kMouseKey, L"MouseSpeed"), L"1");
    EXPECT_EQ(StoredText(kMouseKey, L"MouseThreshold1"), L"6");
    EXPECT_EQ(StoredText(kMouseKey, L"MouseThreshold2"), L"10");
    EXPECT_EQ(StoredText(kMouseKey, L"DoubleClickSpeed"), L"480");
    EXPECT_EQ(StoredText(kMouseKey, L"MouseSensitivity"), L"2");
    EXPECT_EQ(StoredText(kDesktopKey, L"WheelScrollLines"), L"9");

    // Starts from a value that differs in every field, so equality with written shows each field
    // was read and not left as it was.
    PointerSettings read = Settings(0, 1, 1, 1, 1);
    halvoren::ReadPointerSettings(system_, read);
    EXPECT_EQ(read, written);
}

// Acceleration off, page scroll on and both levels at 11. The test expects speed 20 and 200 ms,
// and the wheel in page mode although wheelLines is 4.
TEST_F(PointerSettingsWine, PageScrollWithoutAccelerationAtTheFastestLevels) {
    ASSERT_TRUE(halvoren::ApplyPointerSettings(system_, Settings(0, 1, 11, 11, 4)));

    const LiveSettings live = ReadLive();
    EXPECT_EQ(live.mouse[2], 0);
    EXPECT_EQ(live.speed, 20);
    EXPECT_EQ(live.doubleClickTime, 200u);
    EXPECT_EQ(live.wheelLines, WHEEL_PAGESCROLL);
    EXPECT_EQ(StoredText(kMouseKey, L"MouseSpeed"), L"0");
    EXPECT_EQ(StoredText(kMouseKey, L"MouseThreshold1"), L"0");
    EXPECT_EQ(StoredText(kMouseKey, L"DoubleClickSpeed"), L"200");
    EXPECT_EQ(StoredText(kMouseKey, L"MouseSensitivity"), L"20");
    // The profile update of the live change may store "one page" in the system's own
    // unsigned form over the program's "-1"; both must read back as page scroll.
    const std::optional<std::wstring> stored = StoredText(kDesktopKey, L"WheelScrollLines");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(*stored == L"-1" || *stored == L"4294967295") << "stored: " << testing::PrintToString(*stored);

    PointerSettings read;
    halvoren::ReadPointerSettings(system_, read);
    EXPECT_EQ(read.pageScroll, 1);
    EXPECT_EQ(read.acceleration, 0);
    EXPECT_EQ(read.speedLevel, 11);
    EXPECT_EQ(read.doubleClickLevel, 11);
    // With page scroll read back, the view turns off the wheel-lines slider.
    EXPECT_FALSE(halvoren::ViewOfPointerSettings(read).wheelSliderEnabled);
}

// The starting settings, including -1 wheel lines, do not matter here. The test expects no
// acceleration, speed 10, a 550 ms double click and 6 lines, both live and stored.
TEST_F(PointerSettingsWine, RestoringTheDefaults) {
    PointerSettings s = Settings(1, 1, 1, 1, -1);
    ASSERT_TRUE(halvoren::RestorePointerDefaults(system_, s));
    const LiveSettings live = ReadLive();
    EXPECT_EQ(live.mouse[2], 0);
    EXPECT_EQ(live.speed, 10);
    EXPECT_EQ(live.doubleClickTime, 550u);
    EXPECT_EQ(live.wheelLines, 6u);
    EXPECT_EQ(StoredText(kMouseKey, L"DoubleClickSpeed"), L"550");
    EXPECT_EQ(StoredText(kMouseKey, L"MouseSensitivity"), L"10");
    EXPECT_EQ(StoredText(kDesktopKey, L"WheelScrollLines"), L"6");
}

// Writes DoubleClickSpeed directly as a REG_DWORD, a type that StoredText would not read.
TEST_F(PointerSettingsWine, StoredValuesOfOtherTypesAndMissingKeys) {
    // A number stored as a DWORD reads as its decimal text.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kMouseKey, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    const DWORD time = 340;
    RegSetValueExW(key, L"DoubleClickSpeed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&time), sizeof(time));
    RegCloseKey(key);
    EXPECT_EQ(system_.ReadUserText("Control Panel\\Mouse", "DoubleClickSpeed"), "340");
    PointerSettings read;
    halvoren::ReadPointerSettings(system_, read);
    // The test expects 340 ms to map to double-click level 9.
    EXPECT_EQ(read.doubleClickLevel, 9);

    // A key that does not exist is neither read nor created.
    const char* missing = "Software\\Halvoren pointer test key that does not exist";
    EXPECT_EQ(system_.ReadUserText(missing, "WheelScrollLines"), std::nullopt);
    const platform::RegistryText values[] = {{"WheelScrollLines", "5"}};
    // Writing to a missing key fails. The probe below shows the key was not created as a side
    // effect.
    EXPECT_FALSE(system_.WriteUserTexts(missing, values));
    HKEY probe = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Halvoren pointer test key that does not exist", 0, KEY_READ,
                            &probe),
              ERROR_SUCCESS);
}

} // namespace
