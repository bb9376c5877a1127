/*
 * Base of the device pages: each page registers with the main window's paint manager and follows
 * the device's state through notifications. Notify reacts to the end of a device job and to the
 * variant's loss notification by calling Refresh. Refresh releases the input hold set by ShowBusy
 * and enables the device area only when connected is 1.
 */
#include "app/device_page.h"

#include "app/main_frame.h"
#include "keyboard/keyboard_page.h"
#include "mouse/mouse_page_avocet.h"
#include "mouse/mouse_page_heron.h"
#include "mouse/mouse_page_plover.h"
#include "mouse/mouse_page_tern.h"
#include "ui/core/markup.h"
#include "ui/core/find_in_tree.h"

namespace halvoren {

DevicePage::DevicePage(MainFrame* owner, Variant variant) : owner_(owner), variant_(variant) {
    SetName(std::string("page_") + std::string(Info().name));
    if (owner_) owner_->GetPaintManager().AddNotifier(this);
}

DevicePage::~DevicePage() {
    // A skin may place a page where it cannot stay (the builder then deletes it).
    if (owner_) {
        owner_->GetPaintManager().RemoveNotifier(this);
        owner_->ForgetPage(this);
    }
}

void DevicePage::Notify(ui::TNotifyUI& msg) {
    // After every device job and when the device is lost, show the connected state.
    if (EndsOwnJob(msg)) {
        Refresh();
    } else if (ui::EqualsNoCase(msg.sType, Info().lostNotify)) {
        connected = 0;
        Refresh();
    }
}

bool DevicePage::EndsOwnJob(const ui::TNotifyUI& msg) const {
    // A job's end is a sender-less Update_Profile. wParam 0 concerns every page; any other value
    // concerns only the page whose variant index equals it. For example, index 3 answers to 0 or
    // 3.
    return !msg.pSender && ui::EqualsNoCase(msg.sType, "Update_Profile") &&
           (msg.wParam == 0 || msg.wParam == static_cast<ui::WParam>(Info().index));
}

void DevicePage::ShowChosenByGame(const std::string& game) {
    const std::string suffix(Info().name);
    if (ui::CControlUI* name = ui::FindInTree(this, "profile_game_name_" + suffix)) name->SetText(game);
    // An empty game name hides the note.
    if (ui::CControlUI* note = ui::FindInTree(this, "profile_game_" + suffix)) note->SetVisible(!game.empty());
}

void DevicePage::AfterWrite(bool accepted, const std::function<void()>& readBack) {
    refused = !accepted;
    // readBack runs only when the device refused the write; refused keeps that result for the
    // page.
    if (!accepted && readBack) readBack();
}

void DevicePage::GiveUpRestart() {
    // Stops waiting for the device's restart and asks the owner to read the device again.
    restart = RestartWait::None;
    if (owner_) owner_->RequestRead(variant_);
}

void DevicePage::ShowBusy() {
    if (!GetManager()) return;
    // Holds input without the disabled look; ShowBusyLook disables the area instead, and Refresh
    // undoes both.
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
        area->SetEnabled(connected == 1);
    }
}

DevicePage* CreateDevicePage(const std::string& className, MainFrame* owner) {
    for (const VariantInfo& v : kVariants) {
        // The first variant whose factory class matches, ignoring case, decides; an unknown class
        // gives null.
        if (!ui::EqualsNoCase(className, v.factoryClass)) continue;
        if (v.variant == Variant::Tern) return new mouse::CDialogMouseTernSetting(owner);
        if (v.variant == Variant::Wren) return new keyboard::CDialogKeySetting(owner);
        if (v.variant == Variant::Heron) return new mouse::CDialogMouseHeronSetting(owner);
        if (v.variant == Variant::Heron_Driver) return new mouse::CDialogMouseHeronDriverSetting(owner);
        if (v.variant == Variant::Plover) return new mouse::CDialogMousePloverSetting(owner);
        if (v.variant == Variant::Avocet) return new mouse::CDialogMouseAvocetSetting(owner);
    }
    return nullptr;
}

} // namespace halvoren
