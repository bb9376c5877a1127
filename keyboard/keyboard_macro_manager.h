// The keyboard's macro manager: a separate window (class "MacroManagerPage") over the main
// window where the user records, edits, imports and exports the keyboard macro library,
// which is kept in the macro folder as "MacroKeyBoardData_heron.hex".
#pragma once

#include "keyboard/keyboard_state.h"
#include "ui/core/window.h"

namespace keyboard {

// Opens the manager over owner, or brings the open one to the front. It edits
// state.library and saves it on every change.
void OpenKeyboardMacroManager(ui::NativeHandle owner, KeyboardState& state);
// The open manager's window, or null.
ui::CWindowWnd* KeyboardMacroManagerWindow();

// Reads the library from the macro folder (the copy beside the program when the user has
// none yet); an unreadable file leaves an empty library, and a file not read whole is never
// saved over (the manager says so when a change cannot be saved). The page calls it when
// it is built.
void LoadKeyboardMacroLibrary(KeyboardState& state);

} // namespace keyboard
