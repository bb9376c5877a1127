/*
 * Implements a progress bar and a slider built on it. CProgressUI keeps value clamped into [min,
 * max] and paints a track with a fill proportional to the value. In indeterminate mode it instead
 * runs a timer that advances a phase from 0 to 59 to sweep a bar across the track. CSliderUI maps
 * mouse positions and keys to values through XToValue, sending "valuechanging" for each move and
 * "valuechanged" when a drag ends, a key goes up, a key pause expires or focus is lost. Timers
 * live in the paint manager, keyed by control, so they are killed on manager change and
 * destruction.
 */
#include "ui/core/slider.h"

#include <algorithm>

#include "ui/core/markup.h"
#include "ui/core/paint_manager.h"

namespace ui {

namespace {
constexpr int kAnimTimer = 1;
// Each tick advances the phase by one, and a sweep has 60 phases, so one pass takes about 60 × 33
// = 1980 ms.
constexpr unsigned kAnimPeriodMs = 33;
// A slider moved with the keys reports its final value this long after the last move
// when no key-up came (the window lost the key meanwhile).
constexpr int kKeyPauseTimer = 2;
constexpr unsigned kKeyPauseMs = 500;
} // namespace

CProgressUI::CProgressUI() { align_ = align::Center | align::VCenter | align::SingleLine; }

CProgressUI::~CProgressUI() {
    // Timers are keyed by this control; killing them keeps the manager from firing at a deleted
    // control.
    if (manager_) manager_->KillTimers(this);
}

bool CProgressUI::SetAttribute(std::string_view name, std::string_view value) {
    const std::string n = ToLowerAscii(name);
    int i = 0;
    Color c = 0;
    // A value that fails to parse falls through the whole chain and reaches CLabelUI::SetAttribute
    // with the same name.
    if (n == "min" && ParseInt(value, i)) SetMinValue(i);
    else if (n == "max" && ParseInt(value, i)) SetMaxValue(i);
    else if (n == "value" && ParseInt(value, i)) SetValue(i);
    else if (n == "trackcolor" && ParseColor(value, c)) trackColor_ = c;
    else if (n == "fillcolor" && ParseColor(value, c)) fillColor_ = c;
    else if (n == "trackheight" && ParseInt(value, i)) trackHeight_ = std::max(1, i);
    else if (n == "indeterminate") {
        indeterminate_ = ParseBool(value);
        UpdateAnimation();
    } else return CLabelUI::SetAttribute(name, value);
    Invalidate();
    return true;
}

// Raising min past max drags max along; e.g. range 0..10 with value 4, then SetMinValue(20), gives
// range 20..20 and value 20. No state report or accessibility event is sent, unlike SetValue.
void CProgressUI::SetMinValue(int v) {
    min_ = v;
    if (max_ < min_) max_ = min_;
    value_ = std::clamp(value_, min_, max_);
    Invalidate();
}

void CProgressUI::SetMaxValue(int v) {
    max_ = v;
    if (min_ > max_) min_ = max_;
    value_ = std::clamp(value_, min_, max_);
    Invalidate();
}

void CProgressUI::SetValue(int v) {
    v = std::clamp(v, min_, max_);
    // Returns early when the clamped value is unchanged; e.g. at 100 in 0..100, SetValue(150) does
    // nothing.
    if (v == value_) return;
    value_ = v;
    Invalidate();
    if (manager_) {
        manager_->ReportState(); // keeps the inspector's value column current
        manager_->TellAccessible(AccessibleEvent::ValueChange, *this);
    }
}

void CProgressUI::SetVisible(bool visible) {
    CLabelUI::SetVisible(visible);
    UpdateAnimation();
}

void CProgressUI::SetManager(CPaintManagerUI* manager, CControlUI* parent) {
    // Timers of the old manager are killed and animating_ is cleared, so UpdateAnimation below
    // starts the timer afresh on the new manager.
    if (manager_ && manager != manager_) {
        manager_->KillTimers(this);
        animating_ = false;
    }
    CLabelUI::SetManager(manager, parent);
    UpdateAnimation();
}

// The moving bar of an indeterminate progress runs a timer only while it is shown.
void CProgressUI::UpdateAnimation() {
    const bool want = indeterminate_ && manager_ && visible_;
    // animating_ mirrors whether the timer is set, so repeated calls do nothing.
    if (want == animating_) return;
    animating_ = want;
    if (want) manager_->SetTimer(this, kAnimTimer, kAnimPeriodMs);
    else if (manager_) manager_->KillTimer(this, kAnimTimer);
}

void CProgressUI::DoEvent(TEventUI& event) {
    if (event.type == EventType::Timer && event.key == kAnimTimer) {
        if (!IsVisible()) {
            // A parent (a tab page, say) was hidden, which SetVisible does not hear about:
            // stop until the bar is painted again.
            if (manager_) manager_->KillTimer(this, kAnimTimer);
            animating_ = false;
            return;
        }
        phase_ = (phase_ + 1) % 60;
        Invalidate();
        return;
    }
    CLabelUI::DoEvent(event);
}

Rect CProgressUI::TrackRect() const {
    // Example: rcItem top 0, bottom 20, scaled height 4 gives cy 10 and a band from 8 to 12.
    const int h = Scaled(trackHeight_);
    const int cy = (rcItem_.top + rcItem_.bottom) / 2;
    const int inset = TrackInset();
    return {rcItem_.left + inset, cy - h / 2, rcItem_.right - inset, cy - h / 2 + h};
}

int CProgressUI::ValueToX(int v) const {
    const Rect t = TrackRect();
    if (max_ <= min_) return t.left;
    // Linear map computed in 64 bits so width times range cannot overflow; e.g. left 10, width
    // 200, range 0..100, v 25 gives 60. An empty range maps to the left edge.
    return t.left + static_cast<int>(static_cast<long long>(t.width()) * (v - min_) / (max_ - min_));
}

void CProgressUI::PaintStatusImage(IRenderer& r) {
    if (indeterminate_ && !animating_) UpdateAnimation(); // shown again after a hidden parent
    CLabelUI::PaintStatusImage(r);
    const Rect t = TrackRect();
    const int radius = t.height() / 2;
    Color fill = fillColor_ ? fillColor_ : (manager_ ? manager_->GetDefaultAccentColor() : 0xFFFF4D3D);
    if (!IsEnabled()) fill = 0xFF4A5060;
    r.FillRect(t, trackColor_, radius);
    if (indeterminate_) {
        // A bar a third of the track wide sweeping from left to right.
        const int w = t.width() / 3;
        // x runs from one bar width left of the track, hidden by the clip, toward the right edge;
        // e.g. width 300, w 100, phase 30 gives x = left + 100.
        const int x = t.left - w + (t.width() + w) * phase_ / 60;
        r.PushClip(t);
        r.FillRect({x, t.top, x + w, t.bottom}, fill, radius);
        r.PopClip();
        return;
    }
    const int x = ValueToX(value_);
    // Nothing is filled while the value sits at min.
    if (x > t.left) r.FillRect({t.left, t.top, x, t.bottom}, fill, radius);
}

CSliderUI::CSliderUI() { keyboard_ = true; }

bool CSliderUI::SetAttribute(std::string_view name, std::string_view value) {
    const std::string n = ToLowerAscii(name);
    int i = 0;
    Color c = 0;
    if (n == "step" && ParseInt(value, i)) SetChangeStep(i);
    else if (n == "thumbsize" && ParseInt(value, i)) thumbSize_ = std::max(4, i);
    else if (n == "thumbcolor" && ParseColor(value, c)) thumbColor_ = c;
    else if (n == "thumbimage") thumbImage_ = std::string(value);
    else return CProgressUI::SetAttribute(name, value);
    Invalidate();
    return true;
}

Rect CSliderUI::GetThumbRect() const {
    const int s = Scaled(thumbSize_);
    const int x = ValueToX(value_);
    const int cy = (rcItem_.top + rcItem_.bottom) / 2;
    // A square thumb of the scaled size centred on the value's x and the control's vertical
    // middle.
    return {x - s / 2, cy - s / 2, x - s / 2 + s, cy - s / 2 + s};
}

int CSliderUI::XToValue(int x) const {
    const Rect t = TrackRect();
    if (t.width() <= 0) return min_;
    const long long span = max_ - min_;
    const long long offset = std::clamp(x - t.left, 0, t.width());
    // Round to the nearest value, then snap to the step grid.
    long long v = min_ + (offset * span + t.width() / 2) / t.width();
    if (step_ > 1) v = min_ + ((v - min_ + step_ / 2) / step_) * step_;
    // Snapping can overshoot; e.g. max 98, step 5 turns 98 into 100, so the result is clamped
    // again.
    return static_cast<int>(std::clamp<long long>(v, min_, max_));
}

void CSliderUI::MoveTo(int v, const char* type, bool force) {
    const int old = value_;
    SetValue(v);
    // force sends the notification even when the value did not change.
    if (force || value_ != old) Notify(type);
}

void CSliderUI::DoKeyEvent(TEventUI& event) {
    if (event.type == EventType::KeyUp) {
        ReportKeyMove();
        return;
    }
    int target = value_;
    switch (event.key) {
    case key::Left:
    case key::Down: target -= step_; break;
    case key::Right:
    case key::Up: target += step_; break;
    // Page keys move a tenth of the range or one step, whichever is larger; e.g. 0..100 with step
    // 1 moves by 10.
    case key::Prior: target += std::max(step_, (max_ - min_) / 10); break;
    case key::Next: target -= std::max(step_, (max_ - min_) / 10); break;
    case key::Home: target = min_; break;
    case key::End: target = max_; break;
    default: CProgressUI::DoEvent(event); return;
    }
    // Each move shows at once ("valuechanging"); the final value is reported when the key
    // goes up, or after a pause (a key-up another window took).
    const int old = value_;
    MoveTo(target, notify::ValueChanging, false);
    // A move at the end of the range changes nothing, so no report is owed and no pause timer is
    // set.
    if (value_ == old) return;
    keyMoveUnreported_ = true;
    if (manager_) manager_->SetTimer(this, kKeyPauseTimer, kKeyPauseMs);
}

void CSliderUI::ReportKeyMove() {
    if (manager_) manager_->KillTimer(this, kKeyPauseTimer);
    // Sends at most one "valuechanged" per series of key moves, and only when a move actually
    // happened.
    if (!keyMoveUnreported_) return;
    keyMoveUnreported_ = false;
    Notify(notify::ValueChanged);
}

void CSliderUI::DoEvent(TEventUI& event) {
    if (!IsEnabled()) {
        // A drag is cancelled when the slider becomes disabled, and all input goes to the base
        // class.
        dragging_ = false;
        CProgressUI::DoEvent(event);
        return;
    }
    switch (event.type) {
    case EventType::ButtonDown:
    case EventType::DblClick:
        dragging_ = true;
        // A press on the track jumps the value there; a press on the thumb only starts the drag,
        // so grabbing the thumb off-centre does not move it.
        if (!GetThumbRect().contains(event.ptMouse)) MoveTo(XToValue(event.ptMouse.x), notify::ValueChanging, false);
        Invalidate();
        return;
    case EventType::MouseMove:
        if (dragging_) MoveTo(XToValue(event.ptMouse.x), notify::ValueChanging, false);
        return;
    case EventType::ButtonUp:
        if (dragging_) {
            dragging_ = false;
            // The mouse was taken away mid-drag: the value stays where the drag left it.
            if (!(event.ptMouse == kCaptureLostPoint)) SetValue(XToValue(event.ptMouse.x));
            // The end of a drag always reports the final value.
            Notify(notify::ValueChanged);
            Invalidate();
        }
        return;
    case EventType::KeyDown:
    case EventType::KeyUp:
        DoKeyEvent(event);
        return;
    case EventType::Timer:
        // Other timers, such as the animation timer, go on to the progress base.
        if (event.key != kKeyPauseTimer) break;
        ReportKeyMove();
        return;
    case EventType::KillFocus:
        // Losing focus flushes a pending key report at once instead of waiting for the pause.
        ReportKeyMove();
        Invalidate();
        return;
    case EventType::MouseEnter:
    case EventType::MouseLeave:
    case EventType::SetFocus:
        Invalidate();
        return;
    default:
        break;
    }
    CProgressUI::DoEvent(event);
}

void CSliderUI::PaintStatusImage(IRenderer& r) {
    CProgressUI::PaintStatusImage(r);
    const Rect thumb = GetThumbRect();
    // A thumb image replaces the drawn thumb entirely, including the focus halo and the hover
    // ring.
    if (!thumbImage_.empty()) {
        DrawImageString(r, thumbImage_, thumb);
        return;
    }
    const Color accent = manager_ ? manager_->GetDefaultAccentColor() : 0xFFFF4D3D;
    if (IsFocused() || dragging_) {
        const int grow = Scaled(4);
        // The halo uses the accent colour with its alpha replaced by 0x50, drawn 4 scaled pixels
        // larger than the thumb on each side.
        r.FillEllipse({thumb.left - grow, thumb.top - grow, thumb.right + grow, thumb.bottom + grow}, (accent & 0x00FFFFFF) | 0x50000000);
    }
    r.FillEllipse(thumb, IsEnabled() ? thumbColor_ : 0xFF6B7280);
    if (IsHot() && IsEnabled()) r.DrawEllipse(thumb, accent, std::max(1, Scaled(2)));
}

} // namespace ui
