// The pages of the Heron family (Heron, Heron Driver): the shared mouse page, but a change
// goes at once into the library's copy of the device data and reaches the mouse only when
// the user presses "write_data_<suffix>". Until then the page shows that changes wait, and
// asks before a device report or a switch to another page throws them away.
//
// The Heron also runs the stage check (when the skin's "is_check_cpi_Heron" is on): a
// thread that watches which stage the mouse is on and offers the default stage back.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "mouse/heron_family_device.h"
#include "mouse/heron_stage_check.h"
#include "mouse/mouse_page.h"

namespace mouse {

class HeronFamilyPage : public MousePage {
public:
    HeronFamilyPage(halvoren::DeviceHost* owner, const MousePageDescription& description);
    ~HeronFamilyPage() override;

    bool ConnectAndRead() override;
    void Write(const halvoren::DeviceOperation& operation, int argument) override;
    bool Probe() override;
    bool AgreesToLeave() override;
    // Not while changes wait for the write: the commit would send them too.
    bool SwitchProfile(int profile) override;
    bool CanSwitchProfileNow() const override { return !pending_; }

    // The macro editor's changes to macros the mouse keeps: they go into the library's
    // copy (mouse_page_heron_macros.cpp) and wait for the write like every other change.
    void RenameOnDevice(const halvoren::MacroRecord& renamed) override;
    void RemoveFromDevice(const halvoren::MacroRecord& removed) override;
    void UpdateOnDevice(const halvoren::MacroRecord& changed) override;

    // Changes made on the page that the mouse does not have yet.
    bool ChangesPending() const { return pending_; }
    bool StageCheckRunning() const { return check_.Running(); }

    // The fire-key editor's saves go into the library's copy at once (the state shows them
    // at once too) and wait there for the write like every other change.
    bool FireSavesPending() const override { return false; }
    void SaveFireSlots(halvoren::fire::SlotRange range, std::vector<FireMacroEntry> slots) override;

protected:
    void Refresh() override;
    void RefreshLed() override;
    bool OnOwnNotification(const ui::TNotifyUI& msg) override;
    bool OnOwnControlEvent(ui::TNotifyUI& msg) override;
    void StateChanged(MouseOp operation, int argument = 0) override;
    void ShowReportedStage() override;
    void DoEvent(ui::TEventUI& event) override;

private:
    bool IsDriver() const { return Description().variant == Variant::Heron_Driver; }
    HeronFamilyDevice Device();
    bool CheckWanted() const;
    void RunCheck();          // the check thread
    void OnCheckedStage(int stage);
    void MarkPending(bool pending);
    // Worker, after a setter the library refused: the state shows what the copy holds.
    void ReadCopy(HeronFamilyDevice& device);
    // Worker: a change the user made on the page goes into the library's copy; false when
    // the library refused it, or the operation is no change of the copy.
    bool SetInCopy(HeronFamilyDevice& device, MouseOp operation);
    // Worker: the fire-macro slots the editor saved go into the copy (mouse_page_heron_fire.cpp).
    bool SetFireSavesInCopy(HeronFamilyDevice& device);
    bool OnFireEdit(const std::string& name, ui::CControlUI* sender);
    // The key dialog of a key button (0-based): a confirmed function goes into the
    // library's copy in a device job and waits there for the write, like every other change.
    void OpenHeronKeyEdit(int keyIndex);
    // Worker: the queued key changes into the copy; false when the library refused one.
    bool SetKeyEditsInCopy(HeronFamilyDevice& device);
    void RefreshHeronControls();
    // Worker: the key's bytes for a chosen macro: its slot when the mouse keeps it, else a
    // new slot in the macro memory; nothing (and the user is told) when it does not fit.
    std::optional<halvoren::KeyAssignment> PlaceChosenMacro(HeronFamilyDevice& device, const KeyEditJob::Macro& macro);
    // Asks for a change to the device macro the mouse knows by deviceName, run in a device job.
    void FollowDeviceMacro(std::u16string deviceName, std::function<MacroSlotResult(HeronFamilyDevice&, int address)> change);
    // Worker: the asked changes to the macro memory, in order; false when the library
    // refused one (memoryRefused then: the key tables and the macros are read from the copy).
    bool FollowMacrosInCopy(HeronFamilyDevice& device, bool& memoryRefused);
    struct MacroFollow {
        std::u16string deviceName;
        std::function<MacroSlotResult(HeronFamilyDevice&, int address)> change;
    };
    std::mutex macroFollowsMutex_;
    std::deque<MacroFollow> macroFollows_; // under macroFollowsMutex_
    // The user agrees to lose the changes not written yet (or there are none).
    bool MayDropPending();
    // A report while changes wait in the copy asks whether to drop them.
    void OnReportedChange(int profile, int stage) override;

    HeronStageCheck check_;
    std::atomic<bool> pending_{false};
    std::atomic<bool> defaultStageOffered_{false};
};

class CDialogMouseHeronSetting : public HeronFamilyPage {
public:
    explicit CDialogMouseHeronSetting(halvoren::DeviceHost* owner);
};

class CDialogMouseHeronDriverSetting : public HeronFamilyPage {
public:
    explicit CDialogMouseHeronDriverSetting(halvoren::DeviceHost* owner);
};

} // namespace mouse
