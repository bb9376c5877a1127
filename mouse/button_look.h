// How a mouse page marks a button without images: the selected tab and the report rate
// in use wear the accent colours, a key's badge shows its hover colours while the pointer
// is over the key's name. Each button's own colours are remembered so they come back.
#pragma once

#include "ui/core/geometry.h"

namespace ui {
class CButtonUI;
class CControlUI;
} // namespace ui

namespace mouse {

struct ButtonLook {
    ui::Color bk = 0, hotBk = 0, text = 0, hotText = 0;
    bool operator==(const ButtonLook&) const = default;
};

// The accent look of the selected tab and of the highlighted report-rate icon.
inline constexpr ButtonLook kSelectedLook{0xFFFF4D3D, 0xFFFF6A5C, 0xFFFFFFFF, 0xFFFFFFFF};

// The colours a button shows now (0 where it sets none).
ButtonLook LookOf(const ui::CButtonUI& button);
void ApplyLook(ui::CButtonUI& button, const ButtonLook& look);
// The look with its normal and hover colours exchanged.
ButtonLook Swapped(const ButtonLook& look);

// A button whose look the page changes, with the look the skin gave it.
class LookedButton {
public:
    // Remembers the control's own look; a control that is not a button is ignored.
    void Attach(ui::CControlUI* control);
    ui::CButtonUI* Button() const { return button_; }
    void Restore() const;
    void Select() const;    // the accent look
    void HoverLook() const; // its hover colours as its normal ones

private:
    ui::CButtonUI* button_ = nullptr;
    ButtonLook own_;
};

} // namespace mouse
