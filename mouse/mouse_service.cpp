// A mouse's device side: the full read, the write operations, the presence probe and the
// profile switch (all on the main window's worker), and the device's own reports.
#include "mouse/mouse_service.h"

#include "mouse/heron_family_service.h"
#include "mouse/pointer_settings.h"
#include "mouse/tern_strip_writes.h"
#include "pages/shell_state.h"
#include "ui/core/debug_log.h"

namespace mouse {

namespace {

bool RestartsDevice(MouseOp operation) {
    return operation == MouseOp::ReportRate || operation == MouseOp::ImportImage || operation == MouseOp::RestoreBackup ||
           operation == MouseOp::FactoryReset;
}

void* ContextOf(Variant variant) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(variant)); }

Variant VariantOf(void* context) { return static_cast<Variant>(reinterpret_cast<std::intptr_t>(context)); }

} // namespace

std::unique_ptr<MouseService> MakeMouseService(const MousePageDescription& description) {
    if (halvoren::FamilyOf(description.variant) == halvoren::Family::HeronFamily)
        return std::make_unique<HeronFamilyService>(description);
    return std::make_unique<MouseService>(description);
}

MouseService::MouseService(const MousePageDescription& description)
    : DeviceService(description.variant), d_(description), state_(MouseState(description.variant)) {}

MouseService::~MouseService() = default;

void* MouseService::ReportContext() const {
    // The context names the variant, not the service, so a report after the page is gone
    // finds nothing.
    return ContextOf(d_.variant);
}

void MouseService::ChangeReport(int* profile, int* stage, void* context) {
    // A library thread: only tell what the device said.
    Tell(VariantOf(context), "Change", profile ? *profile : -1, stage ? *stage : -1);
}

void MouseService::ResetReport(int* status, void* context) {
    Tell(VariantOf(context), "Reset", status ? *status : -1, 0);
}

void MouseService::TakeConfiguredIds() {
    if (!d_.vendorId || !d_.productId) return;
    const halvoren::SkinConfig& c = halvoren::Shell().config;
    state_.vendorId = c.*d_.vendorId;
    state_.productId = c.*d_.productId;
}

bool MouseService::ReadEverything() {
    TakeConfiguredIds();
    TernFamilyDevice device(state_);
    const bool ok = device.ReadAll(&MouseService::ChangeReport, ReportContext());
    connected = ok ? 1 : 0;
    // A device that answered but held no configuration was just given factory
    // configuration 1 and restarts: wait for it like after a reset of the user's.
    if (!ok && device.LastReadFoundNoConfiguration()) OnDeviceRestarting();
    fullRefreshDue_ = true;
    return ok;
}

bool MouseService::ConnectAndRead() {
    // The state is rebuilt now: the window's thread leaves it alone until the job ends.
    jobRunning_ = true;
    const bool ok = ReadEverything();
    if (ok) refused = false;
    jobRunning_ = false;
    return ok;
}

bool MouseService::SwitchProfile(int profile) {
    const int profiles = state_.stripModel ? kStripProfiles : state_.traits().profiles;
    if (connected != 1 || profile < 0 || profile >= profiles) return false;
    state_.activeProfile = profile;
    fullRefreshDue_ = true; // the page shows the profile when the job has ended
    Write(MouseOp::ActiveProfile, 0);
    return !refused;
}

bool MouseService::Probe() {
    // A mouse that restarts without reporting back counts as gone, whatever it answers:
    // its removal shows it gone and its arrival reads it again.
    if (restart == RestartWait::Arrival) return false;
    TakeConfiguredIds();
    return TernFamilyDevice(state_).Open();
}

void MouseService::OnDeviceRestarting() {
    if (!d_.resetReport) {
        restart = RestartWait::Arrival;
        return;
    }
    // The device restarts and then reports back; until then its page stays disabled and
    // the main window holds device arrivals back (it gives up after a while).
    restart = RestartWait::Report;
    if (!TernFamilyDevice(state_).RegisterResetHandler(&MouseService::ResetReport, ReportContext())) {
        // No report will come: the mouse is read again when it arrives anew (or after the
        // wait), and no later report is taken for a report-rate restart.
        rateResetPending_ = false;
        restart = RestartWait::Arrival;
    }
}

void MouseService::StopWaitingForRestart() {
    rateResetPending_ = false;
    DeviceService::StopWaitingForRestart();
}

MouseService::AfterReset MouseService::OnResetReport(int status) {
    if (restart != RestartWait::Report) return AfterReset::Nothing; // not a restart we wait for
    if (status != 0) {
        // The device says its restart failed: what it holds now is unknown.
        ui::DebugLog("the mouse reported a failed restart: " + std::to_string(status));
        StopWaitingForRestart();
        return AfterReset::ReadAgain;
    }
    const bool rateOnly = rateResetPending_.exchange(false);
    restart = RestartWait::None;
    // Everything may have changed after an image; after a report-rate change only the
    // rate is read again.
    return rateOnly ? AfterReset::ReadReportRate : AfterReset::ReadAgain;
}

ImageResult MouseService::ReadImage(ConfigurationImage& image) { return TernFamilyDevice(state_).ReadImage(image); }

ImageResult MouseService::WriteImage(const ConfigurationImage& image, int marker) {
    return TernFamilyDevice(state_).WriteImage(image, marker);
}

const MouseOp* MouseService::MouseOperation(const halvoren::DeviceOperation& operation) {
    const MouseOp* op = std::get_if<MouseOp>(&operation);
    if (!op) ui::DebugLog("a write that is not a mouse's reached a mouse");
    return op;
}

int MouseService::ResetOf(MouseOp operation, int argument) {
    if (operation != MouseOp::FactoryReset) return 0;
    return argument >= 1 && argument <= 3 ? argument : 1;
}

void MouseService::Write(const halvoren::DeviceOperation& requested, int argument) {
    const MouseOp* asked = MouseOperation(requested);
    if (!asked) return;
    const MouseOp operation = *asked;
    jobRunning_ = true;
    Tell("Busy"); // the device area is disabled while the job runs
    TernFamilyDevice device(state_);
    bool ok = true;
    // False when the job failed before anything reached the device (a file that cannot
    // be read or written): that is not the device refusing the change.
    bool reachedDevice = true;
    const int reset = ResetOf(operation, argument);
    const bool overwrite = reset || operation == MouseOp::ImportImage || operation == MouseOp::RestoreBackup;
    const bool strip = d_.stripOperations && state_.stripModel != 0;
    // Plover and Avocet take an image only while the mouse counts as connected.
    if (overwrite && connected != 1) state_.connected = false;
    if (overwrite) {
        if (reset) SetFilePath(DefaultConfigurationPath(d_.variant, reset));
        ConfigurationImage image;
        halvoren::BackupCause cause;
        int marker = kUserImageMarker;
        ImageResult r = ImageToWrite(operation, reset, image, cause, marker);
        if (r == ImageResult::Ok && d_.variant != Variant::Tern && !state_.connected) r = ImageResult::DeviceNotConnected;
        // What the mouse holds now is kept before it is overwritten.
        if (r == ImageResult::Ok && !KeepCopyBefore(operation, argument, cause, [&](ConfigurationImage& c) { return ReadImage(c); }))
            r = ImageResult::NoCopyTaken;
        if (r == ImageResult::Ok) r = WriteImage(image, marker);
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
        FireEditValues v;
        {
            std::lock_guard lock(inputsMutex_);
            v = fireEdits_[static_cast<std::size_t>(argument - 1)];
        }
        ok = device.WriteFirePreset(argument - 1, v.count - 1, v.interval, v.continuous);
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
    } else if (operation == MouseOp::KeySwitchModes && d_.variant == Variant::Avocet) {
        ok = WriteKeySwitchModes(device);
    } else if (operation == MouseOp::RandomTime && d_.variant == Variant::Avocet) {
        ok = device.WriteRandomTime();
    } else if (operation == MouseOp::VoiceControl && strip) {
        ok = device.WriteVoiceControl();
    } else if (operation == MouseOp::LedPower && strip) {
        ok = device.WriteLedPower();
    } else if (operation == MouseOp::StripEffect && strip && stripEffect_ >= 0) {
        ok = RunStripWrite(device, state_, {lighting::StripWrite::Kind::Effect, stripEffect_});
    } else if (operation == MouseOp::StripModeBlock && strip) {
        ok = RunStripWrite(device, state_, {lighting::StripWrite::Kind::ModeBlock});
    } else if (operation == MouseOp::StageEffects && strip) {
        ok = RunStripWrite(device, state_, {lighting::StripWrite::Kind::StageEffects});
    } else {
        // The strip editor's writes exist only on the strip model (the effect once the
        // strip editor edits one), the key-switch modes and random time only on the Avocet;
        // other families' operations not at all.
        ui::DebugLog("write operation " + std::string(halvoren::OperationName(operation)) + " is not available on this mouse");
        ok = false;
        reachedDevice = false;
    }
    // Only a write the device took makes it restart; a refused one leaves it as it was.
    if (ok && RestartsDevice(operation)) OnDeviceRestarting();
    // The state holds what the user asked for, not what the device kept: read it again.
    if (reachedDevice)
        AfterWrite(ok, [this] {
            ReadEverything();
            readBackDue_ = true;
        });
    jobRunning_ = false;
}

void MouseService::TellAfterJob(std::string textId, std::string detail) {
    // Worker thread: the message window opens on the window's thread.
    {
        std::lock_guard lock(inputsMutex_);
        told_.emplace_back(std::move(textId), std::move(detail));
    }
    Tell("Tell");
}

} // namespace mouse
