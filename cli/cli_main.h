// The command-line tool's start: the language the program last used, then the command.
#pragma once

#include <string>
#include <vector>

#include "cli/cli.h"

namespace halvoren::cli {

// Loads the texts of the language the user chose last in the program (English when none),
// from the skin folder beside the tool, and runs the command on the real devices.
int RunTool(const std::vector<std::string>& args, CliIo& io);

} // namespace halvoren::cli
