// The main window: title bar, language choice, device selector and one page per device
// variant; it runs device jobs on a worker thread and reacts to devices coming and going.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/device_worker.h"
#include "pages/device_host.h"
#include "pages/device_page.h"
#include "app/language.h"
#include "device/device_operation.h"
#include "games/profile_switcher.h"
#include "ui/core/window.h"

namespace device {
class DLLFunctionManager;
}

namespace halvoren {

class ReadProgress;
class GamesView;
class TrayPresence;

class MainFrame : public ui::WindowImplBase, public DeviceHost {
public:
    // startHidden: the window starts hidden in the notification area (started with --tray).
    explicit MainFrame(bool startHidden = false);
    ~MainFrame() override;

    std::string_view GetWindowClassName() const override { return "Halvoren"; }
    std::string GetSkinFile() override { return "XML\\main_frame.xml"; }
    void InitWindow() override;
    void Notify(ui::TNotifyUI& msg) override;
    ui::LResult HandleMessage(ui::MsgId msg, ui::WParam w, ui::LParam l) override;
    ui::CControlUI* CreateControl(const std::string& className) override;
    const char* QueryControlText(const char* id, const char* type) override;
    void OnFinalMessage(ui::NativeHandle hwnd) override;

    // Pages in slot order Wren, Heron, Heron_Driver, Tern, Plover, Avocet (null if absent).
    DevicePage* Page(Variant v) const { return pages_[SlotOf(v)]; }

    // --- what the pages ask of the main window ---
    ui::WindowImplBase& Window() override { return *this; }
    // A device job runs (a worker reads or writes, or handles a device event), or its
    // pages have not yet shown its outcome.
    bool IsBusy() const override { return job_ != 0 || settling_; }
    using DeviceHost::RequestJob;
    void RequestJob(const DeviceJob& job) override;
    void WhenIdle(DevicePage* page, std::function<void()> work) override;
    void RequestRead(Variant variant) override;
    void ShowDeviceStatus() override;
    // Each row of the device selector says when its device's library is not there, or is
    // the demo's.
    void ShowDeviceRowNotes(const device::DLLFunctionManager* libraries);
    void ForgetPage(DevicePage* page) override;

    // A job for this device waits behind the running one.
    bool JobWaits(Variant v) const;

    // Another program (the command-line tool) changed what this device holds: it is read
    // again before the page writes anything to it.
    void DeviceChangedElsewhere(Variant variant);

    // Per-game profiles as the user set them (games.ini).
    const GameBindings& Games() const { return gameBindings_; }
    // The user changed them: saved at once, and the switching follows (the program in
    // front is watched exactly while the feature is on). False when games.ini cannot be
    // written; the change then still holds until the program ends.
    bool SetGames(const GameBindings& bindings);

    // Closes the window, or hides it and closes it when the running device job ends. While
    // per-game profiles are on, the window goes to the notification area instead.
    void CloseWhenIdle();

    // How long a device that restarts after a write may take to come back (by its report
    // or as an arrival) before its page reads it again, which shows it gone if it is.
    static constexpr unsigned kRestartTimeoutMs = 5000;
    // A read or write that runs longer than this shows the progress window.
    static constexpr unsigned kProgressDelayMs = 300;

protected:
    // Keeps a page the control factory created in its variant's slot.
    void RegisterPage(DevicePage* page);

private:
    using JobId = std::uint32_t;
    JobId BeginJob();
    void StartJob(const DeviceJob& job);
    void ReadSkinConfig(bool heronKeys);
    void OnOperationFinished(ui::WParam w, ui::LParam l);
    // Runs what waited for the running job, until a piece of it starts a job of its own.
    void RunDueWork();
    // Device arrivals wait while a device restarts that reports back when it is done.
    bool AwaitingRestartReport() const;
    // Every page whose device restarts has its own deadline (a timer per slot).
    void WatchRestarts();
    void OnRestartTimeout(std::size_t slot);
    std::array<bool, 6> restartWatched_{};
    // Per-game profiles: the program in front is looked at every kGamesPollMs while the
    // feature is on, and the devices get the profiles its bindings say.
    void OnGamesTimer();
    GameBindings gameBindings_;
    static constexpr unsigned kGamesPollMs = 100;
    ProfileSwitcher games_;
    std::uint64_t gamesClockMs_ = 0;
    std::unique_ptr<GamesView> gamesView_;
    // Each page shows the game that chose its device's profile (as last shown).
    void ShowGameChoices();
    std::array<std::string, 6> shownGame_{};
    // The note each page's device area shows while disabled, as the skin gives it; hidden
    // while the device's library is missing.
    std::array<std::string, 6> plugNotes_{};

    std::array<DevicePage*, 6> pages_{};
    // The pages of the running job that hold their input back (ShowBusy).
    std::array<DevicePage*, 6> busyPages_{};
    // The running job (0: none) and the last number given. Only the UI thread uses them;
    // the worker posts its number back with the finished message, so a message of an
    // earlier job can never end a later one.
    JobId job_ = 0;
    JobId lastJob_ = 0;
    // From a job's end until its "Update_Profile" has reached every page.
    bool settling_ = false;
    int jobDevice_ = 0; // the running (or last) job's variant index, 0 for every device
    ReadProgress* progress_ = nullptr;
    // The thread the jobs run on.
    std::unique_ptr<DeviceWorker> worker_ = std::make_unique<DeviceWorker>();
    // Devices that came or went while a job worked on the pages: handled when it ends.
    bool arrivalDue_ = false;
    bool removalDue_ = false;
    // Work and device jobs that wait for the running job, in the order asked.
    struct DueWork {
        DevicePage* page;          // goes with its page
        std::function<void()> run; // page work, or
        std::optional<DeviceJob> job;
    };
    std::deque<DueWork> due_;
    // Asked to close while a worker still uses the pages: hidden now, closed when it ends.
    bool closeDue_ = false;
    void* deviceNotify_ = nullptr;
    LanguageSwitcher language_;
    // The notification-area icon; made with the window.
    bool startHidden_ = false;
    std::unique_ptr<TrayPresence> tray_;
};

} // namespace halvoren
