// The program's icon in the notification area: the program's own icon with a tooltip. The
// shell reports clicks on it to a window as a callback message; when Explorer starts again
// it broadcasts "TaskbarCreated", and the icon has to be added again.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The message the shell sends the icon's window for a click on the icon (WM_APP + 0x71).
inline constexpr std::uint32_t kTrayCallbackMessage = 0x8000 + 0x71;

// What a click on the icon asks for.
enum class TrayClick { None, Open, Menu };

// The meaning of the callback message's lParam: the mouse message of the click (the
// classic form, which every shell sends). A left click or double click opens the window;
// a right click (or the keyboard's menu on the icon) asks for the menu.
inline TrayClick TrayClickOf(std::intptr_t lParam) {
    switch (static_cast<std::uint32_t>(lParam) & 0xFFFF) {
    case 0x0202: // WM_LBUTTONUP
    case 0x0203: // WM_LBUTTONDBLCLK
        return TrayClick::Open;
    case 0x0205: // WM_RBUTTONUP
    case 0x007B: // WM_CONTEXTMENU
        return TrayClick::Menu;
    default:
        return TrayClick::None;
    }
}

// The message Explorer broadcasts to every top-level window when its task bar is made
// (again): "TaskbarCreated", registered once per session.
std::uint32_t TaskbarCreatedMessage();

// One icon of one window; removed when the object goes.
class TrayIcon {
public:
    explicit TrayIcon(void* window) : window_(window) {}
    ~TrayIcon() { Hide(); }
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Adds the icon (or updates its tooltip when it shows); false when the shell refused
    // (at logon its task bar may not be there yet).
    bool Show(const std::string& tooltip);
    void Hide();
    // Explorer started (again): its task bar knows no icons, so the icon that should show
    // is added anew, also one the shell refused before.
    void Restore();

private:
    void* window_;
    std::string tooltip_;
    bool wanted_ = false; // shown since the last Hide, as far as the program is concerned
    bool shown_ = false;  // the shell took it
};

// Makes a window of this program the foreground window. A window opened from a click on
// the icon needs it: without it, it would not learn that the user clicked elsewhere.
void TakeForeground(void* window);
// The mouse cursor's place on the screen (physical pixels).
struct ScreenPoint {
    int x = 0;
    int y = 0;
};
ScreenPoint CursorPosition();

// Native stand-in only: what the shell would show, for tests.
struct TrayIconRecord {
    bool refuse = false; // the shell refuses to add the icon (no task bar yet)
    bool shown = false;
    std::string tooltip;
    int adds = 0; // times the icon was added (a restart of Explorer adds it again)
    void* foreground = nullptr;
    ScreenPoint cursor;
};
TrayIconRecord& TrayIconScript();

} // namespace platform
