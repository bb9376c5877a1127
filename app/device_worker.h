// The thread that runs the main window's device jobs: one, kept for the window's life and
// started with its first job (a thread started for every job costs milliseconds under Wine).
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace halvoren {

class DeviceWorker {
public:
    DeviceWorker() = default;
    // Waits for the work that runs, then ends the thread.
    ~DeviceWorker();
    DeviceWorker(const DeviceWorker&) = delete;
    DeviceWorker& operator=(const DeviceWorker&) = delete;

    // Hands the thread its next work; there is only ever one piece at a time (the caller
    // gives the next once the last has said it ended). False when the thread cannot
    // start; nothing runs then.
    bool Run(std::function<void()> work);

private:
    void Loop();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::function<void()> next_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace halvoren
