#include "device/device_backups.h"

#include <algorithm>
#include <cstdio>

#include "ui/core/file_util.h"
#include "ui/core/resource_manager.h"

namespace halvoren {
namespace {

constexpr std::string_view kImageExtension = ".bin";
constexpr std::string_view kCauseExtension = ".txt";
// A cause's detail is a file name or a number; anything longer is not worth keeping.
constexpr std::size_t kDetailLimit = 200;

struct ReasonWord {
    BackupReason reason;
    std::string_view word;   // in the cause file
    std::string_view textId; // what the list shows
};
constexpr ReasonWord kReasonWords[] = {
    {BackupReason::Import, "import", "backup.before_import"},
    {BackupReason::FactoryReset, "reset", "backup.before_reset"},
    {BackupReason::Repair, "repair", "backup.before_repair"},
    {BackupReason::KeyboardImage, "keyboard-image", "backup.before_keyboard_image"},
    {BackupReason::KeyboardDefaults, "keyboard-defaults", "backup.before_keyboard_defaults"},
    {BackupReason::Restore, "restore", "backup.before_restore"},
    {BackupReason::Unknown, "unknown", "backup.unknown"},
};

const ReasonWord& WordOf(BackupReason reason) {
    for (const ReasonWord& w : kReasonWords)
        if (w.reason == reason) return w;
    return kReasonWords[std::size(kReasonWords) - 1];
}

// One line, no control characters: the cause file stays two lines whatever a name holds.
std::string OneLine(std::string_view text) {
    std::string line;
    for (char c : text.substr(0, kDetailLimit)) line.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
    return line;
}

BackupCause ParseCause(std::string_view text) {
    const std::size_t end = text.find('\n');
    const std::string_view word = text.substr(0, end);
    BackupCause cause;
    for (const ReasonWord& w : kReasonWords)
        if (w.word == word) cause.reason = w.reason;
    if (end != std::string_view::npos) {
        std::string_view detail = text.substr(end + 1);
        if (const std::size_t next = detail.find('\n'); next != std::string_view::npos) detail = detail.substr(0, next);
        cause.detail = OneLine(detail);
    }
    return cause;
}

// The time in an id; zeros where it holds none.
BackupTime TimeOfId(std::string_view id) {
    BackupTime t;
    const std::string text(id);
    std::sscanf(text.c_str(), "%4d%2d%2d-%2d%2d%2d-%3d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second,
                &t.millisecond);
    return t;
}

// Ids of a folder's copies, oldest first. An id that extends another (a second copy in the
// same millisecond, "…-123-2") sorts after it.
std::vector<std::string> IdsOldestFirst(const std::string& folder) {
    std::vector<std::string> ids;
    for (const std::string& file : ui::ListFiles(folder, kImageExtension)) ids.push_back(file.substr(0, file.size() - kImageExtension.size()));
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A copy's id is a name this program made; anything else (a path, "..") is no copy.
bool IsPlainId(std::string_view id) {
    if (id.empty() || id.size() > 40) return false;
    return std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

} // namespace

BackupFolder::BackupFolder(std::string root, std::string_view device) : folder_(ui::JoinPath(root, device)) {}

std::optional<std::string> BackupFolder::Save(std::span<const std::uint8_t> image, const BackupCause& cause,
                                              const BackupTime& when) {
    if (!platform::CreateFolders(folder_)) return std::nullopt;
    std::vector<std::string> ids = IdsOldestFirst(folder_);
    // The device holds what the newest copy holds (an import tried again, a reset after a
    // failed one): that copy is the way back already, and another would push an older,
    // different one out.
    if (!ids.empty() && Read(ids.back(), image.size()) == std::vector<std::uint8_t>(image.begin(), image.end()))
        return ids.back();
    const std::string base = BackupId(when);
    std::string id = base;
    for (int n = 2; ui::FileExists(ui::JoinPath(folder_, id + std::string(kImageExtension))); ++n) id = base + "-" + std::to_string(n);
    const std::string causeText = std::string(WordOf(cause.reason).word) + "\n" + OneLine(cause.detail) + "\n";
    // The cause first: a copy whose image is there always says why it was taken.
    if (!ui::WriteFileAtomically(ui::JoinPath(folder_, id + std::string(kCauseExtension)), causeText)) return std::nullopt;
    const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
    if (!ui::WriteFileAtomically(ui::JoinPath(folder_, id + std::string(kImageExtension)), bytes)) {
        ui::RemoveFile(ui::JoinPath(folder_, id + std::string(kCauseExtension)));
        return std::nullopt;
    }
    // The oldest copies beyond kBackupsKept go, never the copy just taken (a clock set back)
    // nor the one being restored (it may be the oldest: restoring it must not lose it).
    const std::string restoring = cause.reason == BackupReason::Restore ? cause.detail : std::string();
    ids = IdsOldestFirst(folder_);
    std::size_t count = ids.size();
    for (std::size_t i = 0; i < ids.size() && count > kBackupsKept; ++i) {
        if (ids[i] == id || ids[i] == restoring) continue;
        ui::RemoveFile(ui::JoinPath(folder_, ids[i] + std::string(kImageExtension)));
        ui::RemoveFile(ui::JoinPath(folder_, ids[i] + std::string(kCauseExtension)));
        --count;
    }
    return id;
}

std::vector<DeviceBackup> BackupFolder::List() const {
    std::vector<DeviceBackup> list;
    const std::vector<std::string> ids = IdsOldestFirst(folder_);
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        DeviceBackup backup{*it, TimeOfId(*it), {}};
        std::string text;
        bool more = false;
        if (ui::ReadFilePrefix(ui::JoinPath(folder_, *it + std::string(kCauseExtension)), 1024, text, more) == ui::ReadStatus::Ok)
            backup.cause = ParseCause(text);
        list.push_back(std::move(backup));
    }
    return list;
}

std::optional<std::vector<std::uint8_t>> BackupFolder::Read(std::string_view id, std::size_t imageSize) const {
    if (!IsPlainId(id)) return std::nullopt;
    std::string bytes;
    if (ui::ReadWholeFile(ui::JoinPath(folder_, std::string(id) + std::string(kImageExtension)), imageSize, bytes) != ui::ReadStatus::Ok ||
        bytes.size() != imageSize)
        return std::nullopt;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::string BackupsRoot() {
    const std::string local = platform::LocalAppDataFolder();
    return local.empty() ? std::string() : ui::JoinPath(local, "Halvoren\\Backups");
}

BackupFolder BackupFolderOf(Variant device) { return BackupFolder(BackupsRoot(), VariantWord(device)); }

bool TakeBackup(Variant device, std::span<const std::uint8_t> image, const BackupCause& cause) {
    if (BackupsRoot().empty()) return false;
    return BackupFolderOf(device).Save(image, cause, platform::LocalTimeNow()).has_value();
}

std::string BackupId(const BackupTime& t) {
    char id[32];
    std::snprintf(id, sizeof id, "%04d%02d%02d-%02d%02d%02d-%03d", t.year, t.month, t.day, t.hour, t.minute, t.second,
                  t.millisecond);
    return id;
}

std::string BackupTimeText(const BackupTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

std::string BackupCauseText(const BackupCause& cause) {
    std::string text = ui::CResourceManager::Instance().Resolve(WordOf(cause.reason).textId);
    // A restored copy is named by when it was taken, as the list shows it.
    const std::string detail = cause.reason == BackupReason::Restore && IsPlainId(cause.detail)
                                   ? BackupTimeText(TimeOfId(cause.detail))
                                   : cause.detail;
    if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, detail);
    return text;
}

} // namespace halvoren
