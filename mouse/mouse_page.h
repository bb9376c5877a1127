// The settings page of a mouse: one implementation that a MousePageDescription
// parameterises (the Heron family's pages build on it). The page is a view of its
// MouseService: it keeps the mouse's state and the shared pointer settings in step with
// its controls, hands what a job needs to the service, and asks the main window for the
// write operation, which the worker runs on the service.
//
// Threads: everything here runs on the user-interface thread. A job changes only the
// state; the page shows the result when the main window sends "Update_Profile" after it.
// What the service tells from the worker or a library's report thread arrives as a posted
// notification ("MousePage_<what>_<suffix>").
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
#include "mouse/mouse_service.h"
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

    MouseService& Service() const override { return *service_; }
    void Notify(ui::TNotifyUI& msg) override;
    void DetachOwner() override;
    // The embedded macro editor (file or folder arrangement, as the skin chooses), the
    // fire-key editor and the LED strip editor.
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
    bool FireStateBusy() const override { return service_->JobRunning(); }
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
    // Notifications without a sender (the page's own types posted from library threads,
    // the main window's): true when handled here, before the shared handling.
    virtual bool OnOwnNotification(const ui::TNotifyUI&) { return false; }
    // An event of one of the page's controls, before the shared handling: true when the
    // page took it (controls only one mouse has).
    virtual bool OnOwnControlEvent(ui::TNotifyUI&) { return false; }
    // The user changed the state shown by the controls of a write operation's group
    // (argument: the fire preset 1..3 of FirePreset). The Tern family sends that write at once.
    virtual void StateChanged(MouseOp operation, int argument = 0) { RequestWrite(operation, argument); }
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
    bool JobRunning() const { return service_->JobRunning(); }
    // The type of a notification the service posts to the page ("Change" and its kin).
    std::string OwnType(std::string_view typeWord) const;

    // Asks the main window for a write operation; a stage write without a stage names the
    // stage the user last changed.
    void RequestWrite(MouseOp operation, int argument = 0);
    // --- backups (mouse_page_backups.cpp) ---
    // UI thread: "Restore a backup…", and the question after a job that found no copy.
    void RestoreBackup();
    void AskToOverwriteWithoutCopy();
    void UpdateDeviceArea();
    void ShowRateIcons();
    void ShowKeyLabels();
    // The key dialog of a key button (0-based) of a profile (from 0), run modally: the
    // function the user confirmed, or nothing (cancelled, no device, a job running).
    std::optional<halvoren::KeyEditChoice> ChooseKeyFunction(int profile, int keyIndex);
    // Key button n (from 1) shows what it does, and a screen reader hears which it is.
    void ShowKeyText(int n, const std::string& text);
    // The key button shows the function chosen for it.
    void ShowKeyChoice(int keyIndex, const halvoren::KeyEditChoice& choice);
    // A key change for the device: it joins the queued ones, which run as one device job
    // after the current one.
    void QueueKeyEdit(KeyEditJob edit);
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

    // A change of a macro the device stores, for the device to follow.
    void QueueMacroChange(MouseService::MacroChange change);
    // Runs what the device must follow (macro changes, fire-macro slots) as one device
    // job after the current one.
    void QueueDeviceFollow();

    // The key dialog of a key button (0-based); a confirmed change is queued as a job.
    void OpenKeyEdit(int keyIndex);
    // Runs the queued key changes as one device job after the current one.
    void StartKeyEdits();

    lighting::StripEditor* stripEditor_ = nullptr;
    FireKeyPage* fireEditor_ = nullptr;
    std::vector<std::pair<std::u16string, int>> deviceMacroNames_;
    // The files' macros were matched with the device's since it connected (UI thread).
    bool macrosMatched_ = false;
    // Macros the user gave to a key since the last read: the device stores them under these
    // names, and the files' macros of these names follow them from the next read on.
    std::set<std::u16string> linkedByUser_;
    std::unique_ptr<halvoren::MacroStore> macroStore_;

    const MousePageDescription& d_;
    std::unique_ptr<MouseService> service_;
    std::map<std::string, ui::CControlUI*> controls_; // by lower-case name
    MouseDeviceState& state_;
    std::string suffix_;

    // The stage whose value and colour the next stage write sends (-1: none); set on the
    // UI thread and sent with the request.
    int pendingStage_ = -1;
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
