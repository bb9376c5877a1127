// The program in the notification area. While per-game profiles are on, closing the main
// window (its close button, Alt+F4) hides it and the program keeps running behind an icon,
// so games still switch the devices' profiles; the icon's menu opens the window, turns
// per-game profiles off (or on) and quits. The user is told once, the first time. Started
// with --tray (from the Run key), the window starts hidden there.
//
// The icon shows while per-game profiles are on, and whenever the window is hidden to it.
#pragma once

#include <optional>

#include "platform/tray_icon.h"
#include "ui/core/window.h"

namespace halvoren {

class MainFrame;

class TrayPresence : public ui::INotifyUI {
public:
    // After the main window exists (its init hook); startHidden: started with --tray.
    TrayPresence(MainFrame& frame, bool startHidden);
    ~TrayPresence() override;
    TrayPresence(const TrayPresence&) = delete;
    TrayPresence& operator=(const TrayPresence&) = delete;

    // The user closes the window: true when it went to the notification area instead.
    // Otherwise the program ends, and the window's own close passes from now on.
    bool CloseToTray();
    // The window is hidden in the notification area.
    bool WindowHidden() const { return hidden_; }
    // Per-game profiles were switched on or off: the icon follows.
    void Update();

    // The window's messages that concern the icon (its clicks, Explorer started again, the
    // window closing or going); a result when handled, the window's own handling otherwise.
    std::optional<ui::LResult> HandleMessage(ui::MsgId msg, ui::WParam w, ui::LParam l);
    // The menu's commands, which come from the main window's root control.
    void Notify(ui::TNotifyUI& msg) override;

    // Names of the menu's rows (also the commands they send).
    static constexpr const char* kOpen = "tray_open";
    static constexpr const char* kGames = "tray_games";
    static constexpr const char* kQuit = "tray_quit";

private:
    void OpenWindow();
    void OpenMenu();
    void ToggleGames();
    void Quit();
    void TellOnce();

    MainFrame& frame_;
    platform::TrayIcon icon_;
    bool hidden_ = false;
    // The program ends: closes no longer go to the icon.
    bool quitting_ = false;
};

} // namespace halvoren
