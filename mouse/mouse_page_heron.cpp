// The Heron family's pages: device jobs, the changes that wait for the write button, and
// the stage check.
#include "mouse/mouse_page_heron.h"

#include "pages/shell_state.h"
#include "pages/warrning_message.h"
#include "mouse/pointer_settings.h"
#include "platform/device_job_lock.h"
#include "ui/core/button.h"
#include "ui/core/debug_log.h"
#include "ui/core/markup.h"
#include "ui/core/resource_manager.h"

namespace mouse {

namespace {


void* ContextOf(Variant v) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(v)); }

} // namespace

HeronFamilyPage::HeronFamilyPage(halvoren::DeviceHost* owner, const MousePageDescription& description)
    : MousePage(owner, description) {}

HeronFamilyPage::~HeronFamilyPage() { check_.Stop(); }

CDialogMouseHeronSetting::CDialogMouseHeronSetting(halvoren::DeviceHost* owner) : HeronFamilyPage(owner, kHeronPage) {}
CDialogMouseHeronDriverSetting::CDialogMouseHeronDriverSetting(halvoren::DeviceHost* owner)
    : HeronFamilyPage(owner, kHeronDriverPage) {}

HeronFamilyDevice HeronFamilyPage::Device() { return HeronFamilyDevice(State(), halvoren::Shell().macroFolder); }

bool HeronFamilyPage::CheckWanted() const { return !IsDriver() && halvoren::Shell().config.isCheckCpiHeron != 0; }

bool HeronFamilyPage::Probe() { return restart != RestartWait::Arrival && Device().Open(); }

bool HeronFamilyPage::ConnectAndRead() {
    jobRunning_ = true;
    check_.Stop();
    HeronFamilyDevice device = Device();
    const bool ok = device.ReadAll(&MousePage::ChangeReport, ContextOf(Description().variant));
    connected = ok ? 1 : 0;
    if (ok) refused = false;
    // A mouse that had lost its configuration was just given factory configuration 1 and
    // restarts: it is read again when it arrives anew (or after the wait).
    if (!ok && device.LastReadFoundNoConfiguration()) restart = RestartWait::Arrival;
    // The library's copy is the device's again: whatever waited for the write is gone.
    pending_ = false;
    defaultStageOffered_ = ok && State().currentStage != halvoren::Shell().config.defaultCpiHeron;
    fullRefreshDue_ = true;
    if (ok && CheckWanted()) check_.Start(static_cast<unsigned>(halvoren::Shell().config.checkCpiTimeHeron), [this] { RunCheck(); });
    jobRunning_ = false;
    return ok;
}

void HeronFamilyPage::Write(const halvoren::DeviceOperation& requested, int argument) {
    const MouseOp* asked = MouseOperation(requested);
    if (!asked) return;
    const MouseOp operation = *asked;
    jobRunning_ = true;
    PostToPage(Description().variant, "Busy", 0, 0);
    // The check never meets a job in the library; it comes back afterwards when wanted.
    StageCheckPause pause(check_, CheckWanted(), static_cast<unsigned>(halvoren::Shell().config.checkCpiTimeHeron),
                          [this] { RunCheck(); });
    HeronFamilyDevice device = Device();
    const auto& d = Description();
    const int reset = ResetOf(operation, argument);
    bool ok = false;
    bool reachedDevice = true;
    bool reread = false; // the job read the whole device again
    auto image = [&](ImageResult r, const char* what) {
        if (r != ImageResult::Ok) ui::DebugLog(std::string(what) + ImageResultName(r));
        ok = r == ImageResult::Ok;
        reachedDevice = ReachedDevice(r);
    };
    bool copyRefused = false; // a change of the copy the library refused: show the copy
    bool memoryRefused = false; // the same for a change of keys or the macro memory
    if (operation == MouseOp::Commit) {
        ok = device.Commit();
        if (ok) pending_ = false;
    } else if (operation == MouseOp::ActiveProfile || operation == MouseOp::Stages || operation == MouseOp::FirePreset ||
               operation == MouseOp::Led || operation == MouseOp::PressTypes) {
        ok = SetInCopy(device, operation);
        copyRefused = !ok;
    } else if (operation == MouseOp::MacroSync) {
        ok = SetFireSavesInCopy(device);
        copyRefused = !ok;
        ok = FollowMacrosInCopy(device, memoryRefused) && ok;
    } else if (operation == MouseOp::KeyEdits) {
        ok = SetKeyEditsInCopy(device);
        memoryRefused = !ok;
    } else if (reset || operation == MouseOp::ImportImage || operation == MouseOp::RestoreBackup) {
        if (reset) SetFilePath(DefaultConfigurationPath(d.variant, reset));
        ConfigurationImage file;
        halvoren::BackupCause cause;
        int marker = kUserImageMarker;
        ImageResult r = ImageToWrite(operation, reset, file, cause, marker);
        // What the mouse holds now is kept before it is overwritten.
        if (r == ImageResult::Ok && !KeepCopyBefore(operation, argument, cause, [&](ConfigurationImage& c) { return device.ReadImage(c); }))
            r = ImageResult::NoCopyTaken;
        if (r == ImageResult::Ok) r = device.WriteImage(file, marker, &MousePage::ChangeReport, ContextOf(d.variant));
        image(r, reset ? "factory configuration not written: " : "configuration not written: ");
        reread = reachedDevice;
        if (reset && ok)
            halvoren::WithSharedPointerSettings([](halvoren::PointerSettings& pointer) {
                halvoren::RestorePointerDefaults(platform::UserPointerSystem(), pointer);
            });
    } else if (operation == MouseOp::SaveImage) {
        image(SaveQueuedFiles([&](const std::string& path) { return device.SaveImage(path); }), "configuration not saved: ");
    } else if (operation == MouseOp::KeepShownProfileAndStage) {
        ok = device.SetActiveProfile();
        ok = device.SetStages() && ok;
    } else if (operation == MouseOp::DefaultStage && !IsDriver()) {
        ok = device.WriteDefaultStage(halvoren::Shell().config.defaultCpiHeron);
        fullRefreshDue_ = true;
    } else {
        ui::DebugLog("write operation " + std::string(halvoren::OperationName(operation)) + " is not available on this page");
        reachedDevice = false;
    }
    if (reread) {
        connected = State().connected ? 1 : 0;
        pending_ = false;
        fullRefreshDue_ = true;
    }
    defaultStageOffered_ = false; // the check offers it again when the mouse leaves the stage
    // Only a refused reset or import reads the mouse again (it may hold anything now); after
    // any other job a read would throw away the changes that wait in the copy.
    const bool replacesEverything = reset || operation == MouseOp::ImportImage || operation == MouseOp::RestoreBackup;
    if (reachedDevice)
        AfterWrite(ok, [&] {
            if (copyRefused) ReadCopy(device);
            if (memoryRefused) {
                device.ReadKeyTable(0);
                device.ReadKeyTable(1);
                device.ReadMacroSlots();
            }
            if (copyRefused || memoryRefused) {
                fullRefreshDue_ = true;
                readBackDue_ = true;
            }
            if (!replacesEverything) return;
            connected = device.ReadAll(&MousePage::ChangeReport, ContextOf(d.variant)) ? 1 : 0;
            pending_ = false;
            fullRefreshDue_ = true;
            readBackDue_ = true;
        });
    jobRunning_ = false;
}

void HeronFamilyPage::RunCheck() {
    // The check's own thread: ask the device, tell the page on its thread. Like every
    // device call it holds the session's device lock; a beat while another program (the
    // command-line tool) holds it is skipped.
    if (connected != 1) return;
    const platform::DeviceJobLock lock = platform::DeviceJobLock::TryHold();
    if (!lock.Held()) return;
    HeronFamilyDevice device = Device();
    if (!device.Open()) return;
    if (const std::optional<int> stage = device.ReadRawStage()) PostToPage(Description().variant, "Stage", *stage, 0);
}

void HeronFamilyPage::OnCheckedStage(int stage) {
    if (connected != 1 || jobRunning_) return;
    defaultStageOffered_ = stage != halvoren::Shell().config.defaultCpiHeron;
    if (ui::CControlUI* button = Find("write_cpi_data_%s")) button->SetEnabled(defaultStageOffered_);
    // The stage the mouse is on shows as chosen (the raw value is the 1-based stage),
    // unless the user has chosen one that waits to be written.
    if (pending_) return;
    if (auto* option = dynamic_cast<ui::COptionUI*>(Find("result_DPI%d_check_%s", stage)))
        if (!option->IsSelected()) option->Selected(true, false);
}

bool HeronFamilyPage::OnOwnNotification(const ui::TNotifyUI& msg) {
    if (EndsOwnJob(msg) && !jobRunning_) {
        // After every job: whether changes still wait, and whether the default stage is
        // offered; the shared handling shows the rest.
        if (ui::CControlUI* note = Find("pending_changes_%s")) note->SetVisible(pending_);
        if (ui::CControlUI* button = Find("write_cpi_data_%s")) button->SetEnabled(defaultStageOffered_);
        return false;
    }
    if (ui::EqualsNoCase(msg.sType, OwnType("Stage"))) {
        OnCheckedStage(static_cast<int>(msg.wParam));
        return true;
    }
    return false;
}

void HeronFamilyPage::OnReportedChange(int profile, int stage) {
    if (!pending_ || connected != 1) {
        OnDeviceChange(profile, stage);
        return;
    }
    const bool changes = (profile >= 0 && profile != State().activeProfile) || (stage >= 1 && stage != State().currentStage);
    if (!changes) return;
    // Dropping the changes reads the whole mouse again, the reported profile and stage
    // with it; the state is the read's until it is done.
    if (MayDropPending()) return;
    // The user keeps the changes: the copy gets the page's profile and stage back (on the
    // worker, like every device call).
    if (owner_) owner_->RequestJob(Info().index, halvoren::DeviceHost::Routine::Write, MouseOp::KeepShownProfileAndStage);
}

// A stage the mouse reported shows 100 ms later; a quick run of stage presses restarts
// the wait and shows only where the mouse ended.
constexpr int kReportedStageTimer = 1;
constexpr unsigned kReportedStageDelayMs = 100;

void HeronFamilyPage::ShowReportedStage() {
    if (GetManager()) GetManager()->SetTimer(this, kReportedStageTimer, kReportedStageDelayMs);
    else RefreshStages();
}

void HeronFamilyPage::DoEvent(ui::TEventUI& event) {
    if (event.type == ui::EventType::Timer && event.key == kReportedStageTimer) {
        if (GetManager()) GetManager()->KillTimer(this, kReportedStageTimer);
        RefreshStages();
        return;
    }
    MousePage::DoEvent(event);
}

bool HeronFamilyPage::MayDropPending() {
    if (!pending_) return true;
    if (!halvoren::WarrningMessage::Show(OwnerWindow(), ui::CResourceManager::Instance().Resolve("heron.discard"))) return false;
    MarkPending(false);
    // The copy still holds the dropped changes: read the mouse again.
    if (owner_) owner_->RequestRead(Description().variant);
    return true;
}

bool HeronFamilyPage::SwitchProfile(int profile) {
    if (connected != 1 || pending_ || profile < 0 || profile >= State().traits().profiles) return false;
    StageCheckPause pause(check_, CheckWanted(), static_cast<unsigned>(halvoren::Shell().config.checkCpiTimeHeron),
                          [this] { RunCheck(); });
    State().activeProfile = profile;
    fullRefreshDue_ = true;
    HeronFamilyDevice device = Device();
    return device.SetActiveProfile() && device.Commit();
}

bool HeronFamilyPage::AgreesToLeave() { return connected != 1 || MayDropPending(); }

void HeronFamilyPage::MarkPending(bool pending) {
    pending_ = pending;
    if (ui::CControlUI* note = Find("pending_changes_%s")) note->SetVisible(pending);
}

void HeronFamilyPage::StateChanged(MouseOp operation, int argument) {
    switch (operation) {
    case MouseOp::ActiveProfile:
    case MouseOp::Stages:
    case MouseOp::FirePreset:
    case MouseOp::Led:
    case MouseOp::PressTypes: break;
    default: return; // nothing of the Heron family's
    }
    // The change waits in the library's copy for "Write to mouse"; the copy takes it on the
    // worker, like every call into the library.
    MarkPending(true);
    RequestWrite(operation, argument);
}

bool HeronFamilyPage::SetInCopy(HeronFamilyDevice& device, MouseOp operation) {
    MouseDeviceState& s = State();
    switch (operation) {
    case MouseOp::ActiveProfile: return device.SetActiveProfile();
    case MouseOp::Stages: s.heron.stageStep = s.stageCount + 1; return device.SetStages();
    case MouseOp::FirePreset: return device.SetFirePreset();
    case MouseOp::Led: return device.SetLed();
    case MouseOp::PressTypes: return device.SetPressTypes();
    default: return false;
    }
}

void HeronFamilyPage::ReadCopy(HeronFamilyDevice& device) {
    device.ReadActiveProfile();
    device.ReadStages();
    device.ReadFirePreset();
    if (!IsDriver()) device.ReadFireMacros();
    device.ReadLed();
    device.ReadPressTypes();
}

void HeronFamilyPage::Refresh() {
    MousePage::Refresh();
    RefreshHeronControls();
}

} // namespace mouse
