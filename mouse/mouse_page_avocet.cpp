/*
 * The Avocet page adds its own controls to the shared mouse page: lighting options, brightness,
 * the speed slider, the random-time check box and edit, and the key-switch options. Refresh and
 * RefreshLed copy the shared device state into these controls. OnOwnControlEvent sends each
 * SelectChanged or TextChanged notification to a handler, which edits State() and then calls
 * StateChanged or RequestWrite. A key-switch click rebuilds the key tables, queues the slots that
 * changed, and asks the owner for a write once it is idle. Control names are patterns that Find
 * and Name fill in, with n for the numbered ones.
 */
#include "mouse/mouse_page_avocet.h"

#include <charconv>

#include "pages/shell_state.h"
#include "mouse/configuration_image.h"
#include "ui/core/button.h"
#include "ui/core/debug_log.h"
#include "ui/core/edit.h"
#include "ui/core/markup.h"
#include "ui/core/slider.h"

namespace mouse {

namespace {

// The skin numbers its lighting options 0..6; RefreshLed and OnOwnControlEvent scan every one of
// them.
constexpr int kLedOptionCount = 7;
constexpr const char* kLedOption = "result_LED_mode_%d_%s";
constexpr const char* kRandomTimeCheck = "random_time_check_%s";
constexpr const char* kRandomTimeEdit = "random_time_edit_%s";

// A missing control, or one that is not an option, is ignored, so a skin without that control
// simply shows nothing.
void Check(ui::CControlUI* control, bool on) {
    if (auto* option = dynamic_cast<ui::COptionUI*>(control)) option->Selected(on, false);
}

// False for a missing control or one that is not an option.
bool IsChecked(ui::CControlUI* control) {
    auto* option = dynamic_cast<ui::COptionUI*>(control);
    return option && option->IsSelected();
}

} // namespace

// Worked cases: "300" gives 255; "" or "abc" fails to parse and gives 1; "12x" stops before the
// end and gives 1; "0" and "-5" fall below 1 and give 1; "42" gives 42.
int RandomTimeForText(const std::string& text) {
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits beyond what a long holds are still "too many".
    if (ec == std::errc::result_out_of_range) return kMaxRandomTime;
    if (ec != std::errc() || end != text.data() + text.size() || value < 1) return 1;
    return value > kMaxRandomTime ? kMaxRandomTime : static_cast<int>(value);
}

int LedModeOfUserData(const std::string& userData) { return halvoren::SkinInt(userData); }

CDialogMouseAvocetSetting::CDialogMouseAvocetSetting(halvoren::DeviceHost* owner) : MousePage(owner, kAvocetPage) {
    TakeLedRateFlag();
}

void CDialogMouseAvocetSetting::TakeLedRateFlag() {
    // The skin's speed slider says how the mouse reads the speed.
    if (ui::CControlUI* speed = Find("result_mode_speed_%s")) State().ledRateFlag = speed->GetUserData() == "RGB" ? 0 : 1;
}

bool CDialogMouseAvocetSetting::OnOwnNotification(const ui::TNotifyUI& msg) {
    // After every device job the fire presets show what the state holds (the key dialog
    // and the fire keys' texts change them); the shared handling goes on.
    if (EndsOwnJob(msg) && !JobRunning() && Connected()) RefreshFirePresets();
    return false;
}

void CDialogMouseAvocetSetting::Refresh() {
    MousePage::Refresh();
    // While disconnected, only the shared refresh runs.
    if (!Connected()) return;
    RefreshRandomTime();
    RefreshKeySwitches();
}

void CDialogMouseAvocetSetting::RefreshLed() {
    MouseDeviceState& s = State();
    // Brightness 1 selects the full option; every other value selects the half option.
    Check(Find(s.brightness == 1 ? "result_LED_light_all_%s" : "result_LED_light_half_%s"), true);
    // The first option whose number is the mode.
    for (int n = 0; n < kLedOptionCount; ++n) {
        // If no option matches the mode, nothing is selected here and the previous selection
        // stays.
        ui::CControlUI* option = Find(kLedOption, n);
        if (option && LedModeOfUserData(option->GetUserData()) == s.ledMode) {
            Check(option, true);
            break;
        }
    }
    if (auto* speed = dynamic_cast<ui::CProgressUI*>(Find("result_mode_speed_%s"))) speed->SetValue(s.ledSpeed);
}

void CDialogMouseAvocetSetting::StateChanged(MouseOp operation, int argument) {
    // The flag is read again before the shared handling, so the lighting change uses the slider's
    // current reading.
    if (operation == MouseOp::Led) TakeLedRateFlag();
    MousePage::StateChanged(operation, argument);
}

void CDialogMouseAvocetSetting::RefreshRandomTime() {
    const int time = State().randomTime;
    // A time of 0 clears the check box and disables the edit but leaves its last text showing.
    Check(Find(kRandomTimeCheck), time != 0);
    if (ui::CControlUI* edit = Find(kRandomTimeEdit)) {
        edit->SetEnabled(time != 0);
        if (time != 0) edit->SetText(std::to_string(time));
    }
}

void CDialogMouseAvocetSetting::RefreshKeySwitches() {
    const KeySwitchChoices shown = KeySwitchChoicesShown(State());
    for (int k = 0; k < kKeySwitchCount; ++k) Check(Find(kKeySwitchOptions[k]), shown[k]);
}

bool CDialogMouseAvocetSetting::OnOwnControlEvent(ui::TNotifyUI& msg) {
    const std::string& name = msg.pSender->GetName();
    // Compares case-insensitively against the pattern filled in with n, so the name has to match
    // the skin's pattern exactly in every other respect.
    auto is = [&](std::string_view pattern, int n = 0) { return ui::EqualsNoCase(name, Name(pattern, n)); };
    if (msg.sType == ui::notify::SelectChanged) {
        for (int n = 0; n < kLedOptionCount; ++n) {
            if (!is(kLedOption, n)) continue;
            // Only the option that becomes selected changes the mode; the deselection of the
            // previous option is consumed without changing anything.
            if (IsChecked(msg.pSender)) {
                State().ledMode = LedModeOfUserData(msg.pSender->GetUserData());
                StateChanged(MouseOp::Led);
            }
            return true;
        }
        for (int k = 0; k < kKeySwitchCount; ++k) {
            if (!is(kKeySwitchOptions[k])) continue;
            OnKeySwitchClicked(k);
            return true;
        }
        if (is(kRandomTimeCheck)) {
            OnRandomTimeCheck(IsChecked(msg.pSender));
            return true;
        }
    } else if (msg.sType == ui::notify::TextChanged && is(kRandomTimeEdit)) {
        OnRandomTimeEdit(msg.pSender);
        return true;
    }
    return false;
}

void CDialogMouseAvocetSetting::OnRandomTimeCheck(bool on) {
    // Turning the time on always starts at kRandomTimeWhenTurnedOn (10), not at an earlier value;
    // turning it off stores 0, and the disabled edit then shows "0".
    State().randomTime = on ? kRandomTimeWhenTurnedOn : 0;
    if (ui::CControlUI* edit = Find(kRandomTimeEdit)) {
        edit->SetEnabled(on);
        edit->SetText(std::to_string(State().randomTime));
    }
    RequestWrite(MouseOp::RandomTime);
}

void CDialogMouseAvocetSetting::OnRandomTimeEdit(ui::CControlUI* edit) {
    if (!edit->IsEnabled()) return; // the page itself is showing a value
    const int time = RandomTimeForText(edit->GetText());
    // The edit shows what the mouse gets; setting the same text again reports no change.
    if (edit->GetText() != std::to_string(time)) edit->SetText(std::to_string(time));
    // Example: "010" is rewritten as "10"; if the state already holds 10, nothing is written.
    if (time == State().randomTime) return;
    State().randomTime = time;
    RequestWrite(MouseOp::RandomTime);
}

void CDialogMouseAvocetSetting::OnKeySwitchClicked(int clicked) {
    MouseDeviceState& s = State();
    // While a job runs or the mouse is away, the click is undone by redrawing the options from the
    // state.
    if (JobRunning() || !Connected()) {
        RefreshKeySwitches();
        return;
    }
    KeySwitchChoices choices{};
    // Reads every option as it stands after the click.
    for (int k = 0; k < kKeySwitchCount; ++k) choices[k] = IsChecked(Find(kKeySwitchOptions[k]));
    // The choice the user just made wins over the one it excludes: the back lighting and
    // the back and forward switches cannot be on together.
    auto on = [&](KeySwitch k) { return choices[static_cast<int>(k)]; };
    const auto just = static_cast<KeySwitch>(clicked);
    // Example: checking Back while BackLed is on clears BackLed before the choices are applied.
    if ((just == KeySwitch::Back || just == KeySwitch::Forward) && on(just)) choices[static_cast<int>(KeySwitch::BackLed)] = false;

    // A copy of the tables taken before the change, so the slots that differ afterwards can be
    // found.
    const auto before = s.keyTables;
    ApplyKeySwitchChoices(choices, s);
    std::vector<std::pair<int, int>> changed;
    // Compares both profiles' tables slot by slot and collects (profile, slot index) pairs for the
    // queue.
    for (int profile = 0; profile < 2; ++profile)
        for (std::size_t i = 0; i < s.keyTables[profile].size(); ++i)
            if (!(s.keyTables[profile][i] == before[profile][i])) changed.emplace_back(profile, static_cast<int>(i));
    Service().QueueKeySwitchSlots(changed);
    // Redraws the options from the adjusted choices, so a cleared BackLed also appears unchecked.
    for (int k = 0; k < kKeySwitchCount; ++k) Check(Find(kKeySwitchOptions[k]), choices[k]);
    ShowKeyLabels();
    // Never dropped like a setting's write while a job runs: the state already changed.
    if (!owner_) return;
    const int index = Info().index;
    // The page's index is captured now; the write job starts only when the owner is idle.
    owner_->WhenIdle(this, [this, index] {
        owner_->RequestJob(index, halvoren::DeviceHost::Routine::Write, MouseOp::KeySwitchModes);
    });
}

} // namespace mouse
