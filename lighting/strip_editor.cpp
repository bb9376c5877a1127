/*
 * An embedded panel that edits a lighting strip's modes and effects. Build creates its controls
 * from a skin and caches, by name, the mode options, each mode's effect list and the parameter
 * groups. Refresh, FollowModes and ShowEdited copy what model_ (built over the device state) holds
 * into the controls, and they set showing_ while doing so. Notify ignores control messages while
 * showing_ is set, so only user changes reach the model. User changes go through model_, and Send
 * passes on any StripWrite it returns to the host. Each effect's visibility text comes from the
 * user data of the first mode list's rows.
 */
#include "lighting/strip_editor.h"

#include <cstdio>

#include "lighting/color_picker.h"
#include "ui/core/builder.h"
#include "ui/core/button.h"
#include "ui/core/combo.h"
#include "ui/core/debug_log.h"
#include "ui/core/edit.h"
#include "ui/core/paint_manager.h"
#include "ui/core/resource_manager.h"
#include "ui/core/slider.h"
#include "ui/core/find_in_tree.h"

namespace lighting {
namespace {

using ui::FindInTree;

// The parameter groups, in the order of a visibility text's parts.
constexpr std::array<std::string_view, kStripGroupCount> kGroupNames{
    "uart_LED_direction_Tern",         "uart_LED_speed_Tern",  "uart_LED_loop_count_corlor_Tern",
    "uart_LED_RGB_Tern",               "uart_LED_Step_RGB_Tern", "uart_LED_transition_bg_color_Tern",
    "uart_LED_voice_type_Tern"};

// An option's index is the direction value given to WithDirection and compared with DirectionOf.
constexpr std::array<std::string_view, kDirectionCount> kDirectionOptions{
    "result_uart_LED_direction_left2right_Tern", "result_uart_LED_direction_right2left_Tern",
    "result_uart_LED_direction_up2down_Tern",    "result_uart_LED_direction_down2up_Tern",
    "result_uart_LED_direction_loop_Tern",       "result_uart_LED_direction_left_change_right_Tern",
    "result_uart_LED_direction_down_change_up_Tern"};

// A word's index is the pair colour value. The option names
// "result_uart_LED_transition_<word>_Tern" and "result_uart_LED_bg_<word>_Tern" are built from
// these words.
constexpr std::array<std::string_view, kPairColourCount> kColourWords{"red",  "green",  "blue",  "yellow",
                                                                      "cyan", "purple", "white", "orange"};

constexpr std::string_view kPairCheck = "result_uart_LED_transition_bg_color_enable_Tern";
constexpr std::string_view kTransitionGroup = "uart_LED_transition_color_Tern";
constexpr std::string_view kBackgroundGroup = "uart_LED_bg_color_Tern";
constexpr std::string_view kSpeedSlider = "result_uart_mode_speed_Tern";
constexpr std::string_view kLoopDirectionEdit = "result_uart_LED_loop_count_direction_Tern";
constexpr std::string_view kLoopColourEdit = "result_uart_LED_loop_count_color_Tern";
constexpr std::string_view kRgbSwatch = "result_uart_RGB_Tern";
constexpr std::string_view kStepSwatch = "result_uart_Step_RGB_Tern";
constexpr std::string_view kRhythm = "result_uart_LED_voice_rhythm_Tern";
constexpr std::string_view kClassic = "result_uart_LED_voice_classic_Tern";
constexpr std::string_view kReaction = "uart_LED_voice_enable_setting_Tern";
constexpr std::string_view kTest = "uart_LED_test_enable_setting_Tern";
constexpr std::string_view kLevelSlider = "uart_LED_voice_level_setting_Tern";
constexpr std::string_view kLevelNumber = "uart_LED_voice_level_display_Tern";
constexpr std::string_view kPower = "uart_LED_power_on_off_Tern";
constexpr std::string_view kEffectName = "current_uart_led_mode_Tern";

// Numbered("x_", 3) gives "x_3".
std::string Numbered(std::string_view base, int n) { return std::string(base) + std::to_string(n); }

// The text of id with its "%s" replaced by n ("Mode 3").
std::string NumberedText(std::string_view id, int n) { return ui::CResourceManager::Instance().Fill(id, {std::to_string(n)}); }

// The control itself counts as within ancestor. Find and Notify use this to keep to controls
// inside this panel.
bool IsWithin(const ui::CControlUI* control, const ui::CControlUI* ancestor) {
    for (const ui::CControlUI* c = control; c; c = c->GetParent())
        if (c == ancestor) return true;
    return false;
}

// Index of `name` in a table of names, -1 when it is none of them.
template <size_t N>
int IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (ui::EqualsNoCase(names[i], name)) return static_cast<int>(i);
    return -1;
}

// "<prefix><n>" with n in 1..count: n, else 0.
int NumberAfter(std::string_view name, std::string_view prefix, int count) {
    // The name must be longer than the prefix and start with it, ignoring case. The rest must be
    // exactly a number from 1 to count, so "…_3" gives 3 while "…_03" or "…_0" gives 0.
    if (name.size() <= prefix.size() || !ui::EqualsNoCase(name.substr(0, prefix.size()), prefix)) return 0;
    for (int n = 1; n <= count; ++n)
        if (name.substr(prefix.size()) == std::to_string(n)) return n;
    return 0;
}

// The whole name is compared, so a name with extra text after "_Tern" matches no colour.
int PairColourOf(std::string_view name, std::string_view prefix) {
    for (int i = 0; i < kPairColourCount; ++i)
        if (ui::EqualsNoCase(name, std::string(prefix) + std::string(kColourWords[i]) + "_Tern")) return i;
    return -1;
}

void Select(ui::CControlUI* c, bool on) {
    // Null and controls that are not options are ignored.
    if (auto* o = dynamic_cast<ui::COptionUI*>(c)) o->Selected(on, false);
}

ui::Color Swatch(Rgb c) { return Opaque(c); }

} // namespace

StripEditor* CreateStripEditor(std::string_view className, ui::CPaintManagerUI* pm, mouse::MouseDeviceState& state,
                               StripEditorHost& host) {
    // Only the editor's own class name, ignoring case, makes a panel; any other name gives null.
    if (!ui::EqualsNoCase(className, StripEditor::kClassName)) return nullptr;
    return new StripEditor(pm, state, host);
}

StripEditor::StripEditor(ui::CPaintManagerUI* pm, mouse::MouseDeviceState& state, StripEditorHost& host)
    : pm_(pm), host_(host), model_(state) {
    // Build runs before registering as a notifier, so every cached control exists before any
    // message arrives.
    Build();
    if (pm_) pm_->AddNotifier(this);
}

StripEditor::~StripEditor() {
    // Unregistering stops the manager from notifying an editor that has been destroyed.
    if (pm_) pm_->RemoveNotifier(this);
}

ui::CControlUI* StripEditor::Find(std::string_view name) const {
    // The manager's lookup may find a control of this name outside the panel. It is used only when
    // it lies inside; otherwise the panel's own tree is searched.
    if (pm_)
        if (ui::CControlUI* c = pm_->FindControl(name); c && IsWithin(c, this)) return c;
    return FindInTree(const_cast<StripEditor*>(this), name);
}

void StripEditor::Build() {
    ui::CDialogBuilder builder;
    // Builder errors are only logged. Controls the skin lacks stay null, and later code checks for
    // that.
    if (ui::CControlUI* content = builder.Create(std::string(kSkinFile), this, pm_)) Add(content);
    for (const std::string& error : builder.Errors()) ui::DebugLog(error);
    for (int m = 0; m < kStripModeCount; ++m) {
        modeOptions_[m] = dynamic_cast<ui::COptionUI*>(Find(Numbered("result_uart_led_mode_Tern_", m + 1)));
        switchLists_[m] = dynamic_cast<ui::CComboUI*>(Find(Numbered("result_led_switch_Tern_", m + 1)));
    }
    for (int g = 0; g < kStripGroupCount; ++g) groups_[g] = Find(kGroupNames[g]);
    if (auto* loop = dynamic_cast<ui::CEditUI*>(Find(kLoopDirectionEdit))) loop->SetNumberOnly(true);
    if (auto* loop = dynamic_cast<ui::CEditUI*>(Find(kLoopColourEdit))) loop->SetNumberOnly(true);
    // Needs switchLists_, so it runs after the lookups above.
    FillSwitchLists();
}

void StripEditor::FillSwitchLists() {
    ui::CComboUI* first = switchLists_[0];
    // Without the first list, visibility_ stays empty and the other lists are left as the skin
    // made them.
    if (!first) return;
    // Never more effects than the device has entries, whatever the skin lists.
    const int rows = std::min(first->GetCount(), kStripEffectCount);
    // visibility_[i] belongs to effect i; a missing row gives empty text.
    for (int i = 0; i < rows; ++i) visibility_.push_back(first->GetItemAt(i) ? first->GetItemAt(i)->GetUserData() : "");
    // Every other mode's list is rebuilt as a copy of the first, so all modes offer the same
    // effects in the same rows, and a row index is an effect number.
    for (int m = 1; m < kStripModeCount; ++m) {
        ui::CComboUI* list = switchLists_[m];
        if (!list) continue;
        list->RemoveAll();
        for (int i = 0; i < rows; ++i) {
            const ui::CControlUI* from = first->GetItemAt(i);
            auto* row = new ui::CListLabelElementUI();
            row->SetResourceText(from->IsResourceText());
            row->SetText(from->GetText());
            row->SetUserData(from->GetUserData());
            row->SetEnabled(from->IsOwnEnabled());
            list->Add(row);
        }
    }
}

void StripEditor::ShowModeEffects() {
    for (int m = 0; m < kStripModeCount; ++m)
        if (ui::CComboUI* list = switchLists_[m]) {
            const std::optional<int> effect = model_.EffectOf(m);
            // Only rows the list has; an effect the skin does not list shows no row.
            const int row = effect && *effect < list->GetCount() ? *effect : -1;
            if (list->GetCurSel() != row) list->SelectItem(row, false);
        }
}

void StripEditor::FollowModes() {
    // The flag is saved and restored, so calling this from code that already set showing_ does not
    // clear it early.
    const bool was = showing_;
    showing_ = true;
    ShowModeEffects();
    // The settings shown change only when the active mode now plays another effect.
    if (model_.EffectOf(model_.ActiveMode()).value_or(-1) != model_.EditedEffect()) {
        model_.Refresh();
        ShowEdited();
    }
    showing_ = was;
}

// Unlike the others, this sets showing_ for the whole refresh and clears it at the end.
void StripEditor::Refresh() {
    showing_ = true;
    model_.Refresh();
    // A listener hears "Mode 3", not "3", and which mode a list sets the effect of (in the
    // language in force now).
    for (int m = 0; m < kStripModeCount; ++m) {
        // The names are set on every refresh so they follow the language currently in force.
        if (modeOptions_[m]) modeOptions_[m]->SetAccessibleName(NumberedText("acc.strip_mode", m + 1));
        if (switchLists_[m]) switchLists_[m]->SetAccessibleName(NumberedText("acc.strip_mode_effect", m + 1));
    }
    const int active = model_.ActiveMode();
    // Exactly one mode option, the active one, ends up selected.
    for (int m = 0; m < kStripModeCount; ++m) Select(modeOptions_[m], m == active);
    ShowModeEffects();
    if (auto* level = dynamic_cast<ui::CSliderUI*>(Find(kLevelSlider))) level->SetValue(model_.SoundLevel());
    if (ui::CControlUI* number = Find(kLevelNumber)) number->SetText(std::to_string(model_.SoundLevel()));
    if (auto* c = dynamic_cast<ui::CCheckBoxUI*>(Find(kReaction))) c->SetCheck(model_.ReactionOn(), false);
    if (auto* c = dynamic_cast<ui::CCheckBoxUI*>(Find(kTest))) c->SetCheck(model_.TestOn(), false);
    if (auto* c = dynamic_cast<ui::CCheckBoxUI*>(Find(kPower))) c->SetCheck(model_.PowerOn(), false);
    ShowEdited();
    showing_ = false;
}

void StripEditor::ShowEdited() {
    const bool was = showing_;
    showing_ = true;
    const int effect = model_.EditedEffect();
    ApplyVisibility(effect);
    if (ui::CControlUI* name = Find(kEffectName)) {
        const ui::CComboUI* list = switchLists_[model_.ActiveMode()];
        // The effect's name is the text of its row in the active mode's list; it is empty when
        // there is no such row.
        const ui::CControlUI* row = list && effect >= 0 && effect < list->GetCount() ? list->GetItemAt(effect) : nullptr;
        name->SetResourceText(row && row->IsResourceText());
        name->SetText(row ? row->GetText() : "");
    }
    // With no edited effect, the controls show default bytes.
    const EffectBytes e = model_.Edited().value_or(EffectBytes{});
    for (int d = 0; d < kDirectionCount; ++d) Select(Find(kDirectionOptions[d]), d == DirectionOf(e));
    if (auto* speed = dynamic_cast<ui::CSliderUI*>(Find(kSpeedSlider))) speed->SetValue(SpeedSliderOf(e));
    if (ui::CControlUI* edit = Find(kLoopColourEdit)) edit->SetText(std::to_string(LoopCountColourOf(e)));
    if (ui::CControlUI* edit = Find(kLoopDirectionEdit)) edit->SetText(std::to_string(LoopCountDirectionOf(e)));
    if (auto* pair = dynamic_cast<ui::CCheckBoxUI*>(Find(kPairCheck))) pair->SetCheck(IsColourPairOn(e), false);
    ShowPairGroups(IsColourPairOn(e), e);
    if (ui::CControlUI* swatch = Find(kRgbSwatch)) swatch->SetBkColor(Swatch(PlainColourOf(e)));
    if (ui::CControlUI* swatch = Find(kStepSwatch)) swatch->SetBkColor(Swatch(StepColourOf(e)));
    Select(Find(kRhythm), IsRhythm(e));
    Select(Find(kClassic), !IsRhythm(e));
    // This runs last, after ApplyVisibility, so a disabled sound reaction keeps the sound-type
    // group hidden.
    ShowSoundType();
    showing_ = was;
}

void StripEditor::ApplyVisibility(int effect) {
    // An effect out of range gives empty text to parse.
    const std::string text = effect >= 0 && effect < EffectCount() ? visibility_[effect] : std::string();
    const auto plan = ParseVisibility(text);
    for (int g = 0; g < kStripGroupCount; ++g) {
        ui::CControlUI* group = groups_[g];
        if (!group) continue;
        if (!plan) {
            // When the text cannot be parsed, every child of every group is hidden; the groups
            // themselves keep their visibility.
            for (int i = 0; i < group->GetChildCount(); ++i) group->GetChildAt(i)->SetVisible(false);
            continue;
        }
        const GroupVisibility& v = (*plan)[g];
        // HideGroup hides the whole group; every other kind shows it.
        group->SetVisible(v.kind != GroupVisibility::Kind::HideGroup);
        for (int i = 0; i < group->GetChildCount(); ++i) {
            ui::CControlUI* child = group->GetChildAt(i);
            if (v.kind == GroupVisibility::Kind::ShowAll || v.kind == GroupVisibility::Kind::HideAll) {
                child->SetVisible(v.kind == GroupVisibility::Kind::ShowAll);
                continue;
            }
            // A partial plan shows the children whose user data is listed under show, then hides
            // those listed under hide, so hide wins for a name in both. Unlisted children keep
            // their state.
            for (const std::string& n : v.show)
                if (child->GetUserData() == n) child->SetVisible(true);
            for (const std::string& n : v.hide)
                if (child->GetUserData() == n) child->SetVisible(false);
        }
    }
}

void StripEditor::ShowPairGroups(bool on, EffectBytes e) {
    if (ui::CControlUI* g = Find(kTransitionGroup)) g->SetEnabled(on);
    if (ui::CControlUI* g = Find(kBackgroundGroup)) g->SetEnabled(on);
    // The stored pair shows even while it is off, never a previous effect's choice.
    for (int c = 0; c < kPairColourCount; ++c) {
        Select(Find("result_uart_LED_transition_" + std::string(kColourWords[c]) + "_Tern"), c == TransitionColourOf(e));
        Select(Find("result_uart_LED_bg_" + std::string(kColourWords[c]) + "_Tern"), c == BackgroundColourOf(e));
    }
}

void StripEditor::ShowSoundType() {
    // The group is only hidden here, never shown.
    if (groups_[static_cast<int>(StripGroup::SoundType)] && !model_.ReactionOn())
        groups_[static_cast<int>(StripGroup::SoundType)]->SetVisible(false);
}

void StripEditor::Send(const std::optional<StripWrite>& write) {
    // nullopt means the model has nothing to write.
    if (write) host_.RequestStripWrite(*write);
}

bool StripEditor::OnOption(const std::string& name, ui::CControlUI* sender) {
    auto* option = dynamic_cast<ui::COptionUI*>(sender);
    const bool on = option && option->IsSelected();
    if (const int m = NumberAfter(name, "result_uart_led_mode_Tern_", kStripModeCount)) {
        // The old mode's deselect message is ignored, so a mode switch sends only once.
        if (!on) return true;
        Send(model_.ChooseMode(m - 1));
        ShowEdited();
        return true;
    }
    if (const int d = IndexOf(kDirectionOptions, name); d >= 0) {
        // A direction is acted on only when its option becomes selected and an effect is being
        // edited.
        if (on && model_.Edited()) Send(model_.ChangeEdited(WithDirection(*model_.Edited(), d)));
        return true;
    }
    if (ui::EqualsNoCase(name, kRhythm) || ui::EqualsNoCase(name, kClassic)) {
        // Rhythm is true for the rhythm option and false for the classic one.
        if (on && model_.Edited()) Send(model_.ChangeEdited(WithRhythm(*model_.Edited(), ui::EqualsNoCase(name, kRhythm))));
        return true;
    }
    const int transition = PairColourOf(name, "result_uart_LED_transition_");
    const int background = PairColourOf(name, "result_uart_LED_bg_");
    if (transition >= 0 || background >= 0) {
        if (!on) return true;
        const ui::CControlUI* tg = Find(kTransitionGroup);
        const ui::CControlUI* bg = Find(kBackgroundGroup);
        std::optional<StripWrite> write;
        // Each pick is checked against the other group only while that group is enabled; any write
        // comes back through write.
        const PairChoice r = transition >= 0 ? model_.ChooseTransition(transition, bg && bg->IsEnabled(), &write)
                                             : model_.ChooseBackground(background, tg && tg->IsEnabled(), &write);
        if (r == PairChoice::Stored) {
            Send(write);
        } else {
            // A refused colour: the option of the stored one is selected again.
            ShowPairGroups(true, model_.Edited().value_or(EffectBytes{}));
            // Only a refusal because both colours are equal is reported to the user; other
            // refusals are silent.
            if (r == PairChoice::RefusedEqual) host_.TellUser("strip.pair_equal");
        }
        return true;
    }
    if (ui::EqualsNoCase(name, kPairCheck)) {
        if (!model_.Edited()) return true;
        Send(model_.ChangeEdited(WithColourPair(*model_.Edited(), on)));
        // The edited bytes are read again after the change so the groups show what was stored.
        ShowPairGroups(on, *model_.Edited());
        return true;
    }
    if (ui::EqualsNoCase(name, kReaction)) {
        Send(model_.SetReaction(on));
        // Turning the reaction on or off changes visibility, so the plan is applied again and then
        // the sound-type rule.
        ApplyVisibility(model_.EditedEffect());
        ShowSoundType();
        return true;
    }
    if (ui::EqualsNoCase(name, kTest)) {
        Send(model_.SetTest(on));
        return true;
    }
    if (ui::EqualsNoCase(name, kPower)) {
        Send(model_.SetPower(on));
        return true;
    }
    // False for a name this panel does not handle; Notify does not use the result.
    return false;
}

void StripEditor::OnLoopEdit(ui::CEditUI* edit, bool leaving) {
    const bool direction = ui::EqualsNoCase(edit->GetName(), kLoopDirectionEdit);
    const int max = direction ? kLoopDirectionMax : kLoopColourMax;
    // While typing, the text is only corrected; it is parsed and sent when focus leaves.
    if (!leaving) {
        if (auto corrected = CorrectLoopText(edit->GetText(), max)) edit->SetText(*corrected);
        return;
    }
    const std::optional<int> count = LoopCountOfText(edit->GetText(), max);
    const std::optional<EffectBytes> e = model_.Edited();
    if (!count || !e) return;
    Send(model_.ChangeEdited(direction ? WithLoopCountDirection(*e, *count) : WithLoopCountColour(*e, *count), true));
}

void StripEditor::PickColour(bool stepColour) {
    const std::optional<EffectBytes> e = model_.Edited();
    if (!e) return;
    // The picker gets the colour as opaque. Only its red, green and blue are taken back through
    // RgbOf.
    std::uint32_t colour = Opaque(stepColour ? StepColourOf(*e) : PlainColourOf(*e));
    ColorPicker picker(host_.PickerOwner());
    // On Cancel nothing is sent.
    if (!picker.Run(colour)) return;
    const Rgb chosen = RgbOf(colour);
    // The effect may have changed while the picker ran (a device read): edit what is there now.
    const std::optional<EffectBytes> now = model_.Edited();
    if (!now) return;
    Send(model_.ChangeEdited(stepColour ? WithStepColour(*now, chosen) : WithPlainColour(*now, chosen)));
    ShowEdited();
}

void StripEditor::Notify(ui::TNotifyUI& msg) {
    ui::CControlUI* sender = msg.pSender;
    if (!sender) {
        // A message with no sender asking the strip to follow the current DPI stage colour. It is
        // handled even while showing_ is set.
        if (ui::EqualsNoCase(msg.sType, kStageColourNotify)) {
            const mouse::DpiStage* stage = model_.CurrentStage();
            if (stage)
                Send(model_.FollowStage({static_cast<std::uint8_t>(stage->red), static_cast<std::uint8_t>(stage->green),
                                         static_cast<std::uint8_t>(stage->blue)}));
        }
        return;
    }
    // Messages from controls outside the panel, and those caused by the panel's own updates, are
    // dropped.
    if (!IsWithin(sender, this) || showing_) return;
    const std::string& type = msg.sType;
    const std::string& name = sender->GetName();
    if (ui::EqualsNoCase(type, "selectchanged")) {
        OnOption(name, sender);
    } else if (ui::EqualsNoCase(type, "itemselect")) {
        for (int m = 0; m < kStripModeCount; ++m) {
            if (sender != switchLists_[m]) continue;
            Send(model_.SetModeEffect(m, switchLists_[m]->GetCurSel()));
            // Only a change to the active mode's list alters which effect's settings are shown.
            if (m == model_.ActiveMode()) ShowEdited();
        }
    } else if (ui::EqualsNoCase(type, "valuechanging") && ui::EqualsNoCase(name, kLevelSlider)) {
        if (ui::CControlUI* number = Find(kLevelNumber))
            number->SetText(std::to_string(static_cast<ui::CSliderUI*>(sender)->GetValue()));
    } else if (ui::EqualsNoCase(type, "valuechanged")) {
        auto* slider = dynamic_cast<ui::CSliderUI*>(sender);
        if (!slider) return;
        if (ui::EqualsNoCase(name, kLevelSlider)) {
            if (ui::CControlUI* number = Find(kLevelNumber)) number->SetText(std::to_string(slider->GetValue()));
            Send(model_.SetSoundLevel(slider->GetValue()));
        } else if (ui::EqualsNoCase(name, kSpeedSlider) && model_.Edited()) {
            Send(model_.ChangeEdited(WithSpeedSlider(*model_.Edited(), slider->GetValue())));
        }
    } else if (ui::EqualsNoCase(type, "textchanged") || ui::EqualsNoCase(type, "killfocus")) {
        if (ui::EqualsNoCase(name, kLoopDirectionEdit) || ui::EqualsNoCase(name, kLoopColourEdit))
            if (auto* edit = dynamic_cast<ui::CEditUI*>(sender)) OnLoopEdit(edit, ui::EqualsNoCase(type, "killfocus"));
    } else if (ui::EqualsNoCase(type, "click")) {
        if (ui::EqualsNoCase(name, kRgbSwatch)) PickColour(false);
        else if (ui::EqualsNoCase(name, kStepSwatch)) PickColour(true);
    }
}

} // namespace lighting
