// Facts about the running process and its desktop that start-up needs.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Folder of the running executable, with a trailing separator.
std::string ProgramFolder();
// True when a top-level window of this class exists (class names ignore case).
bool TopLevelWindowExists(std::string_view windowClass);
// Full-screen client width in physical pixels (decides the display scale).
int FullScreenWidth();

} // namespace platform
