/*
 * CListUI holds CListLabelElementUI rows in a vertical layout and keeps the selected index in
 * curSel_. Rows ask their owner for their index, selected state and shared ListItemStyle each time
 * they paint. A click goes from the row's DoEvent to OnItemClick, which focuses the list, selects
 * the row and then notifies it; arrow and page keys are handled in CListUI::DoEvent. Inserts and
 * removals shift curSel_ so it keeps naming the same row. RemoveAll parks the index in keptSel_,
 * so a refill before the next layout restores it.
 */
#include "ui/core/list.h"

#include <algorithm>

#include "ui/core/markup.h"
#include "ui/core/paint_manager.h"

namespace ui {

// Each setter applies only when its value parses. A known name with a bad value runs through the
// rest of the chain and returns false. Heights below 1 become 1; for example, "0" gives 1.
bool ListItemStyle::SetAttribute(const std::string& n, std::string_view value) {
    int i = 0;
    Color c = 0;
    Rect rc;
    if (n == "itemheight" && ParseInt(value, i)) height = std::max(1, i);
    else if (n == "itemfont" && ParseInt(value, i)) font = i;
    else if (n == "itemtextpadding" && ParseRect(value, rc)) textPadding = rc;
    else if (n == "itemalign") {
        const std::string v = ToLowerAscii(value);
        // Only the horizontal bits are replaced, so the vertical and line flags survive. Any value
        // other than center or right means left.
        align = (align & ~(align::Center | align::Right)) | (v == "center" ? align::Center : v == "right" ? align::Right : align::Left);
    } else if (n == "itemtextcolor" && ParseColor(value, c)) textColor = c;
    else if (n == "itemselectedtextcolor" && ParseColor(value, c)) selectedTextColor = c;
    else if (n == "itemdisabledtextcolor" && ParseColor(value, c)) disabledTextColor = c;
    else if (n == "itembkcolor" && ParseColor(value, c)) bkColor = c;
    else if (n == "itemhotbkcolor" && ParseColor(value, c)) hotBkColor = c;
    else if (n == "itemselectedbkcolor" && ParseColor(value, c)) selectedBkColor = c;
    else if (n == "itemnotecolor" && ParseColor(value, c)) noteColor = c;
    else if (n == "itemmarkup" || n == "itemshowhtml") markup = ParseBool(value);
    else return false;
    return true;
}

CListLabelElementUI::CListLabelElementUI() { align_ = align::Left | align::VCenter | align::SingleLine | align::EndEllipsis; }

bool CListLabelElementUI::Select(bool notify) {
    const int index = GetIndex();
    // A row with no owner, or one its owner does not list, cannot be selected.
    return owner_ && index >= 0 && owner_->SelectItem(index, notify);
}

Size CListLabelElementUI::EstimateSize(Size available) {
    Size s = CLabelUI::EstimateSize(available);
    // A row with no height of its own takes the owner's scaled item height.
    if (s.cy == 0 && owner_) s.cy = Scaled(owner_->GetItemStyle().height);
    return s;
}

void CListLabelElementUI::DoEvent(TEventUI& event) {
    // A disabled row ignores clicks and hover and hands every event to the label.
    if (!IsEnabled()) {
        CLabelUI::DoEvent(event);
        return;
    }
    switch (event.type) {
    case EventType::ButtonDown:
        // The owner selects and notifies at once on button down; the label never sees the click.
        if (owner_) owner_->OnItemClick(this, false);
        return;
    case EventType::DblClick:
        if (owner_) owner_->OnItemClick(this, true);
        return;
    case EventType::MouseEnter:
    case EventType::MouseLeave:
        Invalidate();
        return;
    default:
        break;
    }
    // Keys and wheel go to the owning list.
    CLabelUI::DoEvent(event);
}

void CListLabelElementUI::SetNote(std::string note) {
    if (note == note_) return;
    note_ = std::move(note);
    Invalidate();
}

void CListLabelElementUI::DoPaint(IRenderer& r, const Rect& dirty) {
    // A row outside the dirty rectangle paints nothing.
    if (rcItem_.intersect(dirty).empty()) return;
    static const ListItemStyle kDefaultStyle;
    const ListItemStyle& st = owner_ ? owner_->GetItemStyle() : kDefaultStyle;
    const bool selected = IsSelected();
    // The background comes from the row's own colour, else the style. Hover overrides both, and
    // selection overrides hover.
    Color bk = bkColor_ ? bkColor_ : st.bkColor;
    if (IsEnabled() && IsHot() && st.hotBkColor) bk = st.hotBkColor;
    if (selected && st.selectedBkColor) bk = st.selectedBkColor;
    if (alphaOf(bk)) r.FillRect(rcItem_, bk, BorderRadius());
    PaintBkImage(r);
    if (!text_.empty()) {
        Color tc = textColor_ ? textColor_ : (st.textColor ? st.textColor : EffectiveTextColor());
        if (selected && st.selectedTextColor) tc = st.selectedTextColor;
        // For a disabled row, the disabled colour beats both the selected colour and the row's own
        // colour.
        if (!IsEnabled()) tc = st.disabledTextColor ? st.disabledTextColor : EffectiveTextColor();
        Rect rc = rcItem_.deflate(ScaledRect(st.textPadding));
        rc.left += TextIndent();
        // font_ and inlineMarkup_ briefly take the style's values so ResolvedFont and PaintTextIn
        // use them. They are restored below so the row's own settings survive painting.
        const int savedFont = font_;
        const bool savedMarkup = inlineMarkup_;
        if (font_ < 0) font_ = st.font;
        inlineMarkup_ = inlineMarkup_ || st.markup;
        if (!note_.empty()) {
            // The note keeps its whole width (up to half the row); the text gives way.
            const int noteWidth = std::min(GraphicsBackend().MeasureText(note_, ResolvedFont(), 0).cx, rc.width() / 2);
            const Rect noteRect{rc.right - noteWidth, rc.top, rc.right, rc.bottom};
            PaintTextIn(r, noteRect, note_, IsEnabled() ? st.noteColor : tc,
                        align::Right | align::VCenter | align::SingleLine | align::EndEllipsis);
            // Continuing the example, the text ends a scaled 8 pixels left of the note, and never
            // before rc.left.
            rc.right = std::max(rc.left, noteRect.left - Scaled(8));
        }
        PaintTextIn(r, rc, GetDisplayText(), tc, st.align);
        font_ = savedFont;
        inlineMarkup_ = savedMarkup;
    }
    PaintBorder(r);
}

CListUI::CListUI() {
    keyboard_ = true;
    scrollable_ = true;
}

bool CListUI::SetAttribute(std::string_view name, std::string_view value) {
    const std::string n = ToLowerAscii(name);
    // Item attributes call NeedUpdate because row height and padding change the layout.
    if (style_.SetAttribute(n, value)) {
        NeedUpdate();
        return true;
    }
    return CVerticalLayoutUI::SetAttribute(name, value);
}

bool CListUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CListUI::AddAt(CControlUI* control, int index) {
    auto* item = dynamic_cast<CListLabelElementUI*>(control);
    // Controls that are not label rows are refused before the layout takes them.
    if (!item) return false;
    if (!CVerticalLayoutUI::AddAt(control, index)) return false;
    item->SetOwner(this);
    // An insert at or before the selection shifts it; for example, selection 3 with an insert at 2
    // becomes 4.
    if (curSel_ >= index && curSel_ >= 0) ++curSel_;
    // Runs on every add while keptSel_ is set. For example, with keptSel_ 2 the third add brings
    // the count to 3 and restores the selection, provided that row is visible and enabled.
    // keptSel_ is cleared either way.
    if (keptSel_ >= 0 && keptSel_ < GetCount()) {
        // The list is refilled and the row that was selected exists again.
        CControlUI* kept = GetItemAt(keptSel_);
        if (kept->IsOwnVisible() && kept->IsOwnEnabled()) curSel_ = keptSel_;
        keptSel_ = -1;
    }
    return true;
}

bool CListUI::Remove(CControlUI* control, bool doNotDestroy) {
    const int index = GetItemIndex(control);
    return index >= 0 && RemoveAt(index, doNotDestroy);
}

bool CListUI::RemoveAt(int index, bool doNotDestroy) {
    if (index < 0 || index >= GetCount()) return false;
    // A row that survives removal is detached first, so it no longer asks this list for its index
    // or style.
    if (doNotDestroy) static_cast<CListLabelElementUI*>(GetItemAt(index))->SetOwner(nullptr);
    if (!CVerticalLayoutUI::RemoveAt(index, doNotDestroy)) return false;
    // Removing the selected row clears the selection without notifying; removing an earlier row
    // moves the selection down by one.
    if (curSel_ == index) curSel_ = -1;
    else if (curSel_ > index) --curSel_;
    return true;
}

void CListUI::RemoveAll() {
    // A list refilled from its own handler keeps its place: the selected index is selected
    // again once the new rows reach it (no new "itemselect": for the user nothing changed).
    if (curSel_ >= 0) keptSel_ = curSel_;
    curSel_ = -1;
    CVerticalLayoutUI::RemoveAll();
}

int CListUI::LayoutChildren(const Rect& inner) {
    keptSel_ = -1; // the refill is over: rows added later are new rows
    return CVerticalLayoutUI::LayoutChildren(inner);
}

int CListUI::GetItemIndexOf(const CListLabelElementUI* item) const {
    return GetItemIndex(const_cast<CListLabelElementUI*>(item));
}

bool CListUI::SelectItem(int index, bool notify) {
    keptSel_ = -1; // chosen now: a selection kept over a refill is forgotten
    // Selecting the current index again returns true without repainting or notifying.
    if (index == curSel_) return true;
    if (index >= GetCount()) return false;
    const int old = curSel_;
    // A negative index clears the selection.
    if (index < 0) {
        curSel_ = -1;
    } else {
        CControlUI* item = GetItemAt(index);
        // Hidden or disabled rows are refused, and the old selection stays.
        if (!item->IsOwnVisible() || !item->IsOwnEnabled()) return false;
        curSel_ = index;
        EnsureVisible(index);
    }
    // Both the previously and the newly selected rows repaint.
    if (CControlUI* o = GetItemAt(old)) o->Invalidate();
    if (CControlUI* n = GetItemAt(curSel_)) n->Invalidate();
    if (manager_) manager_->ReportState();
    // The notification carries the new index and the old one.
    if (notify) Notify(notify::ItemSelect, static_cast<WParam>(curSel_), old);
    return true;
}

bool CListUI::EnsureVisible(int index) {
    CControlUI* item = GetItemAt(index);
    if (!item) return false;
    // A pending layout runs first, so scrolling uses the rows' current positions.
    if (manager_ && manager_->IsUpdateNeeded()) manager_->LayoutIfNeeded();
    ScrollIntoView(item);
    return true;
}

void CListUI::OnItemClick(CListLabelElementUI* item, bool doubleClick) {
    const int index = GetItemIndexOf(item);
    // A row that is not in this list is ignored.
    if (index < 0) return;
    if (manager_) manager_->SetFocus(this);
    SelectItem(index, true);
    // The selection handler may have refilled the list: report the click on the row
    // that is there now, if any.
    if (CControlUI* row = GetItemAt(index)) row->Notify(doubleClick ? notify::ItemActivate : notify::ItemClick);
}

void CListUI::DoEvent(TEventUI& event) {
    if (event.type == EventType::KeyDown && IsEnabled() && GetCount() > 0) {
        int target = curSel_;
        const int last = GetCount() - 1;
        // One page is the number of whole rows that fit. For example, a 280-pixel interior with
        // 28-pixel rows gives 10; it is at least 1.
        const int page = std::max(1, InnerRect().height() / std::max(1, Scaled(style_.height)));
        switch (event.key) {
        // With no selection (-1), both Up and Down land on row 0.
        case key::Up: target = curSel_ <= 0 ? 0 : curSel_ - 1; break;
        case key::Down: target = std::min(last, curSel_ + 1); break;
        case key::Home: target = 0; break;
        case key::End: target = last; break;
        case key::Prior: target = std::max(0, curSel_ - page); break;
        case key::Next: target = std::min(last, curSel_ + page); break;
        case key::Return:
            if (CControlUI* item = GetItemAt(curSel_)) item->Notify(notify::ItemActivate);
            return;
        default: CVerticalLayoutUI::DoEvent(event); return;
        }
        // Skip rows that cannot be selected, in the direction of travel (from the first
        // row forwards for Home, from the last backwards for End).
        int dir = target < curSel_ ? -1 : 1;
        if (event.key == key::Home || event.key == key::Next) dir = 1;
        if (event.key == key::End || event.key == key::Prior) dir = -1;
        while (target >= 0 && target <= last && (!GetItemAt(target)->IsOwnVisible() || !GetItemAt(target)->IsOwnEnabled())) target += dir;
        // When the walk leaves the list, the selection stays as it was.
        if (target >= 0 && target <= last) SelectItem(target, true);
        return;
    }
    CVerticalLayoutUI::DoEvent(event);
}

} // namespace ui
