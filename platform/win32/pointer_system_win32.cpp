// The current user's pointer settings through SystemParametersInfoW and the registry.
#include "ui/win32/windows_include.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/pointer_system.h"
#include "ui/win32/text_convert.h"

namespace platform {

namespace {

class Win32PointerSystem : public PointerSystem {
public:
    bool GetMouse(MouseThresholds& values) override {
        int v[3] = {};
        if (!SystemParametersInfoW(SPI_GETMOUSE, 0, v, 0)) return false;
        values = {v[0], v[1], v[2]};
        return true;
    }

    bool SetMouse(const MouseThresholds& values, unsigned flags) override {
        int v[3] = {values[0], values[1], values[2]};
        return SystemParametersInfoW(SPI_SETMOUSE, 0, v, flags) != FALSE;
    }

    bool GetMouseSpeed(int& speed) override {
        int v = 0;
        if (!SystemParametersInfoW(SPI_GETMOUSESPEED, 0, &v, 0)) return false;
        speed = v;
        return true;
    }

    bool SetMouseSpeed(int speed, unsigned flags) override {
        // Windows takes the speed in pvParam; Wine 8 reads it from uiParam and stores 0
        // otherwise. Windows ignores uiParam here, so the value goes in both.
        return SystemParametersInfoW(SPI_SETMOUSESPEED, static_cast<UINT>(speed),
                                     reinterpret_cast<void*>(static_cast<INT_PTR>(speed)), flags) != FALSE;
    }

    bool SetDoubleClickTime(int milliseconds, unsigned flags) override {
        return SystemParametersInfoW(SPI_SETDOUBLECLICKTIME, static_cast<UINT>(milliseconds), nullptr, flags) != FALSE;
    }

    bool SetWheelScrollLines(int lines, unsigned flags) override {
        // -1 becomes WHEEL_PAGESCROLL (UINT_MAX).
        return SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, static_cast<UINT>(lines), nullptr, flags) != FALSE;
    }

    std::optional<std::string> ReadUserText(std::string_view subkey, std::string_view name) override {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, ui::win32::Widen(subkey).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
            return std::nullopt;
        const std::wstring valueName = ui::win32::Widen(name);
        std::optional<std::string> result;
        // The settings are short numbers; anything longer than this is not one of them.
        wchar_t buffer[64] = {};
        DWORD type = 0;
        DWORD size = sizeof(buffer) - sizeof(wchar_t); // room for a terminator the value may lack
        if (RegQueryValueExW(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
            ERROR_SUCCESS) {
            if (type == REG_SZ || type == REG_EXPAND_SZ) {
                std::size_t chars = size / sizeof(wchar_t);
                while (chars > 0 && buffer[chars - 1] == L'\0') --chars;
                result = ui::win32::Narrow(std::wstring_view(buffer, chars));
            } else if (type == REG_DWORD && size == sizeof(DWORD)) {
                DWORD number = 0;
                std::memcpy(&number, buffer, sizeof(number));
                result = std::to_string(static_cast<std::uint32_t>(number));
            }
        }
        RegCloseKey(key);
        return result;
    }

    bool WriteUserTexts(std::string_view subkey, std::span<const RegistryText> values) override {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, ui::win32::Widen(subkey).c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
            return false;
        bool all = true;
        for (const RegistryText& v : values) {
            const std::wstring text = ui::win32::Widen(v.value);
            const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
            all = RegSetValueExW(key, ui::win32::Widen(v.name).c_str(), 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(text.c_str()), bytes) == ERROR_SUCCESS && all;
        }
        RegCloseKey(key);
        return all;
    }
};

} // namespace

PointerSystem& UserPointerSystem() {
    static Win32PointerSystem instance;
    return instance;
}

} // namespace platform
