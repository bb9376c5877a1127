// Change and reset reports: they come on a thread of the library, never the caller's,
// with the device's values, to the handler registered at that moment.
#include "devsim_test_support.h"

#include <condition_variable>

namespace devsimtest {
namespace {

using devsim::Variant;

// Collects every report the handlers receive; the mutex guards seen, and arrived wakes a test
// blocked in waitFor.
struct Reports {
    std::mutex mutex;
    std::condition_variable arrived;
    // first holds the profile for a change report or the status for a reset report; second holds
    // the stage, or -1 for a reset; thread records which thread made the call.
    struct Report { int first, second; void* context; std::thread::id thread; };
    std::vector<Report> seen;

    // Returns true once at least count reports are in, and false if ms passes first; the predicate
    // also counts reports that arrived before the wait began.
    bool waitFor(std::size_t count, int ms = 3000) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::milliseconds(ms), [&] { return seen.size() >= count; });
    }
};
// The handlers are plain functions with no capture, so they reach the running test's Reports
// through this pointer, which SetUp sets and TearDown clears.
Reports* g_reports = nullptr;

// Copies the pointed-to values at once and notes the calling thread, so a test can compare it with
// its own.
void OnChange(int* profile, int* stage, void* context) {
    std::lock_guard lock(g_reports->mutex);
    g_reports->seen.push_back({*profile, *stage, context, std::this_thread::get_id()});
    g_reports->arrived.notify_all();
}

void OnReset(int* status, void* context) {
    std::lock_guard lock(g_reports->mutex);
    // -1 in second marks the entry as a reset report.
    g_reports->seen.push_back({*status, -1, context, std::this_thread::get_id()});
    g_reports->arrived.notify_all();
}

class DevsimReportsTest : public DevsimTest {
protected:
    void SetUp() override {
        DevsimTest::SetUp();
        g_reports = &reports;
    }
    void TearDown() override {
        DevsimTest::TearDown(); // joins the library threads first
        // Cleared only after that join, so a late report cannot dereference a null pointer.
        g_reports = nullptr;
    }
    Reports reports;
    int page = 0; // what the program passes as context
};

TEST_F(DevsimReportsTest, ButtonPressReportsProfileAndStageOnTheLibrarysThread) {
    devsim::Library& lib = Lib(Variant::tern);
    // Registers OnChange with &page as context; a result of 0 means the library accepted it.
    ASSERT_EQ(CallRow(lib, "Device_SetCallBack_Tern", {reinterpret_cast<void*>(&OnChange), &page}).result, 0);
    std::string error;
    ASSERT_TRUE(Ctl().press(Variant::tern, "profile", 3, error)) << error;
    // Waiting before the second press keeps seen in press order.
    ASSERT_TRUE(reports.waitFor(1));
    ASSERT_TRUE(Ctl().press(Variant::tern, "stage", 4, error)) << error;
    ASSERT_TRUE(reports.waitFor(2));
    std::lock_guard lock(reports.mutex);
    EXPECT_EQ(reports.seen[0].first, 2) << "profile 3 is reported 0-based";
    EXPECT_EQ(reports.seen[0].second, 2) << "the factory's current stage";
    // The second report keeps profile 2 and carries stage 4 as pressed.
    EXPECT_EQ(reports.seen[1].first, 2);
    EXPECT_EQ(reports.seen[1].second, 4);
    EXPECT_EQ(reports.seen[0].context, &page);
    EXPECT_NE(reports.seen[0].thread, std::this_thread::get_id());
    // The press changed the device itself.
    EXPECT_EQ(CallRow(lib, "Devcie_Get_Key_Mode_Tern", {}).outs, (std::vector<int>{2}));
}

TEST_F(DevsimReportsTest, PressesTheDeviceLacksAreRefusedWithoutReport) {
    devsim::Library& lib = Lib(Variant::avocet);
    ASSERT_EQ(CallRow(lib, "Device_SetCallBack_Avocet", {reinterpret_cast<void*>(&OnChange), &page}).result, 0);
    std::string error;
    EXPECT_FALSE(Ctl().press(Variant::avocet, "profile", 3, error)) << "two profiles";
    EXPECT_FALSE(Ctl().press(Variant::avocet, "stage", 5, error)) << "four stages in configuration 1";
    EXPECT_FALSE(Ctl().press(Variant::avocet, "stage", 0, error));
    // A short wait that must time out: none of the three refused presses produced a report.
    EXPECT_FALSE(reports.waitFor(1, 200));
}

TEST_F(DevsimReportsTest, ResetReportComesAfterTheRestartToTheHandlerRegisteredThen) {
    // The restart this test times takes this many milliseconds; it is set before Lib is called.
    restartMs_ = 300;
    devsim::Library& lib = Lib(Variant::tern);
    const auto start = std::chrono::steady_clock::now();
    // Writing the report rate sets off the restart timed below.
    ASSERT_EQ(CallRow(lib, "Devcie_Set_Report_Rate_Tern", {0}).result, 0);
    // Registered after the write returned, as the program does.
    ASSERT_EQ(CallRow(lib, "Device_SetResetCallBack_Tern", {reinterpret_cast<void*>(&OnReset), &page}).result, 0);
    EXPECT_NE(CallRow(lib, "Devcie_Get_Report_Rate_Tern", {}).result, 0) << "restarting";
    ASSERT_TRUE(reports.waitFor(1));
    // 290 rather than 300 leaves 10 ms of slack below restartMs_.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(290));
    {
        std::lock_guard lock(reports.mutex);
        EXPECT_EQ(reports.seen[0].first, 0) << "status 0: back";
        EXPECT_EQ(reports.seen[0].context, &page);
        EXPECT_NE(reports.seen[0].thread, std::this_thread::get_id());
    }
    EXPECT_EQ(CallRow(lib, "Devcie_Get_Report_Rate_Tern", {}).outs, (std::vector<int>{0}));
    EXPECT_TRUE(DeviceChanges().empty()) << "the Tern reports through its handler, not as removal and arrival";
}

TEST_F(DevsimReportsTest, PloverRestartIsRemovalThenArrival) {
    restartMs_ = 100;
    devsim::Library& lib = Lib(Variant::plover);
    ASSERT_EQ(CallRow(lib, "Devcie_Set_Report_Rate_Plover", {1}).result, 0);
    // Polls every 10 ms for up to 200 rounds, about 2 s, until both the removal and the arrival
    // are recorded.
    for (int i = 0; i < 200 && DeviceChanges().size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // false is the removal and true the arrival, in that order.
    EXPECT_EQ(DeviceChanges(), (std::vector<bool>{false, true}));
    EXPECT_EQ(CallRow(lib, "InitMCUDevice_Plover", {0, 0, 0}).result, 0) << "back once it arrived";
}

} // namespace
} // namespace devsimtest
