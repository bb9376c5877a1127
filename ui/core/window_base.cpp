/*
 * Implements the message path and lifetime of the toolkit's windows. Every backend message passes
 * through Deliver, which counts nested handling. A window that asks to delete itself mid-message
 * is therefore deleted only when the outermost message returns, or later once its paint manager
 * finishes dispatching. WindowImplBase builds its skin on the create message and registers itself
 * as notifier and message filter. It then routes messages through caption hit-testing,
 * Escape-to-cancel and the paint manager before the default handling. Process-wide counters record
 * modal runs and the current modal depth.
 */
#include "ui/core/window.h"

#include "ui/core/builder.h"
#include "ui/core/button.h"
#include "ui/core/combo.h"
#include "ui/core/edit.h"
#include "ui/core/list.h"
#include "ui/core/slider.h"

namespace ui {

LResult CWindowWnd::Deliver(MsgId msg, WParam w, LParam l) {
    ++handling_;
    const LResult result = HandleMessage(msg, w, l);
    // Only the outermost call acts on a deferred deletion; inner calls just unwind.
    if (--handling_ == 0 && deleteWhenHandled_) {
        deleteWhenHandled_ = false;
        DeleteWhenHandled(); // may delete this: nothing of it is touched after
    }
    return result;
}

void CWindowWnd::DeleteWhenHandled() {
    if (handling_ > 0) {
        deleteWhenHandled_ = true;
        return;
    }
    // A subclass may hand the deletion to something still running, and then it is not done here.
    if (DeferDeletion()) return;
    delete this;
}

bool WindowImplBase::DeferDeletion() {
    if (!m_pm.IsDispatching()) return false;
    // The lambda deletes the window once the event being dispatched returns, so that dispatch
    // never continues on freed controls.
    m_pm.WhenDispatchEnds([this] { delete this; });
    return true;
}

WindowImplBase::WindowImplBase() = default;
WindowImplBase::~WindowImplBase() = default;

void WindowImplBase::Notify(TNotifyUI&) {}

LResult WindowImplBase::MessageHandler(MsgId, WParam, LParam, bool& handled) {
    handled = false;
    return 0;
}

CControlUI* WindowImplBase::CreateControl(const std::string&) { return nullptr; }

const char* WindowImplBase::QueryControlText(const char*, const char*) { return nullptr; }

void WindowImplBase::ResizeToSkin() {
    const Size s = m_pm.GetScaledInitSize();
    const Rect rc = GetWindowRect();
    MoveWindow({rc.left, rc.top, rc.left + s.cx, rc.top + s.cy}, false);
}

LResult WindowImplBase::OnCreate(MsgId, WParam, LParam, bool& handled) {
    handled = true;
    // The paint manager is set up before the builder, which receives it to create the controls.
    m_pm.Init(this, std::string(GetWindowClassName()));
    CDialogBuilder builder;
    CControlUI* root = builder.Create(GetSkinFile(), this, &m_pm);
    skinErrors_ = builder.Errors();
    // Returning -1 from the create message fails the native creation; the errors collected above
    // stay readable.
    if (!root) return -1; // creation fails without a skin, as for any window
    m_pm.AttachDialog(root);
    m_pm.AddNotifier(this);
    m_pm.AddMessageFilter(this);
    // Sizing happens before InitWindow, so InitWindow sees the skin's size.
    ResizeToSkin();
    InitWindow();
    return 0;
}

// Controls a user interacts with stay clickable inside the caption strip.
static bool IsInteractive(CControlUI* c) {
    // The walk goes up through the parents, so a label or icon inside a button also counts as
    // interactive.
    for (; c; c = c->GetParent()) {
        if (dynamic_cast<CButtonUI*>(c) || dynamic_cast<CComboUI*>(c) || dynamic_cast<CEditUI*>(c) ||
            dynamic_cast<CSliderUI*>(c) || dynamic_cast<CListUI*>(c))
            return true;
    }
    return false;
}

LResult WindowImplBase::OnNcHitTest(LParam l) {
    const Point origin = HostClientOrigin();
    const Point pt{LParamX(l) - origin.x, LParamY(l) - origin.y};
    Rect cap = m_pm.GetCaptionRect();
    const Size client = m_pm.GetClientSize();
    // The caption rect is given in logical units and is scaled to client pixels. A right edge of 0
    // or less stretches it to the full client width.
    cap = {m_pm.Scale(cap.left), m_pm.Scale(cap.top), cap.right > 0 ? m_pm.Scale(cap.right) : client.cx,
           m_pm.Scale(cap.bottom)};
    // An empty caption strip (bottom not below top) makes the whole window client area.
    if (cap.bottom > cap.top && cap.contains(pt) && !IsInteractive(m_pm.FindControlAt(pt))) return hit::Caption;
    return hit::Client;
}

void WindowImplBase::OnModalStart() {
    if (HasSkin() && !m_pm.GetFocus()) m_pm.MoveFocus(true);
}

bool WindowImplBase::CancelByEscape() {
    // Only a dialog, and only when no open list or menu and no key-capture box takes the key.
    if (!IsRunningModal() || m_pm.GetOverlay()) return false;
    if (CControlUI* focus = m_pm.GetFocus(); focus && focus->WantsAllKeys()) return false;
    // As if the user pressed the dialog's own Cancel (or, without one, its close button):
    // the dialog decides what that means.
    for (const char* name : {"cancelbtn", "closebtn"}) {
        // cancelbtn is tried first; a hidden one, or one that takes no input, falls back to
        // closebtn.
        auto* button = dynamic_cast<CButtonUI*>(m_pm.FindControl(name));
        if (button && button->IsVisible() && button->AcceptsInput()) return button->Activate();
    }
    return false;
}

LResult WindowImplBase::HandleMessage(MsgId msg, WParam w, LParam l) {
    LResult result = 0;
    // The create message is handled before HasSkin can be true, so a failed OnCreate returns -1
    // here.
    if (msg == msg::Create) {
        bool handled = false;
        result = OnCreate(msg, w, l, handled);
        if (handled) return result;
    }
    if (msg == msg::NcHitTest && HasSkin()) return OnNcHitTest(l);
    // Escape stops here only when CancelByEscape pressed a button; otherwise it goes on to the
    // controls.
    if (msg == msg::KeyDown && static_cast<int>(w) == key::Escape && HasSkin() && CancelByEscape()) return 0;
    if (HasSkin()) {
        // The pre-handler gets the first claim, then the normal handler; messages neither handles
        // reach the backend default.
        if (m_pm.PreMessageHandler(msg, w, l, result)) return result;
        if (m_pm.MessageHandler(msg, w, l, result)) return result;
    }
    return CWindowWnd::HandleMessage(msg, w, l);
}

namespace {
// g_modalRuns only ever grows, while g_modalDepth rises and falls with each ModalScope.
unsigned g_modalRuns = 0;
unsigned g_modalDepth = 0;
} // namespace

unsigned ModalRunCount() { return g_modalRuns; }
void CountModalRun() { ++g_modalRuns; }
unsigned ModalDepth() { return g_modalDepth; }
// Each ModalScope counts one running modal loop for as long as it lives.
ModalScope::ModalScope() { ++g_modalDepth; }
ModalScope::~ModalScope() { --g_modalDepth; }

} // namespace ui
