// The few operating-system services the emulator needs, with one implementation for
// Windows (os_win32.cpp) and one for the native build (os_native.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace devsim::os {

// Holds an exclusive lock on a lock file while alive; other processes (and other threads
// of this one) wait. The lock goes with its holder if the process dies.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    std::intptr_t handle_ = -1;
};

// Writes a whole file through a temporary file and a rename, so a reader sees either the
// old or the new content, never a mixture. False on any failure (the old file stays).
bool WriteFileAtomically(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes);

// The whole content of a file; false when it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& file, std::vector<std::uint8_t>& out);

// Appends one line (a newline is added) to a file, creating it when needed.
bool AppendLine(const std::filesystem::path& file, std::string_view line);

int CurrentProcessId();
std::string EnvVar(const char* name); // empty when unset
std::filesystem::path DefaultStateParent(); // %LOCALAPPDATA% (native: $XDG_DATA_HOME or ~/.local/share)

// A doorbell: a listener creates one (a file in the state folder plus, on Windows, a
// named event) and blocks in wait(); anyone may ring it. Ringing a doorbell whose
// listener has gone reports false, so stale ones can be removed.
class Doorbell {
public:
    explicit Doorbell(const std::filesystem::path& file);
    ~Doorbell();
    Doorbell(const Doorbell&) = delete;
    Doorbell& operator=(const Doorbell&) = delete;
    bool ok() const;
    void wait();   // returns after at least one ring since the last wait
    void ring();   // wakes this listener (used to stop it)

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
bool RingDoorbell(const std::filesystem::path& file);

// Sends the device-interface notification Windows sends when a HID device arrives
// (arrival) or is gone (!arrival): WM_DEVICECHANGE to top-level windows, synchronously.
// ownProcessOnly limits it to this process's windows. Returns the number of windows it
// reached; the native build has no windows and reaches none.
int SendDeviceChange(bool arrival, std::wstring_view interfacePath, bool ownProcessOnly);

} // namespace devsim::os
