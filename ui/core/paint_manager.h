// One paint manager per window: owns the control tree, routes input to controls, keeps
// fonts, focus, timers and the notification queue, lays out and paints.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/core/control.h"
#include "ui/core/messages.h"
#include "ui/core/notify.h"
#include "ui/core/render.h"

namespace ui {

// What the paint manager needs from the native window that hosts it.
class IWindowHost {
public:
    virtual ~IWindowHost() = default;
    virtual void HostInvalidate(const Rect& rc) = 0;
    virtual void HostStartTimer(unsigned id, unsigned ms) = 0;
    virtual void HostStopTimer(unsigned id) = 0;
    virtual void HostSetCapture(bool on) = 0;
    // Thread-safe: asks the loop to drain queued notifications; false when the message
    // could not be posted (no window, or its queue is full).
    virtual bool HostWake() = 0;
    virtual Point HostClientOrigin() = 0; // screen position of the client area
    virtual void HostSetCursorHand(bool hand) = 0;
    virtual void HostTrackMouseLeave() = 0;
    virtual unsigned HostModifiers() = 0; // mod:: bits held right now
    // Something a screen reader may want to hear about happened to a control.
    virtual void HostAccessibleEvent(AccessibleEvent /*event*/, CControlUI& /*control*/) {}
};

class CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    void Init(IWindowHost* host, std::string windowClass);
    IWindowHost* GetHost() const { return host_; }
    const std::string& GetWindowClass() const { return windowClass_; }

    // The control tree. The manager owns the root and deletes it.
    bool AttachDialog(CControlUI* root);
    CControlUI* GetRoot() const { return root_; }
    CControlUI* FindControl(std::string_view name) const; // case-insensitive
    CControlUI* FindControlAt(Point pt) const;
    void RegisterName(CControlUI* control);  // called when a control's name or manager changes
    void UnregisterName(CControlUI* control);
    void ReapControl(CControlUI* control);   // a control is being destroyed
    void ReapSubtree(CControlUI* control);   // a control and its children leave the window

    // Deletes a control that has left the tree. While input, a timer or a notification is
    // being dispatched, the control leaves the window at once (names, focus, capture,
    // timers, queued notifications) and is deleted when the outermost dispatch ends: a
    // handler may refill a list from the list's own event, and the rest of the dispatch
    // (other listeners, the mouse code) still reads the sender.
    void DestroyControl(CControlUI* control);
    bool IsDispatching() const { return dispatchDepth_ > 0; }
    // Runs f when the outermost dispatch ends (at once when none runs). f may delete the
    // window and with it this manager: nothing of it is touched after f.
    void WhenDispatchEnds(std::function<void()> f);

    // Calls `gone` once when the control leaves this window or the window goes away (a
    // popup that outlives its owner control must not use it). Returns an id for Unwatch.
    int WatchControl(CControlUI* control, std::function<void()> gone);
    void UnwatchControl(int id);

    // Notifications
    void AddNotifier(INotifyUI* notifier);
    void RemoveNotifier(INotifyUI* notifier);
    void AddMessageFilter(IMessageFilterUI* filter);
    void RemoveMessageFilter(IMessageFilterUI* filter);
    // Synchronous: every notifier is called now. Asynchronous: queued and delivered from
    // the message loop after the current handler returns; safe from any thread.
    void SendNotify(TNotifyUI& msg, bool async = false);
    void SendNotify(CControlUI* sender, std::string_view type, WParam w = 0, LParam l = 0, bool async = false);
    // Delivers queued notifications; the backend calls it from the message loop.
    void DrainNotifications();
    std::size_t PendingNotifications() const;

    // Fonts. Sizes are logical; GetFont returns them scaled by the display scale.
    void AddFont(int id, const FontSpec& font, bool isDefault = false);
    bool HasFont(int id) const { return fonts_.count(id) != 0; }
    FontSpec GetFont(int id) const; // the default font for an unknown id
    FontSpec GetFontLogical(int id) const;
    FontSpec GetDefaultFont() const;
    void SetDefaultFont(const FontSpec& font);
    int GetFontCount() const { return static_cast<int>(fonts_.size()); }
    std::vector<int> GetFontIds() const;

    // Default colours used by controls that set none.
    Color GetDefaultTextColor() const { return defaultTextColor_; }
    Color GetDefaultDisabledColor() const { return defaultDisabledColor_; }
    Color GetDefaultAccentColor() const { return accentColor_; }
    void SetDefaultTextColor(Color c) { defaultTextColor_ = c; }
    void SetDefaultDisabledColor(Color c) { defaultDisabledColor_ = c; }
    void SetAccentColor(Color c) { accentColor_ = c; }

    // The face of the language in use: windows whose skins are built from now on draw every
    // font in it (empty: the skins' own faces).
    static void SetLanguageFace(std::string face);
    static const std::string& GetLanguageFace();

    // Display scale in percent (100 or 150), shared by every window of the process.
    static void SetDisplayScale(int percent);
    static int GetDisplayScale();
    int Scale(int logical) const { return logical * s_displayScale / 100; }

    // Window description from the skin
    void SetInitSize(Size s) { initSize_ = s; }
    Size GetInitSize() const { return initSize_; } // logical
    Size GetScaledInitSize() const { return {Scale(initSize_.cx), Scale(initSize_.cy)}; }
    void SetCaptionRect(const Rect& rc) { caption_ = rc; }
    const Rect& GetCaptionRect() const { return caption_; }
    void SetClientSize(Size s);
    Size GetClientSize() const { return client_; }

    // Layout and painting
    void NeedUpdate();            // whole tree is laid out again before the next paint
    // The control's own layout changed (its children, their sizes): before the next paint
    // it is laid out again inside its current rectangle, its subtree only.
    void NeedLayout(CControlUI* control);
    bool IsUpdateNeeded() const { return needLayout_ || !pendingLayout_.empty(); }
    // A state the inspector reports changed (value, selection, enabled) where no layout
    // follows: with the inspector on, a paint comes even when the control is out of sight,
    // as the file is rewritten after every paint.
    void ReportState();
    void Invalidate(const Rect& rc);
    void Invalidate();
    // A control moved: its rectangle (before and after) is repainted. While its container
    // places it (see Placing), only the part inside the container, where it shows.
    void InvalidateMoved(const CControlUI* control);
    // Marks a container placing its children, for as long as it lives.
    class Placing {
    public:
        Placing(CPaintManagerUI* pm, CControlUI* container) : pm_(pm), previous_(pm ? pm->placing_ : nullptr) {
            if (pm_) pm_->placing_ = container;
        }
        ~Placing() {
            if (pm_) pm_->placing_ = previous_;
        }
        Placing(const Placing&) = delete;
        Placing& operator=(const Placing&) = delete;

    private:
        CPaintManagerUI* pm_;
        CControlUI* previous_;
    };
    // While it lives, nothing inside `rc` is invalidated again: the whole of it is about to
    // be painted (it was just invalidated, or Paint lays out before painting it).
    class Covered {
    public:
        Covered(CPaintManagerUI* pm, const Rect& rc) : pm_(pm), previous_(pm ? pm->covered_ : Rect{}) {
            if (pm_) pm_->covered_ = rc;
        }
        ~Covered() {
            if (pm_) pm_->covered_ = previous_;
        }
        Covered(const Covered&) = delete;
        Covered& operator=(const Covered&) = delete;

    private:
        CPaintManagerUI* pm_;
        Rect previous_;
    };
    void LayoutIfNeeded();
    void Paint(IRenderer& r, const Rect& dirty);

    // Focus, hot tracking, capture
    CControlUI* GetFocus() const { return focus_; }
    // Tells the window (and through it a screen reader) what happened to a control.
    void TellAccessible(AccessibleEvent event, CControlUI& control) {
        if (host_) host_->HostAccessibleEvent(event, control);
    }
    void SetFocus(CControlUI* control);
    CControlUI* GetHot() const { return hot_; }
    bool MoveFocus(bool forward);
    // Focus rings show once the keyboard moves the focus, and hide again on a click.
    bool ShowFocusCues() const { return focusCues_; }

    // Timers for controls (GIF frames, smooth scrolling, tooltips)
    void SetTimer(CControlUI* control, int id, unsigned ms);
    void KillTimer(CControlUI* control, int id);
    void KillTimers(CControlUI* control);
    std::size_t ActiveTimerCount() const { return timers_.size(); }

    // An overlay (open drop-down list) gets input first and is painted last.
    void SetOverlay(CControlUI* overlay, CControlUI* owner);
    CControlUI* GetOverlay() const { return overlay_; }

    // Option groups: selecting one option unselects the others of its group.
    void AddOptionGroup(const std::string& group, class COptionUI* option);
    void RemoveOptionGroup(const std::string& group, class COptionUI* option);
    std::vector<class COptionUI*> GetOptionGroup(const std::string& group) const;

    // Images are loaded once per window, relative to the resource folder.
    std::shared_ptr<Image> GetImage(const std::string& file);

    // Input from the backend: window messages in, true when the toolkit used it.
    bool MessageHandler(MsgId msg, WParam w, LParam l, LResult& result);
    bool PreMessageHandler(MsgId msg, WParam w, LParam l, LResult& result);

    // Styles from the skin: default attributes per control class, and named styles.
    void AddDefaultAttributes(const std::string& className, std::vector<std::pair<std::string, std::string>> attrs);
    const std::vector<std::pair<std::string, std::string>>* GetDefaultAttributes(std::string_view className) const;
    void AddStyle(const std::string& name, std::vector<std::pair<std::string, std::string>> attrs);
    const std::vector<std::pair<std::string, std::string>>* GetStyle(std::string_view name) const;

    // Tooltip currently shown (drawn by the manager above everything else).
    const std::string& GetShownToolTip() const { return tipText_; }

    // The window moved on screen (the inspector reports screen positions).
    void WindowMoved();

    static std::uint64_t NowMs();

private:
    // Marks a dispatch; deletes the controls retired during it when the outermost ends.
    class DispatchScope {
    public:
        explicit DispatchScope(CPaintManagerUI& pm) : pm_(pm) { ++pm_.dispatchDepth_; }
        ~DispatchScope() {
            if (--pm_.dispatchDepth_ != 0) return;
            pm_.FreeRetired();
            if (std::function<void()> then = std::exchange(pm_.whenDispatchEnds_, nullptr)) then();
        }
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        CPaintManagerUI& pm_;
    };
    void FreeRetired();
    void Wake();
    bool InWindow(const CControlUI* control) const;
    void DeliverNotify(TNotifyUI& msg);
    void DispatchMouse(EventType type, Point pt, unsigned modifiers, int wheel = 0);
    void SetHot(CControlUI* control, Point pt);
    void SendEvent(CControlUI* control, TEventUI& ev);
    void FireTimer(unsigned hostId);
    void ShowToolTip(bool show);
    void CollectFocusable(CControlUI* c, std::vector<CControlUI*>& out) const;
    bool OtherOfGroupTakesTab(const CControlUI* c) const;
    void LayoutPending();

    IWindowHost* host_ = nullptr;
    std::string windowClass_;
    CControlUI* root_ = nullptr;
    // Lower-cased name -> the window's controls of that name, in registration order; the
    // first one is found.
    std::unordered_map<std::string, std::vector<CControlUI*>> names_;

    int dispatchDepth_ = 0;
    std::vector<CControlUI*> retired_;
    std::function<void()> whenDispatchEnds_;
    struct Watch {
        int id;
        CControlUI* control;
        std::function<void()> gone;
    };
    std::vector<Watch> watches_;
    int nextWatchId_ = 1;

    std::vector<INotifyUI*> notifiers_;
    std::vector<IMessageFilterUI*> filters_;
    mutable std::mutex queueMutex_;
    std::deque<TNotifyUI> queue_;
    bool wakePending_ = false; // a wake-up message is on its way (under queueMutex_)
    bool firstLayoutDone_ = false;

    std::map<int, FontSpec> fonts_;
    FontSpec defaultFont_;
    Color defaultTextColor_ = 0xFFE9ECF1;
    Color defaultDisabledColor_ = 0xFF5B6270;
    Color accentColor_ = 0xFFFF4D3D;
    static int s_displayScale;
    static std::string s_languageFace;
    std::unordered_map<std::string, std::vector<class COptionUI*>> groups_;

    Size initSize_{800, 600};
    Rect caption_;
    Size client_;
    bool needLayout_ = true;
    std::vector<CControlUI*> pendingLayout_; // to lay out again inside their rectangles
    Rect covered_; // about to be painted whole (see Covered)
    CControlUI* placing_ = nullptr; // the container placing its children now

    CControlUI* focus_ = nullptr;
    CControlUI* hot_ = nullptr;
    CControlUI* captured_ = nullptr;
    CControlUI* overlay_ = nullptr;
    CControlUI* overlayOwner_ = nullptr;
    Point lastMouse_;
    bool mouseTracking_ = false;
    bool focusCues_ = false;

    struct TimerEntry {
        CControlUI* control;
        int id;
        unsigned hostId;
    };
    std::vector<TimerEntry> timers_;
    unsigned nextTimerId_ = 100;
    static constexpr int kToolTipTimer = -1;
    CControlUI* tipControl_ = nullptr;
    std::string tipText_;
    Rect tipRect_;

    std::unordered_map<std::string, std::shared_ptr<Image>> images_;
    std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>> defaults_;
    std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>> styles_;
};

} // namespace ui
