// Per-game profiles: which profile each device takes while a game is in front, each
// device's own default, and whether the feature is on. Kept in one per-user file,
// %LOCALAPPDATA%\Halvoren\games.ini:
//
//   [options]
//   enabled=1
//   [default]
//   tern=1
//   [game:example.exe]
//   tern=2
//   wren=2
//
// Profile numbers are the pages' (from 1). What the program does not understand (other
// keys and sections, bad values) is ignored, said in the debug output and written back as
// it was, so the file never loses what it held except what the user removes.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "device/device_variant.h"

namespace halvoren {

// The profiles of one game (or the defaults): device → profile from 1. A device that is
// not listed is left as it is.
using DeviceProfiles = std::map<Variant, int>;

struct GameBindings {
    bool enabled = false;
    DeviceProfiles defaults;
    // By the game's executable file name, lower case ("example.exe").
    std::map<std::string, DeviceProfiles> games;

    // Lines of known sections the program did not take, by section name as written, and
    // whole sections it does not know, in file order.
    std::map<std::string, std::vector<std::string>> keptLines;
    std::vector<std::pair<std::string, std::vector<std::string>>> keptSections;

    // The file is there but could not be read: what the program holds is not all the
    // file held, so it must not replace the file.
    bool unreadable = false;
};

// The highest profile a device has.
int ProfileCount(Variant v);

// Reads the text of a games.ini; every line it does not take is reported through debug.
GameBindings ParseGameBindings(std::string_view text);
// The text of a games.ini for the bindings (sections in a fixed order, games by name).
std::string GameBindingsText(const GameBindings& bindings);

// The executable file name a binding is kept under: the last part of a path, lower case.
std::string GameKey(std::string_view exePathOrName);

} // namespace halvoren
