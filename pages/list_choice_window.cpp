/*
 * Runs a modal list picker. Choose builds the window on the heap, creates it under the owner's
 * handle, runs it modally and deletes it, and keeps chosen_ only when the window closed with code
 * 1. InitWindow fills the skin's list and leaves the choose button disabled; Notify enables that
 * button once a row is selected. A choice sets chosen_ before Close(1), while cancel or close end
 * with code 2. Selected is the one check both choice paths share, so an index outside rows_ never
 * becomes a choice.
 */
#include "pages/list_choice_window.h"

#include "pages/warrning_message.h"
#include "ui/core/list.h"
#include "ui/core/markup.h"

namespace halvoren {

ListChoiceWindow::ListChoiceWindow(ui::CWindowWnd* owner, std::string windowClass, std::string skinFile,
                                   std::vector<std::string> rows)
    : owner_(owner), windowClass_(std::move(windowClass)), skin_(std::move(skinFile)), rows_(std::move(rows)) {}

std::optional<std::size_t> ListChoiceWindow::Choose(ui::CWindowWnd* owner, const std::string& windowClass,
                                                    const std::string& skinFile, std::vector<std::string> rows) {
    auto* window = new ListChoiceWindow(owner, windowClass, skinFile, std::move(rows));
    unsigned result = 0;
    // When Create fails the window never runs, result stays 0 and no choice is returned; the
    // window is deleted either way.
    if (window->Create(owner ? owner->GetHWND() : nullptr, windowClass, ui::style::Popup, ui::style::ExToolWindow, 0, 0, 0, 0))
        result = window->ShowModal();
    // chosen_ lives in the window, so it is read before the delete below.
    const std::optional<std::size_t> chosen = result == 1 ? window->chosen_ : std::nullopt;
    delete window;
    return chosen;
}

void ListChoiceWindow::InitWindow() {
    // Without an owner the window centres over the whole screen, from (0,0) to the screen size.
    const ui::Rect ownerRect = owner_ ? owner_->GetWindowRect() : ui::Rect{0, 0, ui::ScreenSize().cx, ui::ScreenSize().cy};
    MoveWindow(CenteredOver(ownerRect, m_pm.GetScaledInitSize()), false);
    if (auto* list = dynamic_cast<ui::CListUI*>(m_pm.FindControl("choice_list"))) {
        for (const std::string& text : rows_) {
            // Plain text: file names and window titles are shown as they are, never read
            // as markup or text ids.
            auto* row = new ui::CListLabelElementUI();
            row->SetResourceText(false);
            row->SetText(text);
            list->Add(row);
        }
        // With no rows the list hides and choice_none shows instead; Selected then always gives
        // -1, so the choose button stays disabled.
        list->SetVisible(!rows_.empty());
    }
    if (ui::CControlUI* none = m_pm.FindControl("choice_none")) none->SetVisible(rows_.empty());
    if (ui::CControlUI* choose = m_pm.FindControl("btn_choose")) choose->SetEnabled(false);
}

int ListChoiceWindow::Selected() const {
    auto* list = dynamic_cast<ui::CListUI*>(m_pm.FindControl("choice_list"));
    const int index = list ? list->GetCurSel() : -1;
    // Gives -1 when there is no list, no selection, or an index beyond rows_.
    return index >= 0 && index < static_cast<int>(rows_.size()) ? index : -1;
}

void ListChoiceWindow::Notify(ui::TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::string& name = msg.pSender->GetName();
    if (msg.sType == ui::notify::ItemSelect && ui::EqualsNoCase(name, "choice_list")) {
        if (ui::CControlUI* choose = m_pm.FindControl("btn_choose")) choose->SetEnabled(Selected() >= 0);
        return;
    }
    // A double click or Return on a row chooses it at once.
    const bool activate = msg.sType == ui::notify::ItemActivate && dynamic_cast<ui::CListLabelElementUI*>(msg.pSender);
    if (activate || (msg.sType == ui::notify::Click && ui::EqualsNoCase(name, "btn_choose"))) {
        const int index = Selected();
        // An activation or click with nothing selected is ignored, and the window stays open.
        if (index < 0) return;
        chosen_ = static_cast<std::size_t>(index);
        Close(1);
        return;
    }
    if (msg.sType != ui::notify::Click) return;
    if (ui::EqualsNoCase(name, "btn_cancel") || ui::EqualsNoCase(name, "btn_colse")) Close(2);
}

} // namespace halvoren
