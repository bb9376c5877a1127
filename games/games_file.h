// The per-user games.ini: %LOCALAPPDATA%\Halvoren\games.ini, read at start and written
// atomically on every change (the folder is made when missing).
#pragma once

#include <string>

#include "games/game_bindings.h"

namespace halvoren {

std::string GamesFilePath();
// The bindings of the file; none (the feature off) when there is no file or it cannot be read.
GameBindings LoadGameBindings();
bool SaveGameBindings(const GameBindings& bindings);

} // namespace halvoren
