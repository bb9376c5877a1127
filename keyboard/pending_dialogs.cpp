// Replaced by the real dialogs when the branches meet.
#include "keyboard/keyboard_key_dialog.h"
#include "keyboard/keyboard_macro_manager.h"

namespace keyboard {

bool RunKeyboardKeyDialog(ui::NativeHandle, KeyboardState&, const std::string&, bool) { return false; }
void OpenKeyboardMacroManager(ui::NativeHandle, KeyboardState&) {}
ui::CWindowWnd* KeyboardMacroManagerWindow() { return nullptr; }
void LoadKeyboardMacroLibrary(KeyboardState&) {}

} // namespace keyboard
