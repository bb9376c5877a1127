// The main window's device machinery: reading every page at start, device arrival and
// removal, write requests behind the progress window, and the skin's configuration keys.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/main_frame.h"
#include "pages/shell_state.h"
#include "platform/process.h"
#include "ui/core/combo.h"
#include "ui/core/markup.h"
#include "ui/core/container.h"
#include "ui/core/resource_manager.h"
#include "ui/headless/headless.h"

namespace {

using halvoren::KeyboardOp;
using halvoren::MouseOp;
using halvoren::Variant;

// The second parameter of a write notification for an operation.
template <typename Op> ui::LParam Code(Op op) { return static_cast<ui::LParam>(halvoren::CodeOf(op)); }

// What the pages were asked to do, in order, from whichever thread asked.
struct CallLog {
    // Each method takes the mutex because the worker thread adds calls while the test thread
    // counts and takes them.
    std::mutex m;
    std::vector<std::string> calls;
    void Add(std::string s) {
        std::lock_guard lock(m);
        calls.push_back(std::move(s));
    }
    // std::exchange hands back everything logged so far and leaves an empty vector, so each check
    // sees only the calls made since the previous Take.
    std::vector<std::string> Take() {
        std::lock_guard lock(m);
        return std::exchange(calls, {});
    }
    // Count lets PumpUntil wait for a number of calls without clearing them, so a later Take still
    // sees them in order.
    std::size_t Count() {
        std::lock_guard lock(m);
        return calls.size();
    }
};

// A gate the worker waits at, so a test can send a second request while a job runs.
struct Gate {
    // The flag is guarded by m; Pass blocks only while it is set, so a closed gate holds a write
    // inside FakeService::Write.
    std::mutex m;
    std::condition_variable cv;
    bool closed = false;
    // Close wakes no one, since nobody waits while the gate is open.
    void Close() {
        std::lock_guard lock(m);
        closed = true;
    }
    // The flag is cleared inside the inner scope so the lock is released before notify_all, and
    // woken waiters can take the mutex at once.
    void Open() {
        {
            std::lock_guard lock(m);
            closed = false;
        }
        cv.notify_all();
    }
    // The predicate covers both spurious wakeups and an Open that came before the wait; if the
    // gate stays closed, wait_for still returns after 5 s, so a failing test cannot hold the
    // worker for good.
    void Pass() {
        std::unique_lock lock(m);
        cv.wait_for(lock, std::chrono::seconds(5), [&] { return !closed; });
    }
};

// A device that answers as a test says, and logs every call the worker makes.
class FakeService : public halvoren::DeviceService {
public:
    // The log and the gate belong to the fixture and outlive every page and service made from
    // them.
    FakeService(Variant v, CallLog& log, Gate& gate) : DeviceService(v), log_(log), gate_(gate) {}
    // The test picks the result through present: with present false the read fails and the page is
    // marked not connected.
    bool ConnectAndRead() override {
        log_.Add("read " + std::string(Info().name));
        connected = present ? 1 : 0;
        return present;
    }
    // The argument is logged only when it is non-zero: a stage write with 5 logs "write Tern
    // Stages (5)", one with 0 just "write Tern Stages". The entry is made before the gate, so a
    // test can see a write that is still held there.
    void Write(const halvoren::DeviceOperation& operation, int argument) override {
        log_.Add("write " + std::string(Info().name) + " " + std::string(halvoren::OperationName(operation)) +
                 (argument ? " (" + std::to_string(argument) + ")" : std::string()));
        gate_.Pass();
        restart = restartAfterWrite;
    }
    // The device restarts after every write, as a mouse does after an image write.
    RestartWait restartAfterWrite = RestartWait::None;
    // Probe answers from present as well; the removal tests use it to make one device vanish.
    bool Probe() override {
        log_.Add("probe " + std::string(Info().name));
        return present;
    }
    // Logged before the base class runs, so "give up" comes ahead of the read that follows in the
    // log.
    void StopWaitingForRestart() override {
        log_.Add("give up " + std::string(Info().name));
        DeviceService::StopWaitingForRestart();
    }
    // Atomic because the worker reads it while the test thread may set it.
    std::atomic<bool> present{true};

private:
    CallLog& log_;
    Gate& gate_;
};

// Counts what the frame tells the page, after the base class has handled it: refreshes through
// "Update_Profile" and losses through the variant's own lost notification.
class FakePage : public halvoren::DevicePage {
public:
    // The page owns its fake service, so the service lives exactly as long as the page.
    FakePage(halvoren::MainFrame* owner, Variant v, CallLog& log, Gate& gate)
        : DevicePage(owner, v), service_(std::make_unique<FakeService>(v, log, gate)) {}
    // Returning the fake type lets tests reach connected, restart and present through
    // frame->Fake(v)->Service().
    FakeService& Service() const override { return *service_; }
    void Notify(ui::TNotifyUI& msg) override {
        DevicePage::Notify(msg);
        if (msg.sType == "Update_Profile") ++updates;
        if (msg.sType == Info().lostNotify) ++lost;
    }
    int updates = 0;
    int lost = 0;

private:
    std::unique_ptr<FakeService> service_;
};

// Builds a FakePage for each control whose class matches a variant's factory class, ignoring case,
// so the whole skin runs against fake devices.
class TestFrame : public halvoren::MainFrame {
public:
    TestFrame(CallLog& log, Gate& gate) : log_(log), gate_(gate) {}
    // Registering the page is what lets Page(v) find it; a variant whose class the skin never
    // names gets no page, and Page returns nullptr for it.
    ui::CControlUI* CreateControl(const std::string& className) override {
        for (const halvoren::VariantInfo& v : halvoren::kVariants) {
            if (ui::EqualsNoCase(className, v.factoryClass)) {
                auto* page = new FakePage(this, v.variant, log_, gate_);
                RegisterPage(page);
                return page;
            }
        }
        return nullptr;
    }
    // The cast relies on every registered page having come from CreateControl above.
    FakePage* Fake(Variant v) { return static_cast<FakePage*>(Page(v)); }

private:
    CallLog& log_;
    Gate& gate_;
};

class MainFrameTest : public ::testing::Test {
protected:
    // The resource path must be set before Create so the skin loads from the fixtures; the config
    // is reset so keys read in an earlier test do not carry over.
    void SetUp() override {
        ui::CResourceManager::Instance().SetResourcePath(HALVOREN_FIXTURES_DIR "/shell/");
        halvoren::Shell().config = halvoren::SkinConfig{};
        frame = new TestFrame(log, gate);
        ASSERT_TRUE(frame->Create(nullptr, "Halvoren", 0x10CF0000u, 0x00060000u, 0, 0, 800, 500));
        // The handle is kept apart from frame because the window deletes itself on close; tests
        // then check IsWindow(hwnd) after frame is gone.
        hwnd = frame->GetHWND();
    }
    void TearDown() override {
        // Opened first so a worker held in Pass can finish; tests that closed the window set frame
        // to null, which skips the wait.
        gate.Open();
        // Let any worker finish before the pages go away.
        if (frame) PumpUntil([&] { return !frame->IsBusy(); });
        ui::headless::Reset(); // closes the frame, which deletes itself
    }
    // Delivers messages (the worker posts from its own thread) until the condition holds.
    template <class Pred>
    bool PumpUntil(Pred done) {
        // Up to 500 rounds of pumping and a 2 ms sleep, so about a second plus pump time; it
        // returns false if the condition never holds, and callers assert on that.
        for (int i = 0; i < 500; ++i) {
            ui::headless::Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Delivers messages for a short while (50 ms).
    void PumpAWhile() {
        // Used where the test expects nothing to happen: it gives posts from the worker time to
        // arrive before their absence is checked.
        for (int i = 0; i < 25; ++i) {
            ui::headless::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Tests pass 0x8000 for an arrival and 0x8004 for a removal, the Windows device arrival and
    // removal-complete events.
    void SendDeviceChange(ui::WParam event) {
        // The record Windows passes: size, device type 5 (device interface), reserved.
        const std::uint32_t record[8] = {32, 5, 0};
        // SendMessage returns once the handler does, which is why the arrival and removal tests
        // can time it.
        frame->SendMessage(ui::msg::DeviceChange, event, reinterpret_cast<ui::LParam>(record));
    }
    CallLog log;
    Gate gate;
    TestFrame* frame = nullptr;
    ui::NativeHandle hwnd = nullptr;
};

// The expected reads name only the three pages the fixture skin creates; Wren has none, so it is
// neither read nor given a slot.
TEST_F(MainFrameTest, TheFirstLayoutReadsEveryPresentPageInOrder) {
    ui::headless::Paint(*frame); // the first layout sends "windowinit"
    ASSERT_TRUE(PumpUntil([&] { return frame->Fake(Variant::Tern)->updates > 0; }));
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"read Heron", "read Tern", "read Avocet"}));
    EXPECT_FALSE(frame->IsBusy()) << "the progress window closes when the job ends";
    EXPECT_EQ(frame->Page(Variant::Wren), nullptr) << "a skin without a page leaves its slot empty";
}

// Heron is not connected and is read; Tern is connected and idle and is skipped; Avocet is
// connected but awaits an arrival after a restart and is read, which ends its wait.
TEST_F(MainFrameTest, ArrivalReadsOnWorkerOnlyPagesThatAreNotConnectedOrComeBackFromARestart) {
    frame->Fake(Variant::Tern)->Service().connected = 1;
    frame->Fake(Variant::Avocet)->Service().connected = 1;
    // A mouse that restarts without reporting back comes back as an arrival, which may
    // come without a removal before it.
    frame->Fake(Variant::Avocet)->Service().restart = halvoren::DevicePage::RestartWait::Arrival;
    gate.Close();
    const auto start = std::chrono::steady_clock::now();
    SendDeviceChange(0x8000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50)) << "the window never waits for a device";
    EXPECT_TRUE(frame->IsBusy());
    ASSERT_TRUE(PumpUntil([&] { return !frame->IsBusy() && frame->Fake(Variant::Heron)->updates == 1; }));
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"read Heron", "read Avocet"}));
    EXPECT_EQ(frame->Fake(Variant::Avocet)->Service().restart, halvoren::DevicePage::RestartWait::None) << "it answered: the wait is over";
    EXPECT_EQ(ui::headless::ActiveTimers(), 0) << "no restart is watched any more";
}

// While the Tern awaits its reset report, the arrival is held rather than dropped; once WhenIdle
// clears the wait, all three unconnected pages are read.
TEST_F(MainFrameTest, ArrivalWaitsWhileADeviceRestartsThatReportsBack) {
    auto* tern = frame->Fake(Variant::Tern);
    tern->Service().restart = halvoren::DevicePage::RestartWait::Report;
    SendDeviceChange(0x8000);
    PumpAWhile();
    EXPECT_TRUE(log.Take().empty()) << "no page is read while the Tern restarts";
    // The Tern's reset report ends the wait (page work runs when no job runs).
    frame->WhenIdle(tern, [tern] { tern->Service().restart = halvoren::DevicePage::RestartWait::None; });
    ASSERT_TRUE(PumpUntil([&] { return log.Count() == 3 && !frame->IsBusy(); }));
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"read Heron", "read Tern", "read Avocet"})) << "the arrival is not lost";
}

TEST_F(MainFrameTest, ARestartThatNeverEndsIsGivenUpAndTheDeviceReadAgain) {
    // Either kind of wait: a report that never comes, or an arrival that never comes
    // (a missed notice); the page must not stay greyed.
    for (const auto wait : {halvoren::DevicePage::RestartWait::Report, halvoren::DevicePage::RestartWait::Arrival}) {
        SCOPED_TRACE(wait == halvoren::DevicePage::RestartWait::Report ? "report" : "arrival");
        auto* tern = frame->Fake(Variant::Tern);
        tern->Service().connected = 1;
        tern->Service().restartAfterWrite = wait;
        // The operation's code travels as the notification's last parameter; the wParam 0 carries
        // no argument.
        frame->GetPaintManager().SendNotify(nullptr, "WRITE_TernDATA", 0, Code(MouseOp::ImportImage));
        ASSERT_TRUE(PumpUntil([&] { return !frame->IsBusy(); }));
        // Cleared so only this one write leaves a restart behind.
        tern->Service().restartAfterWrite = halvoren::DevicePage::RestartWait::None;
        // An arrival is held back while a report is awaited; the other kind misses it.
        if (wait == halvoren::DevicePage::RestartWait::Report) SendDeviceChange(0x8000);
        PumpAWhile();
        EXPECT_EQ(log.Take(), std::vector<std::string>{"write Tern ImportImage"});
        // One millisecond short of the timeout nothing happens; the last millisecond makes the
        // frame give up and read the Tern again.
        ui::headless::AdvanceTime(halvoren::MainFrame::kRestartTimeoutMs - 1);
        EXPECT_TRUE(log.Take().empty());
        ui::headless::AdvanceTime(1);
        ASSERT_TRUE(PumpUntil([&] { return !frame->IsBusy() && log.Count() >= 2; }));
        const std::vector<std::string> calls = log.Take();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[0], "give up Tern");
        EXPECT_EQ(calls[1], "read Tern");
        EXPECT_EQ(tern->Service().restart, halvoren::DevicePage::RestartWait::None);
        EXPECT_EQ(ui::headless::ActiveTimers(), 0) << "no timer once nothing waits";
        // Pages marked connected are skipped by arrival reads, so the next round's log holds only
        // the Tern's calls.
        frame->Fake(Variant::Heron)->Service().connected = 1;
        frame->Fake(Variant::Avocet)->Service().connected = 1;
    }
}

// Only connected pages are probed, so the unconnected Avocet is not; the absent Tern is reported
// lost and marked not connected, the present Heron is not.
TEST_F(MainFrameTest, RemovalProbesConnectedPagesOnTheWorkerAndReportsTheLostOnes) {
    frame->Fake(Variant::Heron)->Service().connected = 1;
    frame->Fake(Variant::Tern)->Service().connected = 1;
    frame->Fake(Variant::Tern)->Service().present = false;
    const auto start = std::chrono::steady_clock::now();
    SendDeviceChange(0x8004);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50)) << "the window never waits for a device";
    ASSERT_TRUE(PumpUntil([&] { return frame->Fake(Variant::Tern)->lost == 1 && frame->Fake(Variant::Tern)->updates == 1; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100))
        << "the Tern is given 100 ms before it is reported lost";
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"probe Heron", "probe Tern"}));
    EXPECT_EQ(frame->Fake(Variant::Tern)->Service().connected, 0);
    EXPECT_EQ(frame->Fake(Variant::Heron)->lost, 0);
}

// With nothing connected there is nothing to probe, yet every page is still refreshed.
TEST_F(MainFrameTest, RemovalWithNothingConnectedOnlyRefreshes) {
    SendDeviceChange(0x8004);
    ASSERT_TRUE(PumpUntil([&] { return frame->Fake(Variant::Avocet)->updates == 1; }));
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(MainFrameTest, OtherDeviceEventsAndRecordsDoNothing) {
    // Only an arrival whose record names a device interface starts a read; a volume record and
    // other events are ignored.
    const std::uint32_t volume[3] = {20, 2 /* a volume, not a device interface */, 0};
    frame->SendMessage(ui::msg::DeviceChange, 0x8000, reinterpret_cast<ui::LParam>(volume));
    frame->SendMessage(ui::msg::DeviceChange, 0x0007 /* configuration changed */, 0);
    PumpAWhile();
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(frame->Fake(Variant::Tern)->updates, 0);
}

// Five requests make four writes: the first runs at the gate, the next three queue, and the repeat
// of the waiting stage-5 write is dropped.
TEST_F(MainFrameTest, AWriteWhileAJobRunsWaitsItsTurnAndARepeatThatWaitsIsSentOnce) {
    ui::CPaintManagerUI& pm = frame->GetPaintManager();
    frame->Fake(Variant::Heron)->Service().connected = 1; // the page shown
    gate.Close();
    pm.SendNotify(nullptr, "WRITE_TernDATA", 0, Code(MouseOp::Stages));
    ASSERT_TRUE(frame->IsBusy());
    pm.SendNotify(nullptr, "write_terndata", 5, Code(MouseOp::Stages)); // types ignore case; a stage write names its stage
    pm.SendNotify(nullptr, "WRITE_HeronDATA", 0, Code(MouseOp::Led));
    pm.SendNotify(nullptr, "WRITE_TernDATA", 5, Code(MouseOp::Stages)); // the same as one that waits
    pm.SendNotify(nullptr, "WRITE_TernDATA", 6, Code(MouseOp::Stages)); // another stage
    PumpAWhile();
    // The Heron page is shown and connected, so while its Led write waits its status shows the
    // pending text key rather than the connected one.
    EXPECT_TRUE(frame->JobWaits(Variant::Heron));
    EXPECT_EQ(frame->GetPaintManager().FindControl("device_status")->GetText(), "main.status.pending")
        << "the page shows that its change waits";
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return !frame->IsBusy() && log.Count() == 4; }));
    PumpAWhile();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"write Tern Stages", "write Tern Stages (5)", "write Heron Led", "write Tern Stages (6)"}));
    EXPECT_FALSE(frame->JobWaits(Variant::Heron));
    EXPECT_EQ(frame->GetPaintManager().FindControl("device_status")->GetText(), "main.status.connected");
}

// A device change from another program, naming the Tern by its index, queues a read of the Tern
// ahead of its waiting write: log Avocet write, Tern read, Tern write.
TEST_F(MainFrameTest, AChangeMadeByAnotherProgramIsReadBeforeTheWritesThatWait) {
    gate.Close();
    ui::CPaintManagerUI& pm = frame->GetPaintManager();
    pm.SendNotify(nullptr, "WRITE_AvocetDATA", 0, Code(MouseOp::Led));
    // Waiting until the Avocet write is at the gate makes the Tern write and the change notice
    // arrive while that job runs.
    ASSERT_TRUE(PumpUntil([&] { return log.Count() == 1; }));
    pm.SendNotify(nullptr, "WRITE_TernDATA", 0, Code(MouseOp::Led));
    // The command-line tool wrote the Tern meanwhile.
    frame->SendMessage(platform::DeviceChangedMessage(), static_cast<ui::WParam>(halvoren::InfoOf(Variant::Tern).index), 0);
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return !frame->IsBusy() && log.Count() == 3; }));
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"write Avocet Led", "read Tern", "write Tern Led"}))
        << "the page's next write starts from what the device holds now";
}

// Closing during a job hides the window but keeps it, and so the pages, until the worker ends;
// then it closes and deletes itself, hence frame is set to null.
TEST_F(MainFrameTest, ClosingWhileAJobRunsWaitsForTheJob) {
    gate.Close();
    frame->GetPaintManager().SendNotify(nullptr, "WRITE_TernDATA", 0, Code(MouseOp::Stages));
    ASSERT_TRUE(frame->IsBusy());
    frame->SendMessage(ui::msg::Close, 0, 0); // Alt+F4 while the worker uses the pages
    ui::headless::Pump();
    ASSERT_TRUE(ui::headless::IsWindow(hwnd)) << "the pages must outlive the worker";
    EXPECT_FALSE(ui::headless::IsWindowVisible(hwnd));
    gate.Open();
    EXPECT_TRUE(PumpUntil([&] { return !ui::headless::IsWindow(hwnd); })) << "closed once the job ended";
    frame = nullptr; // it deleted itself
}

// The arrival is put off until the write ends, then reads all three pages, none of which is
// connected.
TEST_F(MainFrameTest, ADeviceArrivingDuringAJobIsHandledAfterIt) {
    gate.Close();
    frame->GetPaintManager().SendNotify(nullptr, "WRITE_TernDATA", 0, Code(MouseOp::Stages));
    ASSERT_TRUE(frame->IsBusy());
    ASSERT_TRUE(PumpUntil([&] { return log.Count() == 1; })) << "the worker is at the gate";
    SendDeviceChange(0x8000);
    PumpAWhile();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"write Tern Stages"})) << "no read beside the running job";
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return !frame->IsBusy() && log.Count() == 3; }));
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"read Heron", "read Tern", "read Avocet"}));
}

TEST_F(MainFrameTest, AnEarlierJobsFinishedMessageNeverEndsALaterJob) {
    ui::CPaintManagerUI& pm = frame->GetPaintManager();
    gate.Close();
    pm.SendNotify(nullptr, "WRITE_TernDATA", 0, Code(MouseOp::Stages));
    ASSERT_TRUE(PumpUntil([&] { return log.Count() == 1; })) << "the write is at the gate";
    pm.SendNotify(nullptr, "WRITE_TernDATA", 0, Code(MouseOp::Led));
    // A stray finished message (no job, or an old one's number) changes nothing.
    frame->PostMessage(halvoren::kOperationFinished, 0, 0);
    frame->PostMessage(halvoren::kOperationFinished, 0x7FFF, 0);
    PumpAWhile(); // a second worker would have reached the log by now
    EXPECT_TRUE(frame->IsBusy()) << "the write at the gate still holds the job";
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"write Tern Stages"})) << "never two jobs at once";
    gate.Open();
    // The Take above cleared the Stages entry, so a count of one here is the Led write alone.
    ASSERT_TRUE(PumpUntil([&] { return !frame->IsBusy() && log.Count() == 1; }));
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"write Tern Led"}));
}

// With no skin for the progress window, none appears, yet the job still holds back the next write,
// the arrival and the close; once it ends the window closes and nothing that waited runs.
TEST_F(MainFrameTest, WithoutAProgressWindowAJobStillHoldsEverythingBack) {
    // A damaged installation: the progress window's skin is gone.
    ui::CResourceManager::Instance().SetResourcePath(HALVOREN_FIXTURES_DIR "/no_such_folder/");
    gate.Close();
    ui::CPaintManagerUI& pm = frame->GetPaintManager();
    pm.SendNotify(nullptr, "WRITE_TernDATA", 0, Code(MouseOp::Stages));
    ASSERT_TRUE(PumpUntil([&] { return log.Count() == 1; }));
    // This is the delay after which a progress window would normally appear.
    ui::headless::AdvanceTime(halvoren::MainFrame::kProgressDelayMs);
    for (ui::CWindowWnd* w : ui::headless::Windows()) EXPECT_NE(w->GetWindowClassName(), "ReadProgress");
    EXPECT_TRUE(frame->IsBusy());
    pm.SendNotify(nullptr, "WRITE_AvocetDATA", 0, Code(MouseOp::Led));
    SendDeviceChange(0x8000);
    frame->SendMessage(ui::msg::Close, 0, 0);
    PumpAWhile();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"write Tern Stages"})) << "no write or read beside the job";
    EXPECT_TRUE(ui::headless::IsWindow(hwnd)) << "the pages outlive the worker";
    gate.Open();
    EXPECT_TRUE(PumpUntil([&] { return !ui::headless::IsWindow(hwnd); })) << "closed once the job ended";
    EXPECT_TRUE(log.Take().empty()) << "nothing runs once the window is closing";
    frame = nullptr; // it deleted itself
}

// A job that ends before kProgressDelayMs only blocks input; one that runs past it greys its page
// and shows the progress window until it ends.
TEST_F(MainFrameTest, AJobThatTakesAMomentShowsTheProgressAndAQuickOneDoesNot) {
    auto progressWindow = [] {
        ui::CWindowWnd* progress = nullptr;
        for (ui::CWindowWnd* w : ui::headless::Windows())
            if (w->GetWindowClassName() == "ReadProgress") progress = w;
        return progress;
    };
    ui::CPaintManagerUI& pm = frame->GetPaintManager();
    ui::headless::Paint(*frame); // the first layout reads every device
    ASSERT_TRUE(PumpUntil([&] { return !frame->IsBusy() && log.Count() == 3; }));
    log.Take();
    // Tab 1 holds the Tern page; it is painted again so the page's controls get their places
    // before being clicked.
    static_cast<ui::CTabLayoutUI*>(pm.FindControl("tab_switch"))->SelectItem(1); // the Tern page shown
    ui::headless::Paint(*frame);
    ui::CControlUI* area = pm.FindControl("device_Mouse_Tern_page");
    ui::CControlUI* setting = pm.FindControl("tern_button");
    ASSERT_TRUE(area && setting);
    // Counts Click notifications, to prove a click on the blocked setting never reaches the
    // notifiers.
    struct ClickCount : ui::INotifyUI {
        int clicks = 0;
        void Notify(ui::TNotifyUI& msg) override { clicks += msg.sType == ui::notify::Click; }
    } counter;
    pm.AddNotifier(&counter);
    // A quick write: its page takes no input, but neither greys nor has a window flash up.
    gate.Close();
    pm.SendNotify(nullptr, "WRITE_TernDATA", 0, Code(MouseOp::Led));
    ASSERT_TRUE(PumpUntil([&] { return log.Count() == 1; }));
    EXPECT_TRUE(area->IsEnabled()) << "the page keeps its look";
    EXPECT_FALSE(setting->AcceptsInput());
    ui::headless::ClickControl(*frame, setting);
    EXPECT_EQ(counter.clicks, 0) << "no click reaches the state the worker uses";
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return !frame->IsBusy() && log.Count() == 1; }));
    EXPECT_TRUE(setting->AcceptsInput());
    ui::headless::ClickControl(*frame, setting);
    EXPECT_EQ(counter.clicks, 1);
    ui::headless::AdvanceTime(halvoren::MainFrame::kProgressDelayMs);
    EXPECT_EQ(progressWindow(), nullptr);
    // The quick job left no progress timer running after it ended.
    EXPECT_EQ(ui::headless::ActiveTimers(), 0);
    log.Take();
    // A write that runs on (a missing page's too) shows it, until it ends.
    gate.Close();
    pm.SendNotify(nullptr, "WRITE_TernDATA", 0, Code(MouseOp::ReportRate));
    ASSERT_TRUE(PumpUntil([&] { return log.Count() == 1; }));
    ui::headless::AdvanceTime(halvoren::MainFrame::kProgressDelayMs - 1);
    EXPECT_EQ(progressWindow(), nullptr);
    EXPECT_TRUE(area->IsEnabled());
    ui::headless::AdvanceTime(1);
    EXPECT_FALSE(area->IsEnabled()) << "a job that takes a while greys its page";
    // It sits centred over the main window, at the size of its skin.
    ui::CWindowWnd* progress = progressWindow();
    ASSERT_NE(progress, nullptr);
    // The progress window is centred from its skin size, 300 × 100: for an 800 × 500 main window
    // that puts it at left + 250 and top + 200.
    const ui::Rect main = frame->GetWindowRect(), box = progress->GetWindowRect();
    EXPECT_EQ(box.width(), 300);
    EXPECT_EQ(box.left, main.left + (main.width() - 300) / 2);
    EXPECT_EQ(box.top, main.top + (main.height() - 100) / 2);
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return !frame->IsBusy() && progressWindow() == nullptr; })) << "it closes with the job";
    EXPECT_TRUE(area->IsEnabled() && setting->AcceptsInput()) << "the page is back when the job has ended";
    pm.RemoveNotifier(&counter);
    log.Take();
    // A write for a page the skin does not have still ends.
    frame->GetPaintManager().SendNotify(nullptr, "WRITE_WrenDATA", 0, Code(KeyboardOp::WriteSettings));
    EXPECT_TRUE(frame->IsBusy());
    ASSERT_TRUE(PumpUntil([&] { return !frame->IsBusy(); }));
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(MainFrameTest, SkinKeysAndTheirDefaults) {
    // SetUp reset the config before Create read the fixture skin, so each value here was either
    // read from the skin or kept as the SkinConfig default.
    const halvoren::SkinConfig& c = halvoren::Shell().config;
    EXPECT_EQ(c.isCheckCpiHeron, 0) << "only the exact text TRUE turns the check on";
    EXPECT_EQ(c.checkCpiTimeHeron, 250);
    EXPECT_EQ(c.defaultCpiHeron, 2) << "a missing control keeps the default";
    EXPECT_EQ(c.pidTern, 4660);
    EXPECT_EQ(c.vidTern, halvoren::kMakerVendorId);
    EXPECT_EQ(c.pidAvocet, halvoren::kDefaultMouseProductId);
}

TEST_F(MainFrameTest, TheDeviceSelectorSwitchesPages) {
    // Picking entry 2 in the selector selects tab 2, which holds the Avocet page.
    auto* combo = dynamic_cast<ui::CComboUI*>(frame->GetPaintManager().FindControl("device_combo"));
    ASSERT_NE(combo, nullptr);
    combo->SelectItem(2);
    auto* tabs = dynamic_cast<ui::CTabLayoutUI*>(frame->GetPaintManager().FindControl("tab_switch"));
    EXPECT_EQ(tabs->GetCurSel(), 2);
    EXPECT_TRUE(frame->Page(Variant::Avocet)->IsVisible());
}

// One temp folder and local application data folder, and the macro folder expected from them.
struct FolderCase {
    const char* temp;
    const char* localAppData;
    const char* expected;
};

// A temp folder named Temp in any case, with or without a trailing separator, gives a folder
// beside it; any other temp folder falls back to local application data; both empty give an empty
// path.
TEST(MacroFolder, BesideTheTempFolderOrInTheLocalApplicationData) {
    const FolderCase cases[] = {
        {"C:\\Users\\me\\AppData\\Local\\Temp\\", "C:\\Users\\me\\AppData\\Local", "C:\\Users\\me\\AppData\\Local\\CorVant_MacroBin"},
        {"C:\\Users\\me\\AppData\\Local\\TEMP", "", "C:\\Users\\me\\AppData\\Local\\CorVant_MacroBin"}, // any case, no separator
        // A temp folder of another name would lose unrelated characters: use local app data.
        {"D:\\scratch\\", "C:\\Users\\me\\AppData\\Local", "C:\\Users\\me\\AppData\\Local\\CorVant_MacroBin"},
        {"", "", ""},
    };
    // The temp path is printed with each failure to show which case failed.
    for (const FolderCase& c : cases) EXPECT_EQ(halvoren::MacroFolderFor(c.temp, c.localAppData), c.expected) << c.temp;
}

} // namespace
