/*
 * Base of a device page: while it lives, the page is a notifier of its host window's paint
 * manager, and on the host's end-of-job or device-lost notifications it enables or disables its
 * device area to match the connection. The busy helpers hold input on that area, or disable it,
 * while a job runs, and Refresh undoes both. A page without an owner skips every host call.
 */
#include "pages/device_page.h"

#include "ui/core/find_in_tree.h"
#include "ui/core/markup.h"
#include "ui/core/paint_manager.h"
#include "ui/core/window.h"

namespace halvoren {

DevicePage::DevicePage(DeviceHost* owner, Variant variant) : owner_(owner), variant_(variant) {
    SetName(std::string("page_") + std::string(Info().name));
    if (owner_) owner_->Window().GetPaintManager().AddNotifier(this);
}

DevicePage::~DevicePage() {
    // A skin may place a page where it cannot stay (the builder then deletes it).
    if (owner_) {
        owner_->Window().GetPaintManager().RemoveNotifier(this);
        owner_->ForgetPage(this);
    }
}

void DevicePage::Notify(ui::TNotifyUI& msg) {
    // After every device job and when the device is lost, show the connected state.
    if (EndsOwnJob(msg)) {
        Refresh();
    } else if (ui::EqualsNoCase(msg.sType, Info().lostNotify)) {
        Service().connected = 0;
        Refresh();
    }
}

// A job's end is an Update_Profile notification with no sender whose wParam is 0 or this page's
// index.
bool DevicePage::EndsOwnJob(const ui::TNotifyUI& msg) const {
    return !msg.pSender && ui::EqualsNoCase(msg.sType, "Update_Profile") &&
           (msg.wParam == 0 || msg.wParam == static_cast<ui::WParam>(Info().index));
}

void DevicePage::ShowChosenByGame(const std::string& game) {
    const std::string suffix(Info().name);
    if (ui::CControlUI* name = ui::FindInTree(this, "profile_game_name_" + suffix)) name->SetText(game);
    // The note is shown only when a game name is given.
    if (ui::CControlUI* note = ui::FindInTree(this, "profile_game_" + suffix)) note->SetVisible(!game.empty());
}

// ShowBusy only holds input and EndBusy only releases it; neither changes the enabled state, which
// Refresh sets from Connected().
void DevicePage::ShowBusy() {
    if (!GetManager()) return;
    if (ui::CControlUI* area = GetManager()->FindControl(Info().deviceArea)) area->SetInputHeld(true);
}

void DevicePage::ShowBusyLook() {
    if (!GetManager()) return;
    if (ui::CControlUI* area = GetManager()->FindControl(Info().deviceArea)) area->SetEnabled(false);
}

void DevicePage::EndBusy() {
    if (!GetManager()) return;
    if (ui::CControlUI* area = GetManager()->FindControl(Info().deviceArea)) area->SetInputHeld(false);
}

void DevicePage::Refresh() {
    if (!GetManager()) return;
    if (ui::CControlUI* area = GetManager()->FindControl(Info().deviceArea)) {
        area->SetInputHeld(false);
        area->SetEnabled(Connected());
    }
}

ui::CWindowWnd* DevicePage::OwnerWindow() const { return owner_ ? &owner_->Window() : nullptr; }

ui::NativeHandle DevicePage::OwnerHandle() const { return owner_ ? owner_->Window().GetHWND() : nullptr; }

} // namespace halvoren
