// The Avocet mouse page: the shared mouse page with the Avocet's own controls, the
// lighting modes its skin numbers, the random time between macro repeats, the key-switch
// modes, and a device that comes back from a restart as a new arrival.
#pragma once

#include <vector>

#include "mouse/avocet_key_switch.h"
#include "mouse/mouse_page.h"

namespace mouse {

// The random time the mouse stores: 0 is off, at most 255.
inline constexpr int kMaxRandomTime = 255;
// What the edit shows when the user turns the random time on.
inline constexpr int kRandomTimeWhenTurnedOn = 10;
// The random time for what the user typed: above the maximum becomes the maximum,
// nothing or 0 becomes 1 (turning it off is the check box's job).
int RandomTimeForText(const std::string& text);

// The lighting mode an option stands for: the number in its user data, 0 without one.
int LedModeOfUserData(const std::string& userData);

class CDialogMouseAvocetSetting : public MousePage {
public:
    explicit CDialogMouseAvocetSetting(halvoren::DeviceHost* owner);

protected:
    void Refresh() override;
    void RefreshLed() override;
    void StateChanged(MouseOp operation, int argument = 0) override;
    bool OnOwnNotification(const ui::TNotifyUI& msg) override;
    bool OnOwnControlEvent(ui::TNotifyUI& msg) override;

private:
    void RefreshRandomTime();
    void RefreshKeySwitches();
    void OnKeySwitchClicked(int clicked);
    void OnRandomTimeCheck(bool on);
    void OnRandomTimeEdit(ui::CControlUI* edit);
    void TakeLedRateFlag();
};

} // namespace mouse
