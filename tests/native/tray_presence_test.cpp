// The program in the notification area, on the main window with the real skins: closing
// goes to the icon only while per-game profiles are on, the user is told once, the icon's
// clicks and menu rows do what they say, a quit waits for a running job, and a --tray start
// stays hidden while it reads the devices.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/application.h"
#include "app/main_frame.h"
#include "app/tray_presence.h"
#include "app/user_settings.h"
#include "pages/warrning_message.h"
#include "games/games_file.h"
#include "platform/tray_icon.h"
#include "ui/core/container.h"
#include "ui/core/markup.h"
#include "ui/core/resource_manager.h"
#include "ui/headless/headless.h"

namespace {

using halvoren::Variant;

constexpr ui::LParam kLeftClick = 0x0202;
constexpr ui::LParam kRightClick = 0x0205;

// A device that only counts its reads; a read can be held at a gate while the test looks.
class CountingService : public halvoren::DeviceService {
public:
    explicit CountingService(std::atomic<bool>& hold) : DeviceService(Variant::Tern), hold_(hold) {}
    bool ConnectAndRead() override {
        ++reads;
        for (int i = 0; i < 2500 && hold_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return false;
    }
    void Write(const halvoren::DeviceOperation&, int) override {}
    bool Probe() override { return false; }
    std::atomic<int> reads{0};

private:
    std::atomic<bool>& hold_;
};

class CountingPage : public halvoren::DevicePage {
public:
    CountingPage(halvoren::MainFrame* owner, Variant v, std::atomic<bool>& hold)
        : DevicePage(owner, v), service_(std::make_unique<CountingService>(hold)) {}
    CountingService& Service() const override { return *service_; }

private:
    std::unique_ptr<CountingService> service_;
};

class TrayFrame : public halvoren::MainFrame {
public:
    TrayFrame(bool startHidden, std::atomic<bool>& hold) : MainFrame(startHidden), hold_(hold) {}
    // The Tern page counts its reads; the other pages are empty containers; the rest of the
    // window is the program's own.
    ui::CControlUI* CreateControl(const std::string& className) override {
        if (ui::EqualsNoCase(className, halvoren::InfoOf(Variant::Tern).factoryClass)) {
            auto* page = new CountingPage(this, Variant::Tern, hold_);
            RegisterPage(page);
            return page;
        }
        for (const halvoren::VariantInfo& v : halvoren::kVariants)
            if (ui::EqualsNoCase(className, v.factoryClass)) return new ui::CContainerUI;
        return MainFrame::CreateControl(className);
    }
    CountingPage* Tern() { return static_cast<CountingPage*>(Page(Variant::Tern)); }

private:
    std::atomic<bool>& hold_;
};

ui::CWindowWnd* WindowOfClass(std::string_view cls) {
    for (ui::CWindowWnd* w : ui::headless::Windows())
        if (w->GetWindowClassName() == cls) return w;
    return nullptr;
}

class TrayTest : public testing::Test {
protected:
    void SetUp() override {
        ui::CResourceManager::Instance().SetResourcePath(std::string(HALVOREN_FIXTURES_DIR) + "/../../skin/");
        Forget();
        platform::TrayIconScript() = {};
        // Every message box says what it says and is confirmed.
        ui::headless::SetModalScript([this](ui::CWindowWnd& w) {
            if (w.GetWindowClassName() != "MessageBox") return;
            auto& box = dynamic_cast<ui::WindowImplBase&>(w);
            notices.push_back(box.GetPaintManager().FindControl("label_display")->GetText());
            w.Close(1);
        });
    }
    void TearDown() override {
        hold = false;
        if (frame && ui::headless::IsWindow(hwnd)) PumpUntil([&] { return !frame->IsBusy(); });
        ui::headless::SetModalScript(nullptr);
        ui::headless::Reset();
        Forget();
    }
    static void Forget() {
        std::error_code ec;
        std::filesystem::remove(halvoren::UserSettingsPath(), ec);
        std::filesystem::remove(halvoren::GamesFilePath(), ec);
    }
    void Open(bool startHidden = false) {
        frame = new TrayFrame(startHidden, hold);
        ASSERT_TRUE(frame->Create(nullptr, "Halvoren", startHidden ? 0x00CF0000u : 0x10CF0000u, 0x00060000u, 0, 0, 1310, 749));
        hwnd = frame->GetHWND();
    }
    void SetGamesOn(bool on) {
        halvoren::GameBindings b = frame->Games();
        b.enabled = on;
        frame->SetGames(b);
    }
    void IconClick(ui::LParam mouseMessage) { frame->SendMessage(platform::kTrayCallbackMessage, 1, mouseMessage); }
    // Chooses a row of the open icon menu as a click on it would.
    void Choose(const char* row) {
        auto* menu = dynamic_cast<ui::WindowImplBase*>(WindowOfClass("HalvorenMenu"));
        ASSERT_NE(menu, nullptr) << "no menu open";
        ui::CControlUI* item = menu->GetPaintManager().FindControl(row);
        ASSERT_NE(item, nullptr) << row;
        menu->GetPaintManager().SendNotify(item, ui::notify::ItemClick, 0, 0, false);
        ui::headless::Pump();
    }
    std::string MenuRowText(const char* row) {
        auto* menu = dynamic_cast<ui::WindowImplBase*>(WindowOfClass("HalvorenMenu"));
        if (!menu) return "(no menu)";
        ui::CControlUI* item = menu->GetPaintManager().FindControl(row);
        return item ? item->GetText() : "(no row)";
    }
    template <class Pred>
    bool PumpUntil(Pred done) {
        for (int i = 0; i < 1000; ++i) {
            ui::headless::Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    bool Visible() { return ui::headless::IsWindowVisible(hwnd); }
    bool Alive() { return ui::headless::IsWindow(hwnd); }

    std::atomic<bool> hold{false};
    std::vector<std::string> notices;
    TrayFrame* frame = nullptr;
    ui::NativeHandle hwnd = nullptr;
};

TEST_F(TrayTest, ClosingGoesToTheIconOnlyWhilePerGameProfilesAreOn) {
    Open();
    EXPECT_FALSE(platform::TrayIconScript().shown) << "no icon while the feature is off";
    SetGamesOn(true);
    EXPECT_TRUE(platform::TrayIconScript().shown) << "the icon shows while the feature is on";
    EXPECT_EQ(platform::TrayIconScript().tooltip, "Halvoren");

    // The close button, then Alt+F4 once the window is open again.
    ui::headless::Paint(*frame);
    ASSERT_TRUE(PumpUntil([&] { return frame->Tern()->Service().reads > 0 && !frame->IsBusy(); }));
    ui::headless::ClickControl(*frame, frame->GetPaintManager().FindControl("closebtn"));
    ui::headless::Pump();
    ASSERT_TRUE(Alive()) << "the program keeps running";
    EXPECT_FALSE(Visible());
    ASSERT_EQ(notices.size(), 1u) << "the user is told the first time";
    EXPECT_EQ(notices[0], ui::CResourceManager::Instance().Resolve("tray.closed_notice"));
    EXPECT_EQ(halvoren::ReadUserSetting(halvoren::setting::kTrayNoticeShown), "1");

    IconClick(kLeftClick);
    EXPECT_TRUE(Visible()) << "a click on the icon opens the window";
    EXPECT_EQ(platform::TrayIconScript().foreground, hwnd);
    frame->SendMessage(ui::msg::Close, 0, 0);
    ui::headless::Pump();
    EXPECT_TRUE(Alive());
    EXPECT_FALSE(Visible());
    EXPECT_EQ(notices.size(), 1u) << "told once only";

    // Switched off (the Games view does it with the window open): closing ends the program.
    IconClick(0x0203); // a double click opens it too
    ASSERT_TRUE(Visible());
    SetGamesOn(false);
    EXPECT_FALSE(platform::TrayIconScript().shown) << "no icon once off, with the window open";
    frame->SendMessage(ui::msg::Close, 0, 0);
    ui::headless::Pump();
    EXPECT_FALSE(Alive());
    EXPECT_FALSE(platform::TrayIconScript().shown);
}

// A dialog's loop runs code of the window's pages: closing the window under it (the task
// bar, Alt+F4) would free what that code uses. The window stays until the dialog is answered.
TEST_F(TrayTest, TheWindowIsNotClosedWhileADialogIsOpen) {
    Open();
    {
        const ui::ModalScope dialog;
        frame->SendMessage(ui::msg::Close, 0, 0);
        ui::headless::Pump();
        EXPECT_TRUE(Alive());
        EXPECT_TRUE(Visible());
    }
    frame->SendMessage(ui::msg::Close, 0, 0);
    ui::headless::Pump();
    EXPECT_FALSE(Alive());
}

TEST_F(TrayTest, TheMenuTurnsTheFeatureOffAndOnOpensTheWindowAndQuits) {
    Open();
    SetGamesOn(true);
    frame->SendMessage(ui::msg::Close, 0, 0);
    ASSERT_FALSE(Visible());

    platform::TrayIconScript().cursor = {1800, 1060}; // on the task bar, at the screen's foot
    IconClick(kRightClick);
    ui::CWindowWnd* menu = WindowOfClass("HalvorenMenu");
    ASSERT_NE(menu, nullptr) << "a right click opens the menu";
    EXPECT_EQ(platform::TrayIconScript().foreground, menu->GetHWND()) << "the menu takes the foreground";
    EXPECT_EQ(menu->GetWindowRect(), (ui::Rect{1550, 937, 1800, 1040})) << "left of the cursor, above the task bar";
    EXPECT_EQ(MenuRowText(halvoren::TrayPresence::kGames), "tray.games_off");
    Choose(halvoren::TrayPresence::kGames);
    EXPECT_FALSE(frame->Games().enabled);
    EXPECT_FALSE(halvoren::LoadGameBindings().enabled) << "saved in games.ini";
    EXPECT_TRUE(platform::TrayIconScript().shown) << "the icon stays while the window is hidden to it";
    EXPECT_FALSE(Visible());

    IconClick(kRightClick);
    EXPECT_EQ(MenuRowText(halvoren::TrayPresence::kGames), "tray.games_on");
    Choose(halvoren::TrayPresence::kGames);
    EXPECT_TRUE(frame->Games().enabled);

    IconClick(kRightClick);
    Choose(halvoren::TrayPresence::kOpen);
    EXPECT_TRUE(Visible());
    EXPECT_EQ(platform::TrayIconScript().foreground, hwnd);

    // Explorer started again: the icon is added anew.
    const int adds = platform::TrayIconScript().adds;
    frame->SendMessage(platform::TaskbarCreatedMessage(), 0, 0);
    EXPECT_EQ(platform::TrayIconScript().adds, adds + 1);

    IconClick(kRightClick);
    Choose(halvoren::TrayPresence::kQuit);
    EXPECT_TRUE(PumpUntil([&] { return !Alive(); })) << "quit ends the program with the feature on";
    EXPECT_FALSE(platform::TrayIconScript().shown);
}

TEST_F(TrayTest, QuitWaitsForTheRunningJobAndADialogKeepsTheMenuAway) {
    Open();
    SetGamesOn(true);
    // A dialog runs over the window: a right click brings the window with it to the front.
    ui::headless::SetModalScript([this](ui::CWindowWnd& w) {
        IconClick(kRightClick);
        EXPECT_EQ(WindowOfClass("HalvorenMenu"), nullptr) << "no quit while a dialog waits for an answer";
        EXPECT_EQ(platform::TrayIconScript().foreground, hwnd);
        w.Close(2);
    });
    halvoren::WarrningMessage::Show(frame, "a question");
    ui::headless::SetModalScript(nullptr);

    hold = true;
    frame->RequestJob(0, halvoren::MainFrame::Routine::ReadAll);
    IconClick(kRightClick);
    Choose(halvoren::TrayPresence::kQuit);
    EXPECT_TRUE(Alive()) << "the worker still uses the pages";
    EXPECT_FALSE(Visible());
    hold = false;
    EXPECT_TRUE(PumpUntil([&] { return !Alive(); })) << "closed once the job ended";
}

TEST_F(TrayTest, ATrayStartStaysHiddenAndReadsTheDevicesWithoutAProgressWindow) {
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "--tray" : "normal start");
        hold = true;
        Open(hidden);
        if (!hidden) ui::headless::Paint(*frame); // a shown window's first layout
        ASSERT_TRUE(PumpUntil([&] { return frame->Tern() && frame->Tern()->Service().reads > 0; })) << "the devices are read";
        EXPECT_EQ(Visible(), !hidden);
        ui::headless::AdvanceTime(halvoren::MainFrame::kProgressDelayMs); // the read goes on
        EXPECT_EQ(WindowOfClass("ReadProgress") != nullptr, !hidden) << "a progress window only over a shown window";
        EXPECT_EQ(platform::TrayIconScript().shown, hidden) << "hidden, the icon is the way to the window";
        if (hidden) {
            // At logon the task bar may come after the program: its start adds the icon then.
            platform::TrayIconScript() = {};
            platform::TrayIconScript().refuse = true;
            frame->SendMessage(platform::TaskbarCreatedMessage(), 0, 0);
            EXPECT_FALSE(platform::TrayIconScript().shown);
            platform::TrayIconScript().refuse = false;
            frame->SendMessage(platform::TaskbarCreatedMessage(), 0, 0);
            EXPECT_TRUE(platform::TrayIconScript().shown) << "an icon the shell refused is added when its task bar comes";
        }
        hold = false;
        ASSERT_TRUE(PumpUntil([&] { return !frame->IsBusy(); }));
        ui::headless::Reset();
        platform::TrayIconScript() = {};
    }
    frame = nullptr;
}

TEST(StartOptions, OnlyTheTrayWordStartsHidden) {
    const struct {
        const char* commandLine;
        bool tray;
    } cases[] = {{"", false}, {"--tray", true}, {"  \"--TRAY\"\t", true}, {"--trayx", false}, {"x --tray y", true}, {"tray", false}};
    for (const auto& c : cases) EXPECT_EQ(halvoren::ParseStartOptions(c.commandLine).tray, c.tray) << c.commandLine;
}

} // namespace
