#include "ui/win32/windows_include.h"

#include <shellapi.h>

#include "platform/tray_icon.h"
#include "platform/win32/system_function.h"
#include "ui/win32/text_convert.h"

namespace platform {

namespace {

constexpr UINT kIconId = 1;

// The shell library is loaded when the icon is first shown, not at every start.
bool Notify(DWORD action, NOTIFYICONDATAW& data) {
    static const auto notify = win32::SystemFunction<decltype(&Shell_NotifyIconW)>(L"shell32.dll", "Shell_NotifyIconW");
    return notify && notify(action, &data);
}

NOTIFYICONDATAW IconData(void* window) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = static_cast<HWND>(window);
    data.uID = kIconId;
    return data;
}

// The program's icon (resource 1) in the small size the notification area shows.
HICON ProgramIcon() {
    static const HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                            GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                            LR_DEFAULTCOLOR));
    return icon;
}

} // namespace

std::uint32_t TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

bool TrayIcon::Show(const std::string& tooltip) {
    if (!window_) return false;
    NOTIFYICONDATAW data = IconData(window_);
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayCallbackMessage;
    data.hIcon = ProgramIcon();
    const std::wstring tip = ui::win32::Widen(tooltip).substr(0, std::size(data.szTip) - 1);
    tip.copy(data.szTip, tip.size());
    tooltip_ = tooltip;
    wanted_ = true;
    if (shown_) return Notify(NIM_MODIFY, data);
    shown_ = Notify(NIM_ADD, data);
    return shown_;
}

void TrayIcon::Hide() {
    wanted_ = false;
    if (!shown_) return;
    shown_ = false;
    NOTIFYICONDATAW data = IconData(window_);
    Notify(NIM_DELETE, data);
}

void TrayIcon::Restore() {
    if (!wanted_) return;
    // The new task bar has no icon of ours: add it, do not modify it.
    shown_ = false;
    Show(tooltip_);
}

void TakeForeground(void* window) {
    if (!window) return;
    // A minimised window comes back to where it was.
    if (IsIconic(static_cast<HWND>(window))) ShowWindow(static_cast<HWND>(window), SW_RESTORE);
    SetForegroundWindow(static_cast<HWND>(window));
}

ScreenPoint CursorPosition() {
    POINT p{};
    GetCursorPos(&p);
    return {p.x, p.y};
}

TrayIconRecord& TrayIconScript() {
    static TrayIconRecord unused;
    return unused;
}

} // namespace platform
