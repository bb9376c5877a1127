// Native half of CWindowWnd for native tests: an in-memory window list, one message
// queue (safe to post from any thread), a virtual clock for timers.
#include <memory>
#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "ui/core/control.h"
#include "ui/core/utf8.h"
#include "ui/headless/headless.h"

namespace ui {

// Per-window state behind a CWindowWnd. Its address doubles as the window's NativeHandle, so
// StateOf finds a window by comparing pointers.
struct NativeWindowState {
    CWindowWnd* window = nullptr;
    NativeHandle owner = nullptr;
    std::string title;
    Rect rect;
    std::uint32_t style = 0;
    bool visible = false;
    bool enabled = true;
    bool alive = false; // between Create and destruction
    // Set once DefaultProc starts destroying the window on Close, so later Close calls do nothing.
    bool closing = false;
    unsigned result = 0;
    unsigned* modalResultOut = nullptr; // where ShowModal waits for the result
    bool inModal = false;
    std::vector<NativeHandle> disabledByModal; // the windows a modal run took the input from
    struct Timer {
        unsigned interval;
        // Absolute virtual time in ms at which the timer next fires. AdvanceTime moves it on by
        // interval after each firing.
        unsigned due;
    };
    // Keyed by timer id, so AdvanceTime examines one window's timers in ascending id order.
    std::map<unsigned, Timer> timers;
};

namespace {

// A queued message. Its target is the state pointer, checked against the live list only when Pump
// reaches it.
struct Posted {
    NativeHandle target;
    MsgId msg;
    WParam w;
    LParam l;
};

struct World {
    // Guards only the queue; the window list, the clock and the other fields are used without it.
    std::mutex mutex;
    std::deque<Posted> queue;
    std::vector<NativeWindowState*> windows; // alive windows, creation order
    // Virtual clock in ms, moved only by AdvanceTime.
    unsigned now = 0;
    // The flags HostModifiers reports. KeyPress sets them around its key messages and clears them
    // afterwards.
    unsigned modifiers = 0;
    headless::ModalScript modalScript;
    bool quit = false;
    int quitCode = 0;
    std::vector<headless::AccessibleNote> accessibleEvents;
};

// One world per process, built on first use. Reset empties its windows and queue between tests.
World& W() {
    static World w;
    return w;
}

// Returns null for a handle that never was a window or whose window was destroyed, so a stale
// handle is caught rather than followed.
NativeWindowState* StateOf(NativeHandle h) {
    for (NativeWindowState* s : W().windows)
        if (s == h && s->alive) return s;
    return nullptr;
}

void DestroyNative(NativeWindowState* s);

// As on Windows, the windows a window owns are destroyed before it.
void DestroyOwnedBy(NativeWindowState* s) {
    // The scan restarts after each destruction, because DestroyNative erases from the list being
    // iterated and may delete window objects. A window owning two popups takes two passes plus a
    // final empty one.
    for (bool found = true; found;) {
        found = false;
        for (NativeWindowState* other : W().windows) {
            if (other->owner == s && other->alive) {
                DestroyNative(other);
                found = true;
                break;
            }
        }
    }
}

void DestroyNative(NativeWindowState* s) {
    if (!s || !s->alive) return;
    DestroyOwnedBy(s);
    // Destroying an owned window can run code that destroys s as well; in that case nothing is
    // left to do.
    if (!s->alive) return;
    {
        // Messages still queued for it die with it (a window created again is a new one).
        std::lock_guard lock(W().mutex);
        auto& q = W().queue;
        q.erase(std::remove_if(q.begin(), q.end(), [s](const Posted& p) { return p.target == s; }), q.end());
    }
    CWindowWnd* w = s->window;
    // The window receives Destroy while it is still listed and alive, so its handler can still
    // query it.
    w->HandleMessage(msg::Destroy, 0, 0);
    s->alive = false;
    s->timers.clear();
    // Hands the close result to the ShowModal frame waiting on it.
    if (s->modalResultOut) *s->modalResultOut = s->result;
    auto& list = W().windows;
    list.erase(std::remove(list.begin(), list.end(), s), list.end());
    // Give back the input a modal run took from the program's other windows.
    if (NativeWindowState* owner = StateOf(s->owner)) owner->enabled = true;
    // Re-enables only windows still alive; exchange empties the list so a later run starts clean.
    for (NativeHandle h : std::exchange(s->disabledByModal, {}))
        if (NativeWindowState* other = StateOf(h)) other->enabled = true;
    NativeHandle h = s;
    // Runs last, and after h is copied, because it may free s. It is skipped during Create, so a
    // failing Create does not delete the object it is still running in.
    if (!w->IsCreating()) w->OnFinalMessage(h); // may delete the window object (and with it s)
}

} // namespace

// The native state lives as long as the object, as the Windows backend's does, so a window
// created again after it was closed shows what it carries over from its last run.
CWindowWnd::CWindowWnd() : native_(std::make_unique<NativeWindowState>()) {}

// Owned windows are destroyed, but this window itself gets no Destroy or final message; it is only
// dropped from the list.
CWindowWnd::~CWindowWnd() {
    if (native_ && native_->alive) {
        DestroyOwnedBy(native_.get());
        native_->alive = false;
        auto& list = W().windows;
        list.erase(std::remove(list.begin(), list.end(), native_.get()), list.end());
    }
}

bool CWindowWnd::Create(NativeHandle owner, std::string_view title, std::uint32_t styleBits, std::uint32_t, int x, int y, int cx, int cy) {
    // A live window cannot be created twice. A closed one can, reusing the same state object.
    if (native_->alive && StateOf(native_.get())) return false; // already created
    auto& list = W().windows;
    // Removes any stale entry so the window appears once, at the end of creation order.
    list.erase(std::remove(list.begin(), list.end(), native_.get()), list.end());
    // Nothing of an earlier run stays (its modal result lived in a frame that is gone).
    *native_ = NativeWindowState{};
    native_->alive = true;
    native_->window = this;
    native_->owner = owner;
    native_->title = std::string(title);
    native_->style = styleBits;
    // A size of 0 or less falls back to 640x480. For example, x 10, y 20, cx 0, cy 0 gives {10,
    // 20, 650, 500}.
    native_->rect = {x, y, x + (cx > 0 ? cx : 640), y + (cy > 0 ? cy : 480)};
    hwnd_ = native_.get();
    W().windows.push_back(native_.get());
    creating_ = true;
    // A Create handler returning -1 aborts creation. The window is destroyed before creating_ is
    // cleared, so OnFinalMessage is not called.
    const bool failed = HandleMessage(msg::Create, 0, 0) == -1;
    if (failed) DestroyNative(native_.get());
    creating_ = false;
    if (failed) {
        hwnd_ = nullptr;
        return false;
    }
    const Rect rc = native_->rect;
    // The first Size message follows a successful Create and carries the initial size in the
    // LParam.
    HandleMessage(msg::Size, 0, MakeLParam(rc.width(), rc.height()));
    // Without the Visible style the window stays hidden until ShowWindow or ShowModal.
    if (styleBits & style::Visible) native_->visible = true;
    return true;
}

unsigned CWindowWnd::ShowModal() {
    NativeWindowState* s = native_.get();
    if (!s || !s->alive) return 0;
    s->visible = true;
    // Every other window of the program takes no input while the modal window is up.
    s->disabledByModal.clear();
    // Only windows that were enabled are recorded. DestroyNative later re-enables just those and
    // leaves already-disabled windows as they were.
    for (NativeWindowState* other : W().windows)
        if (other != s && other->enabled) {
            other->enabled = false;
            s->disabledByModal.push_back(other);
        }
    // Kept as a handle because closing may free the window object. The check after Pump goes
    // through the handle, not through s.
    NativeHandle self = s;
    unsigned result = 0;
    // result lives in this frame. DestroyNative writes the close result there, so the result
    // survives even if the window object is deleted.
    s->modalResultOut = &result;
    s->inModal = true;
    OnModalStart();
    CountModalRun();
    const ModalScope modal;
    // The script runs before any pumping, so it sees the window as just shown. Messages it posts
    // are delivered by the Pump below.
    if (W().modalScript) W().modalScript(*this);
    // Delivers until the queue is empty, including messages posted during delivery. Timers fire
    // only if the script advances time.
    headless::Pump();
    // A window nobody closed would block a real user; in tests it ends with 0.
    if (StateOf(self)) {
        s->result = 0;
        DestroyNative(s);
        return 0;
    }
    return result;
}

bool CWindowWnd::IsRunningModal() const { return native_ && native_->inModal; }

void CWindowWnd::Close(unsigned result) {
    // Each Close before the first one is handled posts another message and overwrites the result,
    // so the last call's result wins. Destroying the window then purges the leftover Close
    // messages.
    if (!native_ || !native_->alive || native_->closing) return;
    native_->result = result;
    // Closing is asynchronous: the window is destroyed only when Pump delivers this message.
    PostMessage(msg::Close, 0, 0);
}

void CWindowWnd::ShowWindow(bool show, bool) {
    if (native_) native_->visible = show;
}

void CWindowWnd::CenterWindow() {
    if (!native_) return;
    Rect area{0, 0, 1920, 1080};
    // Centres over the owner if it is alive, else on a 1920x1080 screen. A 640x480 window gets
    // left (1920-640)/2 = 640 and top (1080-480)/2 = 300.
    if (NativeWindowState* owner = StateOf(native_->owner)) area = owner->rect;
    const Rect rc = native_->rect;
    const int left = area.left + (area.width() - rc.width()) / 2;
    const int top = area.top + (area.height() - rc.height()) / 2;
    MoveWindow({left, top, left + rc.width(), top + rc.height()});
}

void CWindowWnd::MoveWindow(const Rect& r, bool) {
    if (!native_) return;
    // Size is sent only when the dimensions change; a pure move sends nothing.
    const bool resized = r.width() != native_->rect.width() || r.height() != native_->rect.height();
    native_->rect = r;
    if (resized) HandleMessage(msg::Size, 0, MakeLParam(r.width(), r.height()));
}

Rect CWindowWnd::GetWindowRect() const { return native_ ? native_->rect : Rect{}; }
NativeHandle CWindowWnd::GetOwner() const { return native_ ? native_->owner : nullptr; }

LResult CWindowWnd::SendMessage(MsgId m, WParam w, LParam l) {
    // Delivered synchronously. A window that is not alive answers 0.
    if (!native_ || !native_->alive) return 0;
    return Deliver(m, w, l);
}

bool CWindowWnd::PostMessage(MsgId m, WParam w, LParam l) {
    // Queues even for a window that is not alive; Pump drops such messages when it reaches them.
    if (!native_) return false;
    std::lock_guard lock(W().mutex);
    W().queue.push_back({native_.get(), m, w, l});
    return true;
}

void CWindowWnd::SetWindowText(std::string_view utf8) {
    if (native_) native_->title = std::string(utf8);
}

std::string CWindowWnd::GetWindowText() const { return native_ ? native_->title : std::string(); }

LResult CWindowWnd::HandleMessage(MsgId m, WParam w, LParam l) { return DefaultProc(m, w, l); }

void CWindowWnd::OnFinalMessage(NativeHandle) {}

LResult CWindowWnd::DefaultProc(MsgId m, WParam w, LParam) {
    // The default Close handling destroys the window at once. Setting closing makes Close a no-op
    // from here on.
    if (m == msg::Close && native_ && native_->alive) {
        native_->closing = true;
        DestroyNative(native_.get());
    }
    // Minimize only hides the window; showing it again is left to ShowWindow.
    if (m == msg::SysCommand && w == syscmd::Minimize && native_) native_->visible = false;
    return 0;
}

void CWindowWnd::HostInvalidate(const Rect&) {}

void CWindowWnd::HostStartTimer(unsigned id, unsigned ms) {
    // Intervals are clamped to at least 1 ms so AdvanceTime always moves forward. Restarting an id
    // replaces its interval and counts again from now.
    if (native_) native_->timers[id] = {std::max(1u, ms), W().now + std::max(1u, ms)};
}

void CWindowWnd::HostStopTimer(unsigned id) {
    if (native_) native_->timers.erase(id);
}

void CWindowWnd::HostSetCapture(bool) {}

bool CWindowWnd::HostWake() {
    if (!native_ || !native_->alive) return false;
    std::lock_guard lock(W().mutex);
    // Takes the lock so it may be called from another thread. DrainNotifications is delivered at
    // the next Pump.
    W().queue.push_back({native_.get(), msg::DrainNotifications, 0, 0});
    return true;
}

// The client origin is the window rectangle's top-left corner. Wheel adds it to turn client points
// into screen points.
Point CWindowWnd::HostClientOrigin() { return native_ ? Point{native_->rect.left, native_->rect.top} : Point{}; }
void CWindowWnd::HostSetCursorHand(bool) {}
void CWindowWnd::HostTrackMouseLeave() {}
unsigned CWindowWnd::HostModifiers() { return W().modifiers; }
void CWindowWnd::HostAccessibleEvent(AccessibleEvent event, CControlUI& control) {
    // Records the control's name rather than the control, so notes outlive the control.
    W().accessibleEvents.push_back({event, control.GetName()});
}

namespace headless {
std::vector<AccessibleNote> TakeAccessibleEvents() {
    std::vector<AccessibleNote> events;
    // Swapping hands over the recorded notes and leaves the list empty for the next call.
    events.swap(W().accessibleEvents);
    return events;
}
} // namespace headless

int RunMessageLoop() {
    W().quit = false;
    // Also returns once the queue is empty, since no input can arrive except from the test. A quit
    // raised during a pump is seen only after that pump finishes.
    while (!W().quit) {
        if (headless::Pump() == 0) break;
    }
    // When the loop ended because the queue emptied, this is the code of the last PostQuit call,
    // or 0 if there was none.
    return W().quitCode;
}

// Only raises the flag; the running Pump still delivers everything queued.
void PostQuit(int code) {
    W().quit = true;
    W().quitCode = code;
}

Size ScreenSize() { return {1920, 1080}; }
Rect WorkAreaAt(Point) { return {0, 0, 1920, 1040}; }

namespace {
// Each shadow's handle is the address of its own heap int. The unique_ptr keeps that address fixed
// while the vector grows, and unique while the shadow exists.
std::vector<std::pair<std::unique_ptr<int>, headless::DropShadow>>& Shadows() {
    static std::vector<std::pair<std::unique_ptr<int>, headless::DropShadow>> all;
    return all;
}
} // namespace

NativeHandle CreateDropShadow(NativeHandle popup, const Rect& rc) {
    if (!popup) return nullptr;
    Shadows().emplace_back(std::make_unique<int>(0), headless::DropShadow{popup, rc});
    return Shadows().back().first.get();
}

void DestroyDropShadow(NativeHandle shadow) {
    auto& all = Shadows();
    // An unknown or already destroyed handle matches nothing and is ignored.
    all.erase(std::remove_if(all.begin(), all.end(), [&](const auto& s) { return s.first.get() == shadow; }), all.end());
}

namespace headless {

std::vector<DropShadow> DropShadows() {
    std::vector<DropShadow> out;
    for (const auto& s : Shadows()) out.push_back(s.second);
    return out;
}

int Pump() {
    int delivered = 0;
    for (;;) {
        Posted p;
        {
            // Each message is taken under the lock and delivered outside it, so handlers may post,
            // and what they post is delivered by this same call.
            std::lock_guard lock(W().mutex);
            if (W().queue.empty()) break;
            p = W().queue.front();
            W().queue.pop_front();
        }
        NativeWindowState* s = StateOf(p.target);
        // Messages for windows destroyed after posting are dropped and not counted.
        if (!s) continue;
        s->window->Deliver(p.msg, p.w, p.l);
        ++delivered;
    }
    return delivered;
}

unsigned Now() { return W().now; }

int ActiveTimers() {
    int n = 0;
    for (NativeWindowState* s : W().windows) n += static_cast<int>(s->timers.size());
    return n;
}

void AdvanceTime(unsigned ms) {
    const unsigned end = W().now + ms;
    for (;;) {
        // Next due timer over all windows.
        NativeWindowState* best = nullptr;
        // Using end + 1 as the starting bound means only timers due at or before end are picked.
        unsigned bestId = 0, bestDue = end + 1;
        // The strict less-than below breaks ties toward the earlier-created window and then the
        // lower id.
        for (NativeWindowState* s : W().windows)
            for (const auto& [id, t] : s->timers)
                if (t.due < bestDue) {
                    best = s;
                    bestId = id;
                    bestDue = t.due;
                }
        if (!best) break;
        W().now = bestDue;
        // Rescheduled before delivery, so a handler that stops or restarts the timer has the last
        // word. For example, timers of 30 and 50 ms with AdvanceTime(100) fire at 30, 50, 60, 90
        // and 100.
        best->timers[bestId].due = bestDue + best->timers[bestId].interval;
        best->window->Deliver(msg::Timer, bestId, 0);
        Pump();
    }
    // The clock ends exactly at end, even when no timer fell due.
    W().now = end;
    Pump();
}

static void Mouse(CWindowWnd& w, MsgId m, Point p) {
    // Client coordinates go in the LParam. The message is handled at once, then whatever it posted
    // is pumped.
    w.SendMessage(m, 0, MakeLParam(p.x, p.y));
    Pump();
}

void MouseMove(CWindowWnd& w, Point p) { Mouse(w, msg::MouseMove, p); }
void MouseDown(CWindowWnd& w, Point p) {
    Mouse(w, msg::MouseMove, p);
    Mouse(w, msg::LButtonDown, p);
}
void MouseUp(CWindowWnd& w, Point p) { Mouse(w, msg::LButtonUp, p); }
void Click(CWindowWnd& w, Point p) {
    NativeHandle h = w.GetHWND();
    MouseDown(w, p);
    // The button-down may have closed the window, so the button-up is sent only if the window
    // still exists.
    if (IsWindow(h)) MouseUp(w, p);
}
void DoubleClick(CWindowWnd& w, Point p) {
    NativeHandle h = w.GetHWND();
    Click(w, p);
    // The order is down, up, double-click, up, matching the sequence Windows sends for a double
    // click.
    if (IsWindow(h)) Mouse(w, msg::LButtonDblClk, p);
    if (IsWindow(h)) Mouse(w, msg::LButtonUp, p);
}
void RightClick(CWindowWnd& w, Point p) {
    // For the right button only the button-up is sent, after the move.
    Mouse(w, msg::MouseMove, p);
    Mouse(w, msg::RButtonUp, p);
}
void Wheel(CWindowWnd& w, Point p, int delta) {
    const Point o = w.HostClientOrigin();
    // The delta goes in WParam's high word as a 16-bit value, and the point is in screen
    // coordinates. Client (5, 5) in a window at (100, 200) is sent as (105, 205).
    w.SendMessage(msg::MouseWheel, static_cast<WParam>(static_cast<std::uint16_t>(delta)) << 16, MakeLParam(p.x + o.x, p.y + o.y));
    Pump();
}

void KeyPress(CWindowWnd& w, int vk, unsigned modifiers) {
    NativeHandle h = w.GetHWND();
    W().modifiers = modifiers;
    // With Alt held the key arrives as SysKeyDown. HostModifiers reports the given modifiers until
    // after KeyUp.
    w.SendMessage(modifiers & mod::Alt ? msg::SysKeyDown : msg::KeyDown, static_cast<WParam>(vk), 0);
    Pump();
    // Skipped if the key-down closed the window.
    if (IsWindow(h)) w.SendMessage(msg::KeyUp, static_cast<WParam>(vk), 0);
    W().modifiers = 0;
    Pump();
}

void TypeText(CWindowWnd& w, const std::string& utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        // One Char message per code point; NextBoundary gives the index where the next one starts.
        const std::size_t next = utf8::NextBoundary(utf8, i);
        // Decode the code point.
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // Takes the lead-byte bits, then six bits from each trailing byte. For example, "é" as C3
        // A9 gives (0x03 << 6) | 0x29 = 0xE9.
        char32_t cp = c < 0x80 ? c : (c >> 5) == 6 ? (c & 0x1F) : (c >> 4) == 14 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = i + 1; k < next; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[k]) & 0x3F);
        w.SendMessage(msg::Char, cp, 0);
        Pump();
        i = next;
    }
}

void ClickControl(CWindowWnd& w, CControlUI* c) {
    // GetPos is in client coordinates, so {10, 20, 110, 60} is clicked at (60, 40).
    const Rect rc = c->GetPos();
    Click(w, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
}

void SetModalScript(ModalScript script) { W().modalScript = std::move(script); }

bool IsWindow(NativeHandle h) { return StateOf(h) != nullptr; }
bool IsWindowVisible(NativeHandle h) {
    NativeWindowState* s = StateOf(h);
    return s && s->visible;
}
bool IsWindowEnabled(NativeHandle h) {
    NativeWindowState* s = StateOf(h);
    return s && s->enabled;
}

std::vector<CWindowWnd*> Windows() {
    std::vector<CWindowWnd*> out;
    for (NativeWindowState* s : W().windows) out.push_back(s->window);
    return out;
}

namespace {
class Recorder : public IRenderer {
public:
    std::vector<PaintOp> ops;
    void FillRect(const Rect& r, Color c, int) override { ops.push_back({"fill", r, c, {}}); }
    // Only the first gradient colour is recorded.
    void FillGradient(const Rect& r, Color a, Color, int) override { ops.push_back({"gradient", r, a, {}}); }
    void DrawBorder(const Rect& r, Color c, int, int) override { ops.push_back({"border", r, c, {}}); }
    void FillEllipse(const Rect& r, Color c) override { ops.push_back({"ellipse", r, c, {}}); }
    void DrawEllipse(const Rect& r, Color c, int) override { ops.push_back({"ellipse-outline", r, c, {}}); }
    // The line's endpoints are stored as the rect's corners.
    void DrawLine(Point a, Point b, Color c, int) override { ops.push_back({"line", {a.x, a.y, b.x, b.y}, c, {}}); }
    void FillPolygon(const std::vector<Point>&, Color c) override { ops.push_back({"polygon", {}, c, {}}); }
    void DrawText(const Rect& r, std::string_view t, const FontSpec&, Color c, unsigned) override {
        ops.push_back({"text", r, c, std::string(t)});
    }
    void DrawImage(const Image& img, const Rect& src, const Rect& dest, int frame, int) override {
        // Recorded with image size, source rect and frame, for example "16x16 src 0,0,16,16 frame
        // 0".
        ops.push_back({"image", dest, 0,
                       std::to_string(img.width) + "x" + std::to_string(img.height) + " src " + std::to_string(src.left) + "," +
                           std::to_string(src.top) + "," + std::to_string(src.right) + "," + std::to_string(src.bottom) +
                           " frame " + std::to_string(frame)});
    }
    void PushClip(const Rect& r) override { ops.push_back({"clip", r, 0, {}}); }
    void PopClip() override { ops.push_back({"unclip", {}, 0, {}}); }
};
} // namespace

std::vector<PaintOp> Paint(CWindowWnd& w) {
    Recorder r;
    // Only windows built on WindowImplBase have a paint manager; any other window records nothing.
    auto* impl = dynamic_cast<WindowImplBase*>(&w);
    if (!impl) return {};
    const Size client = impl->GetPaintManager().GetClientSize();
    impl->GetPaintManager().Paint(r, {0, 0, client.cx, client.cy});
    return r.ops;
}

// Windows are destroyed newest first, and each DestroyNative also removes the windows it owns.
void Reset() {
    // Destroy what tests left open, newest first.
    while (!W().windows.empty()) DestroyNative(W().windows.back());
    std::lock_guard lock(W().mutex);
    // Cleared after the windows are gone, so anything their destruction posted is discarded too.
    // The virtual clock, drop shadows and quit code are kept.
    W().queue.clear();
    W().modalScript = nullptr;
    W().modifiers = 0;
    W().quit = false;
    W().accessibleEvents.clear();
}

} // namespace headless
} // namespace ui
