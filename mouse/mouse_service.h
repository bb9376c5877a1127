// A mouse as the program works with it (Tern, Plover, Avocet; the Heron family builds on
// it): its state, what the page hands to the next device job, and the one write sequence
// (busy, a backup before an overwrite or the question why there is none, the device
// calls, the read-back after a refusal, the wait for a restart). No window in here: the
// page shows the state and asks the main window for jobs, which run this on the worker.
//
// News for the page (from the worker or a library's report thread) goes out through
// DeviceService::Tell: "Busy" (a write started), "Tell" (messages wait, TakeTold),
// "NotSaved" (files that could not be written, TakeNotSavedPaths), "Change" (the device
// reported profile w and stage l), "Reset" (the Tern's reset report, status w), "Stage"
// (the Heron's stage check found stage w).
#pragma once

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "device/device_backups.h"
#include "device/device_service.h"
#include "keys/fire_key_editor.h"
#include "mouse/configuration_image.h"
#include "mouse/key_edit_job.h"
#include "mouse/mouse_device_state.h"
#include "mouse/mouse_page_description.h"
#include "mouse/tern_family_device.h"

namespace mouse {

class MouseService : public halvoren::DeviceService {
public:
    explicit MouseService(const MousePageDescription& description);
    ~MouseService() override;

    MouseDeviceState& State() const { return state_; }
    const MousePageDescription& Description() const { return d_; }

    bool ConnectAndRead() override;
    void Write(const halvoren::DeviceOperation& operation, int argument) override;
    bool Probe() override;
    bool SwitchProfile(int profile) override;
    void StopWaitingForRestart() override;

    // --- whole configurations: the overwrite above takes them, and so does the
    // command-line tool ---
    virtual ImageResult ReadImage(ConfigurationImage& image);
    // Puts a whole configuration on the mouse (marker: the user's or the factory's).
    virtual ImageResult WriteImage(const ConfigurationImage& image, int marker);

    // A job works on the state now: the window's thread leaves it alone.
    bool JobRunning() const { return jobRunning_; }
    // The last job rebuilt the whole state (a read): the page shows everything again. The
    // read followed a refused write (ReadBackDue): the user stays where they were.
    bool TakeFullRefreshDue() { return fullRefreshDue_.exchange(false); }
    bool TakeReadBackDue() { return readBackDue_.exchange(false); }

    // --- what the page hands to the next job (any thread) ---
    // The image file an import reads (a reset sets the factory file itself).
    void SetFilePath(std::string path);
    std::string FilePath() const;
    // The files a save writes; those it could not write, for the page to name.
    void QueueSavePath(std::string path);
    std::vector<std::string> TakeNotSavedPaths();
    // The backup "Restore a backup…" puts on the mouse.
    void SetRestoreImage(std::vector<std::uint8_t> image, std::string id);
    // A write that found no copy of the mouse to keep and waits for the user's consent;
    // once given, the next overwrite goes ahead without a copy.
    std::optional<std::pair<MouseOp, int>> TakeConsentWrite();
    void AgreeToOverwrite() { overwriteAgreed_ = true; }
    // What a fire-preset write sends for preset p (0-based).
    struct FireEditValues {
        int count = 2, interval = 0;
        bool continuous = false;
    };
    void SetFireEdit(int preset, FireEditValues values);
    FireEditValues FireEdit(int preset) const;
    // The effect a strip-effect write sends.
    void SetStripEffect(int effect) { stripEffect_ = effect; }
    // Key changes, run in order by the next key-edit job.
    void QueueKeyEdit(KeyEditJob edit);
    bool KeyEditsWaiting() const;
    // Slots of a rapid-fire preset the editor saved, and macro changes the mouse must
    // follow (both run by the next macro-sync job).
    struct FireSave {
        halvoren::fire::SlotRange range;
        std::vector<FireMacroEntry> slots;
    };
    void QueueFireSave(FireSave save);
    bool FireSavesWaiting() const;
    struct MacroChange {
        enum class Kind { Rename, Remove, Update } kind;
        // The name the device knows the macro by when the change runs: ids move when
        // macros are removed, so a change finds its macro by name then.
        std::u16string deviceName;
        std::u16string name;
        std::vector<std::uint8_t> data;
    };
    void QueueMacroChange(MacroChange change);
    bool FollowWaiting() const;
    // Avocet: key slots (profile, key) its key-switch rules changed, written with the modes.
    void QueueKeySwitchSlots(const std::vector<std::pair<int, int>>& slots);
    // Messages (text id, detail) for the user once the job has ended.
    std::deque<std::pair<std::string, std::string>> TakeTold();

    // The Tern's reset report (window's thread, no job running): what the page asks for next.
    enum class AfterReset { Nothing, ReadAgain, ReadReportRate };
    AfterReset OnResetReport(int status);

protected:
    // Whether the job runs, as the Write of a derived family sets it.
    void SetJobRunning(bool running) { jobRunning_ = running; }
    void MarkFullRefreshDue() { fullRefreshDue_ = true; }
    void MarkReadBackDue() { readBackDue_ = true; }
    // The write the family runs; nothing (and no device call) for another family's.
    static const MouseOp* MouseOperation(const halvoren::DeviceOperation& operation);
    // The factory configuration (1..3) a write operation puts on the mouse, or 0.
    static int ResetOf(MouseOp operation, int argument);
    // A write the device took makes it restart: wait for its report or its arrival.
    void OnDeviceRestarting();
    // The library's change report (a library thread): told to the page as "Change".
    static void ChangeReport(int* profile, int* stage, void* context);
    void* ReportContext() const;
    // The message of a text id for the user, after the job.
    void TellAfterJob(std::string textId, std::string detail = {});
    // --- images (mouse_service_images.cpp) ---
    // The image an import, reset or restore puts on the mouse, and why a copy of what it
    // holds is kept first; the file is checked here. marker is the library's image marker.
    ImageResult ImageToWrite(MouseOp operation, int reset, ConfigurationImage& image, halvoren::BackupCause& cause, int& marker);
    // Keeps a copy of what the mouse holds before it is overwritten. False when none could
    // be taken and the user has not agreed to go on without one: the page asks after the
    // job and sends the operation again when the user agrees.
    bool KeepCopyBefore(MouseOp operation, int argument, const halvoren::BackupCause& cause,
                        const std::function<ImageResult(ConfigurationImage&)>& read);
    // The configuration into every file queued since the last save job.
    ImageResult SaveQueuedFiles(const std::function<ImageResult(const std::string&)>& save);
    // --- queued work (mouse_service_queues.cpp) ---
    std::deque<KeyEditJob> TakeKeyEdits();
    std::deque<FireSave> TakeFireSaves();
    bool RunKeyEdits(TernFamilyDevice& device);
    bool RunMacroChanges(TernFamilyDevice& device);
    bool RunFireSaves(TernFamilyDevice& device);
    bool WriteKeySwitchModes(TernFamilyDevice& device);

private:
    void TakeConfiguredIds();
    // The full read: state, connected flag, a full refresh due.
    bool ReadEverything();
    static void ResetReport(int* status, void* context);

    const MousePageDescription& d_;
    MouseDeviceState& state_;
    std::atomic<bool> jobRunning_{false};
    std::atomic<bool> fullRefreshDue_{false};
    std::atomic<bool> readBackDue_{false};
    // The Tern restarts after a report-rate write too: only the rate is read again then.
    std::atomic<bool> rateResetPending_{false};
    std::atomic<bool> overwriteAgreed_{false};
    std::atomic<int> stripEffect_{-1};

    mutable std::mutex inputsMutex_; // guards everything below
    std::string filePath_;
    std::deque<std::string> savePaths_;
    std::vector<std::string> notSavedPaths_;
    std::vector<std::uint8_t> restoreImage_;
    std::string restoreId_;
    std::optional<std::pair<MouseOp, int>> consentWrite_;
    std::array<FireEditValues, 3> fireEdits_{};
    std::deque<KeyEditJob> keyEdits_;
    std::deque<FireSave> fireSaves_;
    std::deque<MacroChange> macroChanges_;
    std::vector<std::pair<int, int>> keySwitchSlots_;
    std::deque<std::pair<std::string, std::string>> told_;
};

// The service of a mouse: the Heron family's for its pages, else the Tern family's.
std::unique_ptr<MouseService> MakeMouseService(const MousePageDescription& description);

} // namespace mouse
