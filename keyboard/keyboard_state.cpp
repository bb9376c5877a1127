#include "keyboard/keyboard_state.h"

#include <cstdio>

namespace keyboard {

KeyboardState& KeyboardStateOf() {
    static KeyboardState state;
    return state;
}

std::string KeyButtonName(int index) {
    char name[16];
    std::snprintf(name, sizeof name, "KB_%02X", static_cast<unsigned>(index) & 0xFFu);
    return name;
}

std::string FnEntryName(int number) { return "FN_" + std::to_string(number); }

} // namespace keyboard
