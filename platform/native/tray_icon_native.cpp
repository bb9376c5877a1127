// Native stand-in: the icon is a record tests read; clicks come as the callback message.
#include "platform/tray_icon.h"

namespace platform {

TrayIconRecord& TrayIconScript() {
    static TrayIconRecord record;
    return record;
}

std::uint32_t TaskbarCreatedMessage() { return 0xC1A5; } // registered messages are 0xC000 and up

bool TrayIcon::Show(const std::string& tooltip) {
    if (!window_) return false;
    tooltip_ = tooltip;
    wanted_ = true;
    TrayIconRecord& r = TrayIconScript();
    if (!shown_) {
        if (r.refuse) return false;
        ++r.adds;
    }
    r.tooltip = tooltip;
    r.shown = shown_ = true;
    return true;
}

void TrayIcon::Hide() {
    wanted_ = false;
    if (!shown_) return;
    shown_ = false;
    TrayIconScript().shown = false;
}

void TrayIcon::Restore() {
    if (!wanted_) return;
    shown_ = false;
    Show(tooltip_);
}

void TakeForeground(void* window) { TrayIconScript().foreground = window; }

ScreenPoint CursorPosition() { return TrayIconScript().cursor; }

} // namespace platform
