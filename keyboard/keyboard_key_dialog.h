// The keyboard's key dialog (window class "KeyEdit"): assigns a key, a combination, a
// keyboard macro from the library, a multimedia function or the default to one key or
// function-layer entry, then renumbers the combination and macro codes of all keys. It
// changes only the state; the page's write sends it to the keyboard.
#pragma once

#include <string>

#include "keyboard/keyboard_state.h"
#include "ui/core/window.h"

namespace keyboard {

// Runs the dialog modally over owner for the current profile's key of that button name
// ("KB_1A"), or, with fnLayer, for its function layer starting at "FN_1" (keyName is then
// ignored). True when the user confirmed (OK or reset).
bool RunKeyboardKeyDialog(ui::NativeHandle owner, KeyboardState& state, const std::string& keyName, bool fnLayer);

} // namespace keyboard
