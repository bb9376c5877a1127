// The program in front: the executable of the process whose window has the keyboard focus,
// for per-game profiles.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The full path of that executable; empty when no window is in front or its process
// cannot be asked. Meant for the UI thread (it remembers the last window it asked about).
std::string ForegroundProgram();

// A program with a window open now, as the user can pick it for a per-game profile.
struct ProgramWindow {
    std::string title; // the window's title
    std::string path;  // the full path of the program's executable
};
// The programs of the visible top-level windows that have a title (one entry per
// executable, the first window's title), without this program itself.
std::vector<ProgramWindow> ProgramsWithWindows();

// Native stand-in only: what ForegroundProgram and ProgramsWithWindows answer in tests.
std::string& ForegroundProgramScript();
std::vector<ProgramWindow>& ProgramsWithWindowsScript();

} // namespace platform
