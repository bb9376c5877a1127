/*
 * Shows a device's backups in a modal list and returns the one the user picks. Choose builds the
 * window from the folder's list, runs it modally and reads chosen_ once it closes; ChooseImage
 * adds reading that copy back at the device's image size. InitWindow fills one row per backup in
 * the list's order, so a row's index is its index in backups_. Notify enables restore on a
 * selection and closes with 1 for restore or 2 for cancel.
 */
#include "app/backup_restore_window.h"

#include "app/warrning_message.h"
#include "ui/core/debug_log.h"
#include "ui/core/list.h"
#include "ui/core/markup.h"
#include "ui/core/resource_manager.h"

namespace halvoren {

BackupRestoreWindow::BackupRestoreWindow(ui::CWindowWnd* owner, std::vector<DeviceBackup> backups)
    : owner_(owner), backups_(std::move(backups)) {}

std::optional<std::string> BackupRestoreWindow::Choose(ui::CWindowWnd* owner, const BackupFolder& folder) {
    auto* window = new BackupRestoreWindow(owner, folder.List());
    unsigned result = 0;
    // A failed Create leaves result at 0, so nothing is chosen; the window is still deleted below.
    if (window->Create(owner ? owner->GetHWND() : nullptr, "BackupRestore", ui::style::Popup, ui::style::ExToolWindow, 0, 0, 0, 0))
        result = window->ShowModal();
    std::optional<std::string> chosen;
    // Only Close(1) from Notify counts as a choice; cancel closes with 2.
    if (result == 1 && !window->chosen_.empty()) chosen = window->chosen_;
    // chosen_ lives in the window, so it is copied out before the delete.
    delete window;
    return chosen;
}

std::optional<BackupRestoreWindow::ChosenImage> BackupRestoreWindow::ChooseImage(ui::CWindowWnd* owner, Variant device,
                                                                              std::size_t imageSize) {
    const BackupFolder folder = BackupFolderOf(device);
    const std::optional<std::string> id = Choose(owner, folder);
    if (!id) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> image = folder.Read(*id, imageSize);
    // A copy that cannot be read, or that Read refuses for the size, gives no image. It is logged,
    // and shown to the user only when there is an owner.
    if (!image) {
        ui::DebugLog("backup not restored, unreadable: " + *id);
        if (owner) WarrningMessage::Show(owner, ui::CResourceManager::Instance().Resolve("backup.unreadable") + "\n" + *id);
        return std::nullopt;
    }
    return ChosenImage{*id, std::move(*image)};
}

std::string BackupRestoreWindow::RowText(const DeviceBackup& backup) {
    // Plain text: a file name in the cause is shown as it is, never read as markup.
    return BackupTimeText(backup.when) + "   \u2014   " + BackupCauseText(backup.cause);
}

void BackupRestoreWindow::InitWindow() {
    // Without an owner the window centres on the whole screen.
    const ui::Rect ownerRect = owner_ ? owner_->GetWindowRect() : ui::Rect{0, 0, ui::ScreenSize().cx, ui::ScreenSize().cy};
    MoveWindow(CenteredOver(ownerRect, m_pm.GetScaledInitSize()), false);
    auto* list = dynamic_cast<ui::CListUI*>(m_pm.FindControl("backup_list"));
    if (list) {
        for (const DeviceBackup& backup : backups_) {
            auto* row = new ui::CListLabelElementUI();
            row->SetText(RowText(backup));
            list->Add(row);
        }
        // An empty list is hidden, and backup_none is shown in its place.
        list->SetVisible(!backups_.empty());
    }
    if (ui::CControlUI* none = m_pm.FindControl("backup_none")) none->SetVisible(backups_.empty());
    // Restore stays disabled until a row is selected.
    if (ui::CControlUI* restore = m_pm.FindControl("btn_restore")) restore->SetEnabled(false);
}

int BackupRestoreWindow::Chosen() const {
    auto* list = dynamic_cast<ui::CListUI*>(m_pm.FindControl("backup_list"));
    const int index = list ? list->GetCurSel() : -1;
    // An index outside backups_ gives -1; this includes -1 for no selection.
    return index >= 0 && index < static_cast<int>(backups_.size()) ? index : -1;
}

void BackupRestoreWindow::Notify(ui::TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::string& name = msg.pSender->GetName();
    if (msg.sType == ui::notify::ItemSelect && ui::EqualsNoCase(name, "backup_list")) {
        if (ui::CControlUI* restore = m_pm.FindControl("btn_restore")) restore->SetEnabled(Chosen() >= 0);
        return;
    }
    // A double click or Return on a row restores it at once.
    const bool activate = msg.sType == ui::notify::ItemActivate && dynamic_cast<ui::CListLabelElementUI*>(msg.pSender);
    if (activate || (msg.sType == ui::notify::Click && ui::EqualsNoCase(name, "btn_restore"))) {
        const int index = Chosen();
        if (index < 0) return;
        chosen_ = backups_[static_cast<std::size_t>(index)].id;
        Close(1);
        return;
    }
    if (msg.sType != ui::notify::Click) return;
    if (ui::EqualsNoCase(name, "btn_cancel") || ui::EqualsNoCase(name, "btn_colse")) Close(2);
}

} // namespace halvoren
