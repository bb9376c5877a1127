// The emulator's persistent state: a folder shared by every process that uses the
// emulated devices (the program's libraries, the control tool, tests). Per device:
//   <variant>.state  presence, model, failures to inject, restart time, counters (text)
//   <variant>.flash  the configuration memory, byte for byte
// plus settings.state (the trace file) and bells/ (the report threads' doorbells).
// Every read-modify-write runs under one lock file ("lock"); every file is replaced
// atomically, so a crash leaves either the old or the new device, never half of one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "devsim/core/config_memory.h"
#include "devsim/core/variant.h"

namespace devsim {

inline constexpr int kFailAlways = -1;

struct DeviceState {
    bool present = true;
    bool stripModel = false;                // Tern only: the LED-strip model
    std::int64_t offlineUntilMs = 0;        // restarting until then (milliseconds, system clock)
    std::uint32_t pressSerial = 0;          // counts presses of the device's own buttons
    std::uint64_t memoryGeneration = 0;     // counts writes of the flash file
    std::map<std::string, int> failures;    // entry point -> calls left to fail (kFailAlways)
    ConfigMemory memory;
    std::filesystem::path tracePath;        // from settings.state; not stored per device

    bool online(std::int64_t nowMs) const { return present && nowMs >= offlineUntilMs; }
};

std::int64_t NowMs();

class StateFolder {
public:
    // The factory state of a device that has never been used: its memory.
    using FactoryMemory = std::function<ConfigMemory(Variant)>;

    StateFolder(std::filesystem::path dir, FactoryMemory factory);

    // HALVOREN_DEVSIM_DIR, else <local application data>/CorVant_DeviceEmulator.
    static std::filesystem::path DefaultPath();

    const std::filesystem::path& path() const { return dir_; }

    // Runs fn on the device's state under the lock and stores what it changed. fn returns
    // whether it changed the state; the memory is written only when its bytes differ.
    void update(Variant v, const std::function<bool(DeviceState&)>& fn);
    DeviceState read(Variant v);

    std::filesystem::path tracePath();
    void setTracePath(const std::filesystem::path& file); // empty: tracing off

    std::filesystem::path bellsFolder() const { return dir_ / "bells"; }

private:
    DeviceState load(Variant v);
    void save(Variant v, const DeviceState& before, const DeviceState& after);

    std::filesystem::path dir_;
    FactoryMemory factory_;
    // Other threads wait on the mutex, other processes on the lock file; a nested use on
    // the same thread (a handler registered during a call) takes neither again.
    class Guard;
    std::recursive_mutex mutex_;
    int depth_ = 0;
    struct Cached { std::uint64_t generation = 0; bool valid = false; ConfigMemory memory; };
    std::map<Variant, Cached> cache_;      // flash contents by generation
};

} // namespace devsim
