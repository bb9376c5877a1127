// Native half of CWindowWnd: one window procedure for every toolkit window, the message
// loop, modal runs, double-buffered painting.
#include "ui/win32/windows_include.h"
#include <windowsx.h>

#include <chrono>
#include <map>
#include <vector>

#include "ui/core/window.h"
#include "ui/win32/accessible_win32.h"
#include "ui/win32/gdi_renderer.h"
#include "ui/win32/text_convert.h"

namespace ui {

struct NativeWindowState {
    unsigned result = 0;
    unsigned* modalResultOut = nullptr;
    bool handCursor = false;
    bool inModal = false;
    HWND owner = nullptr;
    // The program's windows a modal run took the input from, given back when it ends.
    std::vector<HWND> disabledByModal;
    // A screen reader (or another accessibility client) has asked for the window's
    // controls: from then on it hears of their changes.
    bool accessibilityAsked = false;
};

namespace {

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);

struct EnabledWindows {
    HWND except;
    std::vector<HWND> list;
};

BOOL CALLBACK CollectEnabledWindow(HWND h, LPARAM l) {
    auto* found = reinterpret_cast<EnabledWindows*>(l);
    const bool ours = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(h, GWLP_WNDPROC)) == WindowProc;
    if (h != found->except && ours && IsWindowEnabled(h)) found->list.push_back(h);
    return TRUE;
}

// Every enabled toolkit window of this thread but `except`: the windows a modal run
// disables, so no other window of the program (a tool window beside the main window too)
// takes input under it. Windows the system keeps for the thread are left alone.
std::vector<HWND> EnabledThreadWindows(HWND except) {
    EnabledWindows found{except, {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabledWindow, reinterpret_cast<LPARAM>(&found));
    return found.list;
}

void EnableAgain(std::vector<HWND>& windows) {
    for (HWND h : windows)
        if (IsWindow(h)) EnableWindow(h, TRUE);
    windows.clear();
}

CWindowWnd* FromHwnd(HWND h) { return reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(h, GWLP_USERDATA)); }

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    CWindowWnd* self = nullptr;
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(l);
        self = static_cast<CWindowWnd*>(cs->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->AttachNative(hwnd);
    } else {
        self = FromHwnd(hwnd);
    }
    if (!self) return DefWindowProcW(hwnd, msg, w, l);
    if (msg == WM_NCDESTROY) {
        const LRESULT r = DefWindowProcW(hwnd, msg, w, l);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->AttachNative(nullptr);
        if (!self->IsCreating()) self->OnFinalMessage(hwnd); // may delete self
        return r;
    }
    return self->Deliver(msg, w, static_cast<LParam>(l));
}

bool RegisterWindowClass(const std::wstring& name) {
    WNDCLASSEXW wc{};
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name.c_str(), &wc)) return true;
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The program's icon is resource 1; the title bar and task bar take the small size.
    wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    wc.hIconSm = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    wc.lpszClassName = name.c_str();
    return RegisterClassExW(&wc) != 0;
}

// Set while this thread paints a window into the shared back buffer.
thread_local bool g_painting = false;

void PaintWindow(CWindowWnd& wnd) {
    HWND hwnd = static_cast<HWND>(wnd.GetHWND());
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    auto* impl = dynamic_cast<WindowImplBase*>(&wnd);
    // Drawn off screen, then copied in one go: no flicker. A paint inside another
    // paint (a window updated from a paint) gets a buffer of its own.
    win32::BackBuffer own;
    win32::BackBuffer& buffer = g_painting ? own : win32::PaintBuffer();
    // The buffer covers the area being painted, not the whole window: a small repaint
    // after the buffer was given back makes only a small one.
    const Rect dirty = Rect{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom}.intersect(
        {0, 0, client.right, client.bottom});
    if (impl && impl->HasSkin() && !dirty.empty() && buffer.Ensure(dc, dirty.width(), dirty.height())) {
        const bool outer = !g_painting;
        g_painting = true;
        {
            win32::GdiRenderer r(buffer, {dirty.left, dirty.top});
            r.PushClip(dirty);
            // Windows have a solid base so nothing from a previous frame shows through.
            r.FillRect(dirty, 0xFF14161B, 0);
            impl->GetPaintManager().Paint(r, dirty);
            r.PopClip();
        }
        BitBlt(dc, dirty.left, dirty.top, dirty.width(), dirty.height(), buffer.dc(), 0, 0, SRCCOPY);
        if (outer) g_painting = false;
    }
    EndPaint(hwnd, &ps);
}

// Before the thread waits for its next message: nothing is waiting (no input, paint or
// timer), so the back buffer can go until the next paint.
void ReleaseBufferIfIdle() {
    MSG m;
    if (!g_painting && !PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE)) win32::ReleasePaintBuffer();
}

} // namespace

CWindowWnd::CWindowWnd() : native_(std::make_unique<NativeWindowState>()) {}

CWindowWnd::~CWindowWnd() {
    if (hwnd_ && IsWindow(static_cast<HWND>(hwnd_))) {
        SetWindowLongPtrW(static_cast<HWND>(hwnd_), GWLP_USERDATA, 0);
        DestroyWindow(static_cast<HWND>(hwnd_));
    }
}

bool CWindowWnd::Create(NativeHandle owner, std::string_view title, std::uint32_t styleBits, std::uint32_t exStyle, int x, int y, int cx, int cy) {
    const std::wstring cls = win32::Widen(GetWindowClassName());
    if (!RegisterWindowClass(cls)) return false;
    // The object may be created again after a modal run: nothing of that run stays.
    native_->result = 0;
    native_->modalResultOut = nullptr;
    native_->inModal = false;
    native_->owner = static_cast<HWND>(owner);
    // Skinned windows draw their own title bar: no system caption or sizing frame.
    styleBits &= ~(WS_CAPTION | WS_THICKFRAME);
    if (!(styleBits & WS_POPUP)) styleBits |= WS_POPUP;
    styleBits |= WS_CLIPCHILDREN;
    // The skin draws the whole frame, so the system's 3-D edges would only add a bevel.
    exStyle &= ~(WS_EX_STATICEDGE | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME);
    const std::wstring wtitle = win32::Widen(title);
    creating_ = true;
    HWND h = CreateWindowExW(exStyle, cls.c_str(), wtitle.c_str(), styleBits, x, y, cx > 0 ? cx : CW_USEDEFAULT,
                             cy > 0 ? cy : CW_USEDEFAULT, static_cast<HWND>(owner), nullptr, GetModuleHandleW(nullptr), this);
    creating_ = false;
    return h != nullptr && hwnd_ == h;
}

bool CWindowWnd::IsRunningModal() const { return native_ && native_->inModal; }

unsigned CWindowWnd::ShowModal() {
    HWND h = static_cast<HWND>(hwnd_);
    if (!h) return 0;
    unsigned result = 0;
    native_->modalResultOut = &result;
    native_->inModal = true;
    OnModalStart();
    CountModalRun();
    const ModalScope modal;
    HWND owner = GetWindow(h, GW_OWNER);
    // The window may be destroyed under the loop, and this object with it: the list the
    // run gives back stays a local too.
    std::vector<HWND> disabled = EnabledThreadWindows(h);
    for (HWND other : disabled) EnableWindow(other, FALSE);
    native_->disabledByModal = disabled;
    ::ShowWindow(h, SW_SHOWNORMAL);
    SetForegroundWindow(h);
    MSG m;
    while (IsWindow(h)) {
        ReleaseBufferIfIdle();
        const BOOL got = GetMessageW(&m, nullptr, 0, 0);
        if (got == 0) {
            // The application is quitting: pass the quit on to the outer loop.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (got < 0) break;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    EnableAgain(disabled);
    if (owner && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
        SetForegroundWindow(owner);
    }
    if (IsWindow(h)) DestroyWindow(h); // may delete this object: only locals from here
    return result;
}

void CWindowWnd::Close(unsigned result) {
    HWND h = static_cast<HWND>(hwnd_);
    if (!h || !IsWindow(h)) return;
    native_->result = result;
    if (native_->modalResultOut) *native_->modalResultOut = result;
    ::PostMessageW(h, WM_CLOSE, 0, 0);
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
    HWND h = static_cast<HWND>(hwnd_);
    if (!h) return;
    ::ShowWindow(h, show ? (takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

void CWindowWnd::CenterWindow() {
    HWND h = static_cast<HWND>(hwnd_);
    if (!h) return;
    RECT rc;
    ::GetWindowRect(h, &rc);
    RECT area;
    HWND owner = GetWindow(h, GW_OWNER);
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) {
        ::GetWindowRect(owner, &area);
    } else {
        MONITORINFO mi{};
        mi.cbSize = sizeof(mi);
        GetMonitorInfoW(MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), &mi);
        area = mi.rcWork;
    }
    const int w = rc.right - rc.left, hgt = rc.bottom - rc.top;
    const int left = area.left + ((area.right - area.left) - w) / 2;
    const int top = area.top + ((area.bottom - area.top) - hgt) / 2;
    SetWindowPos(h, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::MoveWindow(const Rect& r, bool repaint) {
    if (hwnd_) ::MoveWindow(static_cast<HWND>(hwnd_), r.left, r.top, r.width(), r.height(), repaint);
}

Rect CWindowWnd::GetWindowRect() const {
    RECT rc{};
    if (hwnd_) ::GetWindowRect(static_cast<HWND>(hwnd_), &rc);
    return {rc.left, rc.top, rc.right, rc.bottom};
}

NativeHandle CWindowWnd::GetOwner() const { return hwnd_ ? GetWindow(static_cast<HWND>(hwnd_), GW_OWNER) : nullptr; }

LResult CWindowWnd::SendMessage(MsgId msg, WParam w, LParam l) {
    return hwnd_ ? ::SendMessageW(static_cast<HWND>(hwnd_), msg, w, l) : 0;
}

bool CWindowWnd::PostMessage(MsgId msg, WParam w, LParam l) {
    return hwnd_ && ::PostMessageW(static_cast<HWND>(hwnd_), msg, w, l);
}

void CWindowWnd::SetWindowText(std::string_view utf8) {
    if (hwnd_) SetWindowTextW(static_cast<HWND>(hwnd_), win32::Widen(utf8).c_str());
}

std::string CWindowWnd::GetWindowText() const {
    if (!hwnd_) return {};
    wchar_t buf[512];
    const int n = GetWindowTextW(static_cast<HWND>(hwnd_), buf, 512);
    return win32::Narrow(std::wstring_view(buf, static_cast<std::size_t>(std::max(0, n))));
}

LResult CWindowWnd::HandleMessage(MsgId msg, WParam w, LParam l) { return DefaultProc(msg, w, l); }

void CWindowWnd::OnFinalMessage(NativeHandle) {}

LResult CWindowWnd::DefaultProc(MsgId msg, WParam w, LParam l) {
    HWND h = static_cast<HWND>(hwnd_);
    switch (msg) {
    case WM_PAINT:
        PaintWindow(*this);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        if (LOWORD(l) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, native_->handCursor ? IDC_HAND : IDC_ARROW));
            return 1;
        }
        break;
    case WM_MOVE:
        if (auto* impl = dynamic_cast<WindowImplBase*>(this)) impl->GetPaintManager().WindowMoved();
        break;
    case WM_GETOBJECT:
        if (static_cast<LONG>(l) == static_cast<LONG>(OBJID_CLIENT) && dynamic_cast<WindowImplBase*>(this)) {
            native_->accessibilityAsked = true;
            return win32::AccessibleClient(h, w);
        }
        break;
    case WM_CLOSE:
        // Give the owner back its input before we disappear, so it keeps the activation.
        if (native_->inModal) EnableAgain(native_->disabledByModal);
        break;
    default:
        break;
    }
    return DefWindowProcW(h, msg, w, l);
}

void CWindowWnd::HostInvalidate(const Rect& rc) {
    if (!hwnd_) return;
    RECT r{rc.left, rc.top, rc.right, rc.bottom};
    InvalidateRect(static_cast<HWND>(hwnd_), &r, FALSE);
}

void CWindowWnd::HostStartTimer(unsigned id, unsigned ms) {
    if (hwnd_) ::SetTimer(static_cast<HWND>(hwnd_), id, ms, nullptr);
}

void CWindowWnd::HostStopTimer(unsigned id) {
    if (hwnd_) ::KillTimer(static_cast<HWND>(hwnd_), id);
}

void CWindowWnd::HostSetCapture(bool on) {
    if (!hwnd_) return;
    if (on) SetCapture(static_cast<HWND>(hwnd_));
    else if (GetCapture() == hwnd_) ReleaseCapture();
}

bool CWindowWnd::HostWake() {
    return hwnd_ && ::PostMessageW(static_cast<HWND>(hwnd_), msg::DrainNotifications, 0, 0);
}

Point CWindowWnd::HostClientOrigin() {
    POINT p{0, 0};
    if (hwnd_) ClientToScreen(static_cast<HWND>(hwnd_), &p);
    return {p.x, p.y};
}

void CWindowWnd::HostSetCursorHand(bool hand) {
    if (native_->handCursor == hand) return;
    native_->handCursor = hand;
    SetCursor(LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW));
}

void CWindowWnd::HostTrackMouseLeave() {
    if (!hwnd_) return;
    TRACKMOUSEEVENT t{};
    t.cbSize = sizeof(t);
    t.dwFlags = TME_LEAVE;
    t.hwndTrack = static_cast<HWND>(hwnd_);
    TrackMouseEvent(&t);
}

unsigned CWindowWnd::HostModifiers() {
    unsigned m = 0;
    if (GetKeyState(VK_SHIFT) < 0) m |= mod::Shift;
    if (GetKeyState(VK_CONTROL) < 0) m |= mod::Control;
    if (GetKeyState(VK_MENU) < 0) m |= mod::Alt;
    return m;
}

void CWindowWnd::HostAccessibleEvent(AccessibleEvent event, CControlUI& control) {
    // Nobody listens before a client asked for the window's controls (a reader asks as soon
    // as the window comes to the front): until then the events would cost for nothing.
    if (hwnd_ && native_->accessibilityAsked) win32::RaiseAccessibleEvent(static_cast<HWND>(hwnd_), event, control);
}

int RunMessageLoop() {
    MSG m;
    while (true) {
        ReleaseBufferIfIdle();
        if (GetMessageW(&m, nullptr, 0, 0) <= 0) break;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return static_cast<int>(m.wParam);
}

void PostQuit(int code) { PostQuitMessage(code); }

Rect WorkAreaAt(Point p) {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromPoint(POINT{p.x, p.y}, MONITOR_DEFAULTTONEAREST), &mi);
    return {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
}

Size ScreenSize() { return {GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)}; }

} // namespace ui
