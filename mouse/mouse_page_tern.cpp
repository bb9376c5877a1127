#include "mouse/mouse_page_tern.h"

#include "ui/core/debug_log.h"
#include "ui/core/markup.h"

namespace mouse {

CDialogMouseTernSetting::CDialogMouseTernSetting(halvoren::DeviceHost* owner) : MousePage(owner, kTernPage) {}

void CDialogMouseTernSetting::OnDeviceRestarting(MouseOp) {
    // Worker thread. The device restarts and then reports back; until then the page stays
    // disabled and the main window holds device arrivals back (it gives up after a while).
    restart = RestartWait::Report;
    if (!TernFamilyDevice(State()).RegisterResetHandler(&CDialogMouseTernSetting::ResetReport,
                                                        reinterpret_cast<void*>(static_cast<std::intptr_t>(Variant::Tern)))) {
        // No report will come: the mouse is read again when it arrives anew (or after the
        // wait), and no later report is taken for a report-rate restart.
        rateResetPending_ = false;
        restart = RestartWait::Arrival;
    }
}

void CDialogMouseTernSetting::ResetReport(int* status, void* context) {
    // A library thread: only post what the device said.
    const auto variant = static_cast<halvoren::Variant>(reinterpret_cast<std::intptr_t>(context));
    PostToPage(variant, "Reset", status ? *status : -1, 0);
}

bool CDialogMouseTernSetting::OnOwnNotification(const ui::TNotifyUI& msg) {
    if (!ui::EqualsNoCase(msg.sType, OwnType("Reset"))) return false;
    const int status = static_cast<int>(msg.wParam);
    // The page's state is the worker's while a job runs.
    if (owner_) owner_->WhenIdle(this, [this, status] { OnResetReport(status); });
    return true;
}

void CDialogMouseTernSetting::GiveUpRestart() {
    rateResetPending_ = false;
    MousePage::GiveUpRestart();
}

void CDialogMouseTernSetting::OnResetReport(int status) {
    if (restart != RestartWait::Report) return; // not a restart this page waits for
    if (status != 0) {
        // The device says its restart failed: what it holds now is unknown.
        ui::DebugLog("the mouse reported a failed restart: " + std::to_string(status));
        GiveUpRestart();
        return;
    }
    const bool rateOnly = rateResetPending_.exchange(false);
    restart = RestartWait::None;
    if (!owner_) return;
    // Everything may have changed after an image: read the device again behind the
    // progress window. After a report-rate change only the rate is read again.
    if (rateOnly) owner_->RequestJob(Info().index, halvoren::DeviceHost::Routine::Write, MouseOp::ReadReportRate);
    else owner_->RequestRead(Variant::Tern);
}

} // namespace mouse
