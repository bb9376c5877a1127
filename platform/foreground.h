// The program in front: the executable of the process whose window has the keyboard focus,
// for per-game profiles.
#pragma once

#include <string>

namespace platform {

// The full path of that executable; empty when no window is in front or its process
// cannot be asked.
std::string ForegroundProgram();

// Native stand-in only: what ForegroundProgram answers in tests.
std::string& ForegroundProgramScript();

} // namespace platform
