/*
 * Implements the fire-key editor page that a mouse page embeds. It builds its controls from the
 * variant's skin, shows one preset's fire-macro slots from the host's state, and hands edits back
 * to the host. Load fills fields, stop boxes and colours with showing_ set, and Notify ignores
 * text and check changes while showing_ is set. Notify sends clicks, typing and check changes on
 * to Load, PickColour, OnTextChanged and Save. Save rebuilds every slot of the preset from the
 * fields. Control names end in the variant's name, and preset_ of -1 means no preset is shown.
 */
#include "mouse/fire_key_page.h"

#include <array>

#include "device/device_variant.h"
#include "lighting/color_picker.h"
#include "mouse/fire_macro_slots.h"
#include "ui/core/builder.h"
#include "ui/core/button.h"
#include "ui/core/debug_log.h"
#include "ui/core/edit.h"
#include "ui/core/markup.h"
#include "ui/core/paint_manager.h"
#include "ui/core/find_in_tree.h"

namespace mouse {

namespace fire = halvoren::fire;

namespace {

using ui::FindInTree;

// The six edit fields of a segment, in the order Build and OnTextChanged walk them.
constexpr std::array<fire::Field, 6> kFields = {fire::Field::Count, fire::Field::X,    fire::Field::XAdjust,
                                                fire::Field::Y,     fire::Field::YAdjust, fire::Field::Time};

// Walks up the parent chain. A control counts as within itself.
bool IsWithin(const ui::CControlUI* control, const ui::CControlUI* ancestor) {
    for (const ui::CControlUI* c = control; c; c = c->GetParent())
        if (c == ancestor) return true;
    return false;
}

// The field of the same axis whose value limits this one's.
std::optional<fire::Field> PartnerOf(fire::Field f) {
    switch (f) {
    case fire::Field::X: return fire::Field::XAdjust;
    case fire::Field::XAdjust: return fire::Field::X;
    case fire::Field::Y: return fire::Field::YAdjust;
    case fire::Field::YAdjust: return fire::Field::Y;
    default: return std::nullopt;
    }
}

// Packs the colour as 0xAARRGGBB with full alpha: (255, 128, 0) gives 0xFFFF8000. Each part is
// masked to a byte, so 256 becomes 0.
ui::Color Opaque(int r, int g, int b) {
    return 0xFF000000u | static_cast<ui::Color>(r & 0xFF) << 16 | static_cast<ui::Color>(g & 0xFF) << 8 |
           static_cast<ui::Color>(b & 0xFF);
}

} // namespace

// One keep-left flag per device slot, starting at 1, held for the whole run of the program and
// shared by every page. The index is the slot modulo 8, so slots 1 and 9 share a flag.
std::uint8_t& FireKeepLeft(Variant variant) {
    static std::array<std::uint8_t, 8> flags = [] {
        std::array<std::uint8_t, 8> a{};
        a.fill(1);
        return a;
    }();
    return flags.at(static_cast<std::size_t>(halvoren::SlotOf(variant)) % flags.size());
}

// Returns null unless the variant has a fire editor and className matches "FireKeyEdit_" plus the
// variant's name, ignoring case.
FireKeyPage* CreateFireKeyEditor(std::string_view className, ui::CPaintManagerUI* pm, Variant variant,
                                 FireKeyHost& host) {
    if (!FireEditorVariantOf(variant)) return nullptr;
    if (!ui::EqualsNoCase(className, "FireKeyEdit_" + std::string(halvoren::InfoOf(variant).name))) return nullptr;
    return new FireKeyPage(pm, variant, host);
}

FireKeyPage::FireKeyPage(ui::CPaintManagerUI* pm, Variant variant, FireKeyHost& host)
    : pm_(pm), variant_(variant), editor_(*FireEditorVariantOf(variant)), host_(host),
      suffix_(halvoren::InfoOf(variant).name) {
    Build();
    if (pm_) pm_->AddNotifier(this);
}

FireKeyPage::~FireKeyPage() {
    if (pm_) pm_->RemoveNotifier(this);
}

void FireKeyPage::Build() {
    ui::CDialogBuilder builder;
    // A skin that fails to build leaves the page empty. Its errors are only logged.
    if (ui::CControlUI* content = builder.Create(std::string(editor_.skin), nullptr, pm_)) Add(content);
    for (const std::string& error : builder.Errors()) ui::DebugLog(error);
    for (int segment = 1; segment <= fire::kMaxSegments; ++segment)
        for (fire::Field f : kFields)
            if (auto* edit = dynamic_cast<ui::CEditUI*>(Field(f, segment))) {
                edit->SetNumberOnly(true);
                // Count and Time take unsigned numbers. The X and Y fields and their adjustments
                // may be negative.
                if (f != fire::Field::Count && f != fire::Field::Time) edit->SetSignedNumber(true);
            }
    ShowNothing();
}

ui::CControlUI* FireKeyPage::Find(std::string_view baseName) const {
    return FindNamed(std::string(baseName) + "_" + suffix_);
}

ui::CControlUI* FireKeyPage::FindNamed(const std::string& name) const {
    // A control found by the paint manager is used only if it lies inside this page, because
    // another page can hold the same name. Otherwise the page's own tree is searched.
    if (pm_)
        if (ui::CControlUI* c = pm_->FindControl(name); c && IsWithin(c, this)) return c;
    return FindInTree(const_cast<FireKeyPage*>(this), name);
}

std::string FireKeyPage::FieldName(fire::Field field, int segment) const {
    const std::string numbered = fire::SegmentControlName(field, segment, suffix_, editor_.names);
    // When the editor's fields are not numbered, every segment maps to the same control. With
    // segment 2 and suffix S, a numbered name ending in "2_S" loses those three characters and
    // gets "_S" back.
    if (!editor_.unnumberedFields || numbered.empty()) return numbered;
    if (field == fire::Field::Count) return "result_fire_count_" + suffix_;
    // The numbered name without its segment number.
    const std::string number = std::to_string(segment) + "_" + suffix_;
    return numbered.substr(0, numbered.size() - number.size()) + "_" + suffix_;
}

ui::CCheckBoxUI* FireKeyPage::StopBox(int segment) const {
    // Without a stop flag there is no box, and Save keeps the slot's stored stop value.
    if (!editor_.stopFlag) return nullptr;
    return dynamic_cast<ui::CCheckBoxUI*>(FindNamed(fire::StopControlName(segment, suffix_)));
}

std::string FireKeyPage::ColourName(int segment) const {
    if (editor_.unnumberedFields) return "result_fire_color_" + suffix_;
    return fire::ColourControlName(segment, suffix_);
}

ui::CControlUI* FireKeyPage::Field(fire::Field field, int segment) const {
    const std::string name = FieldName(field, segment);
    return name.empty() ? nullptr : FindNamed(name);
}

void FireKeyPage::ShowNothing() {
    for (int segment = 1; segment <= fire::kMaxSegments; ++segment)
        if (ui::CControlUI* s = Find("fire_segment" + std::to_string(segment))) s->SetVisible(false);
}

bool FireKeyPage::Load(int preset) {
    const MouseDeviceState& s = host_.FireState();
    const std::optional<fire::SlotRange> range = ReadPresetSlots(s, preset);
    // A preset that is missing or not fully read shows nothing, and Save then does nothing.
    if (!range) {
        // Nothing to show: the preset does not exist or its slots were not all read.
        preset_ = -1;
        ShowNothing();
        return false;
    }
    preset_ = preset;
    range_ = *range;
    showing_ = true;
    if (auto* keepLeft = dynamic_cast<ui::CCheckBoxUI*>(Find("keep_left_check")))
        keepLeft->SetCheck(FireKeepLeft(variant_) != 0, false);
    for (int i = 0; i < fire::kPresetCount; ++i)
        if (auto* gun = dynamic_cast<ui::COptionUI*>(FindNamed(fire::GunButtonName(i, suffix_))))
            gun->Selected(i == preset, false);
    // Shows as many segment boxes as VisibleSegments allows, but fills only the first range_.count
    // of them from slots.
    const int visible = fire::VisibleSegments(range_, s.sevenFireMacros != 0);
    for (int segment = 1; segment <= fire::kMaxSegments; ++segment) {
        if (ui::CControlUI* box = Find("fire_segment" + std::to_string(segment))) box->SetVisible(segment <= visible);
        if (segment > range_.count) continue;
        const fire::FireSlot slot =
            ToFireSlot(s.fireMacros[static_cast<std::size_t>(range_.first + segment - 1)], variant_);
        // A field whose step the scan did not find is shown disabled. FieldValue then gives
        // nothing for it, so Save leaves that part of the slot to BuildSlot.
        const fire::ScannedSteps scan = fire::ScanSteps(slot.steps, editor_.steps);
        auto show = [&](fire::Field f, int value, bool found) {
            if (ui::CControlUI* c = Field(f, segment)) {
                // An unchanged text is left alone, so the caret of the field being typed in stays.
                if (c->GetText() != std::to_string(value)) c->SetText(std::to_string(value));
                c->SetEnabled(found);
            }
        };
        show(fire::Field::Count, scan.count, scan.HasCount());
        show(fire::Field::X, scan.x, scan.xAt != fire::kNotFound);
        show(fire::Field::Y, scan.y, scan.HasMovement());
        show(fire::Field::Time, scan.time, scan.HasTime());
        // The adjustments are stored in the slot itself, so they are always editable.
        show(fire::Field::XAdjust, slot.xAdjust, true);
        show(fire::Field::YAdjust, slot.yAdjust, true);
        if (ui::CCheckBoxUI* stop = StopBox(segment)) stop->SetCheck(slot.stop != 0, false);
        if (ui::CControlUI* colour = FindNamed(ColourName(segment)))
            colour->SetBkColor(Opaque(slot.red, slot.green, slot.blue));
    }
    showing_ = false;
    return true;
}

void FireKeyPage::Forget() {
    // Reloads the preset that was shown, or preset 0 if none was. This happens only while visible
    // and while no device job holds the state; otherwise the next Update_Profile reloads it.
    const int shown = preset_;
    preset_ = -1;
    ShowNothing();
    if (IsVisible() && !host_.FireStateBusy()) Load(shown == -1 ? 0 : shown);
}

void FireKeyPage::SetVisible(bool visible) {
    ui::CVerticalLayoutUI::SetVisible(visible);
    // The first showing loads preset 0, unless a device job is busy; the Update_Profile notice
    // then loads it later.
    if (visible && preset_ == -1 && !host_.FireStateBusy()) Load(0);
}

std::optional<int> FireKeyPage::FieldValue(fire::Field field, int segment) const {
    const ui::CControlUI* c = Field(field, segment);
    if (!c || !c->IsEnabled()) return std::nullopt;
    return fire::ParseFieldNumber(c->GetText());
}

void FireKeyPage::Notify(ui::TNotifyUI& msg) {
    // The only outside notification used is the broadcast Update_Profile, which has no sender.
    if (!msg.pSender || !IsWithin(msg.pSender, this)) {
        // After every device job: show what the state holds now, and start again from the
        // first preset once the device was read again (the page forgets the preset).
        // While saves still wait, the fields are ahead of the state: leave them.
        if (!msg.pSender && ui::EqualsNoCase(msg.sType, "Update_Profile") && IsVisible() && !host_.FireStateBusy() &&
            !host_.FireSavesPending())
            Load(preset_ == -1 ? 0 : preset_);
        return;
    }
    const std::string& name = msg.pSender->GetName();
    if (ui::EqualsNoCase(msg.sType, ui::notify::Click)) {
        if (std::optional<int> p = fire::PresetOfGunButton(name, suffix_)) {
            Load(*p);
            return;
        }
        for (int segment = 1; segment <= fire::kMaxSegments; ++segment)
            if (ui::EqualsNoCase(name, ColourName(segment))) PickColour(segment);
    } else if (ui::EqualsNoCase(msg.sType, ui::notify::TextChanged)) {
        if (!showing_) OnTextChanged(msg.pSender);
    } else if (ui::EqualsNoCase(msg.sType, ui::notify::SelectChanged)) {
        // The flag is the program's (new fire-macro assignments take it), not the device's.
        if (ui::EqualsNoCase(name, "keep_left_check_" + suffix_) && !showing_)
            if (auto* box = dynamic_cast<ui::CCheckBoxUI*>(msg.pSender)) {
                FireKeepLeft(variant_) = box->IsChecked() ? 1 : 0;
                // The host rewrites keys only when the editor asks for it and a preset is loaded.
                if (editor_.keepLeftRewritesKeys && preset_ >= 0) host_.RewriteFireKeys(preset_, box->IsChecked());
            }
        // The stop flag is the slot's own: it is saved like a field.
        for (int segment = 1; segment <= fire::kMaxSegments && !showing_; ++segment)
            if (StopBox(segment) == msg.pSender) Save();
    }
}

void FireKeyPage::OnTextChanged(ui::CControlUI* sender) {
    for (int segment = 1; segment <= fire::kMaxSegments; ++segment)
        for (fire::Field f : kFields) {
            if (Field(f, segment) != sender) continue;
            // Text not yet a number, such as "" or "-", is neither corrected nor saved.
            const std::optional<int> typed = fire::ParseFieldNumber(sender->GetText());
            if (!typed) return; // still typing ("", "-")
            int partner = 0;
            // The partner field's value bounds this one. A disabled or half-typed partner counts
            // as 0.
            if (std::optional<fire::Field> p = PartnerOf(f))
                partner = FieldValue(*p, segment).value_or(0);
            const fire::FieldCheck check = fire::CheckField(f, *typed, partner, editor_.limits);
            // The corrected text is set with showing_ on, so its own TextChanged is ignored. The
            // slot is then saved with the corrected value.
            if (!check.accepted) {
                showing_ = true;
                sender->SetText(std::to_string(check.corrected));
                showing_ = false;
            }
            Save();
            return;
        }
}

void FireKeyPage::PickColour(int segment) {
    if (preset_ < 0 || segment > range_.count) return;
    ui::CControlUI* button = FindNamed(ColourName(segment));
    if (!button) return;
    // The picker starts from the button's colour with full alpha. Cancelling leaves the button and
    // the slots unchanged.
    std::uint32_t colour = button->GetBkColor() | 0xFF000000u;
    lighting::ColorPicker picker(host_.FireOwnerWindow());
    if (!picker.Run(colour)) return;
    button->SetBkColor(colour | 0xFF000000u);
    Save();
}

void FireKeyPage::Save() {
    if (preset_ < 0) return;
    const MouseDeviceState& s = host_.FireState();
    // The slots must still be there: a read since the load may have found fewer.
    if (ReadPresetSlots(s, preset_) != range_) return;
    if (auto* keepLeft = dynamic_cast<ui::CCheckBoxUI*>(Find("keep_left_check")))
        FireKeepLeft(variant_) = keepLeft->IsChecked() ? 1 : 0;
    std::vector<FireMacroEntry> slots;
    for (int segment = 1; segment <= range_.count; ++segment) {
        const fire::FireSlot current =
            ToFireSlot(s.fireMacros[static_cast<std::size_t>(range_.first + segment - 1)], variant_);
        fire::SegmentValues v;
        v.count = FieldValue(fire::Field::Count, segment);
        v.x = FieldValue(fire::Field::X, segment);
        v.y = FieldValue(fire::Field::Y, segment);
        v.time = FieldValue(fire::Field::Time, segment);
        // An adjustment left half typed keeps what the slot holds.
        v.xAdjust = FieldValue(fire::Field::XAdjust, segment).value_or(current.xAdjust);
        v.yAdjust = FieldValue(fire::Field::YAdjust, segment).value_or(current.yAdjust);
        // Starts from the slot's colour, then takes the button's background colour when the button
        // exists.
        v.red = current.red, v.green = current.green, v.blue = current.blue;
        const ui::CCheckBoxUI* stop = StopBox(segment);
        v.stop = stop ? (stop->IsChecked() ? 1 : 0) : current.stop;
        if (ui::CControlUI* colour = FindNamed(ColourName(segment))) {
            const ui::Color c = colour->GetBkColor();
            v.red = (c >> 16) & 0xFF, v.green = (c >> 8) & 0xFF, v.blue = c & 0xFF;
        }
        // BuildSlot merges the typed values into the current slot using the editor's step layout,
        // and the result is converted back to the device record.
        slots.push_back(ToFireMacroEntry(fire::BuildSlot(current, v, editor_.steps), variant_));
    }
    host_.SaveFireSlots(range_, std::move(slots));
}

} // namespace mouse
