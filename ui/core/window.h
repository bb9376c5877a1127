// Windows of the toolkit. CWindowWnd is a native top-level window (its native half lives
// in the backend); WindowImplBase adds a skin, a paint manager and the usual handlers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ui/core/messages.h"
#include "ui/core/notify.h"
#include "ui/core/paint_manager.h"

namespace ui {

using NativeHandle = void*; // HWND on Windows

// Window styles the program passes through unchanged (values as Windows defines them).
namespace style {
inline constexpr std::uint32_t Popup = 0x80000000u;
inline constexpr std::uint32_t Visible = 0x10000000u;
inline constexpr std::uint32_t OverlappedWindow = 0x00CF0000u;
inline constexpr std::uint32_t ExToolWindow = 0x00000080u;
inline constexpr std::uint32_t ExTopmost = 0x00000008u;
inline constexpr std::uint32_t ExAppWindow = 0x00040000u;
inline constexpr std::uint32_t ExStaticEdge = 0x00020000u;
} // namespace style

struct NativeWindowState; // backend data

class CWindowWnd : public IWindowHost {
public:
    CWindowWnd();
    ~CWindowWnd() override;
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    NativeHandle GetHWND() const { return hwnd_; }
    // Creates the native window; WM_CREATE reaches HandleMessage before this returns.
    bool Create(NativeHandle owner, std::string_view title, std::uint32_t style, std::uint32_t exStyle,
                int x = 0, int y = 0, int cx = 0, int cy = 0);
    // Runs a nested message loop until the window closes; returns the close result.
    unsigned ShowModal();
    // The window runs modally (a dialog): Escape cancels it.
    bool IsRunningModal() const;
    // Closes the window (asynchronously) with a result for ShowModal.
    void Close(unsigned result = 1);
    void ShowWindow(bool show = true, bool takeFocus = true);
    // Centres over the owner window, or over the screen's work area without an owner.
    void CenterWindow();
    void MoveWindow(const Rect& screenRect, bool repaint = true);
    Rect GetWindowRect() const;
    NativeHandle GetOwner() const;
    LResult SendMessage(MsgId msg, WParam w = 0, LParam l = 0);
    bool PostMessage(MsgId msg, WParam w = 0, LParam l = 0);
    void SetWindowText(std::string_view utf8);
    std::string GetWindowText() const;

    virtual std::string_view GetWindowClassName() const = 0;
    virtual LResult HandleMessage(MsgId msg, WParam w, LParam l);
    // After the native window is gone. The default does nothing.
    virtual void OnFinalMessage(NativeHandle hwnd);

    // IWindowHost, for the paint manager
    void HostInvalidate(const Rect& rc) override;
    void HostStartTimer(unsigned id, unsigned ms) override;
    void HostStopTimer(unsigned id) override;
    void HostSetCapture(bool on) override;
    bool HostWake() override;
    Point HostClientOrigin() override;
    void HostSetCursorHand(bool hand) override;
    void HostTrackMouseLeave() override;
    unsigned HostModifiers() override;
    void HostAccessibleEvent(AccessibleEvent event, CControlUI& control) override;

    // The backend's default handling of a message.
    LResult DefaultProc(MsgId msg, WParam w, LParam l);
    // The backends hand every message to HandleMessage through here, which knows whether
    // the window is still handling one further up the stack (see DeleteWhenHandled).
    LResult Deliver(MsgId msg, WParam w, LParam l);

    // Backend internals
    void AttachNative(NativeHandle hwnd) { hwnd_ = hwnd; }
    // While Create runs, a failed creation does not reach OnFinalMessage: Create returns
    // false and the caller still owns the object.
    bool IsCreating() const { return creating_; }
    NativeWindowState* Native() const { return native_.get(); }

protected:
    // For OnFinalMessage of a window that owns itself: deletes this object now, or, while the
    // window still handles a message further up the stack (its own event ran a modal loop
    // in which the window was closed, say with its owner), when that message ends. The
    // code that runs on after the loop then finds the object and its controls whole.
    void DeleteWhenHandled();
    // Whether deleting must wait for something besides the messages (WindowImplBase: its
    // paint manager dispatching an event a caller raised directly); when it returns true
    // it has taken over the deletion.
    virtual bool DeferDeletion() { return false; }
    // A modal run of the window starts (both backends call it before their loop).
    virtual void OnModalStart() {}

    NativeHandle hwnd_ = nullptr;
    std::unique_ptr<NativeWindowState> native_;
    bool creating_ = false;

private:
    int handling_ = 0;              // messages being handled, nested
    bool deleteWhenHandled_ = false;
};

class WindowImplBase : public CWindowWnd,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback,
                       public IQueryControlText {
public:
    WindowImplBase();
    ~WindowImplBase() override;

    // The skin file, relative to the resource folder ("XML\\main_frame.xml").
    virtual std::string GetSkinFile() = 0;
    // After the skin is built, before the window is shown.
    virtual void InitWindow() {}
    void Notify(TNotifyUI& msg) override;
    LResult MessageHandler(MsgId msg, WParam w, LParam l, bool& handled) override;
    CControlUI* CreateControl(const std::string& className) override;
    const char* QueryControlText(const char* id, const char* type) override;

    LResult HandleMessage(MsgId msg, WParam w, LParam l) override;

    CPaintManagerUI& GetPaintManager() { return m_pm; }
    // Problems found while building the skin (file:line:column: message).
    const std::vector<std::string>& SkinErrors() const { return skinErrors_; }
    // True once the skin was built and has a root control.
    bool HasSkin() const { return m_pm.GetRoot() != nullptr; }

protected:
    virtual LResult OnCreate(MsgId msg, WParam w, LParam l, bool& handled);
    bool DeferDeletion() override;
    // A dialog opens with the focus on its first control, unless its own start put it
    // somewhere; its owner keeps its own focus for when the dialog closes.
    void OnModalStart() override;
    LResult OnNcHitTest(LParam l);
    // Escape in a dialog: presses its Cancel (or close) button; false when it does not apply.
    bool CancelByEscape();
    // Resizes the window to the skin's initial size, keeping its top-left corner.
    void ResizeToSkin();

    CPaintManagerUI m_pm;
    std::vector<std::string> skinErrors_;
};

// How many modal runs have started in this process: input code uses it to notice that a
// handler ran a modal loop (which took the mouse's press and release for itself).
unsigned ModalRunCount();
void CountModalRun();
// Modal loops running now (modal windows and the system's file dialogs): work that would
// change what such a window shows waits while there are any.
unsigned ModalDepth();
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// The process's message loop (returns the quit code) and ways to end it.
int RunMessageLoop();
void PostQuit(int code);
// Screen size in physical pixels (full-screen client width and height).
Size ScreenSize();
// Work area (screen minus task bar) of the monitor that holds the point.
Rect WorkAreaAt(Point screenPoint);

// A soft shadow around a popup (the menus): a window of its own that never takes the focus
// or input, made before the popup is shown (which then comes out on top of it) and closed
// with it. Null when the system cannot draw one; the popup works without it.
NativeHandle CreateDropShadow(NativeHandle popup, const Rect& popupScreenRect);
void DestroyDropShadow(NativeHandle shadow);
// How far the shadow reaches beyond the popup, and how far it falls downwards (logical px).
inline constexpr int kDropShadowSpread = 8;
inline constexpr int kDropShadowDrop = 2;

} // namespace ui
