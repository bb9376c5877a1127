#include "ui/core/menu.h"

#include <algorithm>

#include "ui/core/list.h"

namespace ui {

namespace {
constexpr MsgId kActivate = 0x0006;
}

Rect PlacePopup(Size size, Point at, const Rect& work) {
    int x = at.x, y = at.y;
    if (x + size.cx > work.right) x = at.x - size.cx;
    if (y + size.cy > work.bottom) y = at.y - size.cy;
    // Larger than the room on both sides: stick to the edge.
    x = std::max(work.left, std::min(x, work.right - size.cx));
    y = std::max(work.top, std::min(y, work.bottom - size.cy));
    if (size.cx > work.width()) x = work.left;
    if (size.cy > work.height()) y = work.top;
    return {x, y, x + size.cx, y + size.cy};
}

CMenuWnd::CMenuWnd(CControlUI* owner, std::string skinFile)
    : owner_(owner), ownerManager_(owner ? owner->GetManager() : nullptr), skin_(std::move(skinFile)) {
    if (ownerManager_)
        ownerWatch_ = ownerManager_->WatchControl(owner_, [this] {
            owner_ = nullptr;
            ownerManager_ = nullptr;
            ownerWatch_ = 0;
            if (GetHWND() && !closing_) {
                closing_ = true;
                Close(2);
            }
        });
}

CMenuWnd::~CMenuWnd() {
    if (ownerManager_ && ownerWatch_) ownerManager_->UnwatchControl(ownerWatch_);
}

CMenuWnd* CMenuWnd::Open(CControlUI* owner, std::string skinFile, Point screenPoint) {
    auto* menu = new CMenuWnd(owner, std::move(skinFile));
    NativeHandle ownerWindow = nullptr;
    if (owner && owner->GetManager() && owner->GetManager()->GetHost()) {
        if (auto* w = dynamic_cast<CWindowWnd*>(owner->GetManager()->GetHost())) ownerWindow = w->GetHWND();
    }
    if (!menu->Create(ownerWindow, "menu", style::Popup, style::ExToolWindow | style::ExTopmost, screenPoint.x, screenPoint.y, 0, 0)) {
        delete menu;
        return nullptr;
    }
    const Size size = menu->m_pm.GetScaledInitSize();
    const Rect placed = PlacePopup(size, screenPoint, WorkAreaAt(screenPoint));
    menu->MoveWindow(placed);
    // The menu never moves or changes size while open: its shadow is made once, from the
    // screen as it is before the menu shows.
    menu->shadow_ = CreateDropShadow(menu->GetHWND(), placed);
    menu->ShowWindow(true, true);
    return menu;
}

void CMenuWnd::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    // The list selects a row before it reports the click on it; closing is queued, so the
    // click still arrives after the selection asked the menu to close.
    if (msg.sType == notify::ItemClick || (msg.sType == notify::Click && !msg.pSender->GetName().empty())) {
        Choose(msg.pSender->GetName());
    } else if (msg.sType == notify::ItemSelect) {
        closing_ = true;
        Close(1);
    }
}

void CMenuWnd::Choose(const std::string& item) {
    if (!item.empty() && ownerManager_ && owner_) ownerManager_->SendNotify(owner_, item, 0, 0, true);
    closing_ = true;
    Close(1);
}

// The menu's rows: the first list of its skin.
static CListUI* FindRows(CControlUI* c) {
    if (!c) return nullptr;
    if (auto* list = dynamic_cast<CListUI*>(c)) return list;
    for (int i = 0; i < c->GetChildCount(); ++i)
        if (CListUI* list = FindRows(c->GetChildAt(i))) return list;
    return nullptr;
}

void CMenuWnd::MoveHighlight(int step, bool fromEdge) {
    CListUI* rows = FindRows(m_pm.GetRoot());
    if (!rows || rows->GetCount() == 0) return;
    const int n = rows->GetCount();
    int i = rows->GetCurSel();
    if (fromEdge || i < 0) i = step > 0 ? -1 : n;
    for (int tried = 0; tried < n; ++tried) {
        i = ((i + step) % n + n) % n;
        CControlUI* row = rows->GetItemAt(i);
        if (row->IsOwnVisible() && row->IsOwnEnabled()) {
            // Without a notification: the list's "itemselect" means a click, which closes.
            rows->SelectItem(i, false);
            return;
        }
    }
}

LResult CMenuWnd::HandleMessage(MsgId m, WParam w, LParam l) {
    switch (m) {
    case msg::KeyDown:
        switch (static_cast<int>(w)) {
        case key::Escape:
            closing_ = true;
            Close(2);
            return 0;
        case key::Up: MoveHighlight(-1); return 0;
        case key::Down: MoveHighlight(1); return 0;
        // A menu is short: Page Up and Page Down go to its ends, as Home and End do (the
        // list's own paging would select, which closes the menu).
        case key::Home:
        case key::Prior: MoveHighlight(1, true); return 0;
        case key::End:
        case key::Next: MoveHighlight(-1, true); return 0;
        case key::Return:
            if (CListUI* rows = FindRows(m_pm.GetRoot()))
                if (CControlUI* row = rows->GetItemAt(rows->GetCurSel())) Choose(row->GetName());
            return 0;
        default: break;
        }
        break;
    case kActivate:
        if ((w & 0xFFFF) == 0 && !closing_) {
            closing_ = true;
            Close(2);
        }
        break;
    case msg::MouseWheel:
        return 0;
    default:
        break;
    }
    return WindowImplBase::HandleMessage(m, w, l);
}

void CMenuWnd::OnFinalMessage(NativeHandle hwnd) {
    DestroyDropShadow(shadow_);
    shadow_ = nullptr;
    WindowImplBase::OnFinalMessage(hwnd);
    DeleteWhenHandled();
}

} // namespace ui
