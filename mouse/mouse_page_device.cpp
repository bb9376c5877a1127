// The mouse page's device side: the full read, the numbered write operations (both on
// the main window's worker), and the device's own change reports.
#include "pages/shell_state.h"
#include "mouse/mouse_page.h"
#include "mouse/pointer_settings.h"
#include "mouse/tern_strip_writes.h"
#include "ui/core/debug_log.h"

namespace mouse {

namespace {

bool RestartsDevice(MouseOp operation) {
    return operation == MouseOp::ReportRate || operation == MouseOp::ImportImage || operation == MouseOp::RestoreBackup ||
           operation == MouseOp::FactoryReset;
}

} // namespace

void MousePage::ChangeReport(int* profile, int* stage, void* context) {
    // A library thread: only post what the device said.
    const auto variant = static_cast<halvoren::Variant>(reinterpret_cast<std::intptr_t>(context));
    PostToPage(variant, "Change", profile ? *profile : -1, stage ? *stage : -1);
}

void MousePage::TakeConfiguredIds() {
    const halvoren::SkinConfig& c = halvoren::Shell().config;
    state_.vendorId = c.*d_.vendorId;
    state_.productId = c.*d_.productId;
}

bool MousePage::ReadEverything() {
    TakeConfiguredIds();
    TernFamilyDevice device(state_);
    // The context names the variant, not the page, so a report after the page is gone
    // finds nothing.
    const bool ok = device.ReadAll(&MousePage::ChangeReport, reinterpret_cast<void*>(static_cast<std::intptr_t>(d_.variant)));
    connected = ok ? 1 : 0;
    // A device that answered but held no configuration was just given factory
    // configuration 1 and restarts: wait for it like after a reset of the user's.
    if (!ok && device.LastReadFoundNoConfiguration()) OnDeviceRestarting(MouseOp::FactoryReset);
    fullRefreshDue_ = true;
    return ok;
}

bool MousePage::ConnectAndRead() {
    // The state is rebuilt now: the UI thread leaves it alone until "Update_Profile".
    jobRunning_ = true;
    const bool ok = ReadEverything();
    if (ok) refused = false;
    jobRunning_ = false;
    return ok;
}

bool MousePage::SwitchProfile(int profile) {
    const int profiles = state_.stripModel ? kStripProfiles : state_.traits().profiles;
    if (connected != 1 || profile < 0 || profile >= profiles) return false;
    state_.activeProfile = profile;
    fullRefreshDue_ = true; // the page shows the profile when the job has ended
    Write(MouseOp::ActiveProfile, 0);
    return !refused;
}

bool MousePage::Probe() {
    // A mouse that restarts without reporting back counts as gone, whatever it answers:
    // its removal shows it gone and its arrival reads it again.
    if (restart == RestartWait::Arrival) return false;
    TakeConfiguredIds();
    return TernFamilyDevice(state_).Open();
}

const MouseOp* MousePage::MouseOperation(const halvoren::DeviceOperation& operation) {
    const MouseOp* op = std::get_if<MouseOp>(&operation);
    if (!op) ui::DebugLog("a write that is not a mouse's reached a mouse page");
    return op;
}

void MousePage::Write(const halvoren::DeviceOperation& requested, int argument) {
    const MouseOp* asked = MouseOperation(requested);
    if (!asked) return;
    const MouseOp operation = *asked;
    jobRunning_ = true;
    PostToPage(d_.variant, "Busy", 0, 0); // the device area is disabled while the job runs
    TernFamilyDevice device(state_);
    bool ok = true;
    // False when the job failed before anything reached the device (a file that cannot
    // be read or written): that is not the device refusing the change.
    bool reachedDevice = true;
    const int reset = ResetOf(operation, argument);
    const bool overwrite = reset || operation == MouseOp::ImportImage || operation == MouseOp::RestoreBackup;
    // Plover and Avocet take an image only while their page holds the mouse as connected.
    if (overwrite && connected != 1) state_.connected = false;
    if (overwrite) {
        if (reset) SetFilePath(DefaultConfigurationPath(d_.variant, reset));
        ConfigurationImage image;
        halvoren::BackupCause cause;
        int marker = kUserImageMarker;
        ImageResult r = ImageToWrite(operation, reset, image, cause, marker);
        if (r == ImageResult::Ok && d_.variant != Variant::Tern && !state_.connected) r = ImageResult::DeviceNotConnected;
        // What the mouse holds now is kept before it is overwritten.
        if (r == ImageResult::Ok && !KeepCopyBefore(operation, argument, cause, [&](ConfigurationImage& c) { return device.ReadImage(c); }))
            r = ImageResult::NoCopyTaken;
        if (r == ImageResult::Ok) r = device.WriteImage(image, marker);
        if (r == ImageResult::DeviceNotConnected && !d_.notConnectedTextId.empty()) TellAfterJob(std::string(d_.notConnectedTextId));
        if (r != ImageResult::Ok) ui::DebugLog(std::string("configuration not written: ") + ImageResultName(r));
        ok = r == ImageResult::Ok;
        reachedDevice = ReachedDevice(r);
        // A factory reset also brings the pointer settings back to their defaults; a reset
        // that did not happen leaves the user's pointer alone.
        if (reset && ok)
            halvoren::WithSharedPointerSettings([](halvoren::PointerSettings& pointer) {
                halvoren::RestorePointerDefaults(platform::UserPointerSystem(), pointer);
            });
    } else if (operation == MouseOp::ActiveProfile) {
        ok = device.WriteActiveProfile();
    } else if (operation == MouseOp::Stages) {
        // The argument names the stage whose value and colour go too (none: 0 or -1).
        ok = device.WriteStages(argument >= 1 ? argument : -1);
    } else if (operation == MouseOp::KeyEdits) {
        ok = RunKeyEdits(device);
    } else if (operation == MouseOp::FirePreset && argument >= 1 && argument <= kFirePresetCount) {
        const int p = argument - 1;
        FireEditValues v;
        {
            std::lock_guard lock(jobInputsMutex_);
            v = fireEdits_[p];
        }
        ok = device.WriteFirePreset(p, v.count - 1, v.interval, v.continuous);
    } else if (operation == MouseOp::ReportRate) {
        ok = device.WriteReportRate();
        if (ok) rateResetPending_ = true;
    } else if (operation == MouseOp::ReadReportRate) {
        ok = device.ReadReportRate();
    } else if (operation == MouseOp::Led) {
        ok = device.WriteLed();
    } else if (operation == MouseOp::SaveImage) {
        const ImageResult r = SaveQueuedFiles([&](const std::string& path) { return device.SaveImage(path); });
        ok = r == ImageResult::Ok;
        reachedDevice = ReachedDevice(r);
    } else if (operation == MouseOp::MacroSync) {
        ok = RunMacroChanges(device);
    } else if (operation == MouseOp::VoiceControl && d_.stripOperations && state_.stripModel != 0) {
        ok = device.WriteVoiceControl();
    } else if (operation == MouseOp::LedPower && d_.stripOperations && state_.stripModel != 0) {
        ok = device.WriteLedPower();
    } else if (operation == MouseOp::StripEffect && d_.stripOperations && state_.stripModel != 0 && stripEffect_ >= 0) {
        ok = RunStripWrite(device, state_, {lighting::StripWrite::Kind::Effect, stripEffect_});
    } else if (operation == MouseOp::StripModeBlock && d_.stripOperations && state_.stripModel != 0) {
        ok = RunStripWrite(device, state_, {lighting::StripWrite::Kind::ModeBlock});
    } else if (operation == MouseOp::StageEffects && d_.stripOperations && state_.stripModel != 0) {
        ok = RunStripWrite(device, state_, {lighting::StripWrite::Kind::StageEffects});
    } else {
        // The strip editor's writes exist only on the strip model (the effect once the
        // strip editor edits one); other families' operations not at all.
        ui::DebugLog("write operation " + std::string(halvoren::OperationName(operation)) + " is not available on this page");
        ok = false;
        reachedDevice = false;
    }
    // Only a write the device took makes it restart; a refused one leaves it as it was.
    if (ok && RestartsDevice(operation)) OnDeviceRestarting(operation);
    // The state holds what the user asked for, not what the device kept: read it again.
    if (reachedDevice)
        AfterWrite(ok, [this] {
            ReadEverything();
            readBackDue_ = true;
        });
    jobRunning_ = false;
}

int MousePage::ResetOf(MouseOp operation, int argument) {
    if (operation != MouseOp::FactoryReset) return 0;
    return argument >= 1 && argument <= 3 ? argument : 1;
}

ImageResult MousePage::SaveQueuedFiles(const std::function<ImageResult(const std::string&)>& save) {
    // Every file the user asked for is written, also when two requests met in one job.
    std::deque<std::string> paths;
    {
        std::lock_guard lock(jobInputsMutex_);
        paths.swap(savePaths_);
    }
    ImageResult outcome = ImageResult::Ok;
    for (const std::string& path : paths) {
        const ImageResult r = save(path);
        if (r == ImageResult::Ok) continue;
        ui::DebugLog(std::string("configuration not saved: ") + ImageResultName(r) + " " + path);
        if (!ReachedDevice(r)) {
            // The file, not the mouse: the user is told which one.
            std::lock_guard lock(jobInputsMutex_);
            notSavedPaths_.push_back(path);
        }
        if (outcome == ImageResult::Ok || ReachedDevice(r)) outcome = r;
    }
    if (!paths.empty() && outcome != ImageResult::Ok && !ReachedDevice(outcome)) PostToPage(d_.variant, "NotSaved", 0, 0);
    return outcome;
}

void MousePage::TellAfterJob(std::string textId, std::string detail) {
    // Worker thread: the message window opens on the UI thread.
    {
        std::lock_guard lock(jobInputsMutex_);
        toldAfterJob_.emplace_back(std::move(textId), std::move(detail));
    }
    PostToPage(d_.variant, "Tell", 0, 0);
}

void MousePage::OnDeviceChange(int profile, int stage) {
    if (connected != 1) return;
    // The Heron family's profile lives in its library's copy: one it cannot have is not
    // taken (and never written back through the Tern family's calls).
    if (state_.traits().family == Family::HeronFamily && profile > d_.highestReportedProfile) profile = -1;
    if (profile >= 0 && profile != state_.activeProfile) {
        ui::DebugLog("pProfileIndex:" + std::to_string(profile));
        state_.activeProfile = profile;
        // A profile the page cannot show: the mouse goes back to the first (a device job,
        // like every write).
        if (profile > d_.highestReportedProfile) {
            state_.activeProfile = 0;
            RequestWrite(MouseOp::ActiveProfile);
        }
        RestoreTabLooks();
        RefreshKeyLabels();
    }
    if (stage >= 1 && stage <= kStageCount && stage != state_.currentStage) {
        state_.currentStage = stage;
        ShowReportedStage();
    }
}

} // namespace mouse
