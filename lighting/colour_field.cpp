/*
 * Draws and drives the picker's hue/saturation field, the lightness bar and the round marker.
 * ColourFieldUI converts between window points and fractions of its inner rectangle, keeps the
 * marker as clamped fractions, and recentres the marker child whenever the marker or the control's
 * own position changes. DoPaint records the dirty rectangle so that PaintBkColor fills only the
 * cells it overlaps. Pointer and arrow-key input are not turned into colours here: they are
 * forwarded as Input events to the attached handler, with drag state tracked so that moves and
 * releases count only after a press.
 */
#include "lighting/colour_field.h"

#include <algorithm>
#include <cmath>

#include "ui/core/paint_manager.h"
#include "ui/core/resource_manager.h"

namespace lighting {

namespace {

// The field is painted as opaque cells: plain rectangle fills are fast everywhere and
// leave no seams between neighbours, which anti-aliased gradient strips would.
constexpr int kCellWidth = 2;
// Cell sizes are unscaled pixels; PaintBkColor scales them and keeps each at least 1 pixel.
constexpr int kCellHeight = 3;

// A release reported after the mouse was taken away carries this far-off point.
bool IsLostCapture(ui::Point pt) { return pt.x < -50000 && pt.y < -50000; }

} // namespace

// Needed so that KeyDown events reach DoEvent for the arrow-key nudges.
ColourFieldUI::ColourFieldUI() { SetKeyboardEnabled(true); }

FieldFraction ColourFieldUI::FractionAt(ui::Point pt) const {
    const ui::Rect f = FieldRect();
    // A field of zero width or height would divide by zero, so it reports (0, 0) instead.
    if (f.width() <= 0 || f.height() <= 0) return {};
    // Points outside the field give fractions below 0 or above 1: with left 10 and width 200, x
    // 310 gives 1.5. SetMarker and FieldToHsl clamp them.
    return {static_cast<float>(pt.x - f.left) / static_cast<float>(f.width()),
            static_cast<float>(pt.y - f.top) / static_cast<float>(f.height())};
}

// The inverse of FractionAt, rounded to the nearest pixel: x 0.5 in a field with left 10 and width
// 200 gives 110.
ui::Point ColourFieldUI::PointAt(FieldFraction at) const {
    const ui::Rect f = FieldRect();
    return {f.left + static_cast<int>(std::lround(at.x * static_cast<float>(f.width()))),
            f.top + static_cast<int>(std::lround(at.y * static_cast<float>(f.height())))};
}

void ColourFieldUI::SetMarker(FieldFraction at) {
    // Clamping keeps the marker inside the field, so AccessibleValue stays within hue 0..360 and
    // saturation 0..100.
    marker_ = {std::clamp(at.x, 0.0f, 1.0f), std::clamp(at.y, 0.0f, 1.0f)};
    PlaceMarker();
    // manager_ is null until the control belongs to a window; only then is the move announced.
    if (manager_) manager_->TellAccessible(ui::AccessibleEvent::ValueChange, *this);
}

std::string ColourFieldUI::AccessibleValue() const {
    // Hue grows to the right (degrees), saturation upwards (percent).
    const long hue = std::lround(marker_.x * 360.0f);
    const long saturation = std::lround((1.0f - marker_.y) * 100.0f);
    return ui::CResourceManager::Instance().Fill("acc.hue_saturation", {std::to_string(hue), std::to_string(saturation)});
}

void ColourFieldUI::PlaceMarker() {
    ui::CControlUI* m = Marker();
    // With no marker child, or before layout gives the field a size, nothing moves; SetPos places
    // the marker again once the field is laid out.
    if (!m || FieldRect().empty()) return;
    // The old spot is invalidated before the move and the new one after it, so the ring does not
    // linger where it was.
    m->Invalidate();
    const ui::Point c = PointAt(marker_);
    // The size comes from the skin's fixed size, else 14, then scaled. A 14-pixel marker centred
    // on (110, 60) gets the rectangle (103, 53, 117, 67).
    const int w = Scaled(m->GetFixedWidth() > 0 ? m->GetFixedWidth() : 14);
    const int h = Scaled(m->GetFixedHeight() > 0 ? m->GetFixedHeight() : 14);
    m->SetPos({c.x - w / 2, c.y - h / 2, c.x - w / 2 + w, c.y - h / 2 + h});
    m->Invalidate();
}

void ColourFieldUI::SetPos(const ui::Rect& rc) {
    // Layout moves the field, so the marker is placed again from its stored fractions.
    CContainerUI::SetPos(rc);
    PlaceMarker();
}

void ColourFieldUI::DoPaint(ui::IRenderer& r, const ui::Rect& dirty) {
    // PaintBkColor takes no dirty rectangle, so it is kept here for it.
    dirty_ = dirty;
    CContainerUI::DoPaint(r, dirty);
}

void ColourFieldUI::PaintBkColor(ui::IRenderer& r) {
    CContainerUI::PaintBkColor(r); // the margin around the field
    const ui::Rect f = FieldRect();
    // Only the part of the field that needs repainting is drawn.
    const ui::Rect todo = f.intersect(dirty_);
    if (todo.empty()) return;
    const int cw = std::max(1, Scaled(kCellWidth));
    const int ch = std::max(1, Scaled(kCellHeight));
    const float fw = static_cast<float>(f.width()), fh = static_cast<float>(f.height());
    // The range of cells that touch the dirty area. With field left 10, cell width 2 and dirty x
    // from 15 to 21, columns 2..5 are drawn, starting at x 14, 16, 18 and 20.
    const int firstCol = (todo.left - f.left) / cw, lastCol = (todo.right - 1 - f.left) / cw;
    const int firstRow = (todo.top - f.top) / ch, lastRow = (todo.bottom - 1 - f.top) / ch;
    for (int col = firstCol; col <= lastCol; ++col) {
        const int x = f.left + col * cw;
        // Each cell shows the colour at its centre.
        const float hue = (static_cast<float>(col * cw) + cw / 2.0f) / fw * 360.0f;
        for (int row = firstRow; row <= lastRow; ++row) {
            const int y = f.top + row * ch;
            // Saturation falls towards the bottom: the top row is near 1 and the bottom row is
            // near 0.
            const float sat = 1.0f - (static_cast<float>(row * ch) + ch / 2.0f) / fh;
            // The last cell's centre can pass the field's edge, so hue is capped at 360 and
            // saturation clamped. Lightness 0.5 gives the full-strength colour.
            const Rgb c = HslToRgb({std::min(hue, 360.0f), std::clamp(sat, 0.0f, 1.0f), 0.5f});
            // Edge cells are cut at the field's right and bottom, so the margin painted by the
            // container is not overdrawn.
            r.FillRect({x, y, std::min(x + cw, f.right), std::min(y + ch, f.bottom)}, Opaque(c), 0);
        }
    }
}

void ColourFieldUI::DoEvent(ui::TEventUI& event) {
    // A disabled field drops any drag in progress, so that a later move does not continue it. It
    // forwards nothing, not even to the container.
    if (!IsEnabled()) {
        dragging_ = false;
        return;
    }
    switch (event.type) {
    case ui::EventType::ButtonDown:
    // A double-click counts as a press, so the second click of a quick pair still picks.
    case ui::EventType::DblClick:
        dragging_ = true;
        lastPoint_ = event.ptMouse;
        if (handler_) handler_(Input::Down, event.ptMouse);
        return;
    case ui::EventType::MouseMove:
        // Moves without a preceding press, such as hovering, are ignored.
        if (!dragging_) return;
        lastPoint_ = event.ptMouse;
        if (handler_) handler_(Input::Move, event.ptMouse);
        return;
    case ui::EventType::ButtonUp:
        // A release without a press is ignored, and it ends the drag before the handler runs.
        if (!dragging_) return;
        dragging_ = false;
        // When another window took the mouse, the drag ends where it was last seen.
        if (handler_) handler_(Input::Up, IsLostCapture(event.ptMouse) ? lastPoint_ : event.ptMouse);
        return;
    case ui::EventType::KeyDown: {
        ui::Point step;
        switch (event.key) {
        case ui::key::Left: step.x = -1; break;
        case ui::key::Right: step.x = 1; break;
        // y grows downwards, so Up is a step of -1; the handler decides how far one step moves.
        case ui::key::Up: step.y = -1; break;
        case ui::key::Down: step.y = 1; break;
        // Other keys get the container's default handling.
        default: CContainerUI::DoEvent(event); return;
        }
        if (handler_) handler_(Input::Nudge, step);
        return;
    }
    case ui::EventType::SetFocus:
    case ui::EventType::KillFocus:
        Invalidate();
        return;
    default:
        CContainerUI::DoEvent(event);
    }
}

// Up to the middle, each channel scales from 0 to its mid value; past the middle, it blends
// towards 255. With mid channel 200, at 0.25 gives 100 and at 0.75 gives 228.
ui::Color LightnessRamp(ui::Color mid, float at) {
    at = std::clamp(at, 0.0f, 1.0f);
    auto channel = [at](int m) {
        const float v = at <= 0.5f ? static_cast<float>(m) * 2.0f * at
                                   : static_cast<float>(m) + static_cast<float>(255 - m) * (2.0f * at - 1.0f);
        // Adding 0.5 rounds to the nearest value, and the clamp keeps the byte cast within range.
        return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
    };
    return Opaque({channel(ui::redOf(mid)), channel(ui::greenOf(mid)), channel(ui::blueOf(mid))});
}

// bkColor_ is the mid colour. The bar is filled in strips of about 2 scaled pixels.
void LightnessBarUI::PaintBkColor(ui::IRenderer& r) {
    const ui::Rect rc = rcItem_;
    if (rc.empty()) return;
    const int step = std::max(1, Scaled(2));
    // Dividing by width minus 1 lets the last pixel column reach 1 (white): at width 101, x
    // left+100 gives 1.0. The max avoids a zero divisor for a bar 1 pixel wide.
    const float w = static_cast<float>(std::max(1, rc.width() - 1));
    for (int x = rc.left; x < rc.right; x += step) {
        const float at = static_cast<float>(x - rc.left) / w;
        r.FillRect({x, rc.top, std::min(x + step, rc.right), rc.bottom}, LightnessRamp(bkColor_, at), 0);
    }
}

void ColourMarkerUI::DoPaint(ui::IRenderer& r, const ui::Rect& dirty) {
    // A marker outside the dirty area is skipped.
    if (rcItem_.intersect(dirty).empty()) return;
    const int edge = std::max(1, Scaled(1));
    // A thicker translucent dark ring is drawn first, then a white ring inset by one edge on top,
    // so dark shows on both sides of the white.
    r.DrawEllipse(rcItem_, 0xB0000000, std::max(3, Scaled(4)));
    r.DrawEllipse(rcItem_.deflate({edge, edge, edge, edge}), 0xFFFFFFFF, std::max(2, Scaled(2)));
}

} // namespace lighting
