// A mouse page's backups: a copy of what the mouse holds is kept before an import, a
// factory reset or a restore overwrites it, and "Restore a backup…" puts one back.
#include "pages/backup_restore_window.h"
#include "pages/warrning_message.h"
#include "mouse/mouse_page.h"
#include "ui/core/debug_log.h"
#include "ui/core/file_util.h"
#include "ui/core/resource_manager.h"

namespace mouse {

using halvoren::BackupCause;
using halvoren::BackupReason;

ImageResult MousePage::ImageToWrite(MouseOp operation, int reset, ConfigurationImage& image, BackupCause& cause, int& marker) {
    image = ConfigurationImage(state_.traits().imageSize);
    if (operation == MouseOp::RestoreBackup) {
        std::lock_guard lock(jobInputsMutex_);
        if (restoreImage_.size() != image.size()) return ImageResult::FileTooShort;
        std::copy(restoreImage_.begin(), restoreImage_.end(), image.data());
        cause = {BackupReason::Restore, restoreId_};
        marker = kUserImageMarker;
        return ImageResult::Ok;
    }
    cause = reset ? BackupCause{BackupReason::FactoryReset, std::to_string(reset)}
                  : BackupCause{BackupReason::Import, ui::FileNameOf(FilePath())};
    marker = reset ? kDefaultImageMarker : kUserImageMarker;
    const ImageResult loaded = ConfigurationImage::Load(FilePath(), image.size(), image);
    // The factory files come with the device maker's libraries: without one the reset
    // writes nothing, and the user learns which file it needs.
    if (reset && loaded != ImageResult::Ok) TellAfterJob("mouse.reset.no_factory_file", FilePath());
    return loaded;
}

bool MousePage::KeepCopyBefore(MouseOp operation, int argument, const BackupCause& cause,
                               const std::function<ImageResult(ConfigurationImage&)>& read) {
    ConfigurationImage current(state_.traits().imageSize);
    const bool agreed = overwriteAgreed_.exchange(false);
    if (read(current) == ImageResult::Ok && halvoren::TakeBackup(d_.variant, current.bytes(), cause)) return true;
    ui::DebugLog("no copy of the mouse's configuration could be kept");
    if (agreed) return true;
    std::lock_guard lock(jobInputsMutex_);
    consentWrite_ = std::pair{operation, argument};
    return false;
}

void MousePage::AskToOverwriteWithoutCopy() {
    std::optional<std::pair<MouseOp, int>> write;
    {
        std::lock_guard lock(jobInputsMutex_);
        write.swap(consentWrite_);
    }
    if (!write || !owner_) return;
    if (!halvoren::WarrningMessage::Show(OwnerWindow(), ui::CResourceManager::Instance().Resolve("backup.failed_ask"))) return;
    overwriteAgreed_ = true;
    RequestWrite(write->first, write->second);
}

void MousePage::RestoreBackup() {
    if (jobRunning_) return;
    auto chosen = halvoren::BackupRestoreWindow::ChooseImage(OwnerWindow(), d_.variant, state_.traits().imageSize);
    if (!chosen) return;
    {
        std::lock_guard lock(jobInputsMutex_);
        restoreImage_ = std::move(chosen->image);
        restoreId_ = chosen->id;
    }
    RequestWrite(MouseOp::RestoreBackup);
}

} // namespace mouse
