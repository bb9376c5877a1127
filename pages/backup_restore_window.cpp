/*
 * Lets the user pick one of a device's backup copies from a list window and reads the chosen copy
 * back; cancellation and an unreadable copy both come back as an empty optional.
 */
#include "pages/backup_restore_window.h"

#include "pages/list_choice_window.h"
#include "pages/warrning_message.h"
#include "ui/core/debug_log.h"
#include "ui/core/resource_manager.h"

namespace halvoren {

// Rows are built in the order of backups, so the chosen row index picks that backup's id.
std::optional<std::string> BackupRestoreWindow::Choose(ui::CWindowWnd* owner, const BackupFolder& folder) {
    const std::vector<DeviceBackup> backups = folder.List();
    std::vector<std::string> rows;
    for (const DeviceBackup& backup : backups) rows.push_back(RowText(backup));
    const auto chosen = ListChoiceWindow::Choose(owner, "BackupRestore", "XML\\BackupRestore.xml", std::move(rows));
    if (!chosen) return std::nullopt;
    return backups[*chosen].id;
}

std::optional<BackupRestoreWindow::ChosenImage> BackupRestoreWindow::ChooseImage(ui::CWindowWnd* owner, Variant device,
                                                                              std::size_t imageSize) {
    const BackupFolder folder = BackupFolderOf(device);
    const std::optional<std::string> id = Choose(owner, folder);
    if (!id) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> image = folder.Read(*id, imageSize);
    // A copy that cannot be read is always logged; the warning shows only when there is an owner
    // window to hold it.
    if (!image) {
        ui::DebugLog("backup not restored, unreadable: " + *id);
        if (owner) WarrningMessage::Show(owner, ui::CResourceManager::Instance().Resolve("backup.unreadable") + "\n" + *id);
        return std::nullopt;
    }
    return ChosenImage{*id, std::move(*image)};
}

std::string BackupRestoreWindow::RowText(const DeviceBackup& backup) {
    // Time and cause are separated by an em dash with three spaces on each side.
    return BackupTimeText(backup.when) + "   \u2014   " + BackupCauseText(backup.cause);
}

} // namespace halvoren
