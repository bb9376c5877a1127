#include "mouse/mouse_page_tern.h"

#include "app/main_frame.h"
#include "app/shell_state.h"
#include "ui/core/debug_log.h"
#include "ui/core/markup.h"

namespace mouse {

CDialogMouseTernSetting::CDialogMouseTernSetting(halvoren::MainFrame* owner) : MousePage(owner, kTernPage) {}

void CDialogMouseTernSetting::OnDeviceRestarting(int) {
    // Worker thread. The device restarts and then reports back; until then the page stays
    // disabled and the main window holds device arrivals back (it gives up after a while).
    awaitingRestart_ = true;
    halvoren::Shell().ternResetPending = 1;
    if (!TernFamilyDevice(State()).RegisterResetHandler(&CDialogMouseTernSetting::ResetReport,
                                                        reinterpret_cast<void*>(static_cast<std::intptr_t>(Variant::Tern)))) {
        // No report will come: do not wait for one, and let no later report be taken
        // for a report-rate restart.
        StopWaitingForRestart();
    }
}

void CDialogMouseTernSetting::StopWaitingForRestart() {
    awaitingRestart_ = false;
    rateResetPending_ = false;
    halvoren::Shell().ternResetPending = 0;
}

void CDialogMouseTernSetting::ResetReport(int* status, void* context) {
    // A library thread: only post what the device said.
    const auto variant = static_cast<halvoren::Variant>(reinterpret_cast<std::intptr_t>(context));
    PostToPage(variant, "Reset", status ? *status : -1, 0);
}

bool CDialogMouseTernSetting::OnOwnNotification(const ui::TNotifyUI& msg) {
    if (!ui::EqualsNoCase(msg.sType, OwnType("Reset"))) return false;
    const int status = static_cast<int>(msg.wParam);
    // The report reads the device: never beside a running job.
    if (owner_) owner_->WhenIdle(this, [this, status] { OnResetReport(status); });
    return true;
}

void CDialogMouseTernSetting::GiveUpRestart() {
    if (!awaitingRestart_) return;
    StopWaitingForRestart();
    if (owner_) owner_->RequestRead(Variant::Tern);
}

void CDialogMouseTernSetting::OnResetReport(int status) {
    if (!awaitingRestart_) return; // not a restart this page caused
    if (status != 0) {
        // The device says its restart failed: what it holds now is unknown.
        ui::DebugLog("the mouse reported a failed restart: " + std::to_string(status));
        GiveUpRestart();
        return;
    }
    const bool rateOnly = rateResetPending_;
    StopWaitingForRestart();
    if (!rateOnly) {
        // Everything may have changed: read the device again behind the progress window.
        if (owner_) owner_->RequestRead(Variant::Tern);
        return;
    }
    // Only the report rate changed.
    TernFamilyDevice(State()).ReadReportRate();
    ShowRateIcons();
    UpdateDeviceArea();
}

} // namespace mouse
