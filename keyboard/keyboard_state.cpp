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

void GiveLibraryMacroIds(KeyboardState& state) {
    // Never reused within the run: a key of a deleted or replaced macro never finds another.
    static int last = 0;
    for (halvoren::MacroRecord& m : state.library)
        if (LibraryMacroId(m) == 0) m.deviceId = ++last;
}

const halvoren::MacroRecord* FindLibraryMacro(const KeyboardState& state, int id) {
    if (id <= 0) return nullptr;
    for (const halvoren::MacroRecord& m : state.library)
        if (LibraryMacroId(m) == id) return &m;
    return nullptr;
}

} // namespace keyboard
