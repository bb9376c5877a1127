// The per-user games.ini: %LOCALAPPDATA%\Halvoren\games.ini, read at start and written
// atomically on every change (the folder is made when missing).
#pragma once

#include <string>

#include "games/game_bindings.h"

namespace halvoren {

std::string GamesFilePath();
// The bindings of the file; none (the feature off) when there is no file or it cannot be
// read (then marked unreadable).
GameBindings LoadGameBindings();
// Replaces the file atomically; false when it cannot be written, or when the bindings
// came from a file that could not be read (which is never replaced by less).
bool SaveGameBindings(const GameBindings& bindings);

} // namespace halvoren
