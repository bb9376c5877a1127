// "Restore a backup…": a modal window listing a device's configuration copies newest
// first, each with when and why it was taken; the user picks one to put back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/device_backups.h"
#include "ui/core/window.h"

namespace halvoren {

struct BackupRestoreWindow {
    // Runs the window over the owner; the id of the copy the user chose to restore.
    static std::optional<std::string> Choose(ui::CWindowWnd* owner, const BackupFolder& folder);
    // "Restore a backup…" of a page: the copy the user chose, read back whole. A copy that
    // cannot be read, or is no image of the device's size, is refused with a message.
    struct ChosenImage {
        std::string id;
        std::vector<std::uint8_t> image;
    };
    static std::optional<ChosenImage> ChooseImage(ui::CWindowWnd* owner, Variant device, std::size_t imageSize);

    // The row of a copy: "2026-12-14 01:45:12 — before import of game.bin".
    static std::string RowText(const DeviceBackup& backup);
};

} // namespace halvoren
