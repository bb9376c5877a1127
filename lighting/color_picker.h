// The colour picker: a small modal window in which the user picks one colour by dragging a
// marker over a hue/saturation field, moving a lightness slider or typing red, green and
// blue. Callers hand in a 0xAARRGGBB colour and get the choice back on OK; the alpha byte
// is theirs and never changes.
#pragma once

#include <cstdint>
#include <string>

#include "lighting/colour_field.h"
#include "lighting/colour_model.h"
#include "ui/core/window.h"

namespace ui {
class CEditUI;
class CSliderUI;
} // namespace ui

namespace lighting {

class ColorPicker : public ui::WindowImplBase {
public:
    // owner: the window the picker is owned by and centred over (may be null).
    explicit ColorPicker(ui::NativeHandle owner);

    // Shows the picker modally with colour preselected. On OK stores the chosen red, green
    // and blue in bits 16-23, 8-15 and 0-7 of colour, keeping its top byte, and returns
    // true; on Cancel or close leaves colour alone and returns false.
    bool Run(std::uint32_t& colour);

    // The picker's own skin folder, "res\HalvorenSkin\" beside the program unless set.
    static void SetSkinFolder(std::string folder);
    static std::string SkinFolder();

    std::string_view GetWindowClassName() const override { return "ColorPicker"; }
    std::string GetSkinFile() override { return "XML\\ColorPicker.xml"; }
    void InitWindow() override;
    void Notify(ui::TNotifyUI& msg) override;
    ui::LResult MessageHandler(ui::MsgId msg, ui::WParam w, ui::LParam l, bool& handled) override;
    ui::CControlUI* CreateControl(const std::string& className) override;

    // What the picker holds now (the colour OK would return, and its H, S, L).
    Rgb GetRgb() const { return rgb_; }
    Hsl GetHsl() const { return hsl_; }

protected:
    ui::LResult OnCreate(ui::MsgId msg, ui::WParam w, ui::LParam l, bool& handled) override;

private:
    void ShowHsl(Hsl c);
    void ShowChosen();
    void WriteEdits();
    void ShowLightnessBar();
    void OnField(ColourFieldUI::Input input, ui::Point pt);
    void PickAt(FieldFraction at);
    void OnLightness(int value);
    void OnChannelEdit(ui::CEditUI* edit);

    ui::NativeHandle owner_;
    std::uint32_t passed_ = 0;
    Hsl hsl_;
    Rgb rgb_;

    ColourFieldUI* field_ = nullptr;
    ui::CControlUI* lightnessBar_ = nullptr;
    ui::CSliderUI* slider_ = nullptr;
    ui::CControlUI* current_ = nullptr;
    ui::CControlUI* previous_ = nullptr;
    ui::CEditUI* edits_[3] = {};
};

} // namespace lighting
