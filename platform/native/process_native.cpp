// Native stand-ins for tests: the executable's folder is the working folder; there is no
// other desktop program to find.
#include <filesystem>

#include "platform/process.h"

namespace platform {

std::string ProgramFolder() { return std::filesystem::current_path().string() + "/"; }
bool TopLevelWindowExists(std::string_view) { return false; }
int FullScreenWidth() { return 1920; }

} // namespace platform
