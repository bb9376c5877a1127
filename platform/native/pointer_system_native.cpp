// The in-memory pointer services of native builds.
#include "platform/native/pointer_system_native.h"

#include <cctype>
#include <cstdint>

namespace platform {

namespace {

// The subkeys these values live under; every lookup lowers them first.
constexpr std::string_view kMouseKey = "Control Panel\\Mouse";
constexpr std::string_view kDesktopKey = "Control Panel\\Desktop";

// Lowers through unsigned char, because tolower on a negative char is undefined; keys_ holds only
// lowered names, so lookups ignore case.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

MemoryPointerSystem::MemoryPointerSystem() {
    // What a fresh user profile holds.
    SetUserText(kMouseKey, "DoubleClickSpeed", "500");
    SetUserText(kMouseKey, "MouseSpeed", "0");
    SetUserText(kMouseKey, "MouseThreshold1", "0");
    SetUserText(kMouseKey, "MouseThreshold2", "0");
    SetUserText(kMouseKey, "MouseSensitivity", "10");
    SetUserText(kDesktopKey, "WheelScrollLines", "3");
}

bool MemoryPointerSystem::GetMouse(MouseThresholds& values) {
    // refuseGetMouse lets a test make the read fail; values is then left untouched.
    if (refuseGetMouse) return false;
    values = mouse;
    return true;
}

bool MemoryPointerSystem::SetMouse(const MouseThresholds& values, unsigned flags) {
    // Each live change is logged before the refusal check, so a refused call still shows in
    // liveChanges.
    liveChanges.push_back({"SETMOUSE", {values[0], values[1], values[2]}, flags});
    if (refuseLiveChanges) return false;
    mouse = values;
    // Only with kSpifUpdateIniFile do the values reach the profile: values[0] and values[1] as the
    // thresholds, values[2] as MouseSpeed.
    if (flags & kSpifUpdateIniFile) {
        StoreInProfile(kMouseKey, "MouseThreshold1", std::to_string(values[0]));
        StoreInProfile(kMouseKey, "MouseThreshold2", std::to_string(values[1]));
        StoreInProfile(kMouseKey, "MouseSpeed", std::to_string(values[2]));
    }
    return true;
}

bool MemoryPointerSystem::GetMouseSpeed(int& speed) {
    if (refuseGetMouseSpeed) return false;
    speed = mouseSpeed;
    return true;
}

bool MemoryPointerSystem::SetMouseSpeed(int speed, unsigned flags) {
    liveChanges.push_back({"SETMOUSESPEED", {speed}, flags});
    if (refuseLiveChanges) return false;
    // Outside 1..20 the call is logged but the speed is neither kept nor stored.
    if (speed < 1 || speed > 20) return false; // the system's own range
    mouseSpeed = speed;
    if (flags & kSpifUpdateIniFile) StoreInProfile(kMouseKey, "MouseSensitivity", std::to_string(speed));
    return true;
}

bool MemoryPointerSystem::SetDoubleClickTime(int milliseconds, unsigned flags) {
    liveChanges.push_back({"SETDOUBLECLICKTIME", {milliseconds}, flags});
    if (refuseLiveChanges) return false;
    doubleClickTime = milliseconds;
    if (flags & kSpifUpdateIniFile) StoreInProfile(kMouseKey, "DoubleClickSpeed", std::to_string(milliseconds));
    return true;
}

bool MemoryPointerSystem::SetWheelScrollLines(int lines, unsigned flags) {
    liveChanges.push_back({"SETWHEELSCROLLLINES", {lines}, flags});
    if (refuseLiveChanges) return false;
    wheelScrollLines = lines;
    // The system takes the count as unsigned: one page (-1) is stored as 4294967295.
    if (flags & kSpifUpdateIniFile)
        StoreInProfile(kDesktopKey, "WheelScrollLines", std::to_string(static_cast<std::uint32_t>(lines)));
    return true;
}

std::optional<std::string> MemoryPointerSystem::ReadUserText(std::string_view subkey, std::string_view name) {
    return UserText(subkey, name);
}

bool MemoryPointerSystem::WriteUserTexts(std::string_view subkey, std::span<const RegistryText> values) {
    // A missing subkey fails the whole write; an existing one takes each value in order, and each
    // value is logged in registryWrites.
    if (!HasUserKey(subkey)) return false;
    for (const RegistryText& v : values) StoreInProfile(subkey, v.name, v.value);
    return true;
}

void MemoryPointerSystem::SetUserText(std::string_view subkey, std::string_view name, std::string_view value) {
    // Both subkey and name are lowered, so "MouseSpeed" and "mousespeed" name one value.
    keys_[Lower(subkey)][Lower(name)] = std::string(value);
}

void MemoryPointerSystem::RemoveUserValue(std::string_view subkey, std::string_view name) {
    auto key = keys_.find(Lower(subkey));
    // Removing a value from a missing subkey does nothing.
    if (key != keys_.end()) key->second.erase(Lower(name));
}

void MemoryPointerSystem::RemoveUserKey(std::string_view subkey) { keys_.erase(Lower(subkey)); }

bool MemoryPointerSystem::HasUserKey(std::string_view subkey) const { return keys_.count(Lower(subkey)) != 0; }

std::optional<std::string> MemoryPointerSystem::UserText(std::string_view subkey, std::string_view name) const {
    auto key = keys_.find(Lower(subkey));
    if (key == keys_.end()) return std::nullopt;
    auto value = key->second.find(Lower(name));
    // A missing subkey and a missing name both give nullopt.
    if (value == key->second.end()) return std::nullopt;
    return value->second;
}

void MemoryPointerSystem::StoreInProfile(std::string_view subkey, std::string_view name, std::string value) {
    // The log keeps the case of subkey and name as given, as in "Control
    // Panel\Mouse\MouseSpeed=0", while keys_ stores them lowered.
    registryWrites.push_back(std::string(subkey) + "\\" + std::string(name) + "=" + value);
    keys_[Lower(subkey)][Lower(name)] = std::move(value);
}

MemoryPointerSystem& NativePointerSystem() {
    // One instance for the process, created on first use; UserPointerSystem hands out this same
    // object as a PointerSystem.
    static MemoryPointerSystem instance;
    return instance;
}

PointerSystem& UserPointerSystem() { return NativePointerSystem(); }

} // namespace platform
