#include "app/main_frame.h"

#include "platform/process.h"
#include "ui/core/combo.h"
#include "ui/core/container.h"
#include "ui/core/resource_manager.h"
#include "ui/core/file_util.h"
#include "ui/core/markup.h"

namespace halvoren {

MainFrame::MainFrame() = default;

MainFrame::~MainFrame() { ui::PostQuit(0); }

void MainFrame::InitWindow() {
    if (platform::FullScreenWidth() > 2560) ui::CPaintManagerUI::SetDisplayScale(150);
    ui::CResourceManager& rm = ui::CResourceManager::Instance();
    rm.LoadLanguage(ui::JoinPath(rm.GetResourcePath(), "Languages\\English.xml"));
    SetWindowText(rm.Resolve("*088"));
    ResizeToSkin();
    CenterWindow();
    ShowWindow(true, true);
}

void MainFrame::Notify(ui::TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::string& name = msg.pSender->GetName();
    if (msg.sType == ui::notify::Click) {
        if (ui::EqualsNoCase(name, "closebtn")) Close(1);
        else if (ui::EqualsNoCase(name, "minbtn")) SendMessage(ui::msg::SysCommand, ui::syscmd::Minimize, 0);
    } else if (msg.sType == ui::notify::ItemSelect && ui::EqualsNoCase(name, "device_combo")) {
        auto* combo = dynamic_cast<ui::CComboUI*>(msg.pSender);
        auto* tabs = dynamic_cast<ui::CTabLayoutUI*>(m_pm.FindControl("tab_switch"));
        if (combo && tabs) tabs->SelectItem(combo->GetCurSel());
    }
}

ui::LResult MainFrame::HandleMessage(ui::MsgId msg, ui::WParam w, ui::LParam l) {
    // A double click on the title area neither maximises nor restores.
    if (msg == ui::msg::NcLButtonDblClk) return 0;
    return WindowImplBase::HandleMessage(msg, w, l);
}

void MainFrame::OnFinalMessage(ui::NativeHandle hwnd) {
    WindowImplBase::OnFinalMessage(hwnd);
    delete this;
}

} // namespace halvoren
