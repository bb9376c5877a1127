/*
 * Push buttons, options and check boxes turn mouse and key events into a pushed state and "click"
 * notifications. They paint themselves from colours and images set per state, where a zero colour
 * or an empty image string means unset and painting falls back to the next state, down to the
 * label's own look. Options that share a group name are registered with the paint manager, which
 * lists the group's members, and selecting one deselects the others. A check box is an option that
 * ignores the group attribute, so each activation toggles it, and it draws a built-in box or
 * switch when it has no images.
 */
#include "ui/core/button.h"

#include <algorithm>
#include <vector>

#include "ui/core/markup.h"
#include "ui/core/paint_manager.h"

namespace ui {

// Buttons take keyboard focus and centre their text on a single line by default.
CButtonUI::CButtonUI() {
    keyboard_ = true;
    align_ = align::Center | align::VCenter | align::SingleLine;
}

// Names are compared lowercased. A colour attribute whose value fails ParseColor matches no later
// branch, so it reaches CLabelUI::SetAttribute with the original name. Only attributes handled
// here trigger the repaint below.
bool CButtonUI::SetAttribute(std::string_view name, std::string_view value) {
    const std::string n = ToLowerAscii(name);
    Color c = 0;
    if (n == "normalimage") normalImage_ = std::string(value);
    else if (n == "hotimage") hotImage_ = std::string(value);
    else if (n == "pushedimage") pushedImage_ = std::string(value);
    else if (n == "focusedimage") focusedImage_ = std::string(value);
    else if (n == "disabledimage") disabledImage_ = std::string(value);
    else if (n == "hotbkcolor" && ParseColor(value, c)) hotBkColor_ = c;
    else if (n == "pushedbkcolor" && ParseColor(value, c)) pushedBkColor_ = c;
    else if (n == "disabledbkcolor" && ParseColor(value, c)) disabledBkColor_ = c;
    else if (n == "hottextcolor" && ParseColor(value, c)) hotTextColor_ = c;
    else if (n == "pushedtextcolor" && ParseColor(value, c)) pushedTextColor_ = c;
    else return CLabelUI::SetAttribute(name, value);
    Invalidate();
    return true;
}

bool CButtonUI::Activate() {
    // A hidden or disabled button sends no click and returns false, whether the mouse, a key or a
    // direct call activated it.
    if (!IsEnabled() || !IsVisible()) return false;
    Notify(notify::Click);
    return true;
}

void CButtonUI::DoEvent(TEventUI& event) {
    // While disabled, a press in progress is dropped so the button is not left drawn pushed, and
    // every event goes to the label.
    if (!IsEnabled()) {
        pushed_ = false;
        CLabelUI::DoEvent(event);
        return;
    }
    switch (event.type) {
    // A double click counts as another press, so a quick second click still produces a click on
    // release.
    case EventType::ButtonDown:
    case EventType::DblClick:
        pushed_ = true;
        Invalidate();
        return;
    // Moves are swallowed. pushed_ stays set while the pointer is dragged outside, and the outcome
    // is decided at release.
    case EventType::MouseMove:
        return;
    case EventType::ButtonUp:
        if (pushed_) {
            pushed_ = false;
            Invalidate();
            // The click fires only when the release is inside the button's rectangle; releasing
            // elsewhere cancels it.
            if (rcItem_.contains(event.ptMouse)) Activate();
        }
        return;
    case EventType::KeyDown:
        // Space and Return click at once, on key down. Other keys go on to the label.
        if (event.key == key::Space || event.key == key::Return) {
            Activate();
            return;
        }
        break;
    // Hover and focus only change the look, so a repaint picks up the hot and focused images and
    // colours.
    case EventType::MouseEnter:
    case EventType::MouseLeave:
    case EventType::SetFocus:
    case EventType::KillFocus:
        Invalidate();
        return;
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

// Pushed wins over hot, and a zero colour counts as unset. A disabled button ignores both and
// takes the label's effective text colour.
Color CButtonUI::StateTextColor() const {
    if (IsEnabled()) {
        if (pushed_ && pushedTextColor_) return pushedTextColor_;
        if (IsHot() && hotTextColor_) return hotTextColor_;
    }
    return EffectiveTextColor();
}

void CButtonUI::PaintBkColor(IRenderer& r) {
    // A disabled button uses its disabled colour if one is set, otherwise bkColor_. An enabled one
    // tries pushed, then hot, then bkColor_. Nothing is filled when the chosen colour has zero
    // alpha.
    Color c = bkColor_;
    if (!IsEnabled()) {
        if (disabledBkColor_) c = disabledBkColor_;
    } else if (pushed_ && pushedBkColor_) c = pushedBkColor_;
    else if (IsHot() && hotBkColor_) c = hotBkColor_;
    if (alphaOf(c)) r.FillRect(rcItem_, c, BorderRadius());
}

void CButtonUI::PaintStatusImage(IRenderer& r) {
    // Images are tried in the order disabled, pushed, hot, focused, normal, each only when set.
    // The focused test does not check IsEnabled, so a focused, disabled button with no disabled
    // image shows the focused image. The label's status images are painted over it afterwards.
    const std::string* img = &normalImage_;
    if (!IsEnabled() && !disabledImage_.empty()) img = &disabledImage_;
    else if (IsEnabled() && pushed_ && !pushedImage_.empty()) img = &pushedImage_;
    else if (IsEnabled() && IsHot() && !hotImage_.empty()) img = &hotImage_;
    else if (IsFocused() && !focusedImage_.empty()) img = &focusedImage_;
    if (!img->empty()) DrawImageString(r, *img, rcItem_);
    CLabelUI::PaintStatusImage(r);
}

void CButtonUI::PaintText(IRenderer& r) {
    // Text is drawn inside the item rectangle shrunk by the DPI-scaled text padding.
    if (text_.empty()) return;
    PaintTextIn(r, rcItem_.deflate(ScaledRect(textPadding_)), GetDisplayText(), StateTextColor(), align_);
}

// Leaving the group here keeps the manager's group list from holding a pointer to a deleted
// option.
COptionUI::~COptionUI() {
    if (manager_ && !group_.empty()) manager_->RemoveOptionGroup(group_, this);
}

void COptionUI::SetManager(CPaintManagerUI* manager, CControlUI* parent) {
    // When moving to another manager, the option is unregistered first, while manager_ still names
    // the old one.
    if (manager_ && manager_ != manager && !group_.empty()) manager_->RemoveOptionGroup(group_, this);
    // Read before the base call, because that call replaces manager_.
    const bool changed = manager_ != manager;
    CButtonUI::SetManager(manager, parent);
    if (changed && manager_ && !group_.empty()) {
        manager_->AddOptionGroup(group_, this);
        // A skin may mark several options of a group selected: the last one wins.
        if (selected_)
            for (COptionUI* other : manager_->GetOptionGroup(group_))
                if (other != this && other->IsSelected()) other->Selected(false, false);
    }
}

// The option leaves the group under its old name before the rename. An empty name means no
// membership at all.
void COptionUI::SetGroup(std::string_view group) {
    if (manager_ && !group_.empty()) manager_->RemoveOptionGroup(group_, this);
    group_ = std::string(group);
    if (manager_ && !group_.empty()) manager_->AddOptionGroup(group_, this);
}

// "selected" from markup changes the state without notification. Any other unhandled name, or a
// colour that fails to parse, falls through to CButtonUI.
bool COptionUI::SetAttribute(std::string_view name, std::string_view value) {
    const std::string n = ToLowerAscii(name);
    Color c = 0;
    if (n == "group") SetGroup(value);
    else if (n == "selected") Selected(ParseBool(value), false);
    else if (n == "selectedimage") selectedImage_ = std::string(value);
    else if (n == "selectedhotimage") selectedHotImage_ = std::string(value);
    else if (n == "foreselectedimage") foreSelectedImage_ = std::string(value);
    else if (n == "selectedbkcolor" && ParseColor(value, c)) selectedBkColor_ = c;
    else if (n == "selectedhotbkcolor" && ParseColor(value, c)) selectedHotBkColor_ = c;
    else if (n == "selectedtextcolor" && ParseColor(value, c)) selectedTextColor_ = c;
    else return CButtonUI::SetAttribute(name, value);
    Invalidate();
    return true;
}

void COptionUI::Selected(bool selected, bool notify) {
    // Returning early on an unchanged state also ends the recursion: a peer being deselected never
    // walks the group again.
    if (selected_ == selected) return;
    selected_ = selected;
    if (selected_ && manager_ && !group_.empty()) {
        for (COptionUI* other : manager_->GetOptionGroup(group_)) {
            // Peers are deselected with the same notify flag, so each peer that was selected sends
            // its own "selectchanged" before this option does.
            if (other != this && other->IsSelected()) other->Selected(false, notify);
        }
    }
    Invalidate();
    if (manager_) manager_->TellAccessible(AccessibleEvent::StateChange, *this);
    if (notify) Notify(notify::SelectChanged);
}

void COptionUI::DoEvent(TEventUI& event) {
    // Only an arrow key down on an enabled, grouped option with a manager is handled here.
    // Everything else, including arrow keys on a lone option, goes to the button.
    const bool arrow = event.key == key::Left || event.key == key::Up || event.key == key::Right || event.key == key::Down;
    if (event.type != EventType::KeyDown || !arrow || group_.empty() || !manager_ || !IsEnabled()) {
        CButtonUI::DoEvent(event);
        return;
    }
    std::vector<COptionUI*> members;
    // This option is kept even when hidden or not accepting input, so its own position is found.
    // Peers that are hidden or not accepting input are skipped.
    for (COptionUI* o : manager_->GetOptionGroup(group_))
        if (o == this || (o->IsVisible() && o->AcceptsInput())) members.push_back(o);
    const auto self = std::find(members.begin(), members.end(), this);
    // With fewer than two members the arrow key is consumed and nothing moves.
    if (members.size() < 2 || self == members.end()) return;
    const int n = static_cast<int>(members.size());
    const int step = event.key == key::Left || event.key == key::Up ? -1 : 1;
    // The choice wraps round the ends. With three members and this one first, Left gives (0 - 1 +
    // 3) % 3 = 2, the last member.
    COptionUI* next = members[static_cast<std::size_t>(((self - members.begin()) + step + n) % n)];
    next->SetFocus();
    // Activating a grouped option selects it, which clears the old choice and sends
    // "selectchanged" and then "click".
    next->Activate();
}

bool COptionUI::Activate() {
    if (!IsEnabled() || !IsVisible()) return false;
    // A grouped option stays selected when clicked again; a lone one toggles.
    if (!group_.empty()) Selected(true);
    else Selected(!selected_);
    Notify(notify::Click);
    return true;
}

void COptionUI::PaintBkColor(IRenderer& r) {
    // The hot variant of the selected colour applies only while enabled and hovered. A disabled
    // chosen option keeps the colour with its alpha forced to 0x48, so 0xFF3366CC becomes
    // 0x483366CC. If no selected colour with alpha remains, the button's state background is
    // painted instead.
    if (selected_) {
        Color c = selectedBkColor_;
        if (IsHot() && IsEnabled() && selectedHotBkColor_) c = selectedHotBkColor_;
        // A chosen option that cannot be changed now stays visible but faint, so its
        // greyed text remains readable.
        if (!IsEnabled() && alphaOf(c)) c = (c & 0x00FFFFFFu) | 0x48000000u;
        if (alphaOf(c)) {
            r.FillRect(rcItem_, c, BorderRadius());
            return;
        }
    }
    CButtonUI::PaintBkColor(r);
}

void COptionUI::PaintStatusImage(IRenderer& r) {
    // When a selected image is set, it is drawn (the hot variant while hovered), then the fore
    // image over it, and the method returns without painting the button or label images. With no
    // selected image, the button path paints first and the fore image goes on top.
    if (selected_) {
        const std::string& img = (IsHot() && !selectedHotImage_.empty()) ? selectedHotImage_ : selectedImage_;
        if (!img.empty()) {
            DrawImageString(r, img, rcItem_);
            if (!foreSelectedImage_.empty()) DrawImageString(r, foreSelectedImage_, rcItem_);
            return;
        }
    }
    CButtonUI::PaintStatusImage(r);
    if (selected_ && !foreSelectedImage_.empty()) DrawImageString(r, foreSelectedImage_, rcItem_);
}

void COptionUI::PaintText(IRenderer& r) {
    if (text_.empty()) return;
    Color c = StateTextColor();
    // The selected text colour applies only while enabled. A disabled selected option uses the
    // button's state colour.
    if (selected_ && selectedTextColor_ && IsEnabled()) c = selectedTextColor_;
    PaintTextIn(r, rcItem_.deflate(ScaledRect(textPadding_)), GetDisplayText(), c, align_);
}

bool CCheckBoxUI::SetAttribute(std::string_view name, std::string_view value) {
    const std::string n = ToLowerAscii(name);
    // Any style other than "switch" or "box" clears both flags, including the default box look.
    // Both built-in looks drop centre and right alignment, so the text starts beside the mark.
    if (n == "style") {
        const std::string v = ToLowerAscii(value);
        switchLook_ = v == "switch";
        boxLook_ = v == "box";
        if (switchLook_ || boxLook_) align_ = (align_ & ~(align::Center | align::Right));
        Invalidate();
        return true;
    }
    // Ignoring "group" keeps group_ empty, so Activate toggles the box instead of only selecting
    // it.
    if (n == "group") return true; // a check box never joins a group
    return COptionUI::SetAttribute(name, value);
}

void CCheckBoxUI::PaintStatusImage(IRenderer& r) {
    // An image of either kind hands painting to the option. The built-in look is drawn only when
    // the normal and selected images are both empty.
    if (!normalImage_.empty() || !selectedImage_.empty()) {
        COptionUI::PaintStatusImage(r);
        return;
    }
    // Without a manager, a fixed accent colour replaces the manager's default accent.
    const Color accent = manager_ ? manager_->GetDefaultAccentColor() : 0xFFFF4D3D;
    const Color off = 0xFF3A404D;
    const bool on = selected_;
    const bool enabled = IsEnabled();
    const int cy = (rcItem_.top + rcItem_.bottom) / 2;
    // At scale 1 the switch is a 34 × 20 pill (radius h / 2), centred vertically at the left edge.
    // A disabled track keeps its colour with alpha 0x60.
    if (switchLook_) {
        const int w = Scaled(34), h = Scaled(20);
        const Rect track{rcItem_.left, cy - h / 2, rcItem_.left + w, cy - h / 2 + h};
        Color trackColor = on ? accent : off;
        if (!enabled) trackColor = (trackColor & 0x00FFFFFF) | 0x60000000;
        r.FillRect(track, trackColor, h / 2);
        // The knob is h - 6 = 14 px across with 3 px margins. It sits at track.left + 3 when off
        // and at track.right - 3 - 14, i.e. left + 17 at scale 1, when on.
        const int knob = h - Scaled(6);
        const int kx = on ? track.right - Scaled(3) - knob : track.left + Scaled(3);
        r.FillEllipse({kx, track.top + Scaled(3), kx + knob, track.top + Scaled(3) + knob}, enabled ? 0xFFF4F6FA : 0xFF8A909C);
    } else {
        // Every look other than the switch draws the box here; boxLook_ is not consulted.
        const int s = Scaled(16);
        const Rect box{rcItem_.left, cy - s / 2, rcItem_.left + s, cy - s / 2 + s};
        if (on) {
            r.FillRect(box, enabled ? accent : off, Scaled(3));
            // The tick is laid out in eighths of the box. At scale 1, u = 2, so the line runs from
            // (4, 8) through (7, 12) to (12, 4), measured from the box's corner.
            const int u = s / 8;
            r.DrawLine({box.left + 2 * u, box.top + 4 * u}, {box.left + 3 * u + u / 2, box.top + 6 * u}, 0xFFFFFFFF, std::max(1, Scaled(2)));
            r.DrawLine({box.left + 3 * u + u / 2, box.top + 6 * u}, {box.left + 6 * u, box.top + 2 * u}, 0xFFFFFFFF, std::max(1, Scaled(2)));
        } else {
            // An unchecked box is a dark square whose border turns to the accent colour while
            // hovered.
            r.FillRect(box, 0xFF262A33, Scaled(3));
            r.DrawBorder(box, IsHot() ? accent : 0xFF4A5060, 1, Scaled(3));
        }
    }
}

void CCheckBoxUI::PaintText(IRenderer& r) {
    if (text_.empty()) return;
    Rect rc = rcItem_.deflate(ScaledRect(textPadding_));
    // With the built-in look, the text's left edge is set past the mark, 44 px for the switch (34
    // + 10) or 24 px for the box (16 + 8), replacing the left text padding.
    if (normalImage_.empty() && selectedImage_.empty()) rc.left = rcItem_.left + Scaled(switchLook_ ? 44 : 24);
    PaintTextIn(r, rc, GetDisplayText(), StateTextColor(), align_);
}

} // namespace ui
