// The mouse page shows its state: sections and tab looks, key labels, fire presets,
// stages, report rate, pointer settings, lighting and the button switches.
#include <optional>

#include "keys/assignment_text.h"
#include "mouse/fire_key_page.h"
#include "mouse/mouse_page.h"
#include "mouse/pointer_section.h"
#include "ui/core/button.h"
#include "ui/core/combo.h"
#include "ui/core/container.h"
#include "ui/core/slider.h"
#include "ui/core/utf8.h"

namespace mouse {

namespace {

// Joins a high surrogate with the low surrogate after it into one code point; a lone surrogate
// goes to Append as its own value. Example: 0xD83D, 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
// 0x1F600.
std::string Utf8Of(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        ui::utf8::Append(out, cp);
    }
    return out;
}

// Controls that are not options are ignored, so a missing or mistyped control is skipped silently.
void Check(ui::CControlUI* control, bool on) {
    if (auto* option = dynamic_cast<ui::COptionUI*>(control)) option->Selected(on, false);
}

} // namespace

void MousePage::UpdateDeviceArea() {
    if (ui::CControlUI* area = Find(Info().deviceArea)) {
        // A running job holds the input back without greying the page (the main window
        // greys it when the job takes long); a restart greys it at once.
        area->SetInputHeld(JobRunning());
        area->SetEnabled(Connected() && service_->restart == RestartWait::None);
    }
}

void MousePage::RestoreTabLooks() {
    for (const LookedButton& tab : tabs_) tab.Restore();
}

// All tab looks are restored before one is selected, so only the chosen tab looks selected.
void MousePage::ShowSection(int item, LookedButton* tab) {
    RestoreTabLooks();
    if (tab) tab->Select();
    if (auto* sections = dynamic_cast<ui::CTabLayoutUI*>(Find("Setting_switch_%s"))) sections->SelectItem(item);
}

// Section 0 is the buttons section. Both the profile tab and the keys tab end up selected.
void MousePage::ShowButtonsSection(LookedButton* profileTab) {
    ShowSection(0, profileTab);
    tabs_[kKeysTab].Select();
}

// The state changes before the labels are redrawn. A write is only requested when the caller asks
// for one.
void MousePage::SelectProfile(int profile, LookedButton* clickedTab, bool write) {
    state_.activeProfile = profile;
    RefreshKeyLabels();
    ShowButtonsSection(clickedTab);
    if (write) StateChanged(MouseOp::ActiveProfile);
}

void MousePage::ShowKeyLabels() {
    const int profile = state_.activeProfile;
    static const std::vector<KeySlot> kNoTable;
    // A profile outside 0 to kMaxProfiles-1 uses the empty table, so every key label is blank.
    const std::vector<KeySlot>& table = profile >= 0 && profile < kMaxProfiles ? state_.keyTables[profile] : kNoTable;
    // Showing a fire key brings its preset in line with the key table.
    halvoren::FireKeyState fire;
    fire.fireKeys = state_.firePresets;
    fire.fireMacroParameter = state_.fireMacroParameter;
    halvoren::AssignmentSources sources;
    sources.fire = &fire;
    // Looks up macro names by device id in the state as read; an id it does not find yields
    // nullopt.
    sources.macroName = [this](int id) -> std::optional<std::string> {
        for (const DeviceMacro& m : state_.macros)
            if (m.id == id) return Utf8Of(m.name);
        return std::nullopt;
    };
    for (int n = 1; n <= static_cast<int>(keyIcons_.size()); ++n) {
        ui::CControlUI* key = Find("profile_key_%s_%d", n);
        if (!key) continue;
        // A key the table does not have (a profile the model lacks) shows nothing rather
        // than the previous profile's function.
        std::string text;
        if (n <= static_cast<int>(table.size())) {
            const KeySlot& s = table[n - 1];
            text = halvoren::AssignmentText(d_.variant, {s.kind, s.b1, s.b2, s.b3}, sources);
        }
        ShowKeyText(n, text);
    }
    // AssignmentText may have changed the fire presets and parameter, so they are copied back into
    // the state.
    state_.firePresets = fire.fireKeys;
    state_.fireMacroParameter = fire.fireMacroParameter;
}

void MousePage::RefreshKeyLabels() {
    ShowKeyLabels();
    const int profile = state_.activeProfile;
    if (singleProfileLabel_) {
        tabs_[kProfileLabel].Select();
        // Only profiles 0 and 1 have a tab or option to mark; a third profile leaves them
        // unmarked.
        if (profile == 0 || profile == 1) Check(Find("option_profile%d_%s", profile + 1), true);
    } else if (profile == 0 || profile == 1) {
        tabs_[kProfile1 + profile].Select();
    }
    tabs_[kKeysTab].Select();
    if (auto* sections = dynamic_cast<ui::CTabLayoutUI*>(Find("Setting_switch_%s"))) sections->SelectItem(0);
}

void MousePage::RefreshFirePresets() {
    for (int p = 0; p < kFirePresetCount; ++p) {
        const FireKeySetting& preset = state_.firePresets[p];
        // The count is stored zero-based: a stored 0 shows as "1".
        if (ui::CControlUI* count = Find("result_fire_count%d_%s", p + 1)) count->SetText(std::to_string(preset.count + 1));
        if (ui::CControlUI* time = Find("result_fire_time%d_%s", p + 1)) time->SetText(std::to_string(preset.interval));
        Check(Find("result_fire_continue%d_%s", p + 1), preset.continuous != 0);
    }
}

void MousePage::RefreshStages() {
    for (int n = 1; n <= kStageCount; ++n) {
        // Stages beyond stageCount are disabled but still filled in.
        const bool inUse = n <= state_.stageCount;
        const DpiStage& st = state_.stages[n - 1];
        for (const char* pattern : {"result_DPI%d_check_%s", "result_DPI%d_slider_%s", "result_DPI%d_color_%s"})
            if (ui::CControlUI* c = Find(pattern, n)) c->SetEnabled(inUse);
        if (n == state_.currentStage) Check(Find("result_DPI%d_check_%s", n), true);
        if (auto* slider = dynamic_cast<ui::CProgressUI*>(Find("result_DPI%d_slider_%s", n))) slider->SetValue(st.valueIndex);
        if (const std::string* entry = state_.dpiValues.Entry(st.valueIndex))
            if (ui::CControlUI* edit = Find("result_DPI%d_edit_%s", n)) edit->SetText(*entry);
        // Opaque colour from the stage's bytes. Example: red 255, green 128, blue 0 gives
        // 0xFFFF8000.
        if (ui::CControlUI* swatch = Find("result_DPI%d_color_%s", n))
            swatch->SetBkColor(0xFF000000u | static_cast<ui::Color>(st.red & 0xFF) << 16 |
                               static_cast<ui::Color>(st.green & 0xFF) << 8 | static_cast<ui::Color>(st.blue & 0xFF));
    }
    if (auto* combo = dynamic_cast<ui::CComboUI*>(Find("result_DPI_count_setting_%s"))) {
        combo->SetEnabled(true);
        // The combo is zero-based: stageCount 3 selects item 2.
        combo->SelectItem(state_.stageCount - 1, false);
    }
    ShowRateIcons();
}

void MousePage::ShowRateIcons() {
    const int rate = state_.reportRate;
    // Only rates 0 to 3 have an option, and it is only checked when enabled. A rate out of range
    // restores all four icons.
    if (rate >= 0 && rate < 4) {
        ui::CControlUI* option = Find("result_report_rate%d_%s", rate + 1);
        if (option && option->IsEnabled()) Check(option, true);
    }
    for (int i = 0; i < 4; ++i) {
        if (i == rate) rateIcons_[i].Select();
        else rateIcons_[i].Restore();
    }
}

void MousePage::RefreshPointer() {
    using halvoren::PointerControl;
    const halvoren::PointerSectionView view =
        halvoren::WithSharedPointerSettings([](const halvoren::PointerSettings& pointer) { return halvoren::ViewOfPointerSettings(pointer); });
    auto find = [&](PointerControl c) { return Find(halvoren::PointerControlName(c, suffix_)); };
    auto setSlider = [&](PointerControl c, int value) {
        if (auto* slider = dynamic_cast<ui::CProgressUI*>(find(c))) slider->SetValue(value);
    };
    Check(find(PointerControl::AccelerationCheck), view.accelerationChecked);
    setSlider(PointerControl::SpeedSlider, view.speedPosition);
    setSlider(PointerControl::DoubleClickSlider, view.doubleClickPosition);
    Check(find(PointerControl::PageScrollCheck), view.pageScrollChecked);
    if (ui::CControlUI* wheel = find(PointerControl::WheelSlider)) wheel->SetEnabled(view.wheelSliderEnabled);
    // The wheel slider keeps its position when the view gives none.
    if (view.wheelPosition) setSlider(PointerControl::WheelSlider, *view.wheelPosition);
}

void MousePage::RefreshLed() {
    // Brightness 1 means full; any other value shows half.
    Check(Find(state_.brightness == 1 ? "result_LED_light_all_%s" : "result_LED_light_half_%s"), true);
    if (state_.ledMode >= 0 && state_.ledMode < static_cast<int>(d_.ledModeOptions.size()))
        Check(Find(d_.ledModeOptions[state_.ledMode]), true);
    if (auto* speed = dynamic_cast<ui::CProgressUI*>(Find("result_mode_speed_%s"))) speed->SetValue(state_.ledSpeed);
    if (stripEditor_ && state_.stripModel != 0) stripEditor_->Refresh();
}

void MousePage::RefreshButtonSwitches() {
    // The switches show what the key tables of profiles 1 and 2 say (profile 2 last).
    for (int profile = 0; profile < 2; ++profile) {
        for (const KeySlot& slot : state_.keyTables[profile]) {
            if (slot.kind == 1) {
                const char* name = slot.b1 == 4 ? "result_middle_Button_On_Off_%s"
                                   : slot.b1 == 8 ? "result_back_Button_On_Off_%s"
                                   : slot.b1 == 16 ? "result_forward_Button_On_Off_%s" : nullptr;
                if (name) Check(Find(name), slot.b3 != 0);
            } else if (slot.kind == 9) {
                const char* name = slot.b1 == 0 ? "result_CPI_Button_On_Off_%s"
                                   : slot.b1 == 1 && profile == 0 ? "result_CPI+_Button_On_Off_%s"
                                   : slot.b1 == 2 ? "result_CPI-_Button_On_Off_%s" : nullptr;
                if (name) Check(Find(name), slot.b3 != 0);
            } else if (slot.kind == 11) {
                ui::CControlUI* gun = Find("result_gun_Button_On_Off_%s");
                if (gun && (profile == 0 || gun->IsVisible())) Check(gun, true);
            }
        }
    }
}

void MousePage::RefreshProfileChoice() {
    // The LED-strip Tern has two profiles: no third tab to choose.
    const int profiles = state_.Profiles();
    // Options are also capped by the model's profileOptions. Example: Profiles() 2 and
    // profileOptions 3 hide tab 3 and option 3.
    for (int n = 1; n <= kMaxProfiles; ++n) {
        if (ui::CControlUI* tab = Find("profile%d_%s", n)) tab->SetVisible(n <= profiles);
        if (ui::CControlUI* option = Find("option_profile%d_%s", n))
            option->SetVisible(n <= profiles && n <= d_.profileOptions);
    }
}

void MousePage::Refresh() {
    // The device area and the fire editor's reset happen even when disconnected; the rest needs a
    // connection. Tab looks are restored before RefreshKeyLabels selects tabs.
    UpdateDeviceArea();
    // The fire-key editor's fields were filled from the state before this read.
    if (fireEditor_) fireEditor_->Forget();
    if (!Connected()) return;
    RefreshProfileChoice();
    RestoreTabLooks();
    RefreshKeyLabels();
    RefreshFirePresets();
    RefreshStages();
    RefreshPointer();
    RefreshLed();
    RefreshButtonSwitches();
}

void MousePage::RefreshInPlace() {
    auto* sections = dynamic_cast<ui::CTabLayoutUI*>(Find("Setting_switch_%s"));
    const int item = sections ? sections->GetCurSel() : 0;
    Refresh();
    // Refresh returns to section 0. Only sections with a tab are restored here. Example: item 5
    // goes back to the fire tab; an item with no tab stays at 0.
    if (!Connected() || item <= 0) return;
    // The section tabs in the order of the sections they show.
    const std::pair<int, Tab> sectionTabs[] = {{1, kMacroTab}, {2, kAdvancedTab}, {5, kFireTab}, {LedSectionItem(), kLedTab}};
    for (const auto& [section, tab] : sectionTabs)
        if (section == item) ShowSection(item, &tabs_[tab]);
}

void MousePage::SoftRefresh() {
    // After a write: the controls already show the user's change; what the job itself
    // changed is shown without leaving the section the user is in.
    UpdateDeviceArea();
    if (!Connected()) return;
    ShowKeyLabels();
    RefreshPointer();
    // A button's lighting switch may have given a strip mode another effect.
    if (stripEditor_ && state_.stripModel != 0) stripEditor_->FollowModes();
}

} // namespace mouse
