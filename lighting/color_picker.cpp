/*
 * Runs a modal colour dialog that keeps the chosen colour as both RGB and HSL and lets three
 * inputs change it: the hue/saturation field, the lightness slider and three channel edits. Each
 * input updates the state it owns and then repaints the others, so rgb_, hsl_, the swatch and the
 * edits stay in step. The dialog's skin is built from its own folder, which is put into the shared
 * resource manager only while the window is created. Run starts it with the caller's colour and
 * writes the result back only when the dialog closes with 1.
 */
#include "lighting/color_picker.h"

#include <algorithm>
#include <cmath>

#include "platform/cursor.h"
#include "platform/process.h"
#include "ui/core/edit.h"
#include "ui/core/file_util.h"
#include "ui/core/markup.h"
#include "ui/core/resource_manager.h"
#include "ui/core/slider.h"

namespace lighting {

namespace {

// Empty until SetSkinFolder is called; SkinFolder then falls back to the skin folder under the
// program folder.
std::string g_skinFolder;

constexpr const char* kEditNames[3] = {"r_edit", "g_edit", "b_edit"};

// One arrow key press moves the marker by this fraction of the field.
constexpr float kNudgeStep = 0.02f;

} // namespace

void ColorPicker::SetSkinFolder(std::string folder) { g_skinFolder = std::move(folder); }

std::string ColorPicker::SkinFolder() {
    return g_skinFolder.empty() ? ui::JoinPath(platform::ProgramFolder(), "res\\HalvorenSkin\\") : g_skinFolder;
}

ColorPicker::ColorPicker(ui::NativeHandle owner) : owner_(owner) {}

bool ColorPicker::Run(std::uint32_t& colour) {
    // passed_ is stored before Create because InitWindow reads it to fill the controls.
    passed_ = colour;
    if (!Create(owner_, "colorpicker", ui::style::Popup, ui::style::ExToolWindow)) return false;
    // The modal run destroys the window when it ends.
    if (ShowModal() != 1) return false;
    // Reached only on close code 1 (OK or Return in an edit); cancel, close and Escape give 2 and
    // leave colour untouched.
    colour = WithRgb(colour, rgb_);
    return true;
}

ui::LResult ColorPicker::OnCreate(ui::MsgId msg, ui::WParam w, ui::LParam l, bool& handled) {
    // The picker's skin lives in its own folder, not in the main skin folder: build it
    // from there, then give the rest of the program its folder back.
    ui::CResourceManager& rm = ui::CResourceManager::Instance();
    // The resource path is shared by the whole program, so the main folder is put back as soon as
    // the base create has built the picker's controls.
    const std::string mainFolder = rm.GetResourcePath();
    rm.SetResourcePath(SkinFolder());
    const ui::LResult result = WindowImplBase::OnCreate(msg, w, l, handled);
    rm.SetResourcePath(mainFolder);
    return result;
}

ui::CControlUI* ColorPicker::CreateControl(const std::string& className) {
    // The skin's three custom class names map to the picker's own controls, compared without
    // regard to case.
    if (ui::EqualsNoCase(className, "ColorField")) return new ColourFieldUI;
    if (ui::EqualsNoCase(className, "LightnessBar")) return new LightnessBarUI;
    if (ui::EqualsNoCase(className, "ColorMarker")) return new ColourMarkerUI;
    return nullptr;
}

void ColorPicker::InitWindow() {
    // Any lookup may find nothing; every later use checks its pointer first.
    field_ = dynamic_cast<ColourFieldUI*>(m_pm.FindControl("color_rainbow_control"));
    lightnessBar_ = m_pm.FindControl("color_lightness_control");
    slider_ = dynamic_cast<ui::CSliderUI*>(m_pm.FindControl("color_lightness_slider"));
    current_ = m_pm.FindControl("current_color_control");
    previous_ = m_pm.FindControl("previous_color_control");
    for (int i = 0; i < 3; ++i) edits_[i] = dynamic_cast<ui::CEditUI*>(m_pm.FindControl(kEditNames[i]));

    if (field_) field_->SetHandler([this](ColourFieldUI::Input input, ui::Point pt) { OnField(input, pt); });
    CenterWindow();
    // rgb_ is set first because the edits, the HSL view and both swatches are all drawn from it.
    // The previous swatch keeps this starting colour for the rest of the run.
    rgb_ = RgbOf(passed_);
    WriteEdits();
    ShowHsl(RgbToHsl(rgb_));
    ShowChosen();
    if (previous_) previous_->SetBkColor(Opaque(rgb_));
    if (field_) field_->SetFocus();
}

void ColorPicker::ShowHsl(Hsl c) {
    hsl_ = c;
    // Moves the slider and the marker to match HSL derived from RGB; field picks skip this so the
    // marker is not snapped back during a drag.
    if (slider_) slider_->SetValue(LightnessToSlider(c.l));
    ShowLightnessBar();
    if (field_) field_->SetMarker(HueSatToField(c.h, c.s));
}

void ColorPicker::ShowLightnessBar() {
    // Painted at lightness 0.5 whatever the slider shows, so the bar carries the hue and
    // saturation alone.
    if (lightnessBar_) lightnessBar_->SetBkColor(Opaque(HslToRgb({hsl_.h, hsl_.s, 0.5f})));
}

void ColorPicker::ShowChosen() {
    if (current_) current_->SetBkColor(Opaque(rgb_));
}

void ColorPicker::WriteEdits() {
    const std::uint8_t channels[3] = {rgb_.r, rgb_.g, rgb_.b};
    // Setting a text raises no "textchanged", so this does not come back as typing.
    for (int i = 0; i < 3; ++i)
        if (edits_[i]) edits_[i]->SetText(std::to_string(channels[i]));
}

void ColorPicker::PickAt(FieldFraction at) {
    // Only hue and saturation come from the field; the current lightness is kept and RGB is
    // recomputed from all three.
    const Hsl picked = FieldToHsl(at, hsl_.l);
    hsl_.h = picked.h;
    hsl_.s = picked.s;
    rgb_ = HslToRgb(hsl_);
    ShowChosen();
    WriteEdits();
    ShowLightnessBar();
}

void ColorPicker::OnField(ColourFieldUI::Input input, ui::Point pt) {
    if (!field_) return;
    ui::CControlUI* marker = field_->Marker();
    if (input == ColourFieldUI::Input::Nudge) {
        const FieldFraction now = field_->GetMarker();
        // For a nudge, pt holds a direction, not a position: pt (1, 0) with the marker at x 0.5
        // moves it to 0.52. Both axes stay within 0..1.
        const FieldFraction next{std::clamp(now.x + kNudgeStep * static_cast<float>(pt.x), 0.0f, 1.0f),
                                 std::clamp(now.y + kNudgeStep * static_cast<float>(pt.y), 0.0f, 1.0f)};
        PickAt(next);
        field_->SetMarker(next);
        return;
    }
    // The marker is hidden from press to release and shown again at the final spot; moves in
    // between leave it hidden.
    if (input == ColourFieldUI::Input::Down && marker) marker->SetVisible(false);

    // The colour stays at the field's edge while the pointer is outside, and the pointer
    // is pulled back onto that edge.
    const ui::Rect f = field_->FieldRect();
    // With the field's right edge at 200 and the pointer at 230, x becomes 200, and the cursor is
    // moved to the host's client origin plus that point.
    const ui::Point clamped{std::clamp(pt.x, f.left, f.right), std::clamp(pt.y, f.top, f.bottom)};
    if (clamped != pt) {
        const ui::Point origin = HostClientOrigin();
        platform::MoveCursorTo(origin.x + clamped.x, origin.y + clamped.y);
    }
    const FieldFraction at = field_->FractionAt(clamped);
    PickAt(at);

    if (input == ColourFieldUI::Input::Up) {
        field_->SetMarker(at);
        if (marker) marker->SetVisible(true);
    }
}

void ColorPicker::OnLightness(int value) {
    // Changing lightness leaves the field's marker and the lightness bar as they are, since hue
    // and saturation do not move.
    hsl_.l = SliderToLightness(value);
    rgb_ = HslToRgb(hsl_);
    ShowChosen();
    WriteEdits();
}

void ColorPicker::OnChannelEdit(ui::CEditUI* edit) {
    const ChannelText typed = ReadChannel(edit->GetText());
    // A typed value above 255 is shown as "255" in its box. Any edit other than the first two is
    // taken as blue; Notify passes only the three edits here.
    if (typed.capped) edit->SetText("255");
    if (edit == edits_[0]) rgb_.r = typed.value;
    else if (edit == edits_[1]) rgb_.g = typed.value;
    else rgb_.b = typed.value;
    // Recomputing HSL from the typed RGB moves the slider and the field marker to match.
    ShowHsl(RgbToHsl(rgb_));
    ShowChosen();
}

void ColorPicker::Notify(ui::TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::string& name = msg.pSender->GetName();
    if (msg.sType == ui::notify::Click) {
        if (ui::EqualsNoCase(name, "okbtn")) Close(1);
        else if (ui::EqualsNoCase(name, "cancelbtn") || ui::EqualsNoCase(name, "closebtn")) Close(2);
        return;
    }
    if (msg.pSender == slider_ && slider_ &&
        (msg.sType == ui::notify::ValueChanged || msg.sType == ui::notify::ValueChanging)) {
        // Following the thumb while it is dragged, not only where it is let go.
        OnLightness(slider_->GetValue());
        return;
    }
    auto* edit = dynamic_cast<ui::CEditUI*>(msg.pSender);
    if (!edit || std::find(std::begin(edits_), std::end(edits_), edit) == std::end(edits_)) return;
    if (msg.sType == ui::notify::TextChanged) OnChannelEdit(edit);
    else if (msg.sType == ui::notify::KillFocus && edit->GetText().empty()) WriteEdits();
    else if (msg.sType == ui::notify::Return) Close(1);
}

ui::LResult ColorPicker::MessageHandler(ui::MsgId msg, ui::WParam w, ui::LParam, bool& handled) {
    handled = false;
    // Escape closes as cancel; every other message is left unhandled so the base handling goes on.
    if (msg == ui::msg::KeyDown && w == static_cast<ui::WParam>(ui::key::Escape)) {
        Close(2);
        handled = true;
    }
    return 0;
}

} // namespace lighting
