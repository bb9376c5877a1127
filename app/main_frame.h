// The main window: title bar, language choice, device selector and one page per device
// variant; it runs device jobs on a worker thread and reacts to devices coming and going.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "app/device_page.h"
#include "app/language.h"
#include "games/profile_switcher.h"
#include "ui/core/window.h"

namespace halvoren {

class ReadProgress;
class GamesView;
class TrayPresence;

class MainFrame : public ui::WindowImplBase {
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
    // A device job runs: a worker reads or writes, or a device event is being handled.
    bool IsBusy() const { return job_ != 0; }

    // SwitchProfile: a per-game profile switch (operation: the profile from 0), without
    // the progress window.
    enum class Routine { ReadAll, Write, SwitchProfile };
    // Starts a device job for variant index 0 (all) or 1..6 behind the progress window.
    // There is only ever one job: false, with nothing started, while one runs.
    bool StartWorker(int variantIndex, Routine routine, int operation);

    // Runs the work now when no device job runs, else when the running job has ended (in
    // the order asked). Work of a page that goes away is dropped with it.
    void WhenIdle(DevicePage* page, std::function<void()> work);
    // Reads one variant's device again (read-all routine for that variant), now or after
    // the running job.
    void RequestRead(Variant variant);

    // Per-game profiles as the user set them (games.ini).
    const GameBindings& Games() const { return gameBindings_; }
    // The user changed them: saved at once, and the switching follows (the program in
    // front is watched exactly while the feature is on). False when games.ini cannot be
    // written; the change then still holds until the program ends.
    bool SetGames(const GameBindings& bindings);

    // Closes the window, or hides it and closes it when the running device job ends. While
    // per-game profiles are on, the window goes to the notification area instead.
    void CloseWhenIdle();
    // A page that goes away leaves its slot.
    void ForgetPage(DevicePage* page);

    // The line under the device selector: whether the shown device answers, or refused
    // the last change.
    void ShowDeviceStatus();

    // Device arrival and removal, as the window receives them.
    void OnDeviceArrival();
    void OnDeviceRemoval();

    // How long a device that restarts after a write may take to report back.
    static constexpr unsigned kRestartTimeoutMs = 5000;

protected:
    // Keeps a page the control factory created in its variant's slot.
    void RegisterPage(DevicePage* page);

private:
    using JobId = std::uint32_t;
    JobId BeginJob();
    void ReadSkinConfig(bool heronKeys);
    void OnOperationFinished(ui::WParam w, ui::LParam l);
    // Runs what waited for the running job, until a piece of it starts a job of its own.
    void RunDueWork();
    // Device arrivals wait while a device restarts: it reports back, or is given up.
    bool DeviceRestarting() const;
    void WatchRestart();
    void OnRestartTimeout();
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

    std::array<DevicePage*, 6> pages_{};
    // The running job (0: none) and the last number given. Only the UI thread uses them;
    // the worker posts its number back with the finished message, so a message of an
    // earlier job can never end a later one.
    JobId job_ = 0;
    JobId lastJob_ = 0;
    ReadProgress* progress_ = nullptr;
    // Devices that came or went while a job worked on the pages: handled when it ends.
    bool arrivalDue_ = false;
    bool removalDue_ = false;
    struct DueWork {
        DevicePage* page;
        std::function<void()> run;
    };
    std::deque<DueWork> due_;
    bool restartWatched_ = false;
    // Asked to close while a worker still uses the pages: hidden now, closed when it ends.
    bool closeDue_ = false;
    void* deviceNotify_ = nullptr;
    LanguageSwitcher language_;
    // The notification-area icon; made with the window.
    bool startHidden_ = false;
    std::unique_ptr<TrayPresence> tray_;
};

} // namespace halvoren
