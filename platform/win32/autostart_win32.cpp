/*
 * Reads and sets whether the program starts at logon, through one text value under the current
 * user's Run key. The value holds the command AutostartCommand builds from the program's path.
 * StartsWithWindows reports on only when the stored text equals that command, ignoring case, so a
 * value pointing elsewhere reads as off; SetStartWithWindows writes or deletes the value.
 */
#include "ui/win32/windows_include.h"

#include <cwctype>

#include "platform/autostart.h"
#include "platform/process.h"
#include "ui/win32/text_convert.h"

namespace platform {

namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kValueName = L"Halvoren";

// Empty when Windows cannot say where the program is.
std::wstring Command() {
    const std::string program = ProgramPath();
    return program.empty() ? std::wstring() : ui::win32::Widen(AutostartCommand(program));
}

// Paths on Windows compare without regard to case.
bool SameText(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

} // namespace

bool StartsWithWindows() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    wchar_t value[2048];
    DWORD size = sizeof(value) - sizeof(wchar_t);
    DWORD type = 0;
    const LONG r = RegQueryValueExW(key, kValueName, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
    // The byte count includes any stored terminator: 41 characters with it arrive as 82 bytes, and
    // the loop trims the zero to leave 40.
    std::wstring text(value, size / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    const std::wstring command = Command();
    // With no known program path nothing can match, so the answer is off.
    return !command.empty() && SameText(text, command);
}

bool SetStartWithWindows(bool on) {
    const std::wstring command = on ? Command() : std::wstring();
    if (on && command.empty()) return false;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    LONG r = ERROR_SUCCESS;
    if (on) {
        r = RegSetValueExW(key, kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                           static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    } else {
        r = RegDeleteValueW(key, kValueName);
        // A value that was never there already means off, so its absence counts as success.
        if (r == ERROR_FILE_NOT_FOUND) r = ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

std::optional<std::string>& AutostartValueScript() {
    static std::optional<std::string> unused;
    return unused;
}

} // namespace platform
