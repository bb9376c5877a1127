// Process start: single instance, skin folder, main window, message loop.
#pragma once

#include <string_view>

namespace halvoren {

// What the command line asks of the program.
struct StartOptions {
    // --tray (the Run key's start with Windows): the window starts hidden in the
    // notification area.
    bool tray = false;
};
// The command line after the program's name; words are separated by blanks, quotes are
// dropped, unknown words are ignored.
StartOptions ParseStartOptions(std::string_view commandLine);

// Returns the process exit code.
int RunApplication(const StartOptions& options = {});

} // namespace halvoren
