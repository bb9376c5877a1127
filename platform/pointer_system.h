// The current user's pointer settings as Windows keeps them: live system parameters
// (SystemParametersInfoW) and the stored values under HKEY_CURRENT_USER. Only the calls
// the pointer settings need, one method each, so the logic above can be tested against
// the in-memory stand-in.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Flags of a system-parameter change, with the values Windows gives them.
inline constexpr unsigned kSpifUpdateIniFile = 0x01; // also store the value in the user profile
inline constexpr unsigned kSpifSendChange = 0x02;    // broadcast the setting change

// SPI_GETMOUSE / SPI_SETMOUSE: first threshold, second threshold, acceleration.
using MouseThresholds = std::array<int, 3>;

// One text value to store under a registry key.
struct RegistryText {
    std::string_view name;
    std::string value;
};

class PointerSystem {
public:
    virtual ~PointerSystem() = default;

    // Live settings; every method returns false when the system refuses the call, and
    // the getters then leave their output alone.
    virtual bool GetMouse(MouseThresholds& values) = 0;
    virtual bool SetMouse(const MouseThresholds& values, unsigned flags) = 0;
    virtual bool GetMouseSpeed(int& speed) = 0;                  // 1..20
    virtual bool SetMouseSpeed(int speed, unsigned flags) = 0;
    virtual bool SetDoubleClickTime(int milliseconds, unsigned flags) = 0;
    // -1 stands for "one page per notch" (the system's WHEEL_PAGESCROLL).
    virtual bool SetWheelScrollLines(int lines, unsigned flags) = 0;

    // Stored settings under HKEY_CURRENT_USER\<subkey> ("Control Panel\Mouse").
    // A missing key or value, or one that is not text or a number, reads as nothing;
    // a DWORD reads as its decimal text.
    virtual std::optional<std::string> ReadUserText(std::string_view subkey, std::string_view name) = 0;
    // Opens an existing key for writing and stores every value as text (REG_SZ); false,
    // with nothing stored, when the key cannot be opened; false after a failed value.
    virtual bool WriteUserTexts(std::string_view subkey, std::span<const RegistryText> values) = 0;
};

// The pointer services of this process: Windows itself in the product, a process-wide
// in-memory stand-in in native builds.
PointerSystem& UserPointerSystem();

} // namespace platform
