#include "app/main_frame.h"

#include <cstring>
#include <utility>

#include "app/device_page_factory.h"
#include "app/games_view.h"
#include "app/library_notice.h"
#include "app/read_progress.h"
#include "app/tray_presence.h"
#include "device/dll_function_manager.h"
#include "games/games_file.h"
#include "halvoren_version.h"
#include "mouse/pointer_settings.h"
#include "pages/shell_state.h"
#include "pages/warrning_message.h"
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

// Timers of the main window (the toolkit's own timers use 1 and 100 upwards): the
// per-game watch, and one per page slot that gives up on a restart that never ends.
constexpr unsigned kGamesTimer = 3;
constexpr unsigned kProgressTimer = 4;
constexpr unsigned kRestartTimerFirst = 10;

// Sent to itself after "Update_Profile": what waited for the job runs now.
constexpr const char* kRunDueWork = "Run_Due_Work";

// What a worker needs; written before the thread starts and then only read by it.
struct WorkerRequest {
    MainFrame* main;
    std::uint32_t job;
    MainFrame::DeviceJob what;
    // The devices the job works on: the worker sees only their services, never a page.
    std::array<DeviceService*, 6> services;
};

void RunWorker(WorkerRequest request) {
    using Routine = MainFrame::Routine;
    // The command-line tool sees that the program works with the devices (and a job waits
    // while the tool does).
    const platform::DeviceJobLock lock = platform::DeviceJobLock::Hold();
    const Routine routine = request.what.routine;
    // Windows may hold pointer settings the user changed elsewhere: read them before
    // every full read, so the pages show them and a change keeps the rest.
    if (routine == Routine::ReadAll) ReadPointerSettingsFromWindows();
    ui::LParam refusedSwitch = 0; // the slot + 1 of a page that did not switch its profile
    for (std::size_t slot = 0; slot < request.services.size(); ++slot) {
        DeviceService* service = request.services[slot];
        if (!service) continue;
        switch (routine) {
        case Routine::ReadAll:
        case Routine::Arrival:
            // A device that answers again is back from any restart it made.
            if (service->ConnectAndRead()) service->restart = DeviceService::RestartWait::None;
            break;
        case Routine::SwitchProfile:
            if (!service->SwitchProfile(request.what.argument)) refusedSwitch = static_cast<ui::LParam>(slot + 1);
            break;
        case Routine::Write: service->Write(request.what.operation, request.what.argument); break;
        case Routine::Removal:
            if (service->Probe()) break;
            // The Tern is given a moment before it counts as lost.
            if (kVariants[slot].variant == Variant::Tern) platform::SleepMs(100);
            request.main->PostMessage(kVariants[slot].lostMessage, 0, 0);
            break;
        }
    }
    // The only thing a worker sends back besides lost devices: its job is over (and a
    // per-game switch that did not happen, so it comes again).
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
    // No job runs any more (the window closes only once it has ended): the thread just ends.
    worker_.reset();
    gamesView_.reset();
    ui::CResourceManager::Instance().SetFallback(nullptr); // it asks this window
    for (DevicePage* page : pages_)
        if (page) page->DetachOwner(); // the pages go with the window's controls, after us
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
    for (DevicePage*& slot : busyPages_)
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

void MainFrame::RequestJob(const DeviceJob& job) {
    if (!IsBusy() && due_.empty() && !closeDue_) {
        StartJob(job);
        return;
    }
    for (const DueWork& waiting : due_)
        if (waiting.job == job) return; // the waiting one sends the state as it is then
    DevicePage* page = job.variantIndex >= 1 && job.variantIndex <= 6 ? pages_[static_cast<std::size_t>(job.variantIndex - 1)] : nullptr;
    due_.push_back({page, {}, job});
    ShowDeviceStatus();
}

bool MainFrame::JobWaits(Variant v) const {
    const int index = InfoOf(v).index;
    for (const DueWork& waiting : due_)
        if (waiting.job && (waiting.job->variantIndex == index || waiting.job->variantIndex == 0)) return true;
    return false;
}

void MainFrame::StartJob(const DeviceJob& job) {
    const JobId id = BeginJob();
    jobDevice_ = job.variantIndex;
    WorkerRequest request{this, id, job, {}};
    for (std::size_t slot = 0; slot < pages_.size(); ++slot) {
        DevicePage* page = pages_[slot];
        if (!page || (job.variantIndex != 0 && kVariants[slot].index != job.variantIndex)) continue;
        // An arrival reads the devices that are not there, and those that come back from a
        // restart as a new arrival; a removal probes the devices that are there.
        const DeviceService& service = page->Service();
        if (job.routine == Routine::Arrival && service.Connected() && service.restart != DeviceService::RestartWait::Arrival)
            continue;
        if (job.routine == Routine::Removal && !service.Connected()) continue;
        request.services[slot] = &page->Service();
        if (job.routine != Routine::Arrival && job.routine != Routine::Removal) {
            page->ShowBusy();
            busyPages_[slot] = page;
        }
    }
    // The window only shows that a job runs, and only once it has run a moment: a quick
    // write holds its page's input back and shows nothing. Without it (a damaged skin) the job still
    // holds everything else back. A window hidden in the notification area shows none, and
    // neither do per-game switches and the device events (quick, and unasked for).
    const bool shown = job.routine == Routine::ReadAll || job.routine == Routine::Write;
    if (shown && !(tray_ && tray_->WindowHidden())) HostStartTimer(kProgressTimer, kProgressDelayMs);
    if (!worker_->Run([request] { RunWorker(request); })) {
        // No thread: finish the job at once so the progress window closes, and say so.
        PostMessage(kOperationFinished, id, 0);
        ui::DebugLog("device worker could not start");
        WarrningMessage::Show(this, ui::CResourceManager::Instance().Resolve("error.worker"));
    }
}

void MainFrame::WhenIdle(DevicePage* page, std::function<void()> work) {
    if (IsBusy() || !due_.empty()) {
        due_.push_back({page, std::move(work), std::nullopt});
        return;
    }
    work();
    RunDueWork();
}

void MainFrame::RequestRead(Variant variant) { RequestJob(InfoOf(variant).index, Routine::ReadAll); }

void MainFrame::DeviceChangedElsewhere(Variant variant) {
    // Ahead of everything that waits: a write that waits must not send what the page held
    // before the other program's change over it.
    const DeviceJob read{InfoOf(variant).index, Routine::ReadAll, {}, 0};
    if (!IsBusy() && due_.empty() && !closeDue_) {
        StartJob(read);
        return;
    }
    std::erase_if(due_, [&](const DueWork& w) { return w.job == read; });
    due_.push_front({Page(variant), {}, read});
}

void MainFrame::Notify(ui::TNotifyUI& msg) {
    const std::string& type = msg.sType;
    const std::string name = msg.pSender ? msg.pSender->GetName() : std::string();
    if (gamesView_ && gamesView_->OnNotify(msg)) return;
    // The status line and the library notice are texts of the language in force.
    if (!msg.pSender && ui::EqualsNoCase(type, "Change_Language_Profile")) ShowDeviceStatus();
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
    if (ui::EqualsNoCase(type, kRunDueWork)) {
        settling_ = false;
        if (closeDue_) Close(1);
        else RunDueWork();
        return;
    }
    if (ui::EqualsNoCase(type, "Update_Profile")) {
        ShowDeviceStatus();
        if (gamesView_) gamesView_->Refresh();
        ShowGameChoices();
        return;
    }
    if (type == ui::notify::WindowInit) {
        RequestJob(0, Routine::ReadAll);
        return;
    }
    for (const VariantInfo& v : kVariants) {
        if (ui::EqualsNoCase(type, v.writeNotify)) {
            // The operation's code rides in the second parameter, its argument in the first.
            RequestJob(v.index, Routine::Write, OperationOfCode(v.family == Family::Keyboard, static_cast<long>(msg.lParam)),
                       static_cast<int>(static_cast<std::intptr_t>(msg.wParam)));
            return;
        }
    }
}

bool MainFrame::AwaitingRestartReport() const {
    for (const DevicePage* page : pages_)
        if (page && page->Service().restart == DeviceService::RestartWait::Report) return true;
    return false;
}

void MainFrame::RunDueWork() {
    while (!IsBusy() && !closeDue_) {
        if (std::exchange(removalDue_, false)) {
            StartJob({0, Routine::Removal, {}, 0});
        } else if (!due_.empty()) {
            DueWork work = std::move(due_.front());
            due_.pop_front();
            if (work.job) StartJob(*work.job);
            else work.run();
        } else if (arrivalDue_ && !AwaitingRestartReport()) {
            arrivalDue_ = false;
            StartJob({0, Routine::Arrival, {}, 0});
        } else {
            break;
        }
    }
    WatchRestarts();
}

void MainFrame::WatchRestarts() {
    for (std::size_t slot = 0; slot < pages_.size(); ++slot) {
        const bool watch = pages_[slot] && pages_[slot]->Service().restart != DeviceService::RestartWait::None;
        if (watch == restartWatched_[slot]) continue;
        restartWatched_[slot] = watch;
        const unsigned timer = kRestartTimerFirst + static_cast<unsigned>(slot);
        if (watch) HostStartTimer(timer, kRestartTimeoutMs);
        else HostStopTimer(timer);
    }
}

void MainFrame::OnRestartTimeout(std::size_t slot) {
    HostStopTimer(kRestartTimerFirst + static_cast<unsigned>(slot));
    restartWatched_[slot] = false;
    DevicePage* page = pages_[slot];
    if (!page || page->Service().restart == DeviceService::RestartWait::None) return;
    ui::DebugLog(std::string("a restarting device did not come back: reading it again: ") + std::string(page->Info().name));
    // It is no longer waited for and is read again (which shows it gone if it is); the
    // service's state is the worker's while a job runs.
    WhenIdle(page, [this, page] {
        page->Service().StopWaitingForRestart();
        RequestRead(page->GetVariant());
    });
}

void MainFrame::ShowDeviceRowNotes(const device::DLLFunctionManager* libraries) {
    auto* combo = dynamic_cast<ui::CComboUI*>(m_pm.FindControl("device_combo"));
    if (!combo || !libraries) return;
    // The selector's rows are in slot order, like the pages.
    for (std::size_t slot = 0; slot < kVariants.size(); ++slot) {
        auto* row = dynamic_cast<ui::CListLabelElementUI*>(combo->GetItemAt(static_cast<int>(slot)));
        if (!row) continue;
        const Variant v = kVariants[slot].variant;
        const char* note = libraries->Problem(v) != platform::LibraryProblem::None ? "main.row.no_library"
                           : libraries->Emulated(v)                                ? "main.row.demo"
                                                                                   : nullptr;
        row->SetNote(note ? ui::CResourceManager::Instance().Resolve(note) : std::string());
    }
}

void MainFrame::ShowDeviceStatus() {
    ui::CControlUI* status = m_pm.FindControl("device_status");
    auto* tabs = dynamic_cast<ui::CTabLayoutUI*>(m_pm.FindControl("tab_switch"));
    if (!status || !tabs) return;
    auto* page = dynamic_cast<DevicePage*>(tabs->GetItemAt(tabs->GetCurSel()));
    if (!page) return;
    const bool on = page->Connected();
    // What the libraries said when the worker loaded them (nothing is loaded here).
    const device::DLLFunctionManager* libraries = device::DLLFunctionManager::IfLoaded();
    if (ui::CControlUI* mark = m_pm.FindControl("demo_mark")) mark->SetVisible(libraries && libraries->AnyEmulated());
    ShowDeviceRowNotes(libraries);
    const platform::LibraryProblem problem = libraries ? libraries->Problem(page->GetVariant()) : platform::LibraryProblem::None;
    const bool noLibrary = !on && problem != platform::LibraryProblem::None;
    if (ui::CControlUI* notice = m_pm.FindControl("library_notice")) {
        notice->SetVisible(noLibrary);
        ui::CControlUI* text = m_pm.FindControl("library_notice_text");
        if (text && noLibrary) text->SetText(LibraryNoticeText(page->GetVariant(), problem, platform::ProgramFolder()));
    }
    // The page's own note asks the user to plug the device in, which cannot help then.
    if (auto* area = dynamic_cast<ui::CContainerUI*>(m_pm.FindControl(page->Info().deviceArea))) {
        std::string& plugNote = plugNotes_[SlotOf(page->GetVariant())];
        if (plugNote.empty()) plugNote = area->GetDisabledText();
        area->SetDisabledText(noLibrary ? std::string() : plugNote);
    }
    if (noLibrary) {
        status->SetText("main.status.no_library");
        status->SetTextColor(0xFFFF6B5E);
        return;
    }
    if (on && page->Service().refused) {
        status->SetText(page->Info().family == Family::Keyboard ? "main.status.refused.keyboard" : "main.status.refused.mouse");
        status->SetTextColor(0xFFFF6B5E);
        return;
    }
    if (on && JobWaits(page->GetVariant())) {
        // Asked for while another job runs: it goes to the device when its turn comes.
        status->SetText("main.status.pending");
        status->SetTextColor(0xFFF5B83D);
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
    HostStopTimer(kProgressTimer);
    for (DevicePage*& page : busyPages_)
        if (page) std::exchange(page, nullptr)->EndBusy();
    if (progress_) {
        progress_->PostMessage(kOperationFinished, w, l);
        progress_ = nullptr;
    }
    // The first parameter names the device of the job (0: every device): only its pages
    // show the outcome again.
    m_pm.SendNotify(nullptr, "Update_Profile", static_cast<ui::WParam>(jobDevice_), 0, true);
    if (closeDue_) {
        Close(1);
        return;
    }
    settling_ = true;
    // Device events, page work and jobs that came during the job run once every page has
    // shown the job's outcome (notifications arrive in the order sent), so no page reads
    // its state while the next job's worker changes it.
    m_pm.SendNotify(nullptr, kRunDueWork, 0, 0, true);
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
            // Both are device jobs of their own on the worker, after the running one.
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
        if (w >= kRestartTimerFirst && w < kRestartTimerFirst + pages_.size()) {
            OnRestartTimeout(w - kRestartTimerFirst);
            return 0;
        }
        if (w == kGamesTimer) {
            OnGamesTimer();
            return 0;
        }
        if (w == kProgressTimer) {
            HostStopTimer(kProgressTimer);
            // The job takes a while: its pages look busy, and the progress window says so.
            if (job_ != 0)
                for (DevicePage* page : busyPages_)
                    if (page) page->ShowBusyLook();
            if (job_ != 0 && !progress_) {
                auto* progress = new ReadProgress(this);
                if (progress->Open()) progress_ = progress;
                else delete progress;
            }
            return 0;
        }
        break;
    default:
        if (msg == platform::DeviceChangedMessage()) {
            for (const VariantInfo& v : kVariants)
                if (static_cast<ui::WParam>(v.index) == w) DeviceChangedElsewhere(v.variant);
            return 0;
        }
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
        games_.SetAvailable(v.variant, free && page && page->Connected() && page->CanSwitchProfileNow());
    }
    // One job at a time: a device whose switch cannot start now is due again next time.
    for (const auto& [device, profile] : games_.Due(now)) {
        RequestJob(InfoOf(device).index, Routine::SwitchProfile, {}, profile - 1);
    }
    ShowGameChoices();
}

void MainFrame::ShowGameChoices() {
    // The pages' state is the worker's while a job runs; shown again when it ends.
    if (job_ != 0) return;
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
