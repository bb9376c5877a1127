#include "mouse/button_look.h"

#include "ui/core/button.h"

namespace mouse {

namespace {

// The toolkit keeps a button's hover colours to its own subclasses; this one only reads
// and writes them for the page (a pointer to a protected member, taken in a subclass, may
// be applied to any button).
struct ButtonColours : ui::CButtonUI {
    static constexpr ui::Color ui::CButtonUI::*kHotBk = &ButtonColours::hotBkColor_;
    static constexpr ui::Color ui::CButtonUI::*kHotText = &ButtonColours::hotTextColor_;
};

} // namespace

ButtonLook LookOf(const ui::CButtonUI& button) {
    return {button.GetBkColor(), button.*ButtonColours::kHotBk, button.GetTextColor(), button.*ButtonColours::kHotText};
}

void ApplyLook(ui::CButtonUI& button, const ButtonLook& look) {
    button.*ButtonColours::kHotBk = look.hotBk;
    button.*ButtonColours::kHotText = look.hotText;
    button.SetBkColor(look.bk);
    button.SetTextColor(look.text); // both repaint the button
}

ButtonLook Swapped(const ButtonLook& look) {
    return {look.hotBk ? look.hotBk : look.bk, look.bk, look.hotText ? look.hotText : look.text, look.text};
}

void LookedButton::Attach(ui::CControlUI* control) {
    button_ = dynamic_cast<ui::CButtonUI*>(control);
    if (button_) own_ = LookOf(*button_);
}

void LookedButton::Restore() const {
    if (button_) ApplyLook(*button_, own_);
}

void LookedButton::Select() const {
    if (button_) ApplyLook(*button_, kSelectedLook);
}

void LookedButton::HoverLook() const {
    if (button_) ApplyLook(*button_, Swapped(own_));
}

} // namespace mouse
