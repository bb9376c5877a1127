// Copies of a device's whole configuration, taken before anything overwrites what the device
// holds (an import, a factory reset, the repair of a damaged mouse, loading a keyboard image
// or its defaults, restoring an earlier copy), so the user always has a way back.
//
// Each device has its own folder under the per-user backups folder; a copy is the image
// file "<id>.bin" and a line of why it was taken, "<id>.txt". The id is the local date and
// time it was taken ("20261214-014512-123"), so names sort oldest first; the newest
// kBackupsKept copies of a device are kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/device_variant.h"
#include "platform/system.h"

namespace halvoren {

inline constexpr std::size_t kBackupsKept = 20;

using BackupTime = platform::LocalTime;

// Why a copy was taken; detail is the imported file's name, the factory configuration's
// number or the restored copy's id.
enum class BackupReason { Import, FactoryReset, Repair, KeyboardImage, KeyboardDefaults, Restore, Unknown };
struct BackupCause {
    BackupReason reason = BackupReason::Unknown;
    std::string detail;
    bool operator==(const BackupCause&) const = default;
};

struct DeviceBackup {
    std::string id;
    BackupTime when;
    BackupCause cause;
};

class BackupFolder {
public:
    // The folder of one device ("tern", "wren") under root.
    BackupFolder(std::string root, std::string_view device);

    // Saves a copy and then removes the oldest beyond kBackupsKept, never the copy a Restore
    // cause names. An image equal to the newest copy's is not saved again: that copy's id is
    // returned. The id of the copy, or nothing when it could not be written (nothing is
    // removed then).
    std::optional<std::string> Save(std::span<const std::uint8_t> image, const BackupCause& cause, const BackupTime& when);
    // Newest first.
    std::vector<DeviceBackup> List() const;
    // The image of a copy, only when it has exactly the size the device takes.
    std::optional<std::vector<std::uint8_t>> Read(std::string_view id, std::size_t imageSize) const;

    const std::string& Path() const { return folder_; }

private:
    std::string folder_;
};

// The per-user folder of all devices' copies: %LOCALAPPDATA%\Halvoren\Backups.
std::string BackupsRoot();
// A device's folder under it ("tern", "heron_driver", "wren").
BackupFolder BackupFolderOf(Variant device);
// Saves a copy of what the device holds now, taken at this moment; false when it could not
// be written.
bool TakeBackup(Variant device, std::span<const std::uint8_t> image, const BackupCause& cause);
// The id a copy taken at that time gets (before any suffix that keeps ids unique).
std::string BackupId(const BackupTime& when);
// "2026-12-14 01:45:12": when a copy was taken, as the restore list shows it.
std::string BackupTimeText(const BackupTime& when);
// What the restore list shows for a copy, in the language in force: "before import of
// game.bin", "before factory reset 2".
std::string BackupCauseText(const BackupCause& cause);

} // namespace halvoren
