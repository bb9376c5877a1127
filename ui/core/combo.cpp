/*
 * A combo keeps its rows as ordinary container children but never lays them out itself. While
 * closed it paints the selected row's text and a chevron, and hit tests as one control. DropDown
 * creates a CComboDropUI, which places itself against the combo, stacks the rows inside its padded
 * card and is installed as the manager's overlay. CloseUp removes and destroys it and clears the
 * rows' positions again. Selection changes made by a row click or a key go through SelectItem,
 * which repaints, scrolls the open list and informs the manager and listeners.
 */
#include "ui/core/combo.h"

#include <algorithm>

#include "ui/core/markup.h"
#include "ui/core/paint_manager.h"

namespace ui {

// The open drop-down: lays the combo's own rows out inside itself and paints them. It is
// installed as the window's overlay, so it gets input first and is drawn on top.
class CComboDropUI : public CControlUI {
public:
    explicit CComboDropUI(CComboUI* owner) : owner_(owner) {}
    std::string_view GetClass() const override { return "ComboDrop"; }

    // At scale 1, with 32 px rows and five rows, wanted = 5 × 32 + 8 = 168, where the 8 covers the
    // 4 px inset above and below; dropHeight_ caps it. With 96 px free below and 466 above, 168
    // does not fit below and above has more room, so the list opens upwards with height min(168,
    // 466) = 168. On either side the height is at least one row.
    void Place() {
        const Rect anchor = owner_->GetPos();
        const Size client = manager_->GetClientSize();
        const int rowH = Scaled(owner_->style_.height);
        const int gap = Scaled(4);
        // An empty combo still asks for one row of height.
        const int wanted = rowH * std::max(1, owner_->GetCount()) + Scaled(8);
        const int maxH = Scaled(owner_->dropHeight_);
        const int below = client.cy - anchor.bottom - gap;
        const int above = anchor.top - gap;
        int h = std::min(wanted, maxH);
        Rect rc;
        // Open downwards when it fits, otherwise on the side with more room.
        if (h <= below || below >= above) {
            h = std::min(h, std::max(rowH, below));
            rc = {anchor.left, anchor.bottom + gap, anchor.right, anchor.bottom + gap + h};
        } else {
            h = std::min(h, std::max(rowH, above));
            rc = {anchor.left, anchor.top - gap - h, anchor.right, anchor.top - gap};
        }
        // A list wider than its field (room for the rows' notes) grows to the right, or to
        // the left where the window ends.
        const int width = std::max(anchor.width(), Scaled(owner_->dropWidth_));
        rc.right = rc.left + width;
        // A list that would pass the window's right edge is pushed left, but never beyond x = 0.
        if (rc.right > client.cx) {
            rc.left = std::max(0, static_cast<int>(client.cx) - width);
            rc.right = rc.left + width;
        }
        SetPos(rc);
        // The scroll range counts every row, hidden ones included, although LayoutRows gives
        // hidden rows no height.
        contentHeight_ = rowH * owner_->GetCount();
        LayoutRows();
    }

    // Rows are stacked from the inner top, shifted up by scroll_. A hidden row gets an empty
    // rectangle, so hit testing and painting pass over it.
    void LayoutRows() {
        const int rowH = Scaled(owner_->style_.height);
        const Rect inner = Inner();
        int y = inner.top - scroll_;
        for (int i = 0; i < owner_->GetCount(); ++i) {
            CControlUI* row = owner_->GetItemAt(i);
            if (!row->IsOwnVisible()) {
                row->SetPos({});
                continue;
            }
            row->SetPos({inner.left, y, inner.right, y + rowH});
            y += rowH;
        }
    }

    Rect Inner() const { return rcItem_.deflate({Scaled(4), Scaled(4), Scaled(4), Scaled(4)}); }

    // Scrolls by the least distance that brings the row's edge inside the inner area. An index
    // with no row, such as -1, does nothing. It reads positions from the last layout, so Place
    // must have run first.
    void EnsureVisible(int index) {
        CControlUI* row = owner_->GetItemAt(index);
        if (!row) return;
        const Rect inner = Inner();
        const Rect rc = row->GetPos();
        if (rc.top < inner.top) scroll_ -= inner.top - rc.top;
        else if (rc.bottom > inner.bottom) scroll_ += rc.bottom - inner.bottom;
        ClampScroll();
        LayoutRows();
        Invalidate();
    }

    // scroll_ stays between 0 and contentHeight_ minus the inner height, and is 0 when all rows
    // fit.
    void ClampScroll() { scroll_ = std::clamp(scroll_, 0, std::max(0, contentHeight_ - Inner().height())); }

    // Points in the padding around the rows, or on a row scrolled out of the inner area, hit the
    // drop-down itself, so they reach neither the rows nor the controls under the overlay.
    CControlUI* FindControlAt(Point pt) override {
        if (!rcItem_.contains(pt)) return nullptr;
        const Rect inner = Inner();
        for (int i = 0; i < owner_->GetCount(); ++i) {
            CControlUI* row = owner_->GetItemAt(i);
            if (row->IsOwnVisible() && inner.contains(pt) && row->GetPos().contains(pt)) return row;
        }
        return this;
    }

    void DoEvent(TEventUI& event) override {
        if (event.type == EventType::ScrollWheel) {
            // One wheel notch of 120 moves one row, and a positive delta scrolls towards the first
            // row. Every other event is ignored here.
            scroll_ -= event.wheelDelta * Scaled(owner_->style_.height) / 120;
            ClampScroll();
            LayoutRows();
            Invalidate();
        }
    }

    // Rows are clipped to the inner area. For the thumb, an inner height of 160 and a content
    // height of 320 give a thumb of max(20, 80) = 80, whose top moves through (160 - 80) × scroll_
    // / 160.
    void DoPaint(IRenderer& r, const Rect& dirty) override {
        if (rcItem_.intersect(dirty).empty()) return;
        // A soft shadow, then the card.
        r.FillRect(rcItem_.offset(0, Scaled(3)), 0x40000000, Scaled(6));
        r.FillRect(rcItem_, owner_->dropBkColor_, Scaled(6));
        r.DrawBorder(rcItem_, owner_->dropBorderColor_, 1, Scaled(6));
        const Rect inner = Inner();
        r.PushClip(inner);
        for (int i = 0; i < owner_->GetCount(); ++i) {
            CControlUI* row = owner_->GetItemAt(i);
            if (row->IsOwnVisible() && !row->GetPos().intersect(inner).empty()) row->DoPaint(r, dirty);
        }
        r.PopClip();
        if (contentHeight_ > inner.height()) {
            const int thumbH = std::max(Scaled(20), inner.height() * inner.height() / contentHeight_);
            const int top = inner.top + (inner.height() - thumbH) * scroll_ / std::max(1, contentHeight_ - inner.height());
            r.FillRect({inner.right - Scaled(4), top, inner.right, top + thumbH}, 0xFF3A404D, Scaled(2));
        }
    }

    int scroll_ = 0;
    int contentHeight_ = 0;

private:
    CComboUI* owner_;
};

CComboUI::CComboUI() {
    keyboard_ = true;
    // The 28 px right padding keeps the text clear of the chevron, which is drawn 16 px in from
    // the right edge.
    textPadding_ = {12, 0, 28, 0};
    align_ = align::Left | align::VCenter | align::SingleLine | align::EndEllipsis;
}

// Closing here takes the overlay off the manager before the combo is gone.
CComboUI::~CComboUI() { CloseUp(); }

bool CComboUI::SetAttribute(std::string_view name, std::string_view value) {
    const std::string n = ToLowerAscii(name);
    int i = 0;
    Color c = 0;
    // Item style attributes are tried first, with the lowered name.
    if (style_.SetAttribute(n, value)) return true;
    // dropheight has a floor of 20. cursel is stored as given, with no range check or
    // notification.
    if (n == "dropheight" && ParseInt(value, i)) dropHeight_ = std::max(20, i);
    else if (n == "dropwidth" && ParseInt(value, i)) dropWidth_ = std::max(0, i);
    else if (n == "dropbkcolor" && ParseColor(value, c)) dropBkColor_ = c;
    else if (n == "dropbordercolor" && ParseColor(value, c)) dropBorderColor_ = c;
    else if (n == "arrowcolor" && ParseColor(value, c)) arrowColor_ = c;
    else if (n == "cursel" && ParseInt(value, i)) curSel_ = i;
    else return CContainerUI::SetAttribute(name, value);
    Invalidate();
    return true;
}

bool CComboUI::AddAt(CControlUI* control, int index) {
    // Only list label elements are accepted. This is also what lets RemoveAt cast its rows without
    // checking.
    auto* item = dynamic_cast<CListLabelElementUI*>(control);
    if (!item) return false;
    if (!CContainerUI::AddAt(control, index)) return false;
    item->SetOwner(this);
    // An insert at or before the selection shifts it down: three rows with the second selected,
    // plus a row inserted at 0, give a count of 4 and curSel_ 2. The count test limits this to a
    // selection that was valid before the insert.
    if (curSel_ >= index && curSel_ >= 0 && curSel_ < GetCount() - 1) ++curSel_;
    // An open list is placed again, so its height follows the new row count.
    if (drop_) drop_->Place();
    return true;
}

bool CComboUI::RemoveAt(int index, bool doNotDestroy) {
    if (index < 0 || index >= GetCount()) return false;
    // A row the caller keeps is detached from the combo before it is removed.
    if (doNotDestroy) static_cast<CListLabelElementUI*>(GetItemAt(index))->SetOwner(nullptr);
    if (!CContainerUI::RemoveAt(index, doNotDestroy)) return false;
    // Removing the selected row leaves nothing selected; removing a row above it shifts the index
    // up by one.
    if (curSel_ == index) curSel_ = -1;
    else if (curSel_ > index) --curSel_;
    if (drop_) drop_->Place();
    return true;
}

void CComboUI::RemoveAll() {
    CloseUp();
    curSel_ = -1;
    CContainerUI::RemoveAll();
}

int CComboUI::GetItemIndexOf(const CListLabelElementUI* item) const {
    return GetItemIndex(const_cast<CListLabelElementUI*>(item));
}

bool CComboUI::SelectItem(int index, bool notify) {
    // Reselecting the current index succeeds without notifying. Any negative index clears the
    // selection. Hidden or disabled rows are refused.
    if (index == curSel_) return true;
    if (index >= GetCount()) return false;
    if (index >= 0 && (!GetItemAt(index)->IsOwnVisible() || !GetItemAt(index)->IsOwnEnabled())) return false;
    const int old = curSel_;
    curSel_ = index < 0 ? -1 : index;
    Invalidate();
    if (drop_) {
        drop_->EnsureVisible(curSel_);
        drop_->Invalidate();
    }
    if (manager_) {
        manager_->ReportState();
        manager_->TellAccessible(AccessibleEvent::ValueChange, *this);
    }
    // Listeners receive the new index and the old one.
    if (notify) Notify(notify::ItemSelect, static_cast<WParam>(curSel_), old);
    return true;
}

void CComboUI::OnItemClick(CListLabelElementUI* item, bool) {
    // The index is taken before closing. A row not in the combo only closes the list. The
    // double-click flag is ignored, so both kinds of click select.
    const int index = GetItemIndexOf(item);
    CloseUp();
    if (index >= 0) SelectItem(index, true);
}

void CComboUI::DropDown() {
    // Opening is refused while already open, without a manager, or while disabled.
    if (drop_ || !manager_ || !IsEnabled()) return;
    drop_ = new CComboDropUI(this);
    drop_->SetManager(manager_, nullptr);
    drop_->Place();
    // Place comes before EnsureVisible because EnsureVisible scrolls by the row positions Place
    // lays out.
    drop_->EnsureVisible(curSel_);
    manager_->SetOverlay(drop_, this);
    manager_->ReportState(); // the inspector lists the rows where they are shown
    Notify(notify::DropDown);
    Invalidate();
}

void CComboUI::CloseUp() {
    if (!drop_) return;
    CComboDropUI* d = drop_;
    // drop_ is cleared before anything else, so a nested CloseUp or a call to IsDropped already
    // sees the list as closed.
    drop_ = nullptr;
    if (manager_ && manager_->GetOverlay() == d) manager_->SetOverlay(nullptr, nullptr);
    d->Invalidate();
    DestroyControl(d); // the drop-down may be the control whose click closes it
    // The rows are laid out by the drop-down only; hide their positions again.
    for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetPos({});
    Invalidate();
}

CControlUI* CComboUI::FindControlAt(Point pt) {
    // The rows live in the drop-down; the closed combo is one control.
    if (!visible_ || !rcItem_.contains(pt)) return nullptr;
    // A combo that does not take mouse input lets the point through.
    return mouse_ ? this : nullptr;
}

void CComboUI::DoEvent(TEventUI& event) {
    // Dismissal by the overlay is handled even while disabled, so a disabled combo can still
    // close.
    if (event.type == EventType::OverlayDismiss) {
        CloseUp();
        return;
    }
    if (!IsEnabled()) {
        CContainerUI::DoEvent(event);
        return;
    }
    switch (event.type) {
    case EventType::ButtonDown:
    case EventType::DblClick:
        // A press toggles the list.
        if (drop_) CloseUp();
        else DropDown();
        return;
    case EventType::KeyDown: {
        const bool alt = event.modifiers & mod::Alt;
        // F4, Alt+Down, or Return or Space while closed open the list. While it is open, Escape,
        // Return and Tab close it and keep the selection the arrow keys already made.
        if (event.key == key::F4 || (alt && event.key == key::Down) || ((event.key == key::Return || event.key == key::Space) && !drop_)) {
            DropDown();
            return;
        }
        if (drop_ && (event.key == key::Escape || event.key == key::Return || event.key == key::Tab)) {
            CloseUp();
            return;
        }
        // Up and End search backwards, Down and Home forwards. With nothing selected, Down picks
        // the first selectable row, while Up starts at -2 and selects nothing.
        int target = curSel_;
        int dir = 1;
        switch (event.key) {
        case key::Up: target = curSel_ - 1; dir = -1; break;
        case key::Down: target = curSel_ + 1; break;
        case key::Home: target = 0; break;
        case key::End: target = GetCount() - 1; dir = -1; break;
        default: CContainerUI::DoEvent(event); return;
        }
        // Rows that cannot be chosen are stepped over in the direction of travel.
        while (target >= 0 && target < GetCount() && (!GetItemAt(target)->IsOwnVisible() || !GetItemAt(target)->IsOwnEnabled()))
            target += dir;
        // When the search runs off either end, the key does nothing.
        if (target >= 0 && target < GetCount()) SelectItem(target, true);
        return;
    }
    case EventType::ScrollWheel:
        // Wheel over a closed combo scrolls the page, not the selection (no surprises).
        CContainerUI::DoEvent(event);
        return;
    case EventType::KillFocus:
        // Losing focus closes the list.
        CloseUp();
        return;
    case EventType::MouseEnter:
    case EventType::MouseLeave:
    case EventType::SetFocus:
        Invalidate();
        return;
    default:
        break;
    }
    CContainerUI::DoEvent(event);
}

void CComboUI::DoPaint(IRenderer& r, const Rect& dirty) {
    if (rcItem_.intersect(dirty).empty()) return;
    PaintBkColor(r);
    PaintBkImage(r);
    // The hot border replaces the normal one only when its colour has alpha. The focus ring in the
    // accent colour is drawn over either.
    if (IsHot() && IsEnabled() && alphaOf(hotBorderColor_)) r.DrawBorder(rcItem_, hotBorderColor_, 1, BorderRadius());
    else PaintBorder(r);
    if (IsFocused() && manager_) r.DrawBorder(rcItem_, manager_->GetDefaultAccentColor(), 1, BorderRadius());
    const CControlUI* sel = GetItemAt(curSel_);
    // With no row selected, the combo's own text is shown instead.
    const std::string text = sel ? sel->GetDisplayText() : GetDisplayText();
    PaintTextIn(r, rcItem_.deflate(ScaledRect(textPadding_)), text, EffectiveTextColor(), align_);
    // Chevron pointing down (up while open).
    const int cx = rcItem_.right - Scaled(16), cy = (rcItem_.top + rcItem_.bottom) / 2;
    const int s = Scaled(4);
    const Color ac = IsEnabled() ? arrowColor_ : 0xFF5B6270;
    const int w = std::max(1, Scaled(2) - 1 + 1);
    if (drop_) {
        r.DrawLine({cx - s, cy + s / 2}, {cx, cy - s / 2}, ac, w);
        r.DrawLine({cx, cy - s / 2}, {cx + s, cy + s / 2}, ac, w);
    } else {
        r.DrawLine({cx - s, cy - s / 2}, {cx, cy + s / 2}, ac, w);
        r.DrawLine({cx, cy + s / 2}, {cx + s, cy - s / 2}, ac, w);
    }
}

} // namespace ui
