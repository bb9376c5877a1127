// "Restore a backup…": a modal window listing a device's configuration copies newest
// first, each with when and why it was taken; the user picks one to put back.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/device_backups.h"
#include "ui/core/window.h"

namespace halvoren {

class BackupRestoreWindow : public ui::WindowImplBase {
public:
    BackupRestoreWindow(ui::CWindowWnd* owner, std::vector<DeviceBackup> backups);

    // Runs the window over the owner; the id of the copy the user chose to restore.
    static std::optional<std::string> Choose(ui::CWindowWnd* owner, const BackupFolder& folder);
    // "Restore a backup…" of a page: the copy the user chose, read back whole. A copy that
    // cannot be read, or is no image of the device's size, is refused with a message.
    struct ChosenImage {
        std::string id;
        std::vector<std::uint8_t> image;
    };
    static std::optional<ChosenImage> ChooseImage(ui::CWindowWnd* owner, Variant device, std::size_t imageSize);

    std::string_view GetWindowClassName() const override { return "BackupRestore"; }
    std::string GetSkinFile() override { return "XML\\BackupRestore.xml"; }
    void InitWindow() override;
    void Notify(ui::TNotifyUI& msg) override;

    ui::CControlUI* Find(std::string_view name) const { return m_pm.FindControl(std::string(name)); }

    // The row of a copy: "2026-12-14 01:45:12 — before import of game.bin".
    static std::string RowText(const DeviceBackup& backup);

private:
    int Chosen() const;

    ui::CWindowWnd* owner_;
    std::vector<DeviceBackup> backups_;
    std::string chosen_;
};

} // namespace halvoren
