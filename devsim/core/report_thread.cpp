/*
 * A single worker thread runs posted tasks in order of due time. Tasks due at the same moment run
 * in posting order, since the multimap appends equal keys. Each task runs with the mutex released,
 * so a task may post further tasks.
 */
#include "devsim/core/report_thread.h"

namespace devsim {

ReportThread::ReportThread() : thread_([this] { run(); }) {}

ReportThread::~ReportThread() {
    {
        std::lock_guard lock(mutex_);
        // The flag is set under the lock, so run cannot miss the wake between its check and its
        // wait.
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ReportThread::post(std::function<void()> task, std::chrono::milliseconds delay) {
    {
        std::lock_guard lock(mutex_);
        tasks_.emplace(std::chrono::steady_clock::now() + delay, std::move(task));
    }
    wake_.notify_all();
}

void ReportThread::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto first = tasks_.begin();
        if (first->first > std::chrono::steady_clock::now()) {
            // The loop re-checks after waking because an earlier task may have been posted
            // meanwhile.
            wake_.wait_until(lock, first->first);
            continue;
        }
        std::function<void()> task = std::move(first->second);
        tasks_.erase(first);
        lock.unlock();
        task();
        lock.lock();
    }
}

} // namespace devsim
