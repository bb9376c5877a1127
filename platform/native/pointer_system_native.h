// The in-memory stand-in for the pointer services of native builds. It starts like a
// fresh Windows user profile; tests preset it, make calls fail and read back what was
// stored and in which order the live settings were changed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/pointer_system.h"

namespace platform {

class MemoryPointerSystem : public PointerSystem {
public:
    MemoryPointerSystem();

    bool GetMouse(MouseThresholds& values) override;
    bool SetMouse(const MouseThresholds& values, unsigned flags) override;
    bool GetMouseSpeed(int& speed) override;
    bool SetMouseSpeed(int speed, unsigned flags) override;
    bool SetDoubleClickTime(int milliseconds, unsigned flags) override;
    bool SetWheelScrollLines(int lines, unsigned flags) override;
    std::optional<std::string> ReadUserText(std::string_view subkey, std::string_view name) override;
    bool WriteUserTexts(std::string_view subkey, std::span<const RegistryText> values) override;

    // Live state, as the system would answer it.
    MouseThresholds mouse{0, 0, 0};
    int mouseSpeed = 10;
    int doubleClickTime = 500;
    int wheelScrollLines = 3;
    // Calls to refuse.
    bool refuseGetMouse = false;
    bool refuseGetMouseSpeed = false;
    bool refuseLiveChanges = false; // every Set* call fails and changes nothing

    // One live change, in call order.
    struct LiveChange {
        std::string action; // "SETMOUSESPEED", "SETMOUSE", "SETDOUBLECLICKTIME", "SETWHEELSCROLLLINES"
        std::vector<int> values;
        unsigned flags;
        bool operator==(const LiveChange&) const = default;
    };
    std::vector<LiveChange> liveChanges;

    // Registry under HKEY_CURRENT_USER; key and value names compare without case.
    void SetUserText(std::string_view subkey, std::string_view name, std::string_view value); // creates the key
    void RemoveUserValue(std::string_view subkey, std::string_view name);
    void RemoveUserKey(std::string_view subkey);
    bool HasUserKey(std::string_view subkey) const;
    std::optional<std::string> UserText(std::string_view subkey, std::string_view name) const;
    // Every value stored through WriteUserTexts (and by live changes that update the
    // profile), in order: "Control Panel\Mouse\MouseSpeed=1".
    std::vector<std::string> registryWrites;

private:
    void StoreInProfile(std::string_view subkey, std::string_view name, std::string value);
    std::map<std::string, std::map<std::string, std::string>> keys_;
};

// The process-wide stand-in that UserPointerSystem() returns natively.
MemoryPointerSystem& NativePointerSystem();

} // namespace platform
