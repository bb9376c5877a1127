#include "app/main_frame.h"

#include <cstring>
#include <thread>
#include <utility>

#include "app/games_view.h"
#include "app/read_progress.h"
#include "halvoren_version.h"
#include "app/shell_state.h"
#include "app/tray_presence.h"
#include "app/warrning_message.h"
#include "mouse/pointer_settings.h"
#include "games/games_file.h"
#include "platform/device_job_lock.h"
#include "platform/foreground.h"
#include "platform/process.h"
#include "platform/system.h"
#include "ui/core/combo.h"
#include "ui/core/container.h"
#include "ui/core/debug_log.h"
#include "ui/core/markup.h"
#include "ui/core/resource_manager.h"

namespace halvoren {

namespace {

constexpr ui::WParam kDeviceArrival = 0x8000;
constexpr ui::WParam kDeviceRemoveComplete = 0x8004;
constexpr std::uint32_t kDeviceTypeInterface = 5;

// Timer of the main window that gives up on a device restart that never reports back
// (the toolkit's own timers use 1 and 100 upwards).
constexpr unsigned kRestartWatchTimer = 2;
constexpr unsigned kGamesTimer = 3;

// What a worker needs; written before the thread starts and then only read by it.
struct WorkerRequest {
    MainFrame* main;
    std::uint32_t job;
    int operation;
    std::array<DevicePage*, 6> pages;
    MainFrame::Routine routine;
};

void RunWorker(WorkerRequest request) {
    platform::RaiseThreadPriority();
    // The command-line tool sees that the program works with the devices (and a job waits
    // while the tool does).
    const platform::DeviceJobLock lock = platform::DeviceJobLock::Hold();
    // Windows may hold pointer settings the user changed elsewhere: read them before
    // every full read, so the pages show them and a change keeps the rest.
    if (request.routine == MainFrame::Routine::ReadAll) ReadPointerSettingsFromWindows();
    ui::LParam refusedSwitch = 0; // the slot + 1 of a page that did not switch its profile
    for (std::size_t slot = 0; slot < request.pages.size(); ++slot) {
        DevicePage* page = request.pages[slot];
        if (!page) continue;
        if (request.routine == MainFrame::Routine::ReadAll) page->ConnectAndRead();
        else if (request.routine == MainFrame::Routine::SwitchProfile) {
            if (!page->SwitchProfile(request.operation)) refusedSwitch = static_cast<ui::LParam>(slot + 1);
        } else page->Write(request.operation);
    }
    // The only thing a worker sends back: its job is over (and a per-game switch that did
    // not happen, so it comes again).
    request.main->PostMessage(kOperationFinished, request.job, refusedSwitch);
}

} // namespace

MainFrame::MainFrame(bool startHidden) : language_(*this), startHidden_(startHidden) {
    ShellState& shell = Shell();
    shell.programFolder = platform::ProgramFolder();
    const std::string temp = platform::TempFolder();
    // The local application data folder only matters for an unusual temp folder; asking
    // Windows for it loads the shell library.
    shell.macroFolder = MacroFolderFor(temp, {});
    if (shell.macroFolder.empty()) shell.macroFolder = MacroFolderFor(temp, platform::LocalAppDataFolder());
    if (!shell.macroFolder.empty()) platform::CreateFolders(shell.macroFolder);
}

MainFrame::~MainFrame() {
    gamesView_.reset();
    ui::CResourceManager::Instance().SetFallback(nullptr); // it asks this window
    for (DevicePage* page : pages_)
        if (page) page->DetachOwner(); // the pages go with the window's controls, after us
    Shell().running = 0;
    ui::PostQuit(0);
}

ui::CControlUI* MainFrame::CreateControl(const std::string& className) {
    DevicePage* page = CreateDevicePage(className, this);
    if (page) RegisterPage(page);
    return page;
}

void MainFrame::RegisterPage(DevicePage* page) { pages_[SlotOf(page->GetVariant())] = page; }

void MainFrame::ForgetPage(DevicePage* page) {
    for (DevicePage*& slot : pages_)
        if (slot == page) slot = nullptr;
    std::erase_if(due_, [page](const DueWork& work) { return work.page == page; });
}

void MainFrame::CloseWhenIdle() {
    if (tray_ && tray_->CloseToTray()) return;
    if (!IsBusy()) {
        Close(1);
        return;
    }
    // The worker still uses the pages and posts to this window: they must outlive it.
    closeDue_ = true;
    ShowWindow(false, false);
}

const char* MainFrame::QueryControlText(const char*, const char*) { return nullptr; }

void MainFrame::ReadSkinConfig(bool heronKeys) {
    SkinConfig& c = Shell().config;
    auto text = [this](const char* name, int& out) {
        if (ui::CControlUI* control = m_pm.FindControl(name)) out = SkinInt(control->GetText());
    };
    if (heronKeys) {
        text("default_cpi_Heron", c.defaultCpiHeron);
        text("check_cpi_time_Heron", c.checkCpiTimeHeron);
        if (ui::CControlUI* control = m_pm.FindControl("is_check_cpi_Heron")) c.isCheckCpiHeron = control->GetText() == "TRUE" ? 1 : 0;
        return;
    }
    text("pid_Tern", c.pidTern);
    text("vid_Tern", c.vidTern);
    text("pid_Plover", c.pidPlover);
    text("vid_Plover", c.vidPlover);
    text("pid_Avocet", c.pidAvocet);
    text("vid_Avocet", c.vidAvocet);
}

void MainFrame::InitWindow() {
    if (platform::FullScreenWidth() > 2560) ui::CPaintManagerUI::SetDisplayScale(150);
    ui::CResourceManager::Instance().SetFallback([this](std::string_view id) {
        const std::string key(id);
        return QueryControlText(key.c_str(), "");
    });
    language_.Startup();
    if (ui::CControlUI* version = GetPaintManager().FindControl("title_version")) version->SetText(HALVOREN_VERSION);
    ReadSkinConfig(true);
    ResizeToSkin();
    CenterWindow();
    // Per-game profiles, when the user has switched them on.
    gamesView_ = std::make_unique<GamesView>(*this, m_pm);
    gameBindings_ = LoadGameBindings();
    games_.SetBindings(gameBindings_);
    if (gameBindings_.enabled) HostStartTimer(kGamesTimer, kGamesPollMs);
    tray_ = std::make_unique<TrayPresence>(*this, startHidden_);
    if (startHidden_) m_pm.LayoutIfNeeded(); // never painted yet: the first layout starts the device read
    else ShowWindow(true, true);
    ReadSkinConfig(false);
    deviceNotify_ = platform::RegisterHidNotifications(GetHWND());
}

MainFrame::JobId MainFrame::BeginJob() {
    if (++lastJob_ == 0) ++lastJob_; // 0 means "no job"
    job_ = lastJob_;
    return job_;
}

bool MainFrame::StartWorker(int variantIndex, Routine routine, int operation) {
    if (IsBusy()) return false;
    const JobId job = BeginJob();
    WorkerRequest request{this, job, operation, {}, routine};
    for (int slot = 0; slot < 6; ++slot) {
        if (variantIndex == 0 || kVariants[slot].index == variantIndex) request.pages[slot] = pages_[slot];
    }
    // The window only shows that a job runs; without it (a damaged skin) the job still
    // holds everything else back. A window hidden in the notification area shows none.
    if (routine != Routine::SwitchProfile && !(tray_ && tray_->WindowHidden())) {
        auto* progress = new ReadProgress(this);
        if (progress->Open()) progress_ = progress;
        else delete progress;
    }
    try {
        std::thread(RunWorker, request).detach();
    } catch (const std::exception&) {
        // No thread: finish the job at once so the progress window closes, and say so.
        PostMessage(kOperationFinished, job, 0);
        ui::DebugLog("device worker could not start");
        WarrningMessage::Show(this, ui::CResourceManager::Instance().Resolve("error.worker"));
    }
    return true;
}

void MainFrame::WhenIdle(DevicePage* page, std::function<void()> work) {
    if (IsBusy()) {
        due_.push_back({page, std::move(work)});
        return;
    }
    work();
    RunDueWork();
}

void MainFrame::RequestRead(Variant variant) {
    const int index = InfoOf(variant).index;
    WhenIdle(Page(variant), [this, index] { StartWorker(index, Routine::ReadAll, 0); });
}

void MainFrame::Notify(ui::TNotifyUI& msg) {
    const std::string& type = msg.sType;
    const std::string name = msg.pSender ? msg.pSender->GetName() : std::string();
    if (gamesView_ && gamesView_->OnNotify(msg)) return;
    if (type == ui::notify::Click) {
        if (ui::EqualsNoCase(name, "closebtn")) CloseWhenIdle();
        else if (ui::EqualsNoCase(name, "minbtn")) SendMessage(ui::msg::SysCommand, ui::syscmd::Minimize, 0);
        else language_.OnOptionClick(msg.pSender);
        return;
    }
    if (type == ui::notify::ItemSelect) {
        if (ui::EqualsNoCase(name, "language_combo")) {
            language_.OnComboSelect();
        } else if (ui::EqualsNoCase(name, "device_combo")) {
            auto* combo = dynamic_cast<ui::CComboUI*>(msg.pSender);
            auto* tabs = dynamic_cast<ui::CTabLayoutUI*>(m_pm.FindControl("tab_switch"));
            if (combo && tabs && combo->GetCurSel() != tabs->GetCurSel()) {
                // The page shown may hold changes not written yet: it may keep the user.
                const int shown = tabs->GetCurSel();
                DevicePage* leaving = shown >= 0 && shown < static_cast<int>(kVariants.size())
                                          ? Page(kVariants[static_cast<std::size_t>(shown)].variant)
                                          : nullptr;
                if (leaving && !leaving->AgreesToLeave()) {
                    combo->SelectItem(shown, false);
                    return;
                }
                tabs->SelectItem(combo->GetCurSel());
            }
            ShowDeviceStatus();
        }
        return;
    }
    if (ui::EqualsNoCase(type, "Update_Profile")) {
        ShowDeviceStatus();
        if (gamesView_) gamesView_->Refresh();
        ShowGameChoices();
        return;
    }
    if (type == ui::notify::WindowInit) {
        const int operation = static_cast<int>(msg.lParam);
        WhenIdle(nullptr, [this, operation] { StartWorker(0, Routine::ReadAll, operation); });
        return;
    }
    for (const VariantInfo& v : kVariants) {
        if (ui::EqualsNoCase(type, v.writeNotify)) {
            // One device job at a time: a write asked for while one runs is dropped.
            StartWorker(v.index, Routine::Write, static_cast<int>(msg.lParam));
            return;
        }
    }
}

void MainFrame::OnDeviceArrival() {
    // Handled on this thread, but as a job of its own: nothing else touches the pages
    // until its finished message has come back.
    const JobId job = BeginJob();
    for (DevicePage* page : pages_) {
        if (page && page->connected != 1) page->ConnectAndRead();
    }
    PostMessage(kOperationFinished, job, 0);
}

void MainFrame::OnDeviceRemoval() {
    const JobId job = BeginJob();
    for (int slot = 0; slot < 6; ++slot) {
        DevicePage* page = pages_[slot];
        if (!page || page->connected != 1) continue;
        if (page->Probe()) continue;
        if (kVariants[slot].variant == Variant::Tern) platform::SleepMs(100);
        PostMessage(kVariants[slot].lostMessage, 0, 0);
    }
    PostMessage(kOperationFinished, job, 0);
}

bool MainFrame::DeviceRestarting() const { return Shell().ternResetPending != 0; }

void MainFrame::RunDueWork() {
    while (!IsBusy() && !closeDue_) {
        if (std::exchange(removalDue_, false)) {
            OnDeviceRemoval();
        } else if (!due_.empty()) {
            DueWork work = std::move(due_.front());
            due_.pop_front();
            work.run();
        } else if (arrivalDue_ && !DeviceRestarting()) {
            arrivalDue_ = false;
            OnDeviceArrival();
        } else {
            break;
        }
    }
    WatchRestart();
}

void MainFrame::WatchRestart() {
    const bool watch = DeviceRestarting();
    if (watch == restartWatched_) return;
    restartWatched_ = watch;
    if (watch) HostStartTimer(kRestartWatchTimer, kRestartTimeoutMs);
    else HostStopTimer(kRestartWatchTimer);
}

void MainFrame::OnRestartTimeout() {
    HostStopTimer(kRestartWatchTimer);
    restartWatched_ = false;
    if (!DeviceRestarting()) return;
    ui::DebugLog("a restarting device did not report back");
    // Each waiting page gives up and reads its device again (or shows it gone).
    WhenIdle(nullptr, [this] {
        for (DevicePage* page : pages_)
            if (page) page->GiveUpRestart();
    });
}

void MainFrame::ShowDeviceStatus() {
    ui::CControlUI* status = m_pm.FindControl("device_status");
    auto* tabs = dynamic_cast<ui::CTabLayoutUI*>(m_pm.FindControl("tab_switch"));
    if (!status || !tabs) return;
    auto* page = dynamic_cast<DevicePage*>(tabs->GetItemAt(tabs->GetCurSel()));
    if (!page) return;
    const bool on = page->connected == 1;
    if (on && page->refused) {
        status->SetText(page->GetVariant() == Variant::Wren ? "main.status.refused.keyboard" : "main.status.refused.mouse");
        status->SetTextColor(0xFFFF6B5E);
        return;
    }
    status->SetText(on ? "main.status.connected" : "main.status.not_connected");
    status->SetTextColor(on ? 0xFF3DDC84 : 0xFFF5B83D);
}

void MainFrame::OnOperationFinished(ui::WParam w, ui::LParam l) {
    // Only the running job's own message ends it.
    if (job_ == 0 || w != job_) return;
    job_ = 0;
    if (l > 0 && l <= static_cast<ui::LParam>(kVariants.size()))
        games_.Refused(kVariants[static_cast<std::size_t>(l - 1)].variant, gamesClockMs_);
    if (progress_) {
        progress_->PostMessage(kOperationFinished, w, l);
        progress_ = nullptr;
    }
    m_pm.SendNotify(nullptr, "Update_Profile", 0, 0, true);
    if (closeDue_) {
        Close(1);
        return;
    }
    // Device events and page work that came during the job.
    RunDueWork();
}

ui::LResult MainFrame::HandleMessage(ui::MsgId msg, ui::WParam w, ui::LParam l) {
    // A dialog (or a file dialog) of the program is open: the code that opened it waits
    // for its answer on windows and pages this window owns, so the window stays.
    if (msg == ui::msg::Close && ui::ModalDepth() > 0) return 0;
    if (tray_)
        if (const std::optional<ui::LResult> handled = tray_->HandleMessage(msg, w, l)) return *handled;
    switch (msg) {
    case ui::msg::NcLButtonDblClk:
        return 0; // a double click on the title neither maximises nor restores
    case ui::msg::Close:
        // Alt+F4 or the task bar: the same as the close button.
        if (IsBusy()) {
            CloseWhenIdle();
            return 0;
        }
        break;
    case ui::msg::DeviceChange: {
        // The record starts with its size and its device type (5 = device interface).
        std::uint32_t type = 0;
        if (l) std::memcpy(&type, reinterpret_cast<const char*>(l) + 4, sizeof type);
        if (type == kDeviceTypeInterface) {
            // A page's connect-and-read on this thread while the worker reads or writes the
            // same page would corrupt its state, and the finished message it posts would
            // close the running job's progress window: wait for the job to end.
            if (w == kDeviceArrival) arrivalDue_ = true;
            else if (w == kDeviceRemoveComplete) removalDue_ = true;
            RunDueWork();
        }
        return 1;
    }
    case kOperationFinished:
        OnOperationFinished(w, l);
        break;
    case ui::msg::Timer:
        if (w == kRestartWatchTimer) {
            OnRestartTimeout();
            return 0;
        }
        if (w == kGamesTimer) {
            OnGamesTimer();
            return 0;
        }
        break;
    default:
        for (const VariantInfo& v : kVariants) {
            if (msg == v.lostMessage) m_pm.SendNotify(nullptr, v.lostNotify, 0, 0, true);
        }
        break;
    }
    return WindowImplBase::HandleMessage(msg, w, l);
}

bool MainFrame::SetGames(const GameBindings& bindings) {
    const bool wasOn = gameBindings_.enabled;
    gameBindings_ = bindings;
    games_.SetBindings(gameBindings_);
    if (gameBindings_.enabled && !wasOn) HostStartTimer(kGamesTimer, kGamesPollMs);
    else if (!gameBindings_.enabled && wasOn) HostStopTimer(kGamesTimer);
    if (tray_) tray_->Update();
    const bool saved = SaveGameBindings(gameBindings_);
    if (!saved) ui::DebugLog("games.ini cannot be written");
    if (gamesView_) gamesView_->Refresh();
    return saved;
}

void MainFrame::OnGamesTimer() {
    // The switcher's clock is the timer's own beat.
    const std::uint64_t now = gamesClockMs_ += kGamesPollMs;
    games_.Foreground(platform::ForegroundProgram(), now);
    // A dialog open over the pages (a key dialog works on the shown profile) or a device
    // job holds every switch back until it has ended.
    const bool free = !IsBusy() && ui::ModalDepth() == 0;
    for (const VariantInfo& v : kVariants) {
        const DevicePage* page = Page(v.variant);
        games_.SetAvailable(v.variant, free && page && page->connected == 1 && page->CanSwitchProfileNow());
    }
    // One job at a time: a device whose switch cannot start now is due again next time.
    for (const auto& [device, profile] : games_.Due(now)) {
        if (!StartWorker(InfoOf(device).index, Routine::SwitchProfile, profile - 1)) games_.Failed(device);
    }
    ShowGameChoices();
}

void MainFrame::ShowGameChoices() {
    // The pages' state is the worker's while a job runs; shown again when it ends.
    if (IsBusy()) return;
    for (std::size_t slot = 0; slot < kVariants.size(); ++slot) {
        const Variant device = kVariants[slot].variant;
        // Only while the device has the game's profile: a profile the user chose since
        // was not chosen by the game.
        std::string game = games_.ChosenBy(device);
        const int shown = pages_[slot] ? pages_[slot]->ActiveProfile() : 0;
        if (shown != 0 && shown != games_.ChosenProfile(device)) game.clear();
        if (game == shownGame_[slot]) continue;
        shownGame_[slot] = game;
        if (pages_[slot]) pages_[slot]->ShowChosenByGame(game);
    }
}

void MainFrame::OnFinalMessage(ui::NativeHandle hwnd) {
    WindowImplBase::OnFinalMessage(hwnd);
    DeleteWhenHandled();
}

} // namespace halvoren
