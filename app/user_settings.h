// The user's own settings of the program (not of a device), kept between runs in
// %LOCALAPPDATA%\Halvoren\settings.ini as "key=value" lines: the language the user chose,
// and whether the notice of the notification area was given.
// The command-line companion reads the same file, so it answers in that language.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace halvoren {

// The settings file, or empty when the per-user folder is unknown.
std::string UserSettingsPath();

// Every key of a settings file's text; lines without "=" and "#" comments are skipped.
std::map<std::string, std::string> ParseUserSettings(std::string_view text);

// One setting, or nothing when it is not set (or the file cannot be read).
std::optional<std::string> ReadUserSetting(std::string_view key);
// Sets one setting and keeps the others; the file is replaced atomically. A file that
// cannot be read whole is not replaced (false): its other settings would be lost.
bool WriteUserSetting(std::string_view key, std::string_view value);

namespace setting {
inline constexpr std::string_view kLanguage = "language"; // the language file, "French.xml"
// "1" once the user was told that the closed window went to the notification area.
inline constexpr std::string_view kTrayNoticeShown = "tray_notice_shown";
} // namespace setting

} // namespace halvoren
