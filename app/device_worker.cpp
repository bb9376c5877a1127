/*
 * Runs device jobs on one thread that starts with the first job. Run stores the next job under the
 * mutex and wakes Loop, which takes the job out and runs it outside the lock. The destructor sets
 * stopping_, wakes the thread and joins it.
 */
#include "app/device_worker.h"

#include <system_error>
#include <utility>

#include "platform/system.h"

namespace halvoren {

DeviceWorker::~DeviceWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

bool DeviceWorker::Run(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        // A job the thread has not taken yet is replaced.
        next_ = std::move(work);
    }
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread(&DeviceWorker::Loop, this);
        } catch (const std::system_error&) {
            std::lock_guard lock(mutex_);
            next_ = nullptr;
            return false;
        }
    }
    wake_.notify_one();
    return true;
}

void DeviceWorker::Loop() {
    // Device calls answer the user: they go before the program's other work.
    platform::RaiseThreadPriority();
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || next_; });
            // A job handed in before stopping still runs first.
            if (!next_) return; // stopping, with nothing left to run
            work = std::exchange(next_, nullptr);
        }
        work();
    }
}

} // namespace halvoren
