/*
 * Runs the program's message box. Show and Tell each build a window on the heap and pass it to
 * Run, which creates it under the owner's handle, runs it modally, deletes it and returns the
 * close code. InitWindow centres the window and fills in the text; Notify maps OK to code 1 and
 * Cancel or close to code 2.
 */
#include "pages/warrning_message.h"

#include "ui/core/markup.h"

namespace halvoren {

ui::Rect CenteredOver(const ui::Rect& owner, ui::Size own) {
    // Example: an owner with left 100 and width 400, and a window 200 wide, gives left = 100 +
    // (400 - 200) / 2 = 200 and right = 400.
    const int left = owner.left + (owner.width() - own.cx) / 2;
    const int top = owner.top + (owner.height() - own.cy) / 2;
    return {left, top, left + own.cx, top + own.cy};
}

WarrningMessage::WarrningMessage(ui::CWindowWnd* owner, std::string message) : owner_(owner), message_(std::move(message)) {}

unsigned WarrningMessage::Run(WarrningMessage* window) {
    // Stays 0 when Create fails, which Show reads as not OK.
    unsigned result = 0;
    ui::CWindowWnd* owner = window->owner_;
    if (window->Create(owner ? owner->GetHWND() : nullptr, "MessageBox", ui::style::Popup, ui::style::ExToolWindow, 0, 0, 0, 0)) {
        result = window->ShowModal();
    }
    delete window;
    return result;
}

bool WarrningMessage::Show(ui::CWindowWnd* owner, const std::string& message) {
    return Run(new WarrningMessage(owner, message)) == 1;
}

void WarrningMessage::Tell(ui::CWindowWnd* owner, const std::string& message) {
    auto* window = new WarrningMessage(owner, message);
    // Set before Run, so that InitWindow finds it and hides Cancel.
    window->okOnly_ = true;
    Run(window);
}

void WarrningMessage::InitWindow() {
    const ui::Rect ownerRect = owner_ ? owner_->GetWindowRect() : ui::Rect{0, 0, ui::ScreenSize().cx, ui::ScreenSize().cy};
    MoveWindow(CenteredOver(ownerRect, m_pm.GetScaledInitSize()), false);
    if (ui::CControlUI* label = m_pm.FindControl("label_display")) label->SetText(message_);
    if (okOnly_)
        if (ui::CControlUI* cancel = m_pm.FindControl("btn_cancel")) cancel->SetVisible(false);
}

void WarrningMessage::Notify(ui::TNotifyUI& msg) {
    if (msg.sType != ui::notify::Click || !msg.pSender) return;
    const std::string& name = msg.pSender->GetName();
    if (ui::EqualsNoCase(name, "btn_ok")) Close(1);
    else if (ui::EqualsNoCase(name, "btn_cancel") || ui::EqualsNoCase(name, "btn_colse")) Close(2);
}

} // namespace halvoren
