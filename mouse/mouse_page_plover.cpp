/*
 * Waits out the Plover's restart across threads. OnDeviceRestarting, on the worker thread, sets
 * awaitingRestart_ and posts "Restarting" to the page. The notification then starts a timer on the
 * UI thread. While the flag is set, Probe reports false; a successful ConnectAndRead clears it. If
 * the timer fires while the flag is still set, the page asks its owner to read the Plover again.
 */
#include "mouse/mouse_page_plover.h"

#include "app/main_frame.h"
#include "ui/core/debug_log.h"
#include "ui/core/markup.h"
#include "ui/core/paint_manager.h"

namespace mouse {

namespace {
constexpr int kRestartTimer = 1;
}

CDialogMousePloverSetting::CDialogMousePloverSetting(halvoren::MainFrame* owner) : MousePage(owner, kPloverPage) {}

CDialogMousePloverSetting::~CDialogMousePloverSetting() {
    if (GetManager()) GetManager()->KillTimers(this);
}

bool CDialogMousePloverSetting::ConnectAndRead() {
    const bool ok = MousePage::ConnectAndRead();
    if (ok) awaitingRestart_ = false;
    return ok;
}

bool CDialogMousePloverSetting::Probe() { return !awaitingRestart_ && MousePage::Probe(); }

void CDialogMousePloverSetting::OnDeviceRestarting(int) {
    // Worker thread. The timer is the page's own, started on the UI thread.
    awaitingRestart_ = true;
    PostToPage(Variant::Plover, "Restarting", 0, 0);
}

bool CDialogMousePloverSetting::OnOwnNotification(const ui::TNotifyUI& msg) {
    if (!ui::EqualsNoCase(msg.sType, OwnType("Restarting"))) return false;
    // Should the mouse's departure or return go unnoticed, the page reads it anyway.
    if (GetManager()) GetManager()->SetTimer(this, kRestartTimer, kRestartTimeoutMs);
    return true;
}

void CDialogMousePloverSetting::DoEvent(ui::TEventUI& event) {
    if (event.type != ui::EventType::Timer || event.key != kRestartTimer) {
        MousePage::DoEvent(event);
        return;
    }
    // The timer is killed first so it fires only once per restart.
    if (GetManager()) GetManager()->KillTimer(this, kRestartTimer);
    if (!awaitingRestart_) return;
    ui::DebugLog("the restarted mouse was not seen coming back: reading it again");
    awaitingRestart_ = false;
    if (owner_) owner_->RequestRead(Variant::Plover);
}

} // namespace mouse
