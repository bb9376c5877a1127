#include "app/tray_presence.h"

#include "app/main_frame.h"
#include "app/user_settings.h"
#include "pages/warrning_message.h"
#include "platform/process.h"
#include "ui/core/markup.h"
#include "ui/core/menu.h"
#include "ui/core/resource_manager.h"

namespace halvoren {

TrayPresence::TrayPresence(MainFrame& frame, bool startHidden)
    : frame_(frame), icon_(frame.GetHWND()), hidden_(startHidden) {
    frame_.GetPaintManager().AddNotifier(this);
    Update();
}

TrayPresence::~TrayPresence() { frame_.GetPaintManager().RemoveNotifier(this); }

void TrayPresence::Update() {
    if (!quitting_ && (hidden_ || frame_.Games().enabled)) icon_.Show(ui::CResourceManager::Instance().Resolve("*088"));
    else icon_.Hide();
}

bool TrayPresence::CloseToTray() {
    if (quitting_ || !frame_.Games().enabled) {
        quitting_ = true;
        Update();
        return false;
    }
    hidden_ = true;
    frame_.ShowWindow(false, false);
    Update();
    TellOnce();
    return true;
}

void TrayPresence::TellOnce() {
    if (ReadUserSetting(setting::kTrayNoticeShown) == "1") return;
    // Remembered first: told once, even when the program does not end normally.
    WriteUserSetting(setting::kTrayNoticeShown, "1");
    // Over the place the window was; the window takes no input (nor a quit from the icon's
    // menu) while it shows.
    WarrningMessage::Tell(&frame_, ui::CResourceManager::Instance().Resolve("tray.closed_notice"));
}

std::optional<ui::LResult> TrayPresence::HandleMessage(ui::MsgId msg, ui::WParam, ui::LParam l) {
    if (msg == platform::kTrayCallbackMessage) {
        switch (platform::TrayClickOf(l)) {
        case platform::TrayClick::Open: OpenWindow(); break;
        case platform::TrayClick::Menu: OpenMenu(); break;
        case platform::TrayClick::None: break;
        }
        return 0;
    }
    if (msg == platform::ShowRequestMessage()) {
        // The user started the program again.
        OpenWindow();
        return 0;
    }
    if (msg == platform::TaskbarCreatedMessage()) {
        icon_.Restore();
        return 0;
    }
    if (msg == ui::msg::Close && CloseToTray()) return 0;
    // The icon goes with the window, not after it (the shell would show it until the
    // mouse passes over it).
    if (msg == ui::msg::Destroy) icon_.Hide();
    return std::nullopt;
}

void TrayPresence::OpenWindow() {
    hidden_ = false;
    frame_.ShowWindow(true, true);
    platform::TakeForeground(frame_.GetHWND());
    Update();
}

void TrayPresence::OpenMenu() {
    // A dialog runs over the window: the window (with its dialog) comes to the front
    // instead, as the dialog has to be answered first.
    if (ui::ModalDepth() > 0) {
        OpenWindow();
        return;
    }
    ui::CControlUI* root = frame_.GetPaintManager().GetRoot();
    if (!root) return;
    const platform::ScreenPoint at = platform::CursorPosition();
    ui::CMenuWnd* menu = ui::CMenuWnd::Open(root, "XML\\TrayMenu.xml", {at.x, at.y});
    if (!menu) return;
    if (ui::CControlUI* games = menu->GetPaintManager().FindControl(kGames))
        games->SetText(frame_.Games().enabled ? "tray.games_off" : "tray.games_on");
    // Without the foreground the menu would not learn of a click elsewhere, and stay.
    platform::TakeForeground(menu->GetHWND());
}

void TrayPresence::Notify(ui::TNotifyUI& msg) {
    if (!msg.pSender || msg.pSender != frame_.GetPaintManager().GetRoot()) return;
    if (ui::EqualsNoCase(msg.sType, kOpen)) OpenWindow();
    else if (ui::EqualsNoCase(msg.sType, kGames)) ToggleGames();
    else if (ui::EqualsNoCase(msg.sType, kQuit)) Quit();
}

void TrayPresence::ToggleGames() {
    GameBindings bindings = frame_.Games();
    bindings.enabled = !bindings.enabled;
    frame_.SetGames(bindings); // the icon follows through Update
}

void TrayPresence::Quit() {
    quitting_ = true;
    Update();
    // A device job that runs ends first.
    frame_.CloseWhenIdle();
}

} // namespace halvoren
