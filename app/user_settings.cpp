#include "app/user_settings.h"

#include "platform/system.h"
#include "ui/core/file_util.h"

namespace halvoren {
namespace {

constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Every setting of the file; nothing when the file cannot be read whole (a missing file
// holds no setting, which is a whole read).
std::optional<std::map<std::string, std::string>> ReadAll() {
    const std::string path = UserSettingsPath();
    if (path.empty()) return std::nullopt;
    std::string text;
    switch (ui::ReadWholeFile(path, kMaxSettingsBytes, text)) {
    case ui::ReadStatus::Ok: return ParseUserSettings(text);
    case ui::ReadStatus::Missing: return std::map<std::string, std::string>{};
    default: return std::nullopt;
    }
}

} // namespace

std::string UserSettingsPath() {
    const std::string local = platform::LocalAppDataFolder();
    return local.empty() ? std::string() : ui::JoinPath(local, "Halvoren\\settings.ini");
}

std::map<std::string, std::string> ParseUserSettings(std::string_view text) {
    std::map<std::string, std::string> settings;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t eq = line.find('=');
        if (line.empty() || line.front() == '#' || eq == std::string_view::npos) continue;
        const std::string_view key = Trimmed(line.substr(0, eq));
        if (!key.empty()) settings[std::string(key)] = std::string(Trimmed(line.substr(eq + 1)));
    }
    return settings;
}

std::optional<std::string> ReadUserSetting(std::string_view key) {
    const auto settings = ReadAll();
    if (!settings) return std::nullopt;
    const auto it = settings->find(std::string(key));
    if (it == settings->end()) return std::nullopt;
    return it->second;
}

bool WriteUserSetting(std::string_view key, std::string_view value) {
    const std::string path = UserSettingsPath();
    if (path.empty()) return false;
    auto read = ReadAll();
    // A file there that cannot be read is left alone: rewriting it from what could be read
    // (nothing) would lose every other setting in it.
    if (!read) return false;
    auto& settings = *read;
    // One line per setting: a value cannot carry a line break into the file.
    std::string clean;
    for (char c : value) clean.push_back(c == '\n' || c == '\r' ? ' ' : c);
    settings[std::string(key)] = clean;
    std::string text;
    for (const auto& [k, v] : settings) text += k + "=" + v + "\r\n";
    const std::size_t slash = path.find_last_of("\\/");
    if (!platform::CreateFolders(path.substr(0, slash))) return false;
    return ui::WriteFileAtomically(path, text);
}

} // namespace halvoren
