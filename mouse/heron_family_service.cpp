// The Heron family's device side: the read, the changes of the library's copy, the commit,
// the image writes, and the stage check.
#include "mouse/heron_family_service.h"

#include "mouse/pointer_settings.h"
#include "pages/shell_state.h"
#include "platform/device_job_lock.h"
#include "ui/core/debug_log.h"

namespace mouse {

HeronFamilyService::HeronFamilyService(const MousePageDescription& description) : MouseService(description) {}

HeronFamilyService::~HeronFamilyService() { check_.Stop(); }

HeronFamilyDevice HeronFamilyService::Device() { return HeronFamilyDevice(State(), halvoren::Shell().macroFolder); }

bool HeronFamilyService::CheckWanted() const { return !IsDriver() && halvoren::Shell().config.isCheckCpiHeron != 0; }

bool HeronFamilyService::Probe() { return restart != RestartWait::Arrival && Device().Open(); }

bool HeronFamilyService::ConnectAndRead() {
    SetJobRunning(true);
    check_.Stop();
    HeronFamilyDevice device = Device();
    const bool ok = device.ReadAll(&MouseService::ChangeReport, ReportContext());
    connected = ok ? 1 : 0;
    if (ok) refused = false;
    // A mouse that had lost its configuration was just given factory configuration 1 and
    // restarts: it is read again when it arrives anew (or after the wait).
    if (!ok && device.LastReadFoundNoConfiguration()) restart = RestartWait::Arrival;
    // The library's copy is the device's again: whatever waited for the write is gone.
    pending_ = false;
    defaultStageOffered_ = ok && State().currentStage != halvoren::Shell().config.defaultCpiHeron;
    MarkFullRefreshDue();
    if (ok && CheckWanted()) check_.Start(static_cast<unsigned>(halvoren::Shell().config.checkCpiTimeHeron), [this] { RunCheck(); });
    SetJobRunning(false);
    return ok;
}

void HeronFamilyService::Write(const halvoren::DeviceOperation& requested, int argument) {
    const MouseOp* asked = MouseOperation(requested);
    if (!asked) return;
    const MouseOp operation = *asked;
    SetJobRunning(true);
    Tell("Busy");
    // The check never meets a job in the library; it comes back afterwards when wanted.
    StageCheckPause pause(check_, CheckWanted(), static_cast<unsigned>(halvoren::Shell().config.checkCpiTimeHeron),
                          [this] { RunCheck(); });
    HeronFamilyDevice device = Device();
    const int reset = ResetOf(operation, argument);
    bool ok = false;
    bool reachedDevice = true;
    bool reread = false; // the job read the whole device again
    auto image = [&](ImageResult r, const char* what) {
        if (r != ImageResult::Ok) ui::DebugLog(std::string(what) + ImageResultName(r));
        ok = r == ImageResult::Ok;
        reachedDevice = ReachedDevice(r);
    };
    bool copyRefused = false;   // a change of the copy the library refused: show the copy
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
        if (reset) SetFilePath(DefaultConfigurationPath(GetVariant(), reset));
        ConfigurationImage file;
        halvoren::BackupCause cause;
        int marker = kUserImageMarker;
        ImageResult r = ImageToWrite(operation, reset, file, cause, marker);
        // What the mouse holds now is kept before it is overwritten.
        if (r == ImageResult::Ok && !KeepCopyBefore(operation, argument, cause, [&](ConfigurationImage& c) { return ReadImage(c); }))
            r = ImageResult::NoCopyTaken;
        if (r == ImageResult::Ok) r = WriteImage(file, marker);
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
        MarkFullRefreshDue();
    } else {
        ui::DebugLog("write operation " + std::string(halvoren::OperationName(operation)) + " is not available on this mouse");
        reachedDevice = false;
    }
    if (reread) {
        connected = State().connected ? 1 : 0;
        pending_ = false;
        MarkFullRefreshDue();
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
                MarkFullRefreshDue();
                MarkReadBackDue();
            }
            if (!replacesEverything) return;
            connected = device.ReadAll(&MouseService::ChangeReport, ReportContext()) ? 1 : 0;
            pending_ = false;
            MarkFullRefreshDue();
            MarkReadBackDue();
        });
    SetJobRunning(false);
}

ImageResult HeronFamilyService::ReadImage(ConfigurationImage& image) { return Device().ReadImage(image); }

ImageResult HeronFamilyService::WriteImage(const ConfigurationImage& image, int marker) {
    return Device().WriteImage(image, marker, &MouseService::ChangeReport, ReportContext());
}

bool HeronFamilyService::SwitchProfile(int profile) {
    if (connected != 1 || pending_ || profile < 0 || profile >= State().traits().profiles) return false;
    StageCheckPause pause(check_, CheckWanted(), static_cast<unsigned>(halvoren::Shell().config.checkCpiTimeHeron),
                          [this] { RunCheck(); });
    State().activeProfile = profile;
    MarkFullRefreshDue();
    HeronFamilyDevice device = Device();
    return device.SetActiveProfile() && device.Commit();
}

void HeronFamilyService::RunCheck() {
    // The check's own thread: ask the device, tell the page. Like every device call it
    // holds the session's device lock; a beat while another program (the command-line
    // tool) holds it is skipped.
    if (connected != 1) return;
    const platform::DeviceJobLock lock = platform::DeviceJobLock::TryHold();
    if (!lock.Held()) return;
    HeronFamilyDevice device = Device();
    if (!device.Open()) return;
    if (const std::optional<int> stage = device.ReadRawStage()) Tell("Stage", *stage, 0);
}

bool HeronFamilyService::SetInCopy(HeronFamilyDevice& device, MouseOp operation) {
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

void HeronFamilyService::ReadCopy(HeronFamilyDevice& device) {
    device.ReadActiveProfile();
    device.ReadStages();
    device.ReadFirePreset();
    if (!IsDriver()) device.ReadFireMacros();
    device.ReadLed();
    device.ReadPressTypes();
}

} // namespace mouse
