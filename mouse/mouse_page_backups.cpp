// A mouse page's backups: "Restore a backup…" puts one back, and a job that could keep no
// copy of what the mouse holds asks the user before it overwrites it.
#include "pages/backup_restore_window.h"
#include "pages/warrning_message.h"
#include "mouse/mouse_page.h"
#include "ui/core/resource_manager.h"

namespace mouse {

void MousePage::AskToOverwriteWithoutCopy() {
    const std::optional<std::pair<MouseOp, int>> write = service_->TakeConsentWrite();
    if (!write || !owner_) return;
    if (!halvoren::WarrningMessage::Show(OwnerWindow(), ui::CResourceManager::Instance().Resolve("backup.failed_ask"))) return;
    service_->AgreeToOverwrite();
    RequestWrite(write->first, write->second);
}

void MousePage::RestoreBackup() {
    if (JobRunning()) return;
    auto chosen = halvoren::BackupRestoreWindow::ChooseImage(OwnerWindow(), d_.variant, state_.traits().imageSize);
    if (!chosen) return;
    service_->SetRestoreImage(std::move(chosen->image), chosen->id);
    RequestWrite(MouseOp::RestoreBackup);
}

} // namespace mouse
