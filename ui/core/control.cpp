/*
 * Implements the base control: state setters that repaint or ask for a new layout through the
 * paint manager, parsing of skin attributes, size estimation from text, and painting in a fixed
 * order. Setters route changes through Invalidate (repaint own rectangle) or NeedParentUpdate
 * (parent lays out again); both do nothing without a manager, so a control not yet attached only
 * stores values. Visibility, enabled and held state are judged by walking the parent chain, not by
 * the control's own flag alone. Names are registered with the manager when SetManager attaches the
 * control and registered again on each SetName.
 */
#include "ui/core/control.h"

#include <algorithm>
#include <iterator>

#include "ui/core/inline_text.h"
#include "ui/core/markup.h"
#include "ui/core/paint_manager.h"
#include "ui/core/resource_manager.h"

namespace ui {

// Null is ignored; an attached control is handed to its manager's DestroyControl, a detached one
// is deleted directly.
void DestroyControl(CControlUI* control) {
    if (!control) return;
    if (CPaintManagerUI* pm = control->GetManager()) pm->DestroyControl(control);
    else delete control;
}

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
    // Both clean-ups run only when they apply: an accessible id was given, or the control is
    // attached to a manager.
    if (accessibleId) ForgetAccessibleId(*this);
    if (manager_) manager_->ReapControl(this);
}

void CControlUI::SetName(std::string_view name) {
    // Unregistering before the name changes keeps the manager's registration in step with the new
    // name.
    if (manager_) manager_->UnregisterName(this);
    name_ = std::string(name);
    if (manager_) manager_->RegisterName(this);
}

void CControlUI::SetText(std::string_view text) {
    // Equal text returns early, so re-setting the same text neither repaints nor triggers a
    // layout.
    if (text_ == text) return;
    text_ = std::string(text);
    // Auto-sized controls take their size from the text, so their siblings must be laid out again.
    if (autoWidth_ || autoHeight_) NeedParentUpdate();
    Invalidate();
}

// With resourceText_ the text is a key, resolved first and then expanded; otherwise only text
// containing "%{" is expanded. Empty text with resourceText_ skips resolution and comes back
// empty.
std::string CControlUI::GetDisplayText() const {
    const CResourceManager& rm = CResourceManager::Instance();
    if (resourceText_ && !text_.empty()) return rm.ExpandReferences(rm.Resolve(text_));
    if (text_.find("%{") != std::string::npos) return rm.ExpandReferences(text_);
    return text_;
}

void CControlUI::SetAccessibleName(std::string name) { accName_ = std::move(name); }

void CControlUI::SetAccessibleRole(AccessibleRole role) {
    accRole_ = role;
    hasAccRole_ = true;
}

void CControlUI::SetResourceText(bool on) {
    resourceText_ = on;
    Invalidate();
}

bool CControlUI::IsVisible() const {
    // Hidden if this control or any ancestor is hidden, even when visible_ itself is true.
    for (const CControlUI* c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

void CControlUI::SetVisible(bool visible) {
    if (visible_ == visible) return;
    // Only checked on hiding, and only when the focused control is currently shown.
    if (!visible && manager_ && manager_->GetFocus() && manager_->GetFocus()->IsVisible()) {
        // Focus must not stay on a control that disappears with us.
        for (CControlUI* f = manager_->GetFocus(); f; f = f->parent_)
            if (f == this) {
                manager_->SetFocus(nullptr);
                break;
            }
    }
    // The flag is set before the layout request so the parent lays out with the new state.
    visible_ = visible;
    NeedParentUpdate();
    if (manager_) manager_->TellAccessible(visible ? AccessibleEvent::Show : AccessibleEvent::Hide, *this);
}

bool CControlUI::IsEnabled() const {
    for (const CControlUI* c = this; c; c = c->parent_)
        if (!c->enabled_) return false;
    return true;
}

void CControlUI::SetInputHeld(bool held) {
    if (held_ == held) return;
    // Held blocks input through AcceptsInput but changes nothing drawn, so there is no Invalidate.
    held_ = held; // nothing to repaint: the look stays
    if (manager_) manager_->ReportState();
}

bool CControlUI::AcceptsInput() const {
    // Refuses input when this control or any ancestor is disabled or held.
    for (const CControlUI* c = this; c; c = c->parent_)
        if (!c->enabled_ || c->held_) return false;
    return true;
}

void CControlUI::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Only a repaint: enabling changes colours, not sizes.
    Invalidate(); // nothing moves; the children inside repaint with it
    if (manager_) {
        manager_->ReportState();
        manager_->TellAccessible(AccessibleEvent::StateChange, *this);
    }
}

bool CControlUI::IsFocused() const { return manager_ && manager_->GetFocus() == this; }

void CControlUI::SetFocus() {
    if (manager_) manager_->SetFocus(this);
}

bool CControlUI::IsHot() const { return manager_ && manager_->GetHot() == this; }

void CControlUI::SetPos(const Rect& rc) {
    // The manager is told both before and after the move, so the old area and the new one are each
    // repainted.
    if (rc == rcItem_) return;
    if (manager_) manager_->InvalidateMoved(this);
    rcItem_ = rc;
    if (manager_) manager_->InvalidateMoved(this);
}

void CControlUI::SetFixedWidth(int cx) {
    // Negative widths clamp to 0; EstimateSize measures an auto-sized axis only while its fixed
    // size is 0.
    fixed_.cx = std::max(0, cx);
    NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int cy) {
    fixed_.cy = std::max(0, cy);
    NeedParentUpdate();
}

void CControlUI::SetPadding(const Rect& rc) {
    padding_ = rc;
    NeedParentUpdate();
}

void CControlUI::SetBkColor(Color c) {
    bkColor_ = c;
    Invalidate();
}

void CControlUI::SetBkImage(std::string_view desc) {
    bkImage_ = std::string(desc);
    Invalidate();
}

void CControlUI::SetTextColor(Color c) {
    textColor_ = c;
    Invalidate();
}

void CControlUI::SetBorderColor(Color c) {
    borderColor_ = c;
    Invalidate();
}

void CControlUI::SetFont(int id) {
    font_ = id;
    NeedParentUpdate();
}

void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent) {
    // Unregisters only when moving to a different manager; the same manager just registers the
    // name again.
    if (manager_ && manager_ != manager) manager_->UnregisterName(this);
    parent_ = parent;
    manager_ = manager;
    if (manager_) manager_->RegisterName(this);
}

CControlUI* CControlUI::FindControlAt(Point pt) {
    if (!visible_ || !rcItem_.contains(pt)) return nullptr;
    // With mouse_ off the control is transparent to hit tests and returns null even when the point
    // lies inside it.
    return mouse_ ? this : nullptr;
}

// Clears only the bits of one axis and keeps the others. Matching is by substring, so "vcenter"
// counts as centre; "left" or "top" sets neither bit. Example: current Center with "right" gives
// Right alone.
static unsigned ParseAlign(std::string_view v, unsigned current, bool vertical) {
    const std::string s = ToLowerAscii(v);
    unsigned a = current;
    if (!vertical) {
        a &= ~(align::Center | align::Right);
        if (s.find("center") != std::string::npos) a |= align::Center;
        if (s.find("right") != std::string::npos) a |= align::Right;
    } else {
        a &= ~(align::VCenter | align::Bottom);
        if (s.find("center") != std::string::npos) a |= align::VCenter;
        if (s.find("bottom") != std::string::npos) a |= align::Bottom;
    }
    return a;
}

bool CControlUI::SetAttribute(std::string_view name, std::string_view value) {
    // Names are case-insensitive. A value that fails to parse falls through to the final else, so
    // the call returns false and nothing changes.
    const std::string n = ToLowerAscii(name);
    Rect rc;
    Size sz;
    int i = 0;
    Color c = 0;
    if (n == "name") SetName(value);
    else if (n == "text") SetText(value);
    else if (n == "resourcetext") SetResourceText(ParseBool(value));
    else if (n == "tooltip") SetToolTip(value);
    else if (n == "accname") SetAccessibleName(std::string(value));
    else if (n == "accrole") {
        AccessibleRole role = AccessibleRole::None;
        if (ParseAccessibleRole(value, role)) SetAccessibleRole(role);
    }
    else if (n == "userdata") SetUserData(value);
    else if (n == "visible") SetVisible(ParseBool(value));
    else if (n == "enabled") SetEnabled(ParseBool(value));
    else if (n == "mouse") SetMouseEnabled(ParseBool(value));
    else if (n == "keyboard") SetKeyboardEnabled(ParseBool(value));
    else if (n == "taborder" && ParseInt(value, i)) SetTabOrder(i);
    else if (n == "float") float_ = ParseBool(value);
    else if (n == "pos" && ParseRect(value, rc)) {
        // Width and height come from pos only when its extent is positive; pos="10,10,0,0" keeps
        // any earlier fixed size.
        floatPos_ = rc;
        if (rc.right > rc.left) fixed_.cx = rc.right - rc.left;
        if (rc.bottom > rc.top) fixed_.cy = rc.bottom - rc.top;
    } else if (n == "width" && ParseInt(value, i)) fixed_.cx = std::max(0, i);
    else if (n == "height" && ParseInt(value, i)) fixed_.cy = std::max(0, i);
    else if (n == "size" && ParseSize(value, sz)) fixed_ = {std::max(0, sz.cx), std::max(0, sz.cy)};
    else if (n == "minwidth" && ParseInt(value, i)) minSize_.cx = i;
    else if (n == "maxwidth" && ParseInt(value, i)) maxSize_.cx = i;
    else if (n == "minheight" && ParseInt(value, i)) minSize_.cy = i;
    else if (n == "maxheight" && ParseInt(value, i)) maxSize_.cy = i;
    else if (n == "autowidth") autoWidth_ = ParseBool(value);
    else if (n == "autoheight") autoHeight_ = ParseBool(value);
    else if (n == "padding" && ParseRect(value, rc)) padding_ = rc;
    else if (n == "bkcolor" && ParseColor(value, c)) bkColor_ = c;
    else if (n == "bkcolor2" && ParseColor(value, c)) bkColor2_ = c;
    else if (n == "bkimage") bkImage_ = std::string(value);
    else if (n == "foreimage") foreImage_ = std::string(value);
    else if (n == "bordercolor" && ParseColor(value, c)) borderColor_ = c;
    else if (n == "focusbordercolor" && ParseColor(value, c)) focusBorderColor_ = c;
    else if (n == "hotbordercolor" && ParseColor(value, c)) hotBorderColor_ = c;
    else if (n == "bordersize" && ParseInt(value, i)) borderSize_ = std::max(0, i);
    else if (n == "borderround" && ParseInt(value, i)) borderRound_ = std::max(0, i);
    else if (n == "textcolor" && ParseColor(value, c)) textColor_ = c;
    else if (n == "disabledtextcolor" && ParseColor(value, c)) disabledTextColor_ = c;
    else if (n == "font" && ParseInt(value, i)) font_ = i;
    else if (n == "align") align_ = ParseAlign(value, align_, false);
    else if (n == "valign") align_ = ParseAlign(value, align_, true);
    else if (n == "wordbreak") {
        // WordBreak and SingleLine are kept mutually exclusive: turning one on turns the other
        // off.
        if (ParseBool(value)) align_ = (align_ | align::WordBreak) & ~align::SingleLine;
        else align_ = (align_ & ~align::WordBreak) | align::SingleLine;
    } else if (n == "endellipsis") {
        if (ParseBool(value)) align_ |= align::EndEllipsis;
        else align_ &= ~align::EndEllipsis;
    } else if (n == "textpadding" && ParseRect(value, rc)) textPadding_ = rc;
    else if (n == "markup" || n == "showhtml") inlineMarkup_ = ParseBool(value);
    else if (n == "icon") icon_ = std::string(value);
    else if (n == "iconsize" && ParseInt(value, i)) iconSize_ = std::max(2, i);
    else if (n == "iconcolor" && ParseColor(value, c)) iconColor_ = c;
    else return false;
    // Set on a control already in a window: what can change its size or place moves its
    // siblings too.
    static const char* const kPlacement[] = {"float",     "pos",       "width",     "height",      "size",
                                             "minwidth",  "maxwidth",  "minheight", "maxheight",   "autowidth",
                                             "autoheight", "padding",  "font",      "textpadding", "wordbreak"};
    // Branches that assign fields directly skip the setters' layout requests, so this list
    // supplies them; every accepted attribute still repaints.
    if (manager_ && std::find(std::begin(kPlacement), std::end(kPlacement), n) != std::end(kPlacement)) NeedParentUpdate();
    Invalidate();
    return true;
}

void CControlUI::ApplyAttributeList(std::string_view list) {
    // name="value" pairs separated by spaces, as in a skin's attribute list.
    std::size_t i = 0;
    // Stops silently at the first malformed pair: no '=', no opening quote, or no closing quote.
    // Example: text="Hi" width='40' sets text to Hi, then width to 40; either quote works, but it
    // must match at both ends.
    while (i < list.size()) {
        while (i < list.size() && list[i] == ' ') ++i;
        const std::size_t eq = list.find('=', i);
        if (eq == std::string_view::npos) return;
        // Spaces before '=' stay part of the key, which then matches no attribute.
        const std::string_view key = list.substr(i, eq - i);
        if (eq + 1 >= list.size() || (list[eq + 1] != '"' && list[eq + 1] != '\'')) return;
        const char quote = list[eq + 1];
        const std::size_t end = list.find(quote, eq + 2);
        if (end == std::string_view::npos) return;
        SetAttribute(key, list.substr(eq + 2, end - eq - 2));
        i = end + 1;
    }
}

Size CControlUI::EstimateSize(Size available) {
    // Fixed sizes are scaled; an axis with neither a fixed size nor auto sizing stays 0.
    Size s{Scaled(fixed_.cx), Scaled(fixed_.cy)};
    if ((autoWidth_ && fixed_.cx == 0) || (autoHeight_ && fixed_.cy == 0)) {
        const std::string text = GetDisplayText();
        // The wrap width is used only with WordBreak and is 0 (no wrapping) for auto width.
        // Example: available width 200, text padding 4 and 4, scale 1: text wraps at 192 px and
        // the height is the text height plus top and bottom padding.
        const int maxWidth = autoWidth_ ? 0 : std::max(1, (s.cx ? s.cx : available.cx) - Scaled(textPadding_.left + textPadding_.right));
        Size t = GraphicsBackend().MeasureText(text, ResolvedFont(), (align_ & align::WordBreak) ? maxWidth : 0);
        if (autoWidth_ && fixed_.cx == 0) s.cx = t.cx + Scaled(textPadding_.left + textPadding_.right);
        if (autoHeight_ && fixed_.cy == 0) s.cy = t.cy + Scaled(textPadding_.top + textPadding_.bottom);
    }
    return s;
}

void CControlUI::DoPaint(IRenderer& r, const Rect& dirty) {
    // Nothing is drawn outside the dirty rectangle; the order puts border over text over images
    // over the fill.
    if (rcItem_.intersect(dirty).empty()) return;
    PaintBkColor(r);
    PaintBkImage(r);
    PaintStatusImage(r);
    PaintText(r);
    PaintBorder(r);
}

void CControlUI::DoEvent(TEventUI& event) {
    // Unhandled input travels to the parent, as a user expects for wheels and keys.
    if ((event.type == EventType::ScrollWheel || event.type == EventType::KeyDown) && parent_) {
        parent_->DoEvent(event);
    }
}

void CControlUI::Invalidate() {
    if (manager_ && !rcItem_.empty()) manager_->Invalidate(rcItem_);
}

void CControlUI::NeedUpdate() {
    if (manager_) manager_->NeedLayout(this);
}

void CControlUI::NeedParentUpdate() {
    if (!manager_) return;
    // No container takes its size from its children: a new size moves the siblings only,
    // and the parent lays them out again inside its own rectangle.
    if (parent_) manager_->NeedLayout(parent_);
    else manager_->NeedUpdate();
}

void CControlUI::Notify(const char* type, WParam w, LParam l) {
    if (manager_) manager_->SendNotify(this, type, w, l, false);
}

// Without a manager values stay unscaled.
int CControlUI::Scaled(int v) const { return manager_ ? manager_->Scale(v) : v; }

Rect CControlUI::ScaledRect(const Rect& rc) const {
    return {Scaled(rc.left), Scaled(rc.top), Scaled(rc.right), Scaled(rc.bottom)};
}

FontSpec CControlUI::ResolvedFont() const {
    if (manager_) return manager_->GetFont(font_);
    return FontSpec{};
}

Color CControlUI::EffectiveTextColor() const {
    // Colour 0 means unset and falls back to the manager's defaults, or to fixed grey or black
    // when detached. Disabled is judged up the parent chain.
    if (!IsEnabled()) {
        if (disabledTextColor_) return disabledTextColor_;
        return manager_ ? manager_->GetDefaultDisabledColor() : 0xFF808080;
    }
    if (textColor_) return textColor_;
    return manager_ ? manager_->GetDefaultTextColor() : 0xFF000000;
}

int CControlUI::BorderRadius() const { return Scaled(borderRound_); }

void CControlUI::PaintBkColor(IRenderer& r) {
    // A zero-alpha colour means no fill; a second colour with alpha turns the fill into a
    // gradient.
    if (!alphaOf(bkColor_)) return;
    if (alphaOf(bkColor2_)) r.FillGradient(rcItem_, bkColor_, bkColor2_, BorderRadius());
    else r.FillRect(rcItem_, bkColor_, BorderRadius());
}

void CControlUI::PaintBkImage(IRenderer& r) {
    if (!bkImage_.empty()) DrawImageString(r, bkImage_, rcItem_);
}

void CControlUI::PaintStatusImage(IRenderer& r) {
    if (!foreImage_.empty()) DrawImageString(r, foreImage_, rcItem_);
    // The icon is drawn after the fore image, on top of it.
    if (!icon_.empty()) PaintIcon(r, IconColor());
}

// Icons are centred in the rectangle with half-size h. Example: iconSize 16 at scale 1 gives s=16,
// h=8 and stroke 2 (sizes below 14 use 1). Unknown names draw nothing.
void CControlUI::PaintIcon(IRenderer& r, Color c) {
    const int s = Scaled(iconSize_);
    const int cx = (rcItem_.left + rcItem_.right) / 2, cy = (rcItem_.top + rcItem_.bottom) / 2;
    const int h = s / 2;
    const int stroke = std::max(1, Scaled(iconSize_ >= 14 ? 2 : 1));
    if (icon_ == "close") {
        r.DrawLine({cx - h, cy - h}, {cx + h, cy + h}, c, stroke);
        r.DrawLine({cx - h, cy + h}, {cx + h, cy - h}, c, stroke);
    } else if (icon_ == "minimize") {
        r.DrawLine({cx - h, cy}, {cx + h, cy}, c, stroke);
    } else if (icon_ == "triangle") {
        // Points up; with h=8 the apex is at cy-8 and the base runs from cx-9 to cx+9 at cy+7.
        r.FillPolygon({{cx, cy - h}, {cx + h + h / 6, cy + h - h / 8}, {cx - h - h / 6, cy + h - h / 8}}, c);
    } else if (icon_ == "dot") {
        // The box is s wide from cx-h, so an odd s reaches one pixel further right than left.
        r.FillEllipse({cx - h, cy - h, cx - h + s, cy - h + s}, c);
    } else if (icon_ == "chevron") {
        r.DrawLine({cx - h, cy - h / 2}, {cx, cy + h / 2}, c, stroke);
        r.DrawLine({cx, cy + h / 2}, {cx + h, cy - h / 2}, c, stroke);
    } else if (icon_ == "external") {
        r.DrawLine({cx - h, cy + h}, {cx + h, cy - h}, c, stroke);
        r.DrawLine({cx, cy - h}, {cx + h, cy - h}, c, stroke);
        r.DrawLine({cx + h, cy - h}, {cx + h, cy}, c, stroke);
    }
}

void CControlUI::PaintText(IRenderer& r) {
    // The raw text is tested, so a resource key that resolves to an empty string still goes to
    // PaintTextIn, which then draws nothing.
    if (text_.empty()) return;
    PaintTextIn(r, rcItem_.deflate(ScaledRect(textPadding_)), GetDisplayText(), EffectiveTextColor(), align_);
}

void CControlUI::PaintBorder(IRenderer& r) {
    Color c = borderColor_;
    // The focus colour wins over the hot colour; the hot colour applies only while enabled.
    if (IsFocused() && alphaOf(focusBorderColor_)) c = focusBorderColor_;
    else if (IsHot() && IsEnabled() && alphaOf(hotBorderColor_)) c = hotBorderColor_;
    // Any positive border size draws at least 1 px after scaling.
    const int size = borderSize_ > 0 ? std::max(1, Scaled(borderSize_)) : 0;
    if (size > 0 && alphaOf(c)) r.DrawBorder(rcItem_, c, size, BorderRadius());
    // A focused control without its own focus colour gets an accent ring with alpha forced to
    // 0xD0, at least 2 px wide, when the manager shows focus cues.
    if (IsFocused() && !alphaOf(focusBorderColor_) && manager_ && manager_->ShowFocusCues()) {
        r.DrawBorder(rcItem_, (manager_->GetDefaultAccentColor() & 0x00FFFFFF) | 0xD0000000, std::max(2, Scaled(2)), BorderRadius());
    }
}

bool CControlUI::DrawImage(IRenderer& r, const ImageDesc& d, const Rect& box) {
    // Returns false when detached, given an empty description, or the image is not loaded.
    if (!manager_ || d.empty()) return false;
    auto img = manager_->GetImage(d.file);
    if (!img) return false;
    const Rect src = CellSourceRect(d, img->width, img->height);
    Rect dest = box;
    // A destination from the description is scaled and taken relative to the box's top-left;
    // without one the image fills the box.
    if (d.hasDest) dest = ScaledRect(d.dest).offset(box.left, box.top);
    r.DrawImage(*img, src, dest, 0, d.fade);
    return true;
}

void CControlUI::DrawImageString(IRenderer& r, std::string_view desc, const Rect& box) {
    ImageDesc d;
    // A description that fails to parse draws nothing.
    if (ParseImageDesc(desc, d)) DrawImage(r, d, box);
}

void CControlUI::PaintTextIn(IRenderer& r, const Rect& rc, std::string_view text, Color color, unsigned alignFlags) {
    if (text.empty() || rc.empty()) return;
    const FontSpec font = ResolvedFont();
    // Only the plain path honours alignFlags; markup is always laid out left-aligned on one line.
    if (!inlineMarkup_) {
        r.DrawText(rc, text, font, color, alignFlags);
        return;
    }
    // Inline markup: lay the runs out on one line, vertically centred.
    IGraphicsBackend& g = GraphicsBackend();
    int x = rc.left;
    // The clip keeps overflowing runs inside rc and must be popped after the loop.
    r.PushClip(rc);
    for (const InlineRun& run : ParseInlineText(text)) {
        // Runs that start at or past the right edge are skipped; one that starts inside but
        // overflows is clipped.
        if (x >= rc.right) break;
        switch (run.kind) {
        case InlineRun::Kind::Space:
            x += Scaled(run.space);
            break;
        case InlineRun::Kind::Text: {
            const Size t = g.MeasureText(run.text, font, 0);
            // The run's box is one pixel wider than measured, capped at the right edge, so its
            // last glyph is not cut off.
            r.DrawText({x, rc.top, std::min(rc.right, x + t.cx + 1), rc.bottom}, run.text, font, color,
                       align::Left | align::VCenter | align::SingleLine);
            x += t.cx;
            break;
        }
        case InlineRun::Kind::Image: {
            auto img = manager_ ? manager_->GetImage(run.file) : nullptr;
            // An image that is not loaded is skipped and takes no space.
            if (!img) break;
            ImageDesc d;
            d.file = run.file;
            d.cells = run.cells;
            d.cell = run.index;
            const Rect src = CellSourceRect(d, img->width, img->height);
            const int w = Scaled(src.width()), h = Scaled(src.height());
            // Centred vertically: rc height 24 with a 16 px image gives top = rc.top + 4.
            const int top = rc.top + (rc.height() - h) / 2;
            r.DrawImage(*img, src, {x, top, x + w, top + h}, 0, 255);
            x += w;
            break;
        }
        }
    }
    r.PopClip();
}

} // namespace ui
