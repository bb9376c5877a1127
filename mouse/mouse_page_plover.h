// The Plover mouse page: the shared mouse page with the Plover's description. The Plover
// sends no reset report: after a report-rate or image write it restarts and comes back as
// a device that left and arrived again, and its page stays disabled until it has read the
// mouse anew.
#pragma once

#include "mouse/mouse_page.h"

namespace mouse {

class CDialogMousePloverSetting : public MousePage {
public:
    explicit CDialogMousePloverSetting(halvoren::MainFrame* owner);
    ~CDialogMousePloverSetting() override;

    bool ConnectAndRead() override;
    // While the mouse restarts it counts as gone, even when it is back before the main
    // window asks: the arrival that follows reads it again.
    bool Probe() override;
    void DoEvent(ui::TEventUI& event) override;

    // How long the page waits for the restarted mouse before it reads it itself.
    static constexpr unsigned kRestartTimeoutMs = 5000;

protected:
    void OnDeviceRestarting(int operation) override;
    bool OnOwnNotification(const ui::TNotifyUI& msg) override;
};

} // namespace mouse
