// Notifications: synchronous delivery to every listener, the queue for asynchronous ones
// (order, other threads, senders that die first) and "windowinit".
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ui_test_support.h"
#include "ui/core/container.h"

namespace {

using uitest::Note;
using uitest::Open;
using NotifyTest = uitest::UiTest;

const char* kSkin = R"(<Window size="300,200">
  <VerticalLayout name="root">
    <Button name="go" text="Go" height="40"/>
    <Button name="other" text="Other" height="40"/>
  </VerticalLayout>
</Window>)";

// A listener that writes "<tag>:<type>" into a shared log.
struct Listener : ui::INotifyUI {
    Listener(std::string t, std::vector<std::string>& l) : tag(std::move(t)), log(l) {}
    void Notify(ui::TNotifyUI& msg) override {
        log.push_back(tag + ":" + msg.sType);
        if (onNotify) onNotify(msg);
    }
    std::string tag;
    std::vector<std::string>& log;
    std::function<void(ui::TNotifyUI&)> onNotify;
};

TEST_F(NotifyTest, SynchronousNotificationsReachEveryListenerInRegistrationOrder) {
    auto w = Open(kSkin);
    ui::CPaintManagerUI& pm = w->GetPaintManager();
    std::vector<std::string> log;
    Listener a("a", log), b("b", log), c("c", log);
    w->onNotify = [&](ui::TNotifyUI& m) { log.push_back("window:" + m.sType); };
    pm.AddNotifier(&a);
    pm.AddNotifier(&b);
    pm.AddNotifier(&a); // a second registration changes nothing
    pm.AddNotifier(&c);

    ui::CControlUI* go = pm.FindControl("go");
    pm.SendNotify(go, "ping", 1, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"window:ping", "a:ping", "b:ping", "c:ping"}));
    ASSERT_FALSE(w->notes.empty());
    EXPECT_EQ(w->notes.back().sender, "go");
    EXPECT_EQ(w->notes.back().w, 1u);
    EXPECT_EQ(w->notes.back().l, 2);

    // A listener that unregisters another during delivery: the removed one is skipped
    // right away, and everyone else still gets the message.
    log.clear();
    a.onNotify = [&](ui::TNotifyUI&) { pm.RemoveNotifier(&b); };
    pm.SendNotify(go, "pong");
    EXPECT_EQ(log, (std::vector<std::string>{"window:pong", "a:pong", "c:pong"}));

    // Real input goes the same way.
    log.clear();
    a.onNotify = nullptr;
    ui::headless::ClickControl(*w, go);
    std::vector<std::string> clicks;
    for (const std::string& e : log)
        if (e.find(":click") != std::string::npos) clicks.push_back(e);
    EXPECT_EQ(clicks, (std::vector<std::string>{"window:click", "a:click", "c:click"}));
    pm.RemoveNotifier(&a);
    pm.RemoveNotifier(&c);
}

TEST_F(NotifyTest, AsynchronousNotificationsWaitForTheLoopAndKeepTheirOrder) {
    auto w = Open(kSkin);
    ui::CPaintManagerUI& pm = w->GetPaintManager();
    ui::CControlUI* go = pm.FindControl("go");
    std::vector<std::string> log;
    w->onNotify = [&](ui::TNotifyUI& m) {
        if (m.sType == "click") {
            pm.SendNotify(go, "later1", 0, 0, true);
            pm.SendNotify(go, "later2", 0, 0, true);
            log.push_back("click handled");
        } else if (m.sType == "later1") {
            // Queued while the queue is being delivered: goes after what was already there.
            pm.SendNotify(go, "later3", 0, 0, true);
            log.push_back("later1");
        } else if (m.sType.rfind("later", 0) == 0) {
            log.push_back(m.sType);
        }
    };
    // Press and release without running the loop.
    const ui::Point p = uitest::Center(go);
    w->SendMessage(ui::msg::MouseMove, 0, ui::MakeLParam(p.x, p.y));
    w->SendMessage(ui::msg::LButtonDown, 0, ui::MakeLParam(p.x, p.y));
    w->SendMessage(ui::msg::LButtonUp, 0, ui::MakeLParam(p.x, p.y));
    EXPECT_EQ(log, (std::vector<std::string>{"click handled"}));
    EXPECT_EQ(pm.PendingNotifications(), 2u);

    EXPECT_GT(ui::headless::Pump(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"click handled", "later1", "later2", "later3"}));
    EXPECT_EQ(pm.PendingNotifications(), 0u);
}

TEST_F(NotifyTest, NotificationsQueuedFromOtherThreadsArriveOnThePumpingThread) {
    auto w = Open(kSkin);
    ui::CPaintManagerUI& pm = w->GetPaintManager();
    ui::CControlUI* go = pm.FindControl("go");
    const std::thread::id uiThread = std::this_thread::get_id();
    std::vector<std::pair<ui::WParam, ui::LParam>> got; // (thread, sequence)
    bool offThread = false;
    w->onNotify = [&](ui::TNotifyUI& m) {
        if (m.sType != "progress") return;
        if (std::this_thread::get_id() != uiThread) offThread = true;
        got.emplace_back(m.wParam, m.lParam);
    };

    constexpr int kThreads = 4, kEach = 100;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) pm.SendNotify(go, "progress", static_cast<ui::WParam>(t), i, true);
        });
    for (std::thread& th : workers) th.join();
    EXPECT_TRUE(got.empty()); // nothing runs on the workers
    EXPECT_EQ(pm.PendingNotifications(), static_cast<std::size_t>(kThreads * kEach));

    // One wake-up message for the whole flood: a busy window's message queue never fills.
    EXPECT_EQ(ui::headless::Pump(), 1);
    EXPECT_FALSE(offThread);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kThreads * kEach));
    // Every message once, each thread's messages in the order it sent them.
    std::vector<int> next(kThreads, 0);
    for (const auto& [t, i] : got) {
        ASSERT_LT(t, static_cast<ui::WParam>(kThreads));
        EXPECT_EQ(i, next[t]) << "thread " << t;
        next[t] = static_cast<int>(i) + 1;
    }
}

TEST_F(NotifyTest, AQueuedNotificationOfADeletedControlIsDropped) {
    auto w = Open(kSkin);
    ui::CPaintManagerUI& pm = w->GetPaintManager();
    auto* root = w->Find<ui::CContainerUI>("root");
    ui::CControlUI* go = pm.FindControl("go");
    ui::CControlUI* other = pm.FindControl("other");
    pm.SendNotify(go, "first", 0, 0, true);
    pm.SendNotify(other, "survivor", 0, 0, true);
    pm.SendNotify(go, "second", 0, 0, true);
    ASSERT_TRUE(root->Remove(go)); // deletes it
    EXPECT_EQ(pm.PendingNotifications(), 1u);

    w->notes.clear();
    ui::headless::Pump(); // the window reads the sender's name: a stale one would be caught here
    ASSERT_EQ(w->notes.size(), 1u);
    EXPECT_EQ(w->notes[0].type, "survivor");
    EXPECT_EQ(w->notes[0].sender, "other");
}

TEST_F(NotifyTest, WindowInitComesOnceAfterTheFirstLayout) {
    uitest::TestWindow w(uitest::InlineSkin(kSkin));
    ASSERT_TRUE(w.Create(nullptr, "t", ui::style::Popup, 0));
    ui::headless::Pump();
    EXPECT_TRUE(w.Of("windowinit").empty()); // nothing laid out yet

    ui::Rect rootAtInit;
    w.onNotify = [&](ui::TNotifyUI& m) {
        if (m.sType == "windowinit") rootAtInit = m.pSender->GetPos();
    };
    ui::headless::Paint(w);
    EXPECT_TRUE(w.Of("windowinit").empty()); // queued, not yet delivered
    ui::headless::Pump();
    ASSERT_EQ(w.Of("windowinit").size(), 1u);
    EXPECT_EQ(w.Of("windowinit")[0].sender, "root");
    EXPECT_EQ(rootAtInit, (ui::Rect{0, 0, 300, 200})); // the tree was laid out by then

    // Later layouts (a resize) do not repeat it.
    w.MoveWindow({0, 0, 400, 300});
    uitest::Settle(w);
    EXPECT_EQ(w.GetPaintManager().GetRoot()->GetPos(), (ui::Rect{0, 0, 400, 300}));
    EXPECT_EQ(w.Of("windowinit").size(), 1u);
}

} // namespace
