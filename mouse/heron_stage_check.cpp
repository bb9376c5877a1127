/*
 * Runs a check on a thread of its own once per period until it is stopped. Start tags the thread
 * with the current run_ value. Stop moves run_ on under the mutex, wakes the thread and joins it,
 * so a check already running finishes before Stop returns.
 */
#include "mouse/heron_stage_check.h"

#include <chrono>

namespace mouse {

void HeronStageCheck::Start(unsigned periodMs, std::function<void()> check) {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    thread_ = std::thread([this, periodMs, check = std::move(check), run = run_] { Run(periodMs, check, run); });
}

void HeronStageCheck::Stop() {
    std::thread ending;
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return;
        ++run_;
        ending = std::move(thread_);
    }
    wake_.notify_all();
    // The join happens outside the lock, because the thread must take mutex_ to see run_ change
    // and leave.
    ending.join();
}

bool HeronStageCheck::Running() const {
    std::lock_guard lock(mutex_);
    return thread_.joinable();
}

void HeronStageCheck::Run(unsigned periodMs, const std::function<void()>& check, unsigned run) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (wake_.wait_for(lock, std::chrono::milliseconds(periodMs), [&] { return run_ != run; })) return;
        // The check runs unlocked, so Stop can take the mutex and move run_ on while it runs.
        lock.unlock();
        check();
        lock.lock();
    }
}

} // namespace mouse
