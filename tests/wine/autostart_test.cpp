// Starting with Windows against the real registry: the current user's Run key gets the
// running program's quoted path with --tray, is read back as this program's, and is
// cleared. The value the user had before is put back.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/autostart.h"

namespace {

const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Returns the Halvoren value under the current user's Run key, or nullopt when RegGetValueW fails
// for any reason, including an absent value or one longer than the 4096-character buffer. Because
// of RRF_NOEXPAND, an expandable string comes back with type REG_EXPAND_SZ, so any type but REG_SZ
// turns into a marker text that no expected value matches.
std::optional<std::wstring> RunValue() {
    wchar_t value[4096];
    // RegGetValueW takes the buffer size in bytes, not characters.
    DWORD size = sizeof(value);
    DWORD type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, L"Halvoren", RRF_RT_ANY | RRF_NOEXPAND, &type, value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    if (type != REG_SZ) return L"<not a string>";
    return std::wstring(value);
}

// Writes the given text as a REG_SZ value, or deletes the value when given nullopt. TearDown
// relies on this to put back both a value and its absence.
void SetRunValue(const std::optional<std::wstring>& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr), ERROR_SUCCESS);
    // The byte count includes the terminating null: a 10-character text is written as 22 bytes.
    if (value) RegSetValueExW(key, L"Halvoren", 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                              static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t)));
    else RegDeleteValueW(key, L"Halvoren");
    RegCloseKey(key);
}

std::wstring ThisProgram() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // n is the number of characters copied, without the terminating null.
    return std::wstring(path, n);
}

// SetUp saves whatever the user had and TearDown writes it back, so the registry ends as it began
// even when an assertion stops the test.
class WineAutostart : public testing::Test {
protected:
    void SetUp() override { before_ = RunValue(); }
    void TearDown() override { SetRunValue(before_); }

private:
    std::optional<std::wstring> before_;
};

TEST_F(WineAutostart, TheRunKeyStartsThisProgramHiddenUntilItIsCleared) {
    ASSERT_TRUE(platform::SetStartWithWindows(true));
    EXPECT_EQ(RunValue(), L"\"" + ThisProgram() + L"\" --tray");
    EXPECT_TRUE(platform::StartsWithWindows());

    ASSERT_TRUE(platform::SetStartWithWindows(false));
    EXPECT_EQ(RunValue(), std::nullopt);
    EXPECT_FALSE(platform::StartsWithWindows());
    // A second clear, with no value left to delete, must still report success.
    EXPECT_TRUE(platform::SetStartWithWindows(false)) << "nothing to remove is not a failure";
}

TEST_F(WineAutostart, OnlyAValueThatStartsThisProgramCounts) {
    std::wstring upper = L"\"" + ThisProgram() + L"\" --TRAY";
    // The whole text is upper-cased, the path included, so a match that ignored case only in the
    // option would fail here.
    for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
    const struct {
        std::wstring value;
        bool counts;
    } cases[] = {
        {upper, true}, // paths (and the option) ignore case
        {L"\"C:\\Other place\\Halvoren.exe\" --tray", false},
        {L"\"" + ThisProgram() + L"\"", false}, // would start it shown
        {ThisProgram() + L" --tray", false},    // unquoted
    };
    for (const auto& c : cases) {
        // Each case overwrites the same value; TearDown restores the user's value afterwards.
        SetRunValue(c.value);
        EXPECT_EQ(platform::StartsWithWindows(), c.counts) << std::string(c.value.begin(), c.value.end());
    }
}

} // namespace
