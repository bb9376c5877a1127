// The Heron's stage-check thread: it runs the check once per period, ends when stopped
// (also when started again at once), and a device job's pause stops it and starts it again
// only when the check is wanted.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "mouse/heron_stage_check.h"

namespace {

using namespace std::chrono_literals;
using mouse::HeronStageCheck;
using mouse::StageCheckPause;

// Waits up to two seconds for a condition.
template <class F> bool Eventually(F condition) {
    for (int i = 0; i < 400; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return condition();
}

TEST(HeronStageCheck, RunsEveryPeriodUntilStopped) {
    HeronStageCheck check;
    std::atomic<int> runs{0};
    EXPECT_FALSE(check.Running());
    check.Start(2, [&] { ++runs; });
    EXPECT_TRUE(check.Running());
    EXPECT_TRUE(Eventually([&] { return runs >= 3; }));
    check.Stop();
    EXPECT_FALSE(check.Running());
    const int stoppedAt = runs;
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(runs, stoppedAt) << "no check after Stop returned";
    check.Stop(); // stopping a stopped check does nothing
}

TEST(HeronStageCheck, StopEndsTheThreadEvenWhenStartedAgainAtOnce) {
    HeronStageCheck check;
    std::atomic<int> runs{0};
    for (int i = 0; i < 50; ++i) {
        check.Start(1, [&] { ++runs; });
        check.Start(1, [&] { runs += 1000; }); // already running: ignored
        check.Stop();
    }
    EXPECT_FALSE(check.Running());
    EXPECT_LT(runs, 1000);
}

TEST(HeronStageCheck, AStopWaitsForTheCheckThatRuns) {
    HeronStageCheck check;
    std::atomic<bool> inside{false}, finished{false};
    check.Start(1, [&] {
        inside = true;
        std::this_thread::sleep_for(50ms);
        finished = true;
    });
    ASSERT_TRUE(Eventually([&] { return inside.load(); }));
    check.Stop();
    EXPECT_TRUE(finished) << "Stop returned while a check was still inside the library";
}

TEST(HeronStageCheck, AJobPausesTheCheckAndRestartsItOnlyWhenWanted) {
    struct Case {
        bool runningBefore, wanted, runningAfter;
    };
    const Case cases[] = {{true, true, true}, {false, true, true}, {true, false, false}, {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.runningBefore) + std::to_string(c.wanted));
        HeronStageCheck check;
        if (c.runningBefore) check.Start(1, [] {});
        {
            StageCheckPause pause(check, c.wanted, 1, [] {});
            EXPECT_FALSE(check.Running()) << "no check beside the job";
        }
        EXPECT_EQ(check.Running(), c.runningAfter);
    }
}

} // namespace
