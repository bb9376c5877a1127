// The pages of the Heron family (Heron, Heron Driver): the shared mouse page, but a change
// goes at once into the library's copy of the device data and reaches the mouse only when
// the user presses "write_data_<suffix>". Until then the page shows that changes wait, and
// asks before a device report or a switch to another page throws them away. The device
// side is HeronFamilyService; the page shows the stage its check finds and offers the
// default stage back.
#pragma once

#include <string>

#include "mouse/heron_family_service.h"
#include "mouse/mouse_page.h"

namespace mouse {

class HeronFamilyPage : public MousePage {
public:
    HeronFamilyPage(halvoren::DeviceHost* owner, const MousePageDescription& description);
    ~HeronFamilyPage() override;

    bool AgreesToLeave() override;
    // Not while changes wait for the write: the commit would send them too.
    bool CanSwitchProfileNow() const override { return !Heron().ChangesPending(); }

    // The macro editor's changes to macros the mouse keeps: they go into the library's
    // copy (mouse_page_heron_macros.cpp) and wait for the write like every other change.
    void RenameOnDevice(const halvoren::MacroRecord& renamed) override;
    void RemoveFromDevice(const halvoren::MacroRecord& removed) override;
    void UpdateOnDevice(const halvoren::MacroRecord& changed) override;

    // Changes made on the page that the mouse does not have yet.
    bool ChangesPending() const { return Heron().ChangesPending(); }
    bool StageCheckRunning() const { return Heron().StageCheckRunning(); }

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
    HeronFamilyService& Heron() const { return static_cast<HeronFamilyService&>(Service()); }
    bool IsDriver() const { return Description().variant == Variant::Heron_Driver; }
    void OnCheckedStage(int stage);
    void MarkPending(bool pending);
    bool OnFireEdit(const std::string& name, ui::CControlUI* sender);
    // The key dialog of a key button (0-based): a confirmed function goes into the
    // library's copy in a device job and waits there for the write, like every other change.
    void OpenHeronKeyEdit(int keyIndex);
    void RefreshHeronControls();
    // Asks for a change to the device macro the mouse knows by deviceName, run in a device job.
    void FollowDeviceMacro(std::u16string deviceName, HeronFamilyService::MacroFollow change);
    // The user agrees to lose the changes not written yet (or there are none).
    bool MayDropPending();
    // A report while changes wait in the copy asks whether to drop them.
    void OnReportedChange(int profile, int stage) override;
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
