#include "ui/core/paint_manager.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "ui/core/button.h"
#include "ui/core/container.h"
#include "ui/core/file_util.h"
#include "ui/core/inspector.h"
#include "ui/core/markup.h"
#include "ui/core/resource_manager.h"
#include "ui/core/window.h"

namespace ui {

int CPaintManagerUI::s_displayScale = 100;
std::string CPaintManagerUI::s_languageFace;

void CPaintManagerUI::SetLanguageFace(std::string face) { s_languageFace = std::move(face); }
const std::string& CPaintManagerUI::GetLanguageFace() { return s_languageFace; }

namespace {
constexpr unsigned kToolTipHostTimer = 1;
constexpr unsigned kToolTipDelayMs = 600;
} // namespace

CPaintManagerUI::CPaintManagerUI() { defaultFont_ = FontSpec{"Tahoma", 13, false, false, false}; }

CPaintManagerUI::~CPaintManagerUI() {
    InspectorRemoveWindow(this);
    CControlUI* root = root_;
    root_ = nullptr;
    delete root;
    FreeRetired();
    // Whoever still watches a control of this window learns that it is gone.
    std::vector<Watch> watches;
    watches.swap(watches_);
    for (Watch& w : watches) w.gone();
}

void CPaintManagerUI::Init(IWindowHost* host, std::string windowClass) {
    host_ = host;
    windowClass_ = std::move(windowClass);
    // A window object may be created again after it was closed: it starts afresh
    // ("windowinit" comes again after its first layout).
    firstLayoutDone_ = false;
    needLayout_ = true;
    focus_ = hot_ = captured_ = overlay_ = overlayOwner_ = tipControl_ = nullptr;
    tipText_.clear();
    mouseTracking_ = false;
    InspectorAddWindow(this);
}

std::uint64_t CPaintManagerUI::NowMs() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool CPaintManagerUI::AttachDialog(CControlUI* root) {
    if (!root) return false;
    // Detach the old tree before deleting it: controls being destroyed unregister their
    // names, and that must not walk into the half-deleted tree.
    CControlUI* old = root_;
    root_ = nullptr;
    if (old) DestroyControl(old);
    names_.clear();
    pendingLayout_.clear();
    root_ = root;
    root_->SetManager(this, nullptr);
    NeedUpdate();
    return true;
}

CControlUI* CPaintManagerUI::FindControl(std::string_view name) const {
    auto it = names_.find(ToLowerAscii(name));
    return it == names_.end() || it->second.empty() ? nullptr : it->second.front();
}

CControlUI* CPaintManagerUI::FindControlAt(Point pt) const { return root_ ? root_->FindControlAt(pt) : nullptr; }

void CPaintManagerUI::RegisterName(CControlUI* control) {
    if (control->GetName().empty()) return;
    // The first control of a name wins; the others wait in line behind it.
    std::vector<CControlUI*>& owners = names_[ToLowerAscii(control->GetName())];
    if (std::find(owners.begin(), owners.end(), control) == owners.end()) owners.push_back(control);
}

void CPaintManagerUI::UnregisterName(CControlUI* control) {
    if (control->GetName().empty()) return;
    auto it = names_.find(ToLowerAscii(control->GetName()));
    if (it == names_.end()) return;
    // The next control of the same name, if any, is found from now on. Only the controls
    // of this one name are looked at: a list refilled with hundreds of rows does not walk
    // the window for each row it deletes.
    std::vector<CControlUI*>& owners = it->second;
    owners.erase(std::remove(owners.begin(), owners.end(), control), owners.end());
    if (owners.empty()) names_.erase(it);
}

void CPaintManagerUI::ReapControl(CControlUI* control) {
    UnregisterName(control);
    pendingLayout_.erase(std::remove(pendingLayout_.begin(), pendingLayout_.end(), control), pendingLayout_.end());
    if (focus_ == control) focus_ = nullptr;
    if (hot_ == control) hot_ = nullptr;
    if (captured_ == control) {
        captured_ = nullptr;
        if (host_) host_->HostSetCapture(false);
    }
    if (tipControl_ == control) {
        tipControl_ = nullptr;
        tipText_.clear();
    }
    if (overlay_ == control) overlay_ = nullptr;
    if (overlayOwner_ == control) {
        // The drop-down belongs to its owner: it goes with it.
        overlayOwner_ = nullptr;
        overlay_ = nullptr;
    }
    KillTimers(control);
    {
        std::lock_guard lock(queueMutex_);
        queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [&](const TNotifyUI& m) { return m.pSender == control; }),
                     queue_.end());
    }
    std::vector<std::function<void()>> gone;
    for (auto it = watches_.begin(); it != watches_.end();) {
        if (it->control == control) {
            gone.push_back(std::move(it->gone));
            it = watches_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& g : gone) g();
}

void CPaintManagerUI::ReapSubtree(CControlUI* control) {
    ReapControl(control);
    for (int i = 0; i < control->GetChildCount(); ++i) ReapSubtree(control->GetChildAt(i));
}

void CPaintManagerUI::DestroyControl(CControlUI* control) {
    if (!control) return;
    if (!IsDispatching()) {
        delete control;
        return;
    }
    ReapSubtree(control);
    control->SetManager(nullptr, nullptr);
    retired_.push_back(control);
}

void CPaintManagerUI::WhenDispatchEnds(std::function<void()> f) {
    if (!IsDispatching()) return f();
    whenDispatchEnds_ = std::move(f);
}

void CPaintManagerUI::FreeRetired() {
    while (!retired_.empty()) {
        std::vector<CControlUI*> retired;
        retired.swap(retired_);
        for (CControlUI* c : retired) delete c;
    }
}

bool CPaintManagerUI::InWindow(const CControlUI* control) const { return control && control->GetManager() == this; }

int CPaintManagerUI::WatchControl(CControlUI* control, std::function<void()> gone) {
    const int id = nextWatchId_++;
    watches_.push_back({id, control, std::move(gone)});
    return id;
}

void CPaintManagerUI::UnwatchControl(int id) {
    watches_.erase(std::remove_if(watches_.begin(), watches_.end(), [id](const Watch& w) { return w.id == id; }), watches_.end());
}

void CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
    if (notifier && std::find(notifiers_.begin(), notifiers_.end(), notifier) == notifiers_.end()) notifiers_.push_back(notifier);
}

void CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) {
    notifiers_.erase(std::remove(notifiers_.begin(), notifiers_.end(), notifier), notifiers_.end());
}

void CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter) {
    if (filter && std::find(filters_.begin(), filters_.end(), filter) == filters_.end()) filters_.push_back(filter);
}

void CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) {
    filters_.erase(std::remove(filters_.begin(), filters_.end(), filter), filters_.end());
}

void CPaintManagerUI::DeliverNotify(TNotifyUI& msg) {
    DispatchScope scope(*this); // the sender stays readable for every notifier
    // A notifier may remove itself (or others) while handling; walk a snapshot and skip
    // those that are gone.
    const std::vector<INotifyUI*> snapshot = notifiers_;
    for (INotifyUI* n : snapshot) {
        if (std::find(notifiers_.begin(), notifiers_.end(), n) == notifiers_.end()) continue;
        n->Notify(msg);
    }
}

void CPaintManagerUI::SendNotify(TNotifyUI& msg, bool async) {
    msg.dwTimestamp = NowMs();
    if (!async) {
        msg.ptMouse = lastMouse_;
        DeliverNotify(msg);
        return;
    }
    // Queued notifications may come from other threads: the mouse position is read when
    // they are delivered, on the window's own thread. One wake-up message at a time: a
    // flood of device reports must not fill the thread's message queue (Windows drops
    // posted messages beyond its limit, a close request among them).
    bool wake = false;
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(msg);
        wake = !wakePending_;
        wakePending_ = true;
    }
    if (wake) Wake();
}

void CPaintManagerUI::Wake() {
    if (host_ && host_->HostWake()) return;
    // Nobody will drain: the next notification tries again.
    std::lock_guard lock(queueMutex_);
    wakePending_ = false;
}

void CPaintManagerUI::SendNotify(CControlUI* sender, std::string_view type, WParam w, LParam l, bool async) {
    TNotifyUI msg;
    msg.sType = std::string(type);
    msg.pSender = sender;
    msg.wParam = w;
    msg.lParam = l;
    SendNotify(msg, async);
}

void CPaintManagerUI::DrainNotifications() {
    // Deliver what is queued now; notifications queued while delivering wait for the next
    // turn of the loop, so one chatty handler cannot starve input and painting.
    std::size_t budget;
    {
        std::lock_guard lock(queueMutex_);
        budget = queue_.size();
        wakePending_ = false; // what is queued from now on asks for a new turn
    }
    while (budget-- > 0) {
        TNotifyUI msg;
        {
            std::lock_guard lock(queueMutex_);
            if (queue_.empty()) return;
            msg = std::move(queue_.front());
            queue_.pop_front();
        }
        msg.ptMouse = lastMouse_;
        DeliverNotify(msg);
    }
    bool wake;
    {
        std::lock_guard lock(queueMutex_);
        wake = !queue_.empty() && !wakePending_;
        if (wake) wakePending_ = true;
    }
    if (wake) Wake();
}

std::size_t CPaintManagerUI::PendingNotifications() const {
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

void CPaintManagerUI::AddFont(int id, const FontSpec& font, bool isDefault) {
    FontSpec f = font;
    if (!s_languageFace.empty() && !root_) f.face = s_languageFace; // a skin being built now
    fonts_[id] = f;
    if (isDefault) defaultFont_ = f;
    NeedUpdate();
}

FontSpec CPaintManagerUI::GetFontLogical(int id) const {
    auto it = fonts_.find(id);
    return it == fonts_.end() ? defaultFont_ : it->second;
}

FontSpec CPaintManagerUI::GetFont(int id) const {
    FontSpec f = GetFontLogical(id);
    f.size = Scale(f.size);
    return f;
}

FontSpec CPaintManagerUI::GetDefaultFont() const { return defaultFont_; }

void CPaintManagerUI::SetDefaultFont(const FontSpec& font) {
    defaultFont_ = font;
    NeedUpdate();
}

std::vector<int> CPaintManagerUI::GetFontIds() const {
    std::vector<int> ids;
    for (const auto& [id, f] : fonts_) ids.push_back(id);
    return ids;
}

void CPaintManagerUI::SetDisplayScale(int percent) { s_displayScale = std::clamp(percent, 50, 400); }
int CPaintManagerUI::GetDisplayScale() { return s_displayScale; }

void CPaintManagerUI::SetClientSize(Size s) {
    if (s == client_) return;
    client_ = s;
    NeedUpdate();
}

void CPaintManagerUI::NeedUpdate() {
    if (needLayout_) return;
    needLayout_ = true;
    Invalidate();
}

void CPaintManagerUI::NeedLayout(CControlUI* control) {
    if (needLayout_) return; // the whole window is laid out anyway
    if (std::find(pendingLayout_.begin(), pendingLayout_.end(), control) == pendingLayout_.end()) pendingLayout_.push_back(control);
    // Everything the control's subtree paints lies inside its rectangle, and the layout
    // keeps that rectangle.
    const Rect rc = control->GetPos();
    if (rc.intersect({0, 0, client_.cx, client_.cy}).empty()) ReportState();
    else Invalidate(rc);
}

void CPaintManagerUI::InvalidateMoved(const CControlUI* control) {
    Rect rc = control->GetPos();
    // Containers paint their children inside themselves: rows a list scrolls out of
    // sight repaint nothing, wherever they land.
    if (placing_ && control->GetParent() == placing_) rc = rc.intersect(placing_->GetPos());
    if (!rc.empty()) Invalidate(rc);
}

void CPaintManagerUI::ReportState() {
    // One pixel is enough: the paint that follows rewrites the whole file.
    if (InspectorEnabled()) Invalidate(Rect{0, 0, 1, 1});
}

void CPaintManagerUI::Invalidate(const Rect& rc) {
    if (!host_) return;
    Rect r = rc;
    // Only the client area is ever painted (before its size is known, everything passes).
    if (client_.cx > 0 && client_.cy > 0) r = rc.intersect({0, 0, client_.cx, client_.cy});
    if (r.empty()) return;
    if (!covered_.empty() && covered_.unite(r) == covered_) return;
    host_->HostInvalidate(r);
}

void CPaintManagerUI::Invalidate() { Invalidate(Rect{0, 0, client_.cx, client_.cy}); }

void CPaintManagerUI::LayoutIfNeeded() {
    if (!root_ || !IsUpdateNeeded()) return;
    // Layout can run handlers (a tab page hidden takes the focus away): a control they
    // remove stays readable until the layout is over.
    DispatchScope scope(*this);
    // Laying out may change visibility (tab pages) and ask for one more pass.
    for (int pass = 0; pass < 3 && IsUpdateNeeded(); ++pass) {
        if (needLayout_) {
            needLayout_ = false;
            pendingLayout_.clear();
            root_->SetPos({0, 0, client_.cx, client_.cy});
        } else {
            LayoutPending();
        }
    }
    needLayout_ = false;
    pendingLayout_.clear();
    if (!firstLayoutDone_) {
        firstLayoutDone_ = true;
        SendNotify(root_, notify::WindowInit, 0, 0, true);
    }
    InspectorUpdate();
}

void CPaintManagerUI::LayoutPending() {
    std::vector<CControlUI*> pending;
    pending.swap(pendingLayout_);
    for (CControlUI* c : pending) {
        // Inside another control laid out now: placed with it.
        bool covered = false;
        for (CControlUI* p = c->GetParent(); p && !covered; p = p->GetParent())
            covered = std::find(pending.begin(), pending.end(), p) != pending.end();
        // Removed meanwhile, or hidden (its parent places it when it is shown).
        if (covered || !InWindow(c) || !c->IsVisible()) continue;
        if (c == root_) c->SetPos({0, 0, client_.cx, client_.cy});
        else c->SetPos(c->GetPos()); // a container lays its children out again
    }
}

void CPaintManagerUI::WindowMoved() { InspectorUpdate(); }

void CPaintManagerUI::Paint(IRenderer& r, const Rect& dirty) {
    const bool laidOut = IsUpdateNeeded();
    {
        // What moves inside the rectangle painted next needs no second paint.
        Covered covered(this, dirty);
        LayoutIfNeeded();
    }
    if (!root_) return;
    // A state change repaints without a layout (a check, a selection): the inspector
    // reports it too.
    if (!laidOut) InspectorUpdate();
    root_->DoPaint(r, dirty);
    if (overlay_) overlay_->DoPaint(r, dirty);
    if (!tipText_.empty() && !tipRect_.intersect(dirty).empty()) {
        r.FillRect(tipRect_.offset(0, Scale(2)), 0x50000000, Scale(4));
        r.FillRect(tipRect_, 0xFF2E3340, Scale(4));
        r.DrawBorder(tipRect_, 0xFF3A404D, 1, Scale(4));
        FontSpec f = GetFont(-1);
        f.size = Scale(12);
        r.DrawText(tipRect_.deflate({Scale(8), Scale(4), Scale(8), Scale(4)}), tipText_, f, 0xFFE9ECF1, align::Left | align::VCenter | align::WordBreak);
    }
}

void CPaintManagerUI::SetFocus(CControlUI* control) {
    if (control == focus_) return;
    DispatchScope scope(*this);
    CControlUI* old = focus_;
    focus_ = control;
    if (old) {
        TEventUI ev;
        ev.type = EventType::KillFocus;
        SendEvent(old, ev);
        if (focus_ == control && old->GetManager() == this) SendNotify(old, notify::KillFocus);
    }
    if (control && focus_ == control) {
        TEventUI ev;
        ev.type = EventType::SetFocus;
        SendEvent(control, ev);
        if (focus_ == control) TellAccessible(AccessibleEvent::Focus, *control);
        if (focus_ == control) SendNotify(control, notify::SetFocus);
    }
}

void CPaintManagerUI::CollectFocusable(CControlUI* c, std::vector<CControlUI*>& out) const {
    if (!c || !c->IsOwnVisible()) return;
    if (c->IsFocusable() && !OtherOfGroupTakesTab(c)) out.push_back(c);
    // Rows inside lists are reached with the arrow keys, not with Tab.
    if (c->IsFocusable() && c->GetChildCount() > 0) return;
    for (int i = 0; i < c->GetChildCount(); ++i) CollectFocusable(c->GetChildAt(i), out);
}

bool CPaintManagerUI::OtherOfGroupTakesTab(const CControlUI* c) const {
    // Tab reaches a group of options once, at its chosen one (the arrows move inside).
    const auto* option = dynamic_cast<const COptionUI*>(c);
    if (!option || option->GetGroup().empty() || option->IsSelected()) return false;
    for (const COptionUI* other : GetOptionGroup(option->GetGroup()))
        if (other != option && other->IsSelected() && other->IsFocusable()) return true;
    return false;
}

bool CPaintManagerUI::MoveFocus(bool forward) {
    DispatchScope scope(*this);
    CControlUI* from = focus_;
    // Leaving a control runs its "killfocus" handlers, which may rebuild the control the
    // focus was going to: then the focus goes to what follows `from` now.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::vector<CControlUI*> order;
        CollectFocusable(root_, order);
        if (order.empty()) return false;
        std::stable_sort(order.begin(), order.end(), [](const CControlUI* a, const CControlUI* b) {
            const int ka = a->GetTabOrder() ? a->GetTabOrder() : INT_MAX, kb = b->GetTabOrder() ? b->GetTabOrder() : INT_MAX;
            return ka < kb;
        });
        auto it = std::find(order.begin(), order.end(), from);
        int index;
        if (it == order.end()) index = forward ? 0 : static_cast<int>(order.size()) - 1;
        else {
            index = static_cast<int>(it - order.begin()) + (forward ? 1 : -1);
            const int n = static_cast<int>(order.size());
            index = (index % n + n) % n;
        }
        CControlUI* next = order[index];
        SetFocus(next);
        if (focus_ == next && InWindow(next)) {
            // Bring the new focus into view inside scrolled containers.
            for (CControlUI* p = next->GetParent(); p; p = p->GetParent()) {
                if (auto* cont = dynamic_cast<CContainerUI*>(p)) cont->ScrollIntoView(next);
            }
            return true;
        }
        if (!InWindow(from)) from = nullptr;
    }
    return focus_ != nullptr;
}

void CPaintManagerUI::SetTimer(CControlUI* control, int id, unsigned ms) {
    for (TimerEntry& t : timers_) {
        if (t.control == control && t.id == id) {
            if (host_) host_->HostStartTimer(t.hostId, ms);
            return;
        }
    }
    TimerEntry t{control, id, nextTimerId_++};
    timers_.push_back(t);
    if (host_) host_->HostStartTimer(t.hostId, ms);
}

void CPaintManagerUI::KillTimer(CControlUI* control, int id) {
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->control == control && it->id == id) {
            if (host_) host_->HostStopTimer(it->hostId);
            timers_.erase(it);
            return;
        }
    }
}

void CPaintManagerUI::KillTimers(CControlUI* control) {
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->control == control) {
            if (host_) host_->HostStopTimer(it->hostId);
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
}

void CPaintManagerUI::FireTimer(unsigned hostId) {
    if (hostId == kToolTipHostTimer) {
        if (host_) host_->HostStopTimer(kToolTipHostTimer);
        ShowToolTip(true);
        return;
    }
    for (const TimerEntry& t : timers_) {
        if (t.hostId == hostId) {
            TEventUI ev;
            ev.type = EventType::Timer;
            ev.key = t.id;
            SendEvent(t.control, ev);
            return;
        }
    }
    // A timer nobody owns any more: stop it so it does not wake us again.
    if (host_) host_->HostStopTimer(hostId);
}

void CPaintManagerUI::SetOverlay(CControlUI* overlay, CControlUI* owner) {
    if (overlay_) Invalidate(overlay_->GetPos());
    overlay_ = overlay;
    overlayOwner_ = owner;
    if (overlay_) Invalidate(overlay_->GetPos());
}

void CPaintManagerUI::AddOptionGroup(const std::string& group, COptionUI* option) {
    auto& v = groups_[group];
    if (std::find(v.begin(), v.end(), option) == v.end()) v.push_back(option);
}

void CPaintManagerUI::RemoveOptionGroup(const std::string& group, COptionUI* option) {
    auto it = groups_.find(group);
    if (it == groups_.end()) return;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), option), v.end());
}

std::vector<COptionUI*> CPaintManagerUI::GetOptionGroup(const std::string& group) const {
    auto it = groups_.find(group);
    return it == groups_.end() ? std::vector<COptionUI*>{} : it->second;
}

std::shared_ptr<Image> CPaintManagerUI::GetImage(const std::string& file) {
    auto it = images_.find(file);
    if (it != images_.end()) return it->second;
    const bool absolute = (file.size() > 1 && file[1] == ':') || (!file.empty() && (file[0] == '/' || file[0] == '\\'));
    const std::string path = absolute ? file : JoinPath(CResourceManager::Instance().GetResourcePath(), file);
    auto img = GraphicsBackend().LoadImage(path);
    images_.emplace(file, img); // failures are cached too: no disk access on every paint
    return img;
}

void CPaintManagerUI::AddDefaultAttributes(const std::string& className, std::vector<std::pair<std::string, std::string>> attrs) {
    defaults_[ToLowerAscii(className)] = std::move(attrs);
}

const std::vector<std::pair<std::string, std::string>>* CPaintManagerUI::GetDefaultAttributes(std::string_view className) const {
    auto it = defaults_.find(ToLowerAscii(className));
    return it == defaults_.end() ? nullptr : &it->second;
}

void CPaintManagerUI::AddStyle(const std::string& name, std::vector<std::pair<std::string, std::string>> attrs) {
    styles_[ToLowerAscii(name)] = std::move(attrs);
}

const std::vector<std::pair<std::string, std::string>>* CPaintManagerUI::GetStyle(std::string_view name) const {
    auto it = styles_.find(ToLowerAscii(name));
    return it == styles_.end() ? nullptr : &it->second;
}

void CPaintManagerUI::SendEvent(CControlUI* control, TEventUI& ev) {
    DispatchScope scope(*this);
    if (control) control->DoEvent(ev);
}

void CPaintManagerUI::ShowToolTip(bool show) {
    if (!show) {
        if (host_) host_->HostStopTimer(kToolTipHostTimer);
        if (!tipText_.empty()) Invalidate(tipRect_);
        tipText_.clear();
        tipControl_ = nullptr;
        return;
    }
    if (!hot_ || hot_->GetToolTip().empty()) return;
    const CResourceManager& rm = CResourceManager::Instance();
    tipControl_ = hot_;
    tipText_ = rm.ExpandReferences(rm.Resolve(hot_->GetToolTip()));
    FontSpec f = GetFont(-1);
    f.size = Scale(12);
    const Size t = GraphicsBackend().MeasureText(tipText_, f, Scale(320));
    const int w = t.cx + Scale(16), h = t.cy + Scale(8);
    int x = lastMouse_.x, y = lastMouse_.y + Scale(22);
    x = std::clamp(x, 0, std::max(0, client_.cx - w));
    if (y + h > client_.cy) y = lastMouse_.y - Scale(8) - h;
    tipRect_ = {x, y, x + w, y + h};
    Invalidate(tipRect_);
}

void CPaintManagerUI::SetHot(CControlUI* control, Point) {
    if (control == hot_) return;
    CControlUI* old = hot_;
    hot_ = control;
    ShowToolTip(false);
    if (old) {
        TEventUI ev;
        ev.type = EventType::MouseLeave;
        SendEvent(old, ev);
        if (old->GetManager() == this && old->AcceptsInput()) SendNotify(old, notify::MouseLeave);
    }
    if (control && hot_ == control) {
        TEventUI ev;
        ev.type = EventType::MouseEnter;
        SendEvent(control, ev);
        if (hot_ == control && control->AcceptsInput()) SendNotify(control, notify::MouseEnter);
        if (hot_ == control && !control->GetToolTip().empty() && host_) host_->HostStartTimer(kToolTipHostTimer, kToolTipDelayMs);
    }
    if (host_) host_->HostSetCursorHand(hot_ && hot_->AcceptsInput() && dynamic_cast<CButtonUI*>(hot_));
}

void CPaintManagerUI::DispatchMouse(EventType type, Point pt, unsigned modifiers, int wheel) {
    lastMouse_ = pt;
    TEventUI ev;
    ev.type = type;
    ev.ptMouse = pt;
    ev.modifiers = modifiers;
    ev.wheelDelta = wheel;

    CControlUI* target = nullptr;
    if (captured_ && (type == EventType::MouseMove || type == EventType::ButtonUp)) {
        target = captured_;
    } else if (overlay_) {
        target = overlay_->FindControlAt(pt);
        if (!target && (type == EventType::ButtonDown || type == EventType::DblClick || type == EventType::RButtonUp)) {
            // A click outside the open drop-down closes it and does nothing else.
            TEventUI dismiss;
            dismiss.type = EventType::OverlayDismiss;
            if (overlayOwner_) SendEvent(overlayOwner_, dismiss);
            return;
        }
        if (!target && type == EventType::ScrollWheel) return;
    } else {
        target = FindControlAt(pt);
    }

    if (type == EventType::MouseMove && !captured_) SetHot(target, pt);
    // Handlers of what ran so far (mouse enter and leave) may have rebuilt what is under
    // the mouse: only a control still in the window gets the event.
    if (target && !InWindow(target)) return;

    if (type == EventType::ButtonDown || type == EventType::DblClick) {
        ShowToolTip(false);
        if (focusCues_) {
            focusCues_ = false;
            Invalidate();
        }
        if (!overlay_ || !target || target == overlay_) {
            CControlUI* focusable = target;
            while (focusable && !focusable->IsFocusable()) focusable = focusable->GetParent();
            const unsigned modalRuns = ModalRunCount();
            if (target && target->AcceptsInput()) SetFocus(focusable);
            // The focus change ran handlers ("killfocus" of an edit that commits and
            // refills a list): the control clicked may be gone, and a message box they
            // opened took the press (and its release) for itself.
            if (target && !InWindow(target)) return;
            if (ModalRunCount() != modalRuns) return;
        }
        if (target && target->AcceptsInput()) {
            captured_ = target;
            if (host_) host_->HostSetCapture(true);
        }
    }
    if (type == EventType::ButtonUp) {
        captured_ = nullptr;
        if (host_) host_->HostSetCapture(false);
    }
    if (!target) return;
    if (!target->AcceptsInput()) {
        // Disabled controls ignore input, but the wheel still scrolls what holds them.
        if (type == EventType::ScrollWheel && target->GetParent()) target->GetParent()->DoEvent(ev);
        return;
    }
    SendEvent(target, ev);
    if (type == EventType::RButtonUp && target->GetManager() == this) SendNotify(target, notify::Menu);
}

bool CPaintManagerUI::PreMessageHandler(MsgId msg, WParam w, LParam l, LResult& result) {
    for (IMessageFilterUI* f : std::vector<IMessageFilterUI*>(filters_)) {
        bool handled = false;
        const LResult r = f->MessageHandler(msg, w, l, handled);
        if (handled) {
            result = r;
            return true;
        }
    }
    return false;
}

// A control that records key presses gets every key while it takes them.
static bool TakesEveryKey(const CControlUI* target) { return target && target->AcceptsInput() && target->WantsAllKeys(); }

bool CPaintManagerUI::MessageHandler(MsgId msg, WParam w, LParam l, LResult& result) {
    DispatchScope scope(*this);
    result = 0;
    const unsigned mods = host_ ? host_->HostModifiers() : 0;
    switch (msg) {
    case msg::Size:
        SetClientSize({static_cast<int>(l & 0xFFFF), static_cast<int>((l >> 16) & 0xFFFF)});
        return false;
    case msg::MouseMove:
        if (!mouseTracking_ && host_) {
            host_->HostTrackMouseLeave();
            mouseTracking_ = true;
        }
        DispatchMouse(EventType::MouseMove, {LParamX(l), LParamY(l)}, mods);
        return true;
    case msg::MouseLeave:
        mouseTracking_ = false;
        if (!captured_) SetHot(nullptr, lastMouse_);
        return true;
    case msg::LButtonDown:
        DispatchMouse(EventType::ButtonDown, {LParamX(l), LParamY(l)}, mods);
        return true;
    case msg::LButtonDblClk:
        DispatchMouse(EventType::DblClick, {LParamX(l), LParamY(l)}, mods);
        return true;
    case msg::LButtonUp:
        DispatchMouse(EventType::ButtonUp, {LParamX(l), LParamY(l)}, mods);
        return true;
    case msg::RButtonUp:
        DispatchMouse(EventType::RButtonUp, {LParamX(l), LParamY(l)}, mods);
        return true;
    case msg::MouseWheel: {
        const Point origin = host_ ? host_->HostClientOrigin() : Point{};
        const int delta = static_cast<std::int16_t>((w >> 16) & 0xFFFF);
        DispatchMouse(EventType::ScrollWheel, {LParamX(l) - origin.x, LParamY(l) - origin.y}, mods, delta);
        return true;
    }
    case msg::CaptureChanged:
        if (captured_) {
            // Someone else took the mouse: end the drag as if the button was released.
            CControlUI* c = captured_;
            captured_ = nullptr;
            TEventUI ev;
            ev.type = EventType::ButtonUp;
            ev.ptMouse = kCaptureLostPoint;
            SendEvent(c, ev);
        }
        return false;
    case msg::KeyDown:
    case msg::SysKeyDown: {
        const int vk = static_cast<int>(w);
        CControlUI* target = overlay_ && overlayOwner_ ? overlayOwner_ : focus_;
        if (TakesEveryKey(target)) {
            // Windows sends F10 as a system key with Alt up: the modifiers are the ones
            // really held. Handled, so the window's default handling never sees the key
            // (Alt+F4 would close the window, F10 and Alt would enter menu mode).
            TEventUI ev;
            ev.type = EventType::KeyDown;
            ev.key = vk;
            ev.modifiers = mods;
            SendEvent(target, ev);
            return true;
        }
        if (vk == key::Tab && !(mods & (mod::Control | mod::Alt))) {
            if (overlay_ && overlayOwner_) {
                TEventUI dismiss;
                dismiss.type = EventType::OverlayDismiss;
                SendEvent(overlayOwner_, dismiss);
            }
            focusCues_ = true;
            MoveFocus(!(mods & mod::Shift));
            return true;
        }
        if (vk == key::Apps && focus_) {
            SendNotify(focus_, notify::Menu);
            return true;
        }
        if (!target || !target->AcceptsInput()) return false;
        TEventUI ev;
        ev.type = EventType::KeyDown;
        ev.key = vk;
        ev.modifiers = mods | (msg == msg::SysKeyDown ? mod::Alt : 0);
        SendEvent(target, ev);
        return msg == msg::KeyDown;
    }
    case msg::KeyUp: {
        // Only the focused control hears a key go up (a slider ends its key moves then).
        if (!focus_ || !focus_->AcceptsInput() || TakesEveryKey(focus_)) return false;
        TEventUI ev;
        ev.type = EventType::KeyUp;
        ev.key = static_cast<int>(w);
        ev.modifiers = mods;
        SendEvent(focus_, ev);
        return false;
    }
    case msg::Char: {
        if (!focus_ || !focus_->AcceptsInput()) return false;
        TEventUI ev;
        ev.type = EventType::Char;
        ev.chr = static_cast<unsigned>(w);
        ev.modifiers = mods;
        SendEvent(focus_, ev);
        return true;
    }
    case msg::SysKeyUp:
    case msg::SysChar:
        // Their default handling opens the window menu (Alt, F10, Alt+letter, Alt+Space).
        return TakesEveryKey(overlay_ && overlayOwner_ ? overlayOwner_ : focus_);
    case msg::KillFocus:
        if (overlay_ && overlayOwner_) {
            TEventUI dismiss;
            dismiss.type = EventType::OverlayDismiss;
            SendEvent(overlayOwner_, dismiss);
        }
        ShowToolTip(false);
        return false;
    case msg::Timer:
        FireTimer(static_cast<unsigned>(w));
        return true;
    case msg::DrainNotifications:
        DrainNotifications();
        return true;
    default:
        return false;
    }
}

} // namespace ui
