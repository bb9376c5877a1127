/*
 * Moves a mouse's whole configuration image between files and memory. It also names the results
 * for logs, builds factory file paths, and keeps a backup of a device image before it is repaired.
 * Load maps ui::ReadWholeFile's statuses onto ImageResult, and replaces out only when the file has
 * exactly the expected size. KeepCopyOfDamagedImage lets the caller supply the device read, then
 * hands what was read to the backup store.
 */
#include "mouse/configuration_image.h"

#include <string_view>

#include "device/device_backups.h"
#include "platform/process.h"
#include "ui/core/debug_log.h"
#include "ui/core/file_util.h"

namespace mouse {

// "?" covers values outside the enum, for example one cast from an integer.
const char* ImageResultName(ImageResult r) {
    switch (r) {
    case ImageResult::Ok: return "Ok";
    case ImageResult::FileMissing: return "FileMissing";
    case ImageResult::NotAFile: return "NotAFile";
    case ImageResult::FileUnreadable: return "FileUnreadable";
    case ImageResult::FileTooShort: return "FileTooShort";
    case ImageResult::FileTooLong: return "FileTooLong";
    case ImageResult::FileWriteFailed: return "FileWriteFailed";
    case ImageResult::DeviceNotConnected: return "DeviceNotConnected";
    case ImageResult::DeviceOpenFailed: return "DeviceOpenFailed";
    case ImageResult::DeviceReadFailed: return "DeviceReadFailed";
    case ImageResult::DeviceWriteFailed: return "DeviceWriteFailed";
    case ImageResult::NoCopyTaken: return "NoCopyTaken";
    }
    return "?";
}

// out is assigned only at the end, so on every failure it keeps what it held before.
ImageResult ConfigurationImage::Load(const std::string& path, std::size_t expectedSize, ConfigurationImage& out) {
    std::string content;
    // One byte over the image is enough to tell a long file from a whole one.
    switch (ui::ReadWholeFile(path, expectedSize, content)) {
    case ui::ReadStatus::Ok: break;
    case ui::ReadStatus::Missing: return ImageResult::FileMissing;
    case ui::ReadStatus::NotAFile: return ImageResult::NotAFile;
    case ui::ReadStatus::TooLarge: return ImageResult::FileTooLong;
    case ui::ReadStatus::Unreadable: return ImageResult::FileUnreadable;
    }
    // Any size mismatch that ReadWholeFile did not already report as too large is reported as too
    // short.
    if (content.size() != expectedSize) return ImageResult::FileTooShort;
    ConfigurationImage image(expectedSize);
    image.bytes_.assign(content.begin(), content.end());
    out = std::move(image);
    return ImageResult::Ok;
}

ImageResult ConfigurationImage::Save(const std::string& path) const {
    // Views the bytes as characters for the writer without copying them.
    const std::string_view bytes(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
    return ui::WriteFileAtomically(path, bytes) ? ImageResult::Ok : ImageResult::FileWriteFailed;
}

std::string DefaultConfigurationPath(Variant v, int n) {
    // Example: factory file 2 is the variant's defaultFileBase followed by "2.bin", placed in the
    // program folder.
    const std::string name = std::string(TraitsOf(v).defaultFileBase) + std::to_string(n) + ".bin";
    return ui::JoinPath(platform::ProgramFolder(), name);
}

void KeepCopyOfDamagedImage(Variant v, const std::function<bool(ConfigurationImage&)>& read) {
    ConfigurationImage current(TraitsOf(v).imageSize);
    // A backup is taken only if the read succeeds (&& stops early otherwise). Either failure just
    // logs a line, and the repair goes on regardless.
    if (read(current) && halvoren::TakeBackup(v, current.bytes(), {halvoren::BackupReason::Repair, ""})) return;
    ui::DebugLog("no copy of the damaged configuration could be kept before its repair");
}

} // namespace mouse
