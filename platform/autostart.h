// Starting the program with Windows: a value "Halvoren" in the current user's Run key
// (HKCU\Software\Microsoft\Windows\CurrentVersion\Run) that starts the running program with
// --tray, so it starts hidden in the notification area.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The command the Run key holds for a program: its quoted full path and --tray.
inline std::string AutostartCommand(const std::string& programPath) { return "\"" + programPath + "\" --tray"; }

// True when the Run key starts this very program (its value names the running executable).
bool StartsWithWindows();
// Writes the value for the running executable, or removes it; true when the key holds what
// was asked afterwards (removing a value that is not there succeeds).
bool SetStartWithWindows(bool on);

// Native stand-in only: the Run key's "Halvoren" value, and the path of the running program.
std::optional<std::string>& AutostartValueScript();

} // namespace platform
