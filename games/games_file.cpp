/*
 * Locates games.ini in the user's local application data folder, loads it with a size limit, and
 * saves it by atomic replacement. A load that fails for any reason other than a missing file sets
 * unreadable, and SaveGameBindings refuses such bindings, so a file that could not be read is
 * never overwritten.
 */
#include "games/games_file.h"

#include "platform/system.h"
#include "ui/core/debug_log.h"
#include "ui/core/file_util.h"

namespace halvoren {
namespace {
// 1 << 20 bytes, which is 1 MiB, passed to ReadWholeFile as the limit.
constexpr std::size_t kMaxGamesFileBytes = 1 << 20;
} // namespace

std::string GamesFilePath() {
    const std::string local = platform::LocalAppDataFolder();
    return local.empty() ? std::string() : ui::JoinPath(local, "Halvoren\\games.ini");
}

GameBindings LoadGameBindings() {
    const std::string path = GamesFilePath();
    std::string text;
    if (path.empty()) return {};
    const ui::ReadStatus status = ui::ReadWholeFile(path, kMaxGamesFileBytes, text);
    if (status == ui::ReadStatus::Missing) return {};
    if (status != ui::ReadStatus::Ok) {
        ui::DebugLog("games.ini cannot be read; per-game profiles stay off and the file is left as it is");
        GameBindings none;
        none.unreadable = true;
        return none;
    }
    return ParseGameBindings(text);
}

bool SaveGameBindings(const GameBindings& bindings) {
    const std::string path = GamesFilePath();
    // An empty path means no local application data folder, so loading returns defaults and saving
    // returns false.
    if (path.empty() || bindings.unreadable) return false;
    const std::size_t slash = path.find_last_of("\\/");
    if (!platform::CreateFolders(path.substr(0, slash))) return false;
    return ui::WriteFileAtomically(path, GameBindingsText(bindings));
}

} // namespace halvoren
