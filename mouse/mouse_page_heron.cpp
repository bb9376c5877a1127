// The Heron family's pages: the changes that wait for the write button, the question
// before they are dropped, and the stage the check finds.
#include "mouse/mouse_page_heron.h"

#include "pages/shell_state.h"
#include "pages/warrning_message.h"
#include "ui/core/button.h"
#include "ui/core/markup.h"
#include "ui/core/resource_manager.h"

namespace mouse {

HeronFamilyPage::HeronFamilyPage(halvoren::DeviceHost* owner, const MousePageDescription& description)
    : MousePage(owner, description) {}

HeronFamilyPage::~HeronFamilyPage() = default;

CDialogMouseHeronSetting::CDialogMouseHeronSetting(halvoren::DeviceHost* owner) : HeronFamilyPage(owner, kHeronPage) {}
CDialogMouseHeronDriverSetting::CDialogMouseHeronDriverSetting(halvoren::DeviceHost* owner)
    : HeronFamilyPage(owner, kHeronDriverPage) {}

void HeronFamilyPage::OnCheckedStage(int stage) {
    if (!Connected() || JobRunning()) return;
    HeronFamilyService& heron = Heron();
    heron.SetDefaultStageOffered(stage != halvoren::Shell().config.defaultCpiHeron);
    if (ui::CControlUI* button = Find("write_cpi_data_%s")) button->SetEnabled(heron.DefaultStageOffered());
    // The stage the mouse is on shows as chosen (the raw value is the 1-based stage),
    // unless the user has chosen one that waits to be written.
    if (heron.ChangesPending()) return;
    if (auto* option = dynamic_cast<ui::COptionUI*>(Find("result_DPI%d_check_%s", stage)))
        if (!option->IsSelected()) option->Selected(true, false);
}

bool HeronFamilyPage::OnOwnNotification(const ui::TNotifyUI& msg) {
    if (EndsOwnJob(msg) && !JobRunning()) {
        // After every job: whether changes still wait, and whether the default stage is
        // offered; the shared handling shows the rest.
        if (ui::CControlUI* note = Find("pending_changes_%s")) note->SetVisible(Heron().ChangesPending());
        if (ui::CControlUI* button = Find("write_cpi_data_%s")) button->SetEnabled(Heron().DefaultStageOffered());
        return false;
    }
    if (ui::EqualsNoCase(msg.sType, OwnType("Stage"))) {
        OnCheckedStage(static_cast<int>(msg.wParam));
        return true;
    }
    return false;
}

void HeronFamilyPage::OnReportedChange(int profile, int stage) {
    if (!Heron().ChangesPending() || !Connected()) {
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
    if (!Heron().ChangesPending()) return true;
    if (!halvoren::WarrningMessage::Show(OwnerWindow(), ui::CResourceManager::Instance().Resolve("heron.discard"))) return false;
    MarkPending(false);
    // The copy still holds the dropped changes: read the mouse again.
    if (owner_) owner_->RequestRead(Description().variant);
    return true;
}

bool HeronFamilyPage::AgreesToLeave() { return !Connected() || MayDropPending(); }

void HeronFamilyPage::MarkPending(bool pending) {
    Heron().SetChangesPending(pending);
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

void HeronFamilyPage::Refresh() {
    MousePage::Refresh();
    RefreshHeronControls();
}

} // namespace mouse
