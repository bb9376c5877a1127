// The mouse page's reactions to the user: one handler per notification type.
#include <algorithm>
#include <array>
#include <charconv>

#include "pages/shell_state.h"
#include "pages/warrning_message.h"
#include "lighting/color_picker.h"
#include "mouse/mouse_page.h"
#include "mouse/pointer_section.h"
#include "platform/file_dialog.h"
#include "platform/shell_open.h"
#include "ui/core/button.h"
#include "ui/core/combo.h"
#include "ui/core/container.h"
#include "ui/core/debug_log.h"
#include "ui/core/edit.h"
#include "ui/core/gif_anim.h"
#include "ui/core/markup.h"
#include "ui/core/paint_manager.h"
#include "ui/core/resource_manager.h"
#include "ui/core/slider.h"

namespace mouse {

namespace {

// The button on/off switches and the (kind, b1) of the key slots each one governs.
struct ButtonSwitch {
    // Control-name pattern of the switch, filled in through the page's Name like every other
    // pattern here.
    const char* name;
    // Both are narrowed to a Byte in OnButtonSwitch and sent as the switch's first two bytes, so
    // each must fit in one byte.
    int kind, b1;
};
// The order is the index OnSelectChanged passes to OnButtonSwitch, which reads the entry back by
// that index, so entries must not be reordered apart from that pair.
constexpr std::array<ButtonSwitch, 7> kButtonSwitches{{{"result_middle_Button_On_Off_%s", 1, 4},
                                                       {"result_back_Button_On_Off_%s", 1, 8},
                                                       {"result_forward_Button_On_Off_%s", 1, 16},
                                                       {"result_CPI_Button_On_Off_%s", 9, 0},
                                                       {"result_CPI+_Button_On_Off_%s", 9, 1},
                                                       {"result_CPI-_Button_On_Off_%s", 9, 2},
                                                       {"result_gun_Button_On_Off_%s", 14, 0}}};

constexpr int kMaxFireCount = 15;
constexpr int kMinFireCount = 2;
constexpr int kMaxFireInterval = 4096;

// Decimal text of an edit; nothing for empty or non-numeric text.
std::optional<long> NumberOf(const std::string& text) {
    long value = 0;
    // from_chars reads base-10 digits with an optional leading minus, with no whitespace or plus.
    // "12a" stops before the 'a' and is refused, "" is refused, and a value too large for long
    // also gives an error and nothing.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A switch's user data "a-b": the b3 it gives profile 1's and profile 2's slots.
std::pair<int, int> SwitchValues(const std::string& userData) {
    // "3-5" gives {3, 5}, and text without a dash such as "4" gives {4, 4}.
    const auto dash = userData.find('-');
    if (dash == std::string::npos) {
        const int v = halvoren::SkinInt(userData);
        return {v, v};
    }
    return {halvoren::SkinInt(userData.substr(0, dash)), halvoren::SkinInt(userData.substr(dash + 1))};
}

} // namespace

// Which n in lo..hi makes the pattern the name; 0 when none.
static int NumberIn(const MousePage& page, const std::string& name, std::string_view pattern, int lo, int hi) {
    // The first n that matches wins. Zero means no match, so lo must be at least 1 for callers to
    // tell the two apart.
    for (int n = lo; n <= hi; ++n)
        if (ui::EqualsNoCase(name, page.Name(pattern, n))) return n;
    return 0;
}

bool MousePage::OnClick(const std::string& name) {
    // Matches the control name against a pattern completed with this page's suffix, ignoring case.
    auto is = [&](std::string_view pattern) { return ui::EqualsNoCase(name, Name(pattern)); };
    // The branches are tried in order and the first match handles the click. A profile tab n
    // (1..3) selects the 0-based profile n-1 and its tab kProfile1+n-1.
    if (int n = NumberIn(*this, name, "profile%d_%s", 1, 3)) {
        SelectProfile(n - 1, &tabs_[kProfile1 + n - 1], true);
    } else if (is("profile_%s")) {
        // The key labels are rebuilt before the section that shows them appears.
        RefreshKeyLabels();
        ShowButtonsSection(&tabs_[kProfileLabel]);
    } else if (is("keys_Settings_%s")) {
        // The active profile's keys again, as a click on its tab would show them, without
        // a write.
        const int p = state_.activeProfile;
        // The single profile label when the page has one, otherwise the active profile's own tab.
        // When activeProfile lies outside 0..2 there is no tab to mark.
        SelectProfile(p, singleProfileLabel_ ? &tabs_[kProfileLabel] : p >= 0 && p < 3 ? &tabs_[kProfile1 + p] : nullptr,
                      false);
    } else if (is("macro_manager_%s")) {
        ShowSection(1, &tabs_[kMacroTab]);
    } else if (is("advanced_Settings_%s")) {
        ShowSection(2, &tabs_[kAdvancedTab]);
    } else if (is("fire_macro_Settings_%s")) {
        ShowSection(5, &tabs_[kFireTab]);
    } else if (is("led_Settings_%s")) {
        ShowSection(LedSectionItem(), &tabs_[kLedTab]);
    } else if (int r = NumberIn(*this, name, d_.resetButtonPattern, 1, 3)) {
        // The reset button's number (1..3) is the reset's argument, and the button pattern comes
        // from the page description.
        RequestWrite(MouseOp::FactoryReset, r);
    } else if (is("save_data_%s")) {
        SaveToFile();
    } else if (is("import_data_%s")) {
        ImportFromFile();
    } else if (is("restore_backup_%s")) {
        RestoreBackup();
    } else if (int c = NumberIn(*this, name, "result_DPI%d_color_%s", 1, kStageCount)) {
        // The 1-based stage number, which PickStageColour turns into the index c-1.
        PickStageColour(c);
    } else if (is("web_data_%s")) {
        // The address comes from the skin: only a web address goes to the shell.
        const std::string& address = Find("web_data_%s")->GetUserData();
        // A refused address is only logged, and the user sees nothing.
        if (!platform::OpenWebAddress(address)) ui::DebugLog("not a web address, not opened: " + address);
    } else if (is("result_default_mouse_system_%s")) {
        // The defaults button takes the pointer controls' path with checked false. OnPointerEvent
        // refreshes the pointer section after it.
        OnPointerEvent(Find("result_default_mouse_system_%s"), static_cast<int>(halvoren::PointerControl::DefaultsButton), false);
    } else if (int i = NumberIn(*this, name, "result_report_icon_rate%d_%s", 1, 4)) {
        // Icons are 1-based and reportRate is 0-based. Clicking the rate already chosen returns
        // before any write.
        if (state_.reportRate == i - 1) return true;
        state_.reportRate = i - 1;
        ShowRateIcons();
        // The option row follows the icon choice, so both show the same rate.
        if (auto* option = dynamic_cast<ui::COptionUI*>(Find("result_report_rate%d_%s", i))) option->Selected(true, false);
        StateChanged(MouseOp::ReportRate);
    } else if (int k = std::max(NumberIn(*this, name, "profile_key_%s_%d", 1, 12), NumberIn(*this, name, "profile_key_icon_%s_%d", 1, 12))) {
        // Drops the hover look OnHover may have given the icon before the dialog takes over.
        keyIcons_[k - 1].Restore();
        OpenKeyEdit(k - 1);
    } else {
        // The name belongs to none of these controls.
        return false;
    }
    return true;
}

bool MousePage::OnSelectChanged(const std::string& name, ui::CControlUI* sender) {
    auto* option = dynamic_cast<ui::COptionUI*>(sender);
    // False for senders that are not options, such as the stage-count combo.
    const bool selected = option && option->IsSelected();
    if (auto* combo = dynamic_cast<ui::CComboUI*>(sender); combo && ui::EqualsNoCase(name, Name("result_DPI_count_setting_%s"))) {
        // The selection is 0-based. No selection (-1) gives a count of 0, which is refused.
        // Choosing index 2 gives 3 stages and makes stage 3 the current one.
        const int count = combo->GetCurSel() + 1;
        if (count < 1 || count > kStageCount) return true;
        state_.stageCount = count;
        state_.currentStage = count;
        RefreshStages();
        // A count change concerns no single stage, unlike the slider and colour changes that name
        // theirs.
        pendingStage_ = -1;
        StateChanged(MouseOp::Stages);
        return true;
    }
    // Only the newly selected option acts, and deselect notifications are ignored. The number of
    // profile options comes from the description.
    if (int n = NumberIn(*this, name, "option_profile%d_%s", 1, d_.profileOptions)) {
        if (!selected) return true;
        state_.activeProfile = n - 1;
        RefreshKeyLabels();
        StateChanged(MouseOp::ActiveProfile);
    } else if (int f = NumberIn(*this, name, "result_fire_continue%d_%s", 1, 3)) {
        // The flag is stored before TakeFirePreset, which reads the check box again for the
        // service's copy.
        state_.firePresets[f - 1].continuous = selected ? 1 : 0;
        TakeFirePreset(f - 1);
        StateChanged(MouseOp::FirePreset, f);
    } else if (auto pointer = halvoren::FindPointerControl(name, suffix_)) {
        OnPointerEvent(sender, static_cast<int>(*pointer), selected);
    } else if (int s = NumberIn(*this, name, "result_DPI%d_check_%s", 1, kStageCount)) {
        if (!selected) return true;
        state_.currentStage = s;
        pendingStage_ = -1;
        StateChanged(MouseOp::Stages);
        // The strip's effects follow the new stage's colour after the stage write.
        if (!d_.stageColourNotify.empty() && owner_)
            owner_->Window().GetPaintManager().SendNotify(nullptr, d_.stageColourNotify, 0, 2, true);
    } else if (int r = NumberIn(*this, name, "result_report_rate%d_%s", 1, 4)) {
        if (!selected) return true;
        state_.reportRate = r - 1;
        ShowRateIcons();
        StateChanged(MouseOp::ReportRate);
    } else if (ui::EqualsNoCase(name, Name("result_LED_light_all_%s")) || ui::EqualsNoCase(name, Name("result_LED_light_half_%s"))) {
        if (!selected) return true;
        state_.brightness = ui::EqualsNoCase(name, Name("result_LED_light_all_%s")) ? 1 : 0;
        StateChanged(MouseOp::Led);
    } else {
        // A mode is its 0-based position in the description's list. Deselecting a mode option is
        // handled but changes nothing.
        for (int mode = 0; mode < static_cast<int>(d_.ledModeOptions.size()); ++mode) {
            if (!ui::EqualsNoCase(name, Name(d_.ledModeOptions[mode]))) continue;
            if (!selected) return true;
            state_.ledMode = mode;
            StateChanged(MouseOp::Led);
            return true;
        }
        // Button switches act on both check and uncheck, unlike the options above.
        for (int i = 0; i < static_cast<int>(kButtonSwitches.size()); ++i) {
            if (!ui::EqualsNoCase(name, Name(kButtonSwitches[i].name))) continue;
            OnButtonSwitch(sender, i);
            return true;
        }
        return false;
    }
    return true;
}

bool MousePage::OnValueChanged(const std::string& name, ui::CControlUI* sender, bool final) {
    // Only slider-like controls carry a position; other senders are left to other handlers.
    auto* slider = dynamic_cast<ui::CProgressUI*>(sender);
    if (!slider) return false;
    const int position = slider->GetValue();
    // The position indexes dpiValues. While dragging, only the edit shows that entry's text
    // (unchanged when Entry finds none), and the release stores the index and writes that stage.
    if (int n = NumberIn(*this, name, "result_DPI%d_slider_%s", 1, kStageCount)) {
        if (const std::string* entry = state_.dpiValues.Entry(position))
            if (ui::CControlUI* edit = Find("result_DPI%d_edit_%s", n)) edit->SetText(*entry);
        if (!final) return true;
        state_.stages[n - 1].valueIndex = position;
        pendingStage_ = n;
        StateChanged(MouseOp::Stages);
        return true;
    }
    // These two names are matched without the page suffix.
    if (!final) {
        // The strip editor's sliders show their position while dragged.
        const char* display = ui::EqualsNoCase(name, "led_light") ? "led_light_display"
                              : ui::EqualsNoCase(name, "led_Speed") ? "led_Speed_dispaly" : nullptr;
        if (!display) return false;
        if (ui::CControlUI* label = Find(display)) label->SetText(std::to_string(position));
        return true;
    }
    // The LED speed and the pointer sliders act only on release.
    if (ui::EqualsNoCase(name, Name("result_mode_speed_%s"))) {
        state_.ledSpeed = position;
        StateChanged(MouseOp::Led);
        return true;
    }
    if (auto pointer = halvoren::FindPointerControl(name, suffix_)) {
        OnPointerEvent(sender, static_cast<int>(*pointer), false);
        return true;
    }
    return false;
}

// Only the key buttons, not their icons, change look on hover.
bool MousePage::OnHover(const std::string& name, bool enter) {
    if (int k = NumberIn(*this, name, "profile_key_%s_%d", 1, 12)) {
        if (enter) keyIcons_[k - 1].HoverLook();
        else keyIcons_[k - 1].Restore();
        return true;
    }
    // The animation plays only while the pointer is over its button.
    if (ui::EqualsNoCase(name, Name("mouse_led_gif_button_%s"))) {
        if (auto* gif = dynamic_cast<ui::CGifAnimUI*>(Find("mouse_led_gif_%s"))) {
            if (enter) gif->PlayGif();
            else gif->StopGif();
        }
        return true;
    }
    return false;
}

bool MousePage::OnFireEdit(const std::string& name, ui::CControlUI* sender, bool leaving) {
    // The two patterns differ, so at most one of these is non-zero for a given name.
    const int countPreset = NumberIn(*this, name, "result_fire_count%d_%s", 1, 3);
    const int timePreset = NumberIn(*this, name, "result_fire_time%d_%s", 1, 3);
    if (!countPreset && !timePreset) return false;
    const std::optional<long> value = NumberOf(sender->GetText());
    if (!leaving) {
        // Typed values are kept inside what the device can store.
        if (countPreset && value && *value > kMaxFireCount) sender->SetText(std::to_string(kMaxFireCount));
        if (timePreset && value && *value > kMaxFireInterval) sender->SetText(std::to_string(kMaxFireInterval));
        return true;
    }
    // An edit left holding "1" or "" shows "2", and no write happens.
    if (countPreset && (!value || *value < kMinFireCount)) {
        // One shot (or none) is no rapid fire: the edit offers the smallest burst and
        // nothing is written until the user leaves it with a real count.
        sender->SetText(std::to_string(kMinFireCount));
        return true;
    }
    if (timePreset && (!value || *value < 1)) {
        // No time between shots would cut the fire keys off from their preset: the edit
        // shows the preset's time again and nothing is written.
        sender->SetText(std::to_string(state_.firePresets[timePreset - 1].interval));
        return true;
    }
    // The preset is 0-based for the service and 1-based as the write's argument.
    const int preset = (countPreset ? countPreset : timePreset) - 1;
    // TakeFirePreset reads both edits and the check box, so leaving either edit sends the whole
    // preset.
    TakeFirePreset(preset);
    StateChanged(MouseOp::FirePreset, preset + 1);
    return true;
}

void MousePage::TakeFirePreset(int preset) {
    // Starts from the service's values, so a control the skin lacks keeps its current value.
    MouseService::FireEditValues v = service_->FireEdit(preset);
    if (ui::CControlUI* count = Find("result_fire_count%d_%s", preset + 1)) {
        // Text that is not a number counts as the minimum, then the count is clamped, so "40"
        // becomes 15.
        const long shots = NumberOf(count->GetText()).value_or(kMinFireCount);
        v.count = static_cast<int>(std::clamp<long>(shots, kMinFireCount, kMaxFireCount));
    }
    if (ui::CControlUI* time = Find("result_fire_time%d_%s", preset + 1))
        v.interval = static_cast<int>(std::clamp<long>(NumberOf(time->GetText()).value_or(0), 0, kMaxFireInterval));
    if (auto* check = dynamic_cast<ui::CCheckBoxUI*>(Find("result_fire_continue%d_%s", preset + 1))) v.continuous = check->IsChecked();
    service_->SetFireEdit(preset, v);
}

void MousePage::OnButtonSwitch(ui::CControlUI* sender, int index) {
    auto* check = dynamic_cast<ui::CCheckBoxUI*>(sender);
    // With no check box or no connection nothing is queued, and the box keeps the state the user
    // gave it.
    if (!check || !Connected()) return;
    // An unchecked switch gives 0 to both profiles. A checked one with user data "2-3" gives
    // profile 1 the value 2 and profile 2 the value 3.
    const auto [forProfile1, forProfile2] = check->IsChecked() ? SwitchValues(check->GetUserData()) : std::pair{0, 0};
    const ButtonSwitch& sw = kButtonSwitches[index];
    // Every key the switch governs gets its new switch byte, profile by profile, in one
    // device job that looks at the keys as they are when it runs (the window's thread does
    // not read the key tables a job may be filling); a refused write reads the mouse again.
    for (int profile = 0; profile < 2; ++profile) {
        KeyEditJob edit{profile, 0, {}, std::nullopt, std::nullopt, std::nullopt};
        edit.buttonSwitch = KeyEditJob::Switch{static_cast<Byte>(sw.kind), static_cast<Byte>(sw.b1),
                                               static_cast<Byte>(profile == 0 ? forProfile1 : forProfile2)};
        QueueKeyEdit(std::move(edit));
    }
}

void MousePage::OnPointerEvent(ui::CControlUI* sender, int control, bool checked) {
    using halvoren::PointerControl;
    // The position starts at 0 and stays 0 unless a slider supplies one below.
    halvoren::PointerAction action{static_cast<PointerControl>(control), checked, 0};
    auto position = [&](PointerControl c) {
        auto* slider = dynamic_cast<ui::CProgressUI*>(Find(halvoren::PointerControlName(c, suffix_)));
        return slider ? slider->GetValue() : 0;
    };
    switch (action.control) {
    // These check boxes carry their companion slider's position, read from the control named for
    // it. A missing slider gives 0.
    case PointerControl::AccelerationCheck: action.position = position(PointerControl::SpeedSlider); break;
    case PointerControl::PageScrollCheck: action.position = position(PointerControl::WheelSlider); break;
    case PointerControl::DefaultsButton: break;
    default:
        // Any other control sends its own slider value, and a non-slider sender sends 0.
        if (auto* slider = dynamic_cast<ui::CProgressUI*>(sender)) action.position = slider->GetValue();
        break;
    }
    const bool accepted = halvoren::WithSharedPointerSettings([&](halvoren::PointerSettings& pointer) {
        return halvoren::ApplyPointerAction(platform::UserPointerSystem(), pointer, action);
    });
    // Windows refused a setting: show what it holds, not what was asked for.
    if (!accepted) halvoren::ReadPointerSettingsFromWindows();
    // The section is redrawn after a refusal, the defaults, or a page-scroll change. Other
    // accepted controls already show what the user set.
    if (!accepted || action.control == PointerControl::DefaultsButton || action.control == PointerControl::PageScrollCheck)
        RefreshPointer();
}

void MousePage::PickStageColour(int stage) {
    DpiStage& st = state_.stages[stage - 1];
    // Packs opaque ARGB, so red 0x12, green 0x34 and blue 0x56 give 0xFF123456.
    std::uint32_t colour = 0xFF000000u | static_cast<std::uint32_t>(st.red) << 16 | static_cast<std::uint32_t>(st.green) << 8 |
                           static_cast<std::uint32_t>(st.blue);
    lighting::ColorPicker picker(OwnerHandle());
    // A cancelled picker leaves the stage and the device unchanged.
    if (!picker.Run(colour)) return;
    st.red = (colour >> 16) & 0xFF;
    st.green = (colour >> 8) & 0xFF;
    st.blue = colour & 0xFF;
    // Alpha is forced opaque whatever the picker returned.
    if (ui::CControlUI* swatch = Find("result_DPI%d_color_%s", stage)) swatch->SetBkColor(0xFF000000u | (colour & 0xFFFFFF));
    // The colour write names this stage, as the slider's release does.
    pendingStage_ = stage;
    StateChanged(MouseOp::Stages);
    // Only the stage in use, and only with stripModel 1, tells the strip's effects to follow the
    // new colour.
    if (stage == state_.currentStage && state_.stripModel == 1 && !d_.stageColourNotify.empty() && owner_)
        owner_->Window().GetPaintManager().SendNotify(nullptr, d_.stageColourNotify, 0, 2, true);
}

void MousePage::SaveToFile() {
    const std::string path = platform::AskSaveFile(OwnerHandle());
    // An empty path means the dialog was cancelled. Otherwise the path is queued before the write
    // is asked for.
    if (path.empty()) return;
    service_->QueueSavePath(path);
    RequestWrite(MouseOp::SaveImage);
}

void MousePage::ImportFromFile() {
    const std::string path = platform::AskOpenFile(OwnerHandle());
    if (path.empty()) return;
    // Only a whole configuration image may reach the device; anything else is refused
    // here, where the user can be told.
    ConfigurationImage image(state_.traits().imageSize);
    const ImageResult loaded = ConfigurationImage::Load(path, image.size(), image);
    // Every result other than Ok is logged by name, and the user is warned. Nothing is sent to the
    // device.
    if (loaded != ImageResult::Ok) {
        ui::DebugLog(std::string("import refused: ") + ImageResultName(loaded) + " " + path);
        halvoren::WarrningMessage::Show(OwnerWindow(), ui::CResourceManager::Instance().Resolve("mouse.import.not_image"));
        return;
    }
    // Only an image that loaded reaches the service and the import write.
    service_->SetFilePath(path);
    RequestWrite(MouseOp::ImportImage);
}

} // namespace mouse
