// The Heron's stage check: a thread of its own that, once per period, runs a check (the
// page asks the device which stage it is on). It exists only while started; Stop ends it
// and waits for it, so a device job that stops the check first never meets it in the
// library. A check that is running when Stop is called finishes first.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace mouse {

class HeronStageCheck {
public:
    HeronStageCheck() = default;
    ~HeronStageCheck() { Stop(); }
    HeronStageCheck(const HeronStageCheck&) = delete;
    HeronStageCheck& operator=(const HeronStageCheck&) = delete;

    // Starts the thread unless it runs; `check` runs on it after every full period.
    void Start(unsigned periodMs, std::function<void()> check);
    // Ends the thread and waits for it; nothing when it does not run.
    void Stop();
    bool Running() const;

private:
    void Run(unsigned periodMs, const std::function<void()>& check, unsigned run);
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    // Which start the running thread belongs to; Stop moves it on, which ends that thread
    // even when a new start follows before it has woken.
    unsigned run_ = 0;
    std::thread thread_;
};

// Stops the check for the length of a device job and starts it again afterwards, only
// when it is wanted (the skin's "is_check_cpi" setting); without it no thread runs.
class StageCheckPause {
public:
    StageCheckPause(HeronStageCheck& check, bool wanted, unsigned periodMs, std::function<void()> run)
        : check_(check), wanted_(wanted), periodMs_(periodMs), run_(std::move(run)) {
        check_.Stop();
    }
    ~StageCheckPause() {
        if (wanted_) check_.Start(periodMs_, std::move(run_));
    }
    StageCheckPause(const StageCheckPause&) = delete;
    StageCheckPause& operator=(const StageCheckPause&) = delete;

private:
    HeronStageCheck& check_;
    bool wanted_;
    unsigned periodMs_;
    std::function<void()> run_;
};

} // namespace mouse
