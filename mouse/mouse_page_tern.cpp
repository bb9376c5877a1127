#include "mouse/mouse_page_tern.h"

#include "ui/core/markup.h"

namespace mouse {

CDialogMouseTernSetting::CDialogMouseTernSetting(halvoren::DeviceHost* owner) : MousePage(owner, kTernPage) {}

bool CDialogMouseTernSetting::OnOwnNotification(const ui::TNotifyUI& msg) {
    if (!ui::EqualsNoCase(msg.sType, OwnType("Reset"))) return false;
    const int status = static_cast<int>(msg.wParam);
    // The service's state is the worker's while a job runs.
    if (owner_) owner_->WhenIdle(this, [this, status] { OnResetReport(status); });
    return true;
}

void CDialogMouseTernSetting::OnResetReport(int status) {
    if (!owner_) return;
    // Everything may have changed after an image: the device is read again behind the
    // progress window (also after a failed restart, which shows it gone if it is). After a
    // report-rate change only the rate is read again.
    switch (Service().OnResetReport(status)) {
    case MouseService::AfterReset::Nothing: break;
    case MouseService::AfterReset::ReadAgain: owner_->RequestRead(Variant::Tern); break;
    case MouseService::AfterReset::ReadReportRate:
        owner_->RequestJob(Info().index, halvoren::DeviceHost::Routine::Write, MouseOp::ReadReportRate);
        break;
    }
}

} // namespace mouse
