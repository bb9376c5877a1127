// A lock the program holds while one of its device jobs runs, seen by every process of the
// user's session: the command-line tool leaves the devices alone while the program works
// with them, and the program's next job waits while the tool works.
#pragma once

namespace platform {

class DeviceJobLock {
public:
    // Waits until no other process holds the lock, then holds it.
    static DeviceJobLock Hold();
    // Holds the lock only when it is free now; Held() says whether it did.
    static DeviceJobLock TryHold();

    DeviceJobLock(DeviceJobLock&& other) noexcept : handle_(other.handle_), held_(other.held_) {
        other.handle_ = nullptr;
        other.held_ = false;
    }
    DeviceJobLock(const DeviceJobLock&) = delete;
    DeviceJobLock& operator=(const DeviceJobLock&) = delete;
    DeviceJobLock& operator=(DeviceJobLock&&) = delete;
    // Releases it on the thread that took it.
    ~DeviceJobLock();

    bool Held() const { return held_; }

private:
    DeviceJobLock(void* handle, bool held) : handle_(handle), held_(held) {}
    void* handle_ = nullptr;
    bool held_ = false;
};

} // namespace platform
