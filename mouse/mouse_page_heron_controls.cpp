// The Heron family's own controls: lighting on/off and modes, special keys, press types,
// the one rapid-fire preset, the write buttons; and how the page shows them.
#include <array>
#include <charconv>
#include <optional>

#include "pages/shell_state.h"
#include "mouse/mouse_page_heron.h"
#include "ui/core/button.h"
#include "ui/core/markup.h"
#include "ui/core/slider.h"

namespace mouse {

namespace {

// What a fire count or interval edit can hold: the device keeps one byte.
constexpr long kMaxFireValue = 255;
// The count a checked "continue" box stores.
constexpr int kContinuousCount = 255;

// The Heron's LED modes 1..7, in the device's order.
constexpr std::array<const char*, 7> kHeronLedModes{
    "result_LED_mode_rainbow_%s",          "result_LED_mode_random_leisure_%s", "result_LED_mode_random_sleep_%s",
    "result_LED_mode_random_sport_%s",     "result_LED_mode_DPI_color_breath_%s", "result_LED_mode_DPI_light_on_%s",
    "result_LED_mode_off_%s"};
// B4CPI, LCPI, FireFn, SaveKeyMode.
constexpr std::array<const char*, 4> kSpecialKeys{"result_B4CPI_On_Off_%s", "result_LCPI_On_Off_%s",
                                                  "result_FireFn_On_Off_%s", "result_SaveKey_On_Off_%s"};
// Middle key, stage key, gun key.
constexpr std::array<const char*, 3> kPressTypes{"result_middle_key_switch_pro_%s", "result_cpi_key_switch_pro_%s",
                                                 "result_gun_key_switch_pro_%s"};
// Heron_Driver: middle key 1, 2, stage key 1, 2, gun key 2.
constexpr std::array<const char*, 5> kDriverPressTypes{
    "result_middle_key_switch_pro1_%s", "result_middle_key_switch_pro2_%s", "result_cpi_key_switch_pro1_%s",
    "result_cpi_key_switch_pro2_%s", "result_gun_key_switch_pro2_%s"};

// Same rule as the shared page: the whole text must be a decimal number, or the result is nothing.
std::optional<long> NumberOf(const std::string& text) {
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A null control or one that is not an option is ignored.
void Check(ui::CControlUI* control, bool on) {
    if (auto* option = dynamic_cast<ui::COptionUI*>(control)) option->Selected(on, false);
}

// False for a null control or one that is not an option.
bool IsSelected(ui::CControlUI* control) {
    auto* option = dynamic_cast<ui::COptionUI*>(control);
    return option && option->IsSelected();
}

} // namespace

// Handles clicks, text changes and selection changes of the Heron controls. Other notification
// types and unknown names return false.
bool HeronFamilyPage::OnOwnControlEvent(ui::TNotifyUI& msg) {
    const std::string& name = msg.pSender->GetName();
    // n defaults to 0 for patterns without a number.
    auto is = [&](std::string_view pattern, int n = 0) { return ui::EqualsNoCase(name, Name(pattern, n)); };
    MouseDeviceState& s = State();
    if (msg.sType == ui::notify::Click) {
        if (is("write_data_%s")) {
            RequestWrite(MouseOp::Commit);
            return true;
        }
        if (is("write_cpi_data_%s")) {
            // The driver variant ignores this button, but the click still counts as handled.
            if (!IsDriver()) RequestWrite(MouseOp::DefaultStage);
            return true;
        }
        // Keys 1..12 open the Heron key dialog rather than the shared one.
        for (int k = 1; k <= 12; ++k)
            if (is("profile_key_%s_%d", k) || is("profile_key_icon_%s_%d", k)) {
                OpenHeronKeyEdit(k - 1);
                return true;
            }
        return false;
    }
    // Each keystroke in a fire edit goes straight to the Heron fire handler.
    if (msg.sType == ui::notify::TextChanged) return OnFireEdit(name, msg.pSender);
    if (msg.sType != ui::notify::SelectChanged) return false;
    const bool selected = IsSelected(msg.pSender);
    if (is("result_LED_status_on_%s") || is("result_LED_status_off_%s")) {
        if (!selected) return true;
        // On is stored as 0 and off as 1, the same way RefreshLed reads it back.
        s.heron.ledOnOff = is("result_LED_status_on_%s") ? 0 : 1;
        StateChanged(MouseOp::Led);
        return true;
    }
    // Heron modes are 1-based positions in kHeronLedModes, unlike the shared page's 0-based list.
    for (int mode = 1; mode <= static_cast<int>(kHeronLedModes.size()); ++mode) {
        if (!is(kHeronLedModes[mode - 1])) continue;
        if (selected) {
            s.ledMode = mode;
            StateChanged(MouseOp::Led);
        }
        return true;
    }
    // Special keys follow both check and uncheck and are sent with the LED write.
    for (std::size_t i = 0; i < kSpecialKeys.size(); ++i) {
        if (!is(kSpecialKeys[i])) continue;
        s.heron.specialKeys[i] = selected ? 1 : 0;
        StateChanged(MouseOp::Led);
        return true;
    }
    for (std::size_t i = 0; i < kPressTypes.size(); ++i) {
        if (!is(kPressTypes[i])) continue;
        s.heron.pressTypes[i] = selected ? 1 : 0;
        StateChanged(MouseOp::PressTypes);
        return true;
    }
    for (std::size_t i = 0; i < kDriverPressTypes.size(); ++i) {
        if (!is(kDriverPressTypes[i])) continue;
        s.heron.driverPressTypes[i] = selected ? 1 : 0;
        StateChanged(MouseOp::PressTypes);
        return true;
    }
    // Checked stores the continuous count 255. Unchecked restores the edit's shots minus one, so
    // "5" stores 4. An empty edit or one below 1 returns early, and the continuous flag is then
    // left as it was.
    if (is("result_fire_continue_%s")) {
        if (selected) {
            s.firePresets[0].count = kContinuousCount;
        } else {
            // The count the edit shows comes back.
            const std::optional<long> typed = NumberOf(Find("result_fire_count_%s") ? Find("result_fire_count_%s")->GetText() : "");
            if (!typed || *typed < 1) return true;
            s.firePresets[0].count = static_cast<int>(*typed - 1);
        }
        s.firePresets[0].continuous = selected ? 1 : 0;
        StateChanged(MouseOp::FirePreset);
        return true;
    }
    return false;
}

bool HeronFamilyPage::OnFireEdit(const std::string& name, ui::CControlUI* sender) {
    const bool count = ui::EqualsNoCase(name, Name("result_fire_count_%s"));
    const bool time = ui::EqualsNoCase(name, Name("result_fire_time_%s"));
    if (!count && !time) return false;
    std::optional<long> value = NumberOf(sender->GetText());
    // "300" becomes "255" in the edit, and 255 is used, so the stored count is 254.
    if (value && *value > kMaxFireValue) {
        // The device keeps one byte: the edit says so (its own change comes back here).
        sender->SetText(std::to_string(kMaxFireValue));
        value = kMaxFireValue;
    }
    // An empty edit, or a count of no shot, changes nothing until a number is typed.
    if (!value || (count && *value < 1)) return true;
    FireKeySetting& preset = State().firePresets[0];
    if (count) {
        // While "continue" is checked the count stays continuous; the edit is kept for
        // when it is unchecked.
        if (auto* check = dynamic_cast<ui::COptionUI*>(Find("result_fire_continue_%s")); check && check->IsSelected())
            return true;
        // The edit shows shots and the preset stores shots minus one, so "10" stores 9.
        preset.count = static_cast<int>(*value - 1);
    } else {
        // The interval is stored as typed, 0..255.
        preset.interval = static_cast<int>(*value);
    }
    StateChanged(MouseOp::FirePreset);
    return true;
}

// A mode outside 1..7 leaves the mode options as they were. Any non-zero ledOnOff shows off.
void HeronFamilyPage::RefreshLed() {
    const MouseDeviceState& s = State();
    Check(Find(s.heron.ledOnOff == 0 ? "result_LED_status_on_%s" : "result_LED_status_off_%s"), true);
    if (s.ledMode >= 1 && s.ledMode <= static_cast<int>(kHeronLedModes.size())) Check(Find(kHeronLedModes[s.ledMode - 1]), true);
    Check(Find(s.brightness == 1 ? "result_LED_light_all_%s" : "result_LED_light_half_%s"), true);
    if (auto* speed = dynamic_cast<ui::CProgressUI*>(Find("result_mode_speed_%s"))) speed->SetValue(s.ledSpeed);
    for (std::size_t i = 0; i < kSpecialKeys.size(); ++i) Check(Find(kSpecialKeys[i]), s.heron.specialKeys[i] != 0);
}

void HeronFamilyPage::RefreshHeronControls() {
    const MouseDeviceState& s = State();
    for (std::size_t i = 0; i < kPressTypes.size(); ++i) Check(Find(kPressTypes[i]), s.heron.pressTypes[i] != 0);
    for (std::size_t i = 0; i < kDriverPressTypes.size(); ++i)
        Check(Find(kDriverPressTypes[i]), s.heron.driverPressTypes[i] != 0);
    const FireKeySetting& preset = s.firePresets[0];
    // A count of 255 means continuous. While continuous the count edit keeps its old text, which
    // unchecking reads back.
    const bool continuous = preset.count == kContinuousCount;
    Check(Find("result_fire_continue_%s"), continuous);
    if (ui::CControlUI* count = Find("result_fire_count_%s"); count && !continuous)
        count->SetText(std::to_string(preset.count + 1));
    if (ui::CControlUI* time = Find("result_fire_time_%s")) time->SetText(std::to_string(preset.interval));
    if (ui::CControlUI* button = Find("write_cpi_data_%s")) button->SetEnabled(Heron().DefaultStageOffered());
    if (ui::CControlUI* note = Find("pending_changes_%s")) note->SetVisible(Heron().ChangesPending());
}

} // namespace mouse
