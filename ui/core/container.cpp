/*
 * Containers own their children, attach them to their own paint manager and place them in SetPos.
 * The base class lays every child over the whole inner area. The vertical and horizontal stacks
 * share one routine, which gives fixed children their clamped estimates and shares the remaining
 * room among stretchy ones. The tab layout shows only its selected child. contentHeight_ from the
 * last layout, together with scrollPos_, drives the optional vertical scroll bar, which reserves a
 * strip on the right and answers the wheel and thumb drags. The base and vertical layouts shift
 * their non-floating children by scrollPos_, while floating children are placed against the inner
 * area and do not scroll.
 */
#include "ui/core/container.h"

#include <algorithm>

#include "ui/core/markup.h"
#include "ui/core/paint_manager.h"
#include "ui/core/resource_manager.h"

namespace ui {

namespace {
constexpr int kScrollBarWidth = 6;
constexpr int kWheelStep = 48;
} // namespace

CContainerUI::~CContainerUI() {
    // Children are deleted directly here.
    for (CControlUI* c : items_) delete c;
}

bool CContainerUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CContainerUI::AddAt(CControlUI* control, int index) {
    // The index may equal the count, which appends. A null control or an out-of-range index is
    // refused and nothing is inserted.
    if (!control || index < 0 || index > GetCount()) return false;
    items_.insert(items_.begin() + index, control);
    // The new child joins this container's manager, with this container as its parent.
    control->SetManager(manager_, this);
    NeedUpdate();
    return true;
}

bool CContainerUI::Remove(CControlUI* control, bool doNotDestroy) {
    const int index = GetItemIndex(control);
    return index >= 0 && RemoveAt(index, doNotDestroy);
}

bool CContainerUI::RemoveAt(int index, bool doNotDestroy) {
    if (index < 0 || index >= GetCount()) return false;
    CControlUI* c = items_[index];
    items_.erase(items_.begin() + index);
    if (doNotDestroy) {
        // The whole subtree leaves the window, not just its top: focus, hot tracking,
        // capture, timers and queued notifications must not keep pointing into it (they
        // would dangle once the caller deletes it, as the subtree has no manager by then).
        if (manager_) manager_->ReapSubtree(c);
        c->SetManager(nullptr, nullptr);
    } else {
        // Without doNotDestroy, the child goes through DestroyControl.
        DestroyControl(c);
    }
    NeedUpdate();
    return true;
}

void CContainerUI::RemoveAll() {
    std::vector<CControlUI*> old;
    // items_ is swapped out first, so it is already empty while each child is destroyed.
    old.swap(items_);
    for (CControlUI* c : old) DestroyControl(c);
    // The scroll position stays: a container refilled with similar content shows the same
    // place (the layout clamps it to the new content).
    NeedUpdate();
}

CControlUI* CContainerUI::GetItemAt(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return items_[index];
}

// Returns -1 for any control that is not a direct child.
int CContainerUI::GetItemIndex(CControlUI* control) const {
    auto it = std::find(items_.begin(), items_.end(), control);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent) {
    CControlUI::SetManager(manager, parent);
    // The manager change is passed down the whole subtree.
    for (CControlUI* c : items_) c->SetManager(manager, this);
}

void CContainerUI::SetInset(const Rect& rc) {
    inset_ = rc;
    NeedUpdate();
}

void CContainerUI::SetChildPadding(int px) {
    childPadding_ = px;
    NeedUpdate();
}

bool CContainerUI::SetAttribute(std::string_view name, std::string_view value) {
    const std::string n = ToLowerAscii(name);
    Rect rc;
    int i = 0;
    Color c = 0;
    // An unrecognised childalign becomes Left and an unrecognised childvalign becomes Top;
    // "center" also counts as VCenter. A value that fails to parse for inset, childpadding,
    // scrollthumbcolor or disabledoverlay falls through to CControlUI.
    if (n == "inset" && ParseRect(value, rc)) inset_ = rc;
    else if (n == "childpadding" && ParseInt(value, i)) childPadding_ = i;
    else if (n == "childalign") {
        const std::string v = ToLowerAscii(value);
        childAlign_ = v == "center" ? align::Center : v == "right" ? align::Right : align::Left;
    } else if (n == "childvalign") {
        const std::string v = ToLowerAscii(value);
        childVAlign_ = v == "vcenter" || v == "center" ? align::VCenter : v == "bottom" ? align::Bottom : align::Top;
    } else if (n == "vscrollbar") scrollable_ = ParseBool(value);
    else if (n == "scrollthumbcolor" && ParseColor(value, c)) scrollThumbColor_ = c;
    else if (n == "disabledtext") {
        // This attribute also turns the disabled overlay on; SetDisabledText does not.
        disabledText_ = std::string(value);
        dimsWhenDisabled_ = true;
    }
    else if (n == "disabledoverlay" && ParseColor(value, c)) disabledOverlay_ = c;
    else return CControlUI::SetAttribute(name, value);
    NeedUpdate();
    return true;
}

Rect CContainerUI::InnerRect() const {
    Rect inner = rcItem_.deflate(ScaledRect(inset_));
    // The scroll bar strip, the bar width plus a 2 px gap, is taken only while the bar is shown.
    if (scrollable_ && contentHeight_ > inner.height()) inner.right -= Scaled(kScrollBarWidth + 2);
    return inner;
}

// The first pass uses the full inner area. If a scrollable container overflows, the children are
// laid out again 8 px narrower at scale 1, and that second pass's height is kept. If the content
// has shrunk below the current scroll position, the position is clamped and the children are laid
// out once more.
void CContainerUI::SetPos(const Rect& rc) {
    CControlUI::SetPos(rc);
    CPaintManagerUI::Placing placing(manager_, this);
    Rect inner = rcItem_.deflate(ScaledRect(inset_));
    contentHeight_ = LayoutChildren(inner);
    if (scrollable_ && contentHeight_ > inner.height()) {
        // Content overflows: lay out again beside the scroll bar.
        inner.right -= Scaled(kScrollBarWidth + 2);
        contentHeight_ = LayoutChildren(inner);
    }
    const int maxPos = GetScrollRange();
    if (scrollPos_ > maxPos) {
        scrollPos_ = maxPos;
        contentHeight_ = LayoutChildren(InnerRect());
    }
}

void CContainerUI::LayoutFloat(CControlUI* child, const Rect& inner) {
    // The float position is relative to the inner top-left. A right or bottom edge not past the
    // left or top takes its size from the estimate: fp {10, 10, 0, 0} with an 80 × 24 estimate
    // gives x from inner.left + 10 to + 90 and y from inner.top + 10 to + 34. The scroll position
    // is not applied.
    const Rect fp = ScaledRect(child->GetFloatPos());
    const Size est = child->EstimateSize({inner.width(), inner.height()});
    Rect rc{inner.left + fp.left, inner.top + fp.top, inner.left + fp.right, inner.top + fp.bottom};
    if (fp.right <= fp.left) rc.right = rc.left + est.cx;
    if (fp.bottom <= fp.top) rc.bottom = rc.top + est.cy;
    child->SetPos(rc);
}

// Each child gets the whole inner area minus its padding, cut down to any positive estimate, so
// children overlap. The height returned is in unscrolled coordinates: a child whose scrolled
// bottom is 130, with scrollPos_ 20, bottom padding 5 and inner.top 10, counts as 130 + 20 + 5 -
// 10 = 145.
int CContainerUI::LayoutChildren(const Rect& inner) {
    int content = 0;
    for (CControlUI* c : items_) {
        if (!c->IsOwnVisible()) continue;
        if (c->IsFloat()) {
            LayoutFloat(c, inner);
            continue;
        }
        const Rect pad = ScaledRect(c->GetPadding());
        Rect rc = inner.deflate(pad);
        const Size est = c->EstimateSize({rc.width(), rc.height()});
        if (est.cx > 0) rc.right = rc.left + est.cx;
        if (est.cy > 0) rc.bottom = rc.top + est.cy;
        rc = rc.offset(0, -scrollPos_);
        c->SetPos(rc);
        content = std::max(content, rc.bottom + scrollPos_ + pad.bottom - inner.top);
    }
    return content;
}

// One routine for both stacks: "main" is the stacking axis, "cross" the other one.
void CContainerUI::LayoutStack(const Rect& inner, bool vertical, int& contentExtent) {
    auto mainOf = [&](const Size& s) { return vertical ? s.cy : s.cx; };
    auto crossOf = [&](const Size& s) { return vertical ? s.cx : s.cy; };
    const int availMain = vertical ? inner.height() : inner.width();
    const int availCross = vertical ? inner.width() : inner.height();
    const int gap = Scaled(childPadding_);

    struct Slot {
        CControlUI* c;
        Size est;
        int main;
        bool stretch;
    };
    std::vector<Slot> slots;
    slots.reserve(items_.size());
    int fixedTotal = 0;
    for (CControlUI* c : items_) {
        if (!c->IsOwnVisible()) continue;
        if (c->IsFloat()) {
            LayoutFloat(c, inner);
            continue;
        }
        const Rect pad = ScaledRect(c->GetPadding());
        const int padMain = vertical ? pad.top + pad.bottom : pad.left + pad.right;
        const int padCross = vertical ? pad.left + pad.right : pad.top + pad.bottom;
        const Size avail = vertical ? Size{availCross - padCross, availMain} : Size{availMain, availCross - padCross};
        const Size est = c->EstimateSize(avail);
        // An estimate of zero along the stacking axis makes the child stretchy.
        const bool stretch = mainOf(est) == 0;
        int main = mainOf(est);
        if (!stretch) {
            const int lo = Scaled(vertical ? c->GetMinHeight() : c->GetMinWidth());
            const int hi = Scaled(vertical ? c->GetMaxHeight() : c->GetMaxWidth());
            // The bounds are scaled. min(lo, hi) keeps std::clamp valid when the minimum exceeds
            // the maximum, in which case the maximum wins.
            main = std::clamp(main, std::min(lo, hi), hi);
            fixedTotal += main;
        }
        // Padding counts as fixed space for every child, stretchy ones included.
        fixedTotal += padMain;
        slots.push_back({c, est, main, stretch});
    }
    // n children have n - 1 gaps.
    if (!slots.empty()) fixedTotal += gap * static_cast<int>(slots.size() - 1);

    // Share the room left among the stretchy children. A child whose min or max overrides
    // its even share is settled at that bound first, and the others share what remains (one
    // pass, as before, gave a bounded child's surplus or deficit to nobody, so the stack
    // was left part empty or overflowed).
    auto clampStretch = [&](const Slot& s, int v) {
        const int lo = Scaled(vertical ? s.c->GetMinHeight() : s.c->GetMinWidth());
        const int hi = Scaled(vertical ? s.c->GetMaxHeight() : s.c->GetMaxWidth());
        return std::clamp(v, std::min(lo, hi), hi);
    };
    int remaining = std::max(0, availMain - fixedTotal);
    std::vector<Slot*> open;
    for (Slot& s : slots)
        if (s.stretch) open.push_back(&s);
    // Each pass splits the remaining room evenly. Any child whose bounds change its share is fixed
    // at that bound and leaves the pool, and passes repeat until one fixes nobody. With 300 px and
    // three stretchy children, one of them capped at 50, the first pass fixes that child at 50 and
    // leaves 250; the second pass gives 125 each and fixes none.
    for (bool settled = true; settled && !open.empty();) {
        settled = false;
        const int share = remaining / static_cast<int>(open.size());
        for (auto it = open.begin(); it != open.end();) {
            const int bounded = clampStretch(**it, share);
            if (bounded != share) {
                (*it)->main = bounded;
                remaining -= bounded;
                it = open.erase(it);
                settled = true;
            } else {
                ++it;
            }
        }
    }
    int stretchLeft = static_cast<int>(open.size());
    // The last open child takes the remainder of the integer division: 101 px over two children
    // gives 50, then 51.
    for (Slot* s : open) {
        const int share = stretchLeft > 1 ? remaining / stretchLeft : remaining;
        s->main = clampStretch(*s, share);
        remaining -= s->main;
        --stretchLeft;
    }

    // Only the vertical stack starts scrollPos_ earlier; horizontal positions ignore the scroll
    // position.
    int cursor = (vertical ? inner.top : inner.left) - (vertical ? scrollPos_ : 0);
    // The cross axis of a vertical stack follows childAlign_, and that of a horizontal stack
    // follows childVAlign_. Only the single values SetAttribute stores will match the tests below.
    const unsigned crossAlign = vertical ? childAlign_ : childVAlign_;
    for (const Slot& s : slots) {
        const Rect pad = ScaledRect(s.c->GetPadding());
        const int padBefore = vertical ? pad.top : pad.left;
        const int padAfter = vertical ? pad.bottom : pad.right;
        const int crossStart = (vertical ? inner.left + pad.left : inner.top + pad.top);
        const int crossRoom = availCross - (vertical ? pad.left + pad.right : pad.top + pad.bottom);
        // A positive cross estimate is used, cut to the available room; a zero estimate fills the
        // room.
        int cross = crossOf(s.est) > 0 ? std::min(crossOf(s.est), std::max(0, crossRoom)) : crossRoom;
        int crossPos = crossStart;
        if (crossAlign == align::Center || crossAlign == align::VCenter) crossPos += (crossRoom - cross) / 2;
        else if (crossAlign == align::Right || crossAlign == align::Bottom) crossPos += crossRoom - cross;
        cursor += padBefore;
        Rect rc = vertical ? Rect{crossPos, cursor, crossPos + cross, cursor + s.main}
                           : Rect{cursor, crossPos, cursor + s.main, crossPos + cross};
        s.c->SetPos(rc);
        cursor += s.main + padAfter + gap;
    }
    // The cursor ends one trailing gap too far, which is subtracted here: children of 40 and 60 px
    // with an 8 px gap give 116. An empty stack reports 0 rather than -gap.
    contentExtent = cursor - gap - (vertical ? inner.top - scrollPos_ : inner.left);
    if (slots.empty()) contentExtent = 0;
}

int CVerticalLayoutUI::LayoutChildren(const Rect& inner) {
    int extent = 0;
    LayoutStack(inner, true, extent);
    return extent;
}

int CHorizontalLayoutUI::LayoutChildren(const Rect& inner) {
    int extent = 0;
    LayoutStack(inner, false, extent);
    // The horizontal stack reports the inner height as its content height, whatever its extent.
    return inner.height();
}

CControlUI* CContainerUI::FindControlAt(Point pt) {
    if (!visible_ || !rcItem_.contains(pt)) return nullptr;
    const Rect inner = InnerRect();
    // A point on the scroll bar strip goes to the container itself (when it takes mouse input)
    // rather than to a child beneath, so the thumb can be dragged.
    if (scrollable_ && GetScrollRange() > 0 && !inner.contains(pt) && pt.x >= inner.right) return mouse_ ? this : nullptr;
    // Children are tried last to first, the reverse of paint order, so the one painted on top
    // wins. Non-floating children are hit only inside the inner area; floating ones anywhere in
    // the container.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        CControlUI* c = *it;
        if (!c->IsOwnVisible()) continue;
        if (!c->IsFloat() && !inner.contains(pt)) continue;
        if (CControlUI* hit = c->FindControlAt(pt)) return hit;
    }
    return mouse_ ? this : nullptr;
}

void CContainerUI::DoPaint(IRenderer& r, const Rect& dirty) {
    if (rcItem_.intersect(dirty).empty()) return;
    CControlUI::DoPaint(r, dirty);
    const Rect inner = InnerRect();
    // Everything is clipped to the container. Non-floating children are also clipped to the inner
    // area and skipped when wholly outside it. The scroll bar and the disabled note are drawn
    // last, over the children.
    r.PushClip(rcItem_);
    for (CControlUI* c : items_) {
        if (!c->IsOwnVisible()) continue;
        if (c->IsFloat()) {
            c->DoPaint(r, dirty);
            continue;
        }
        if (c->GetPos().intersect(inner).empty()) continue;
        r.PushClip(inner);
        c->DoPaint(r, dirty);
        r.PopClip();
    }
    if (scrollable_ && GetScrollRange() > 0) PaintScrollBar(r);
    if (dimsWhenDisabled_ && !IsEnabled()) PaintDisabledNote(r);
    r.PopClip();
}

void CContainerUI::SetDisabledText(std::string text) {
    if (text == disabledText_) return;
    disabledText_ = std::move(text);
    // The note shows only while disabled, so a repaint is needed only then.
    if (!IsEnabled()) Invalidate();
}

void CContainerUI::PaintDisabledNote(IRenderer& r) {
    r.FillRect(rcItem_, disabledOverlay_, 0);
    if (disabledText_.empty()) return;
    const CResourceManager& rm = CResourceManager::Instance();
    // The text is resolved through the resource manager and measured with wrapping at 560 px. The
    // card adds 24 px on each side and 14 px above and below, and is centred in the container.
    const std::string text = rm.ExpandReferences(rm.Resolve(disabledText_));
    FontSpec font = ResolvedFont();
    const Size t = GraphicsBackend().MeasureText(text, font, Scaled(560));
    const int w = t.cx + Scaled(48), h = t.cy + Scaled(28);
    const int cx = (rcItem_.left + rcItem_.right) / 2, cy = (rcItem_.top + rcItem_.bottom) / 2;
    const Rect card{cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h};
    r.FillRect(card, 0xFF1C1F26, Scaled(6));
    r.DrawBorder(card, 0xFFF5B83D, 1, Scaled(6));
    r.DrawText(card, text, font, 0xFFE9ECF1, align::Center | align::VCenter | align::WordBreak);
}

Rect CContainerUI::ScrollThumbRect() const {
    // The track is the inset area rather than InnerRect, so the thumb lies in the strip that
    // InnerRect leaves out at the right. The thumb's height is proportional and at least 24: a 200
    // px track with 800 px of content gives 50.
    const Rect inner = rcItem_.deflate(ScaledRect(inset_));
    const int trackH = inner.height();
    if (contentHeight_ <= 0 || trackH <= 0) return {};
    const int thumbH = std::max(Scaled(24), trackH * trackH / std::max(contentHeight_, 1));
    const int range = std::max(1, GetScrollRange());
    const int top = inner.top + (trackH - thumbH) * scrollPos_ / range;
    const int right = inner.right;
    return {right - Scaled(kScrollBarWidth), top, right, top + thumbH};
}

void CContainerUI::PaintScrollBar(IRenderer& r) {
    const Rect thumb = ScrollThumbRect();
    if (!thumb.empty()) r.FillRect(thumb, scrollThumbColor_, Scaled(kScrollBarWidth) / 2);
}

void CContainerUI::SetScrollPos(int pos) {
    // The position is clamped into range. An unchanged position returns without repaint or layout.
    pos = std::clamp(pos, 0, GetScrollRange());
    if (pos == scrollPos_) return;
    scrollPos_ = pos;
    // Everything inside moves: one repaint of the whole container, none per child.
    Invalidate();
    // These guards live until the method returns, so they span the relayout below.
    CPaintManagerUI::Placing placing(manager_, this);
    CPaintManagerUI::Covered covered(manager_, rcItem_);
    contentHeight_ = LayoutChildren(InnerRect());
}

void CContainerUI::ScrollIntoView(CControlUI* child) {
    if (!scrollable_ || !child) return;
    const Rect inner = InnerRect();
    const Rect rc = child->GetPos();
    // Scrolls by the least distance that brings the child's top or bottom edge inside the inner
    // area.
    if (rc.top < inner.top) SetScrollPos(scrollPos_ - (inner.top - rc.top));
    else if (rc.bottom > inner.bottom) SetScrollPos(scrollPos_ + (rc.bottom - inner.bottom));
}

void CContainerUI::DoEvent(TEventUI& event) {
    if (scrollable_ && GetScrollRange() > 0) {
        switch (event.type) {
        case EventType::ScrollWheel:
            // One wheel notch of 120 moves 48 px at scale 1, and a positive delta scrolls up.
            SetScrollPos(scrollPos_ - event.wheelDelta * Scaled(kWheelStep) / 120);
            return;
        case EventType::ButtonDown:
            // A press on the thumb starts a drag, recording the start point and position. A press
            // elsewhere falls through to the control.
            if (ScrollThumbRect().contains(event.ptMouse)) {
                draggingThumb_ = true;
                dragStartY_ = event.ptMouse.y;
                dragStartPos_ = scrollPos_;
                return;
            }
            break;
        case EventType::MouseMove:
            if (draggingThumb_) {
                const Rect inner = rcItem_.deflate(ScaledRect(inset_));
                const int track = std::max(1, inner.height() - ScrollThumbRect().height());
                // Pointer travel is mapped onto the scroll range over the free track: with a range
                // of 600, an inset height of 200 and a 50 px thumb, a 15 px drag moves 15 × 600 /
                // 150 = 60.
                SetScrollPos(dragStartPos_ + (event.ptMouse.y - dragStartY_) * GetScrollRange() / track);
                return;
            }
            break;
        case EventType::ButtonUp:
            if (draggingThumb_) {
                draggingThumb_ = false;
                return;
            }
            break;
        default:
            break;
        }
    }
    CControlUI::DoEvent(event);
}

bool CTabLayoutUI::SelectItem(int index) {
    if (index < 0 || index >= GetCount()) return false;
    // Shows the chosen child and hides all others.
    curSel_ = index;
    for (int i = 0; i < GetCount(); ++i) items_[i]->SetVisible(i == index);
    NeedUpdate();
    return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* control) { return SelectItem(GetItemIndex(control)); }

bool CTabLayoutUI::SetAttribute(std::string_view name, std::string_view value) {
    int i = 0;
    if (EqualsNoCase(name, "selectedid") && ParseInt(value, i)) {
        // Only the index is stored. Visibility follows at the next layout, when LayoutChildren
        // brings each child in line with curSel_, so an out-of-range value hides every child.
        curSel_ = i;
        return true;
    }
    return CContainerUI::SetAttribute(name, value);
}

int CTabLayoutUI::LayoutChildren(const Rect& inner) {
    // Children added after the initial selection follow it.
    for (int i = 0; i < GetCount(); ++i) {
        const bool shouldShow = i == curSel_;
        // Only children whose visibility differs are changed, which also hides children added
        // after the selection was made unless they sit at curSel_.
        if (items_[i]->IsOwnVisible() != shouldShow) items_[i]->SetVisible(shouldShow);
    }
    return CContainerUI::LayoutChildren(inner);
}

} // namespace ui
