// The settings page of a Tern-family mouse (Tern, Plover, Avocet): one implementation
// that a MousePageDescription parameterises. The page keeps the mouse's MouseDeviceState
// and the shared pointer settings in step with its controls and turns every change into
// a numbered write operation that the main window runs on its worker.
//
// Threads: Notify and everything that touches a control run on the user-interface
// thread. ConnectAndRead and Write run on the worker (ConnectAndRead also on the UI
// thread for a device arrival) and change only the state; the page shows the result when
// the main window sends "Update_Profile" after the job. The library's change and reset
// reports arrive on a library thread and are posted to the UI thread as notifications.
#pragma once

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "device/device_backups.h"
#include "pages/device_page.h"
#include "keys/key_edit_dialog.h"
#include "macro/macro_editor_host.h"
#include "lighting/strip_editor.h"
#include "macro/macro_store.h"
#include "mouse/button_look.h"
#include "mouse/configuration_image.h"
#include "mouse/fire_key_host.h"
#include "mouse/key_edit_job.h"
#include "mouse/mouse_device_state.h"
#include "mouse/mouse_page_description.h"
#include "mouse/tern_family_device.h"
#include "ui/core/notify.h"

namespace ui {
class CControlUI;
}

namespace mouse {

class FireKeyPage;

class MousePage : public halvoren::DevicePage, public ui::IDialogBuilderCallback, public halvoren::MacroEditorHost,
                  public FireKeyHost, public lighting::StripEditorHost {
public:
    MousePage(halvoren::DeviceHost* owner, const MousePageDescription& description);
    ~MousePage() override;

    // --- what the main window runs ---
    bool ConnectAndRead() override;
    void Write(const halvoren::DeviceOperation& operation, int argument) override;
    bool Probe() override;
    bool SwitchProfile(int profile) override;
    void Notify(ui::TNotifyUI& msg) override;
    void DetachOwner() override;
    // The embedded macro editor (file or folder arrangement, as the skin chooses); the
    // fire-key and strip editors are not part of this build yet.
    ui::CControlUI* CreateControl(const std::string& className) override;

    // --- what the macro editor asks of the page (mouse_page_macros.cpp) ---
    halvoren::MacroStore& Store() override;
    void Tell(std::string_view textId, std::string_view detail = {}) override;
    void RenameOnDevice(const halvoren::MacroRecord& renamed) override;
    void RemoveFromDevice(const halvoren::MacroRecord& removed) override;
    void UpdateOnDevice(const halvoren::MacroRecord& changed) override;
    int DeviceIdFor(const std::u16string& name) override;

    // --- what the fire-key editor asks of the page (mouse_page_macros.cpp) ---
    const MouseDeviceState& FireState() const override { return state_; }
    bool FireStateBusy() const override { return jobRunning_; }
    bool FireSavesPending() const override;
    ui::NativeHandle FireOwnerWindow() const override;
    void SaveFireSlots(halvoren::fire::SlotRange range, std::vector<FireMacroEntry> slots) override;
    void RewriteFireKeys(int preset, bool keepLeft) override; // mouse_page_keys.cpp

    // --- what the LED strip editor asks of the page (mouse_page_macros.cpp) ---
    void RequestStripWrite(const lighting::StripWrite& write) override;
    ui::NativeHandle PickerOwner() const override;
    void TellUser(std::string_view textId) override { Tell(textId); }
    lighting::StripEditor* StripEditor() const { return stripEditor_; }
    // The embedded fire-key editor, or null when the skin has none.
    FireKeyPage* FireEditor() const { return fireEditor_; }

    MouseDeviceState& State() const { return state_; }
    int ActiveProfile() const override { return state_.activeProfile + 1; }
    const MousePageDescription& Description() const { return d_; }
    // A control of this page by its name pattern ("result_DPI%d_slider_%s").
    ui::CControlUI* Find(std::string_view pattern, int n = 0) const;
    std::string Name(std::string_view pattern, int n = 0) const;

protected:
    // Everything the controls show, from the state (after a full read).
    void Refresh() override;
    // The item of "Setting_switch_<suffix>" the LED tab shows.
    virtual int LedSectionItem() const { return 4; }
    // Worker thread, after a write that makes the device restart (report rate, images)
    // succeeded: the page waits for the device to come back as a new arrival. The Tern asks
    // for its reset report instead.
    virtual void OnDeviceRestarting(MouseOp /*operation*/) { restart = RestartWait::Arrival; }
    // Notifications without a sender (the page's own types posted from library threads,
    // the main window's): true when handled here, before the shared handling.
    virtual bool OnOwnNotification(const ui::TNotifyUI&) { return false; }
    // An event of one of the page's controls, before the shared handling: true when the
    // page took it (controls only one mouse has).
    virtual bool OnOwnControlEvent(ui::TNotifyUI&) { return false; }
    // The user changed the state shown by the controls of a write operation's group
    // (argument: the fire preset 1..3 of FirePreset). The Tern family sends that write at once.
    virtual void StateChanged(MouseOp operation, int argument = 0) { RequestWrite(operation, argument); }
    // The library's change report (a library thread): posted to the page as "Change".
    static void ChangeReport(int* profile, int* stage, void* context);
    virtual void RefreshLed();
    void RefreshStages();
    void RefreshFirePresets();
    void OnDeviceChange(int profile, int stage);
    // The device reported a profile or stage (UI thread, no job running; a report that came
    // during a job comes once the job has ended). The page takes it.
    virtual void OnReportedChange(int profile, int stage) { OnDeviceChange(profile, stage); }
    // The stage the device reported is in the state: show it (the Heron family waits a
    // little first).
    virtual void ShowReportedStage() { RefreshStages(); }
    std::atomic<bool> jobRunning_{false};
    std::atomic<bool> fullRefreshDue_{false};
    std::atomic<bool> readBackDue_{false}; // the full read followed a refused write
    void SetFilePath(std::string path);
    std::string FilePath() const;

    // Posts a notification of the given type to the page of a variant, if it still
    // exists; safe from any thread (the library's report threads).
    static void PostToPage(halvoren::Variant variant, std::string_view typeWord, ui::WParam w, ui::LParam l);
    std::string OwnType(std::string_view typeWord) const;

    // Asks the main window for a write operation; a stage write without a stage names the
    // stage the user last changed.
    void RequestWrite(MouseOp operation, int argument = 0);
    // --- backups (mouse_page_backups.cpp) ---
    // Worker: the image an import, reset or restore operation puts on the mouse, and why a
    // copy of what it holds is kept first; the file is checked here. marker is the
    // library's image marker.
    ImageResult ImageToWrite(MouseOp operation, int reset, ConfigurationImage& image, halvoren::BackupCause& cause, int& marker);
    // Worker: keeps a copy of what the mouse holds before it is overwritten. False when none
    // could be taken and the user has not agreed to go on without one: the page asks after
    // the job and sends the operation again when the user agrees.
    bool KeepCopyBefore(MouseOp operation, int argument, const halvoren::BackupCause& cause,
                        const std::function<ImageResult(ConfigurationImage&)>& read);
    // UI thread: "Restore a backup…", and the question after a job that found no copy.
    void RestoreBackup();
    void AskToOverwriteWithoutCopy();
    // Worker thread: the user is told once the page's thread gets to it (the message of a
    // text id, e.g. a macro that did not fit, or an import that found the mouse not connected).
    void TellAfterJob(std::string textId, std::string detail = {});
    // The factory configuration (1..3) a write operation puts on the mouse, or 0.
    static int ResetOf(MouseOp operation, int argument);
    // The write the page's family runs; false (nothing sent) for another family's.
    static const MouseOp* MouseOperation(const halvoren::DeviceOperation& operation);
    // Worker: the configuration into every file the user chose since the last save job;
    // a file that cannot be written is named to the user after the job.
    ImageResult SaveQueuedFiles(const std::function<ImageResult(const std::string&)>& save);
    void UpdateDeviceArea();
    // The fire-macro slots the editor saved, for the next job to take (any thread).
    struct FireSave {
        halvoren::fire::SlotRange range;
        std::vector<FireMacroEntry> slots;
    };
    void QueueFireSave(FireSave save);
    std::deque<FireSave> TakeFireSaves();
    void ShowRateIcons();
    void ShowKeyLabels();
    std::atomic<bool> rateResetPending_{false};
    // The key dialog of a key button (0-based) of a profile (from 0), run modally: the
    // function the user confirmed, or nothing (cancelled, no device, a job running).
    std::optional<halvoren::KeyEditChoice> ChooseKeyFunction(int profile, int keyIndex);
    // The key button shows the function chosen for it.
    void ShowKeyChoice(int keyIndex, const halvoren::KeyEditChoice& choice);
    // A key change for the device: it joins the queued ones, which run as one device job
    // after the current one.
    void QueueKeyEdit(KeyEditJob edit);
    // Worker: the queued key changes, oldest first; they are the caller's now.
    std::deque<KeyEditJob> TakeKeyEdits();
    // UI thread, when no job runs: the device's macro names and ids as the editor links by.
    void TakeDeviceMacroNames();
    // The user gave the macro of this name to a key (which stores it in the device): the
    // files' macros of that name follow the device's from the next TakeDeviceMacroNames on.
    void LinkByUser(const std::u16string& name) { linkedByUser_.insert(name); }
    // The device's macro names and ids as the last TakeDeviceMacroNames found them.
    const std::vector<std::pair<std::u16string, int>>& DeviceMacroNames() const { return deviceMacroNames_; }

private:
    void Build();
    void TakeConfiguredIds();
    // The full read (worker or UI thread): state, connected flag, a full refresh due.
    bool ReadEverything();
    // One handler per notification type; true when the event was the page's.
    bool OnClick(const std::string& name);
    bool OnSelectChanged(const std::string& name, ui::CControlUI* sender);
    bool OnValueChanged(const std::string& name, ui::CControlUI* sender, bool final);
    bool OnHover(const std::string& name, bool enter);
    bool OnFireEdit(const std::string& name, ui::CControlUI* sender, bool leaving);

    void ShowSection(int item, LookedButton* tab);
    void ShowButtonsSection(LookedButton* profileTab);
    void RestoreTabLooks();
    void SelectProfile(int profile, LookedButton* clickedTab, bool write);
    void RefreshKeyLabels();
    void RefreshProfileChoice();
    void RefreshPointer();
    void RefreshButtonSwitches();
    void SoftRefresh();
    // Everything the device holds, without leaving the section shown.
    void RefreshInPlace();
    void PickStageColour(int stage);
    void OnButtonSwitch(ui::CControlUI* sender, int index);
    void OnPointerEvent(ui::CControlUI* sender, int control, bool checked);
    void TakeFirePreset(int preset);
    void SaveToFile();
    void ImportFromFile();

    // Macro changes the device must follow, run as one device job after the current one.
    struct MacroDeviceChange {
        enum class Kind { Rename, Remove, Update } kind;
        // The name the device knows the macro by when the change runs: ids move when
        // macros are removed, so a change finds its macro by name then.
        std::u16string deviceName;
        std::u16string name;
        std::vector<std::uint8_t> data;
    };
    void QueueMacroChange(MacroDeviceChange change);
    // Runs what the device must follow (macro changes, fire-macro slots) as one device
    // job after the current one.
    void QueueDeviceFollow();
    std::deque<FireSave> fireSaves_; // under jobInputsMutex_
    // Worker: the fire-macro slots the editor saved, into the state and the device.
    bool RunFireSaves(TernFamilyDevice& device);
    // Worker: the queued changes, in order; false when the device refused one.
    bool RunMacroChanges(TernFamilyDevice& device);
    std::deque<MacroDeviceChange> macroChanges_; // under jobInputsMutex_

    // The key dialog of a key button (0-based); a confirmed change is queued as a job.
    void OpenKeyEdit(int keyIndex);
    // Runs the queued key changes as one device job after the current one.
    void StartKeyEdits();
    // Worker: the queued key changes, in order; false when the device refused a call.
    bool RunKeyEdits(TernFamilyDevice& device);
    std::deque<KeyEditJob> keyEdits_; // under jobInputsMutex_
    std::deque<std::pair<std::string, std::string>> toldAfterJob_; // text id, detail; under jobInputsMutex_

    // The embedded LED strip editor (Tern) and the effect write 12 sends: the one it
    // edited when it asked, so the worker never reads the editor.
    lighting::StripEditor* stripEditor_ = nullptr;
    FireKeyPage* fireEditor_ = nullptr;
    std::atomic<int> stripEffect_{-1};
    std::vector<std::pair<std::u16string, int>> deviceMacroNames_;
    // The files' macros were matched with the device's since it connected (UI thread).
    bool macrosMatched_ = false;
    // Macros the user gave to a key since the last read: the device stores them under these
    // names, and the files' macros of these names follow them from the next read on.
    std::set<std::u16string> linkedByUser_;
    std::unique_ptr<halvoren::MacroStore> macroStore_;

    const MousePageDescription& d_;
    std::map<std::string, ui::CControlUI*> controls_; // by lower-case name
    MouseDeviceState& state_;
    std::string suffix_;

    // The stage whose value and colour the next stage write sends (-1: none); set on the
    // UI thread and sent with the request.
    int pendingStage_ = -1;
    struct FireEditValues {
        int count = 2, interval = 0;
        bool continuous = false;
    };
    // What the UI thread hands to the worker's next write besides the operation code:
    // the fire edits' values and the image file's path, under their own lock.
    mutable std::mutex jobInputsMutex_;
    // The backup a restore puts on the mouse (under jobInputsMutex_).
    std::vector<std::uint8_t> restoreImage_;
    std::string restoreId_;
    // A write that found no copy to keep and waits for the user's consent (under
    // jobInputsMutex_).
    std::optional<std::pair<MouseOp, int>> consentWrite_;
    // Files a save writes, and those it could not write (under jobInputsMutex_).
    std::deque<std::string> savePaths_;
    std::vector<std::string> notSavedPaths_;
    std::atomic<bool> overwriteAgreed_{false};
    std::array<FireEditValues, 3> fireEdits_{};
    std::string filePath_;

    // While a job rebuilds or writes the state, what would read it or call the device on
    // the UI thread waits for the job's "Update_Profile".
    bool languageChangeDue_ = false;
    int dueProfile_ = -1;
    int dueStage_ = -1;

    // Tab looks: profile1..3, the single profile label, and the section tabs.
    enum Tab { kProfile1, kProfile2, kProfile3, kProfileLabel, kKeysTab, kMacroTab, kAdvancedTab, kLedTab, kFireTab, kTabCount };
    std::array<LookedButton, kTabCount> tabs_;
    std::array<LookedButton, 4> rateIcons_;
    std::array<LookedButton, 12> keyIcons_;
    bool singleProfileLabel_ = false;
};

} // namespace mouse
