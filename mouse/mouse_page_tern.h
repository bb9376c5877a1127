// The Tern mouse page: the shared mouse page with the Tern's own behaviour, the LED-strip
// model and the reset report after the device restarts.
#pragma once

#include "mouse/mouse_page.h"

namespace mouse {

class CDialogMouseTernSetting : public MousePage {
public:
    explicit CDialogMouseTernSetting(halvoren::DeviceHost* owner);

protected:
    // The strip model's lighting is the LED strip editor (item 3).
    int LedSectionItem() const override { return State().stripModel != 0 ? 3 : 4; }
    bool OnOwnNotification(const ui::TNotifyUI& msg) override;

private:
    void OnResetReport(int status);
};

} // namespace mouse
