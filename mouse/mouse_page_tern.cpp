#include "mouse/mouse_page_tern.h"

#include "app/main_frame.h"
#include "app/shell_state.h"
#include "ui/core/markup.h"

namespace mouse {

CDialogMouseTernSetting::CDialogMouseTernSetting(halvoren::MainFrame* owner) : MousePage(owner, kTernPage) {}

void CDialogMouseTernSetting::OnDeviceRestarting(int) {
    // Worker thread. The device restarts and then reports back; until then the page stays
    // disabled and the main window ignores device arrivals.
    awaitingRestart_ = true;
    halvoren::Shell().ternResetPending = 1;
    if (!TernFamilyDevice(State()).RegisterResetHandler(&CDialogMouseTernSetting::ResetReport,
                                                        reinterpret_cast<void*>(static_cast<std::intptr_t>(Variant::Tern)))) {
        // No report will come: do not wait for ever (and let device arrivals through).
        awaitingRestart_ = false;
        halvoren::Shell().ternResetPending = 0;
    }
}

void CDialogMouseTernSetting::ResetReport(int* status, void* context) {
    // A library thread: only post what the device said.
    const auto variant = static_cast<halvoren::Variant>(reinterpret_cast<std::intptr_t>(context));
    PostToPage(variant, "Reset", status ? *status : -1, 0);
}

bool CDialogMouseTernSetting::OnOwnNotification(const ui::TNotifyUI& msg) {
    if (!ui::EqualsNoCase(msg.sType, OwnType("Reset"))) return false;
    OnResetReport(static_cast<int>(msg.wParam));
    return true;
}

void CDialogMouseTernSetting::OnResetReport(int status) {
    if (status != 0) return;
    if (!awaitingRestart_) return; // not a restart this page caused
    awaitingRestart_ = false;
    halvoren::Shell().ternResetPending = 0;
    if (!rateResetPending_.exchange(false)) {
        // Everything may have changed: read the device again behind the progress window.
        if (owner_) owner_->StartWorker(Info().index, halvoren::MainFrame::Routine::ReadAll, 0);
        return;
    }
    // Only the report rate changed.
    TernFamilyDevice(State()).ReadReportRate();
    ShowRateIcons();
    UpdateDeviceArea();
}

} // namespace mouse
