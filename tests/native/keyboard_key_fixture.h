// A small keyboard state for the key dialog's tests: keys KB_00 .. in both profiles with
// the letters from A as defaults, the function layer's twelve entries with F1 .. F12, and a
// macro library; plus a readable picture of the whole state to compare before and after.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>

#include "keyboard/keyboard_state.h"
#include "keys/key_names.h"
#include "ui/core/utf8.h"

namespace kbtest {

inline keyboard::KeyboardKey DefaultKey(int code) {
    keyboard::KeyboardKey k;
    k.defaultCode = k.code = code;
    k.defaultName = k.name = std::string(halvoren::KeyCodeName(code));
    return k;
}

inline std::string KeyName(int i) {
    char text[8];
    std::snprintf(text, sizeof text, "KB_%02X", i);
    return text;
}

inline halvoren::MacroRecord LibraryMacro(std::u16string name, std::size_t steps = 8) {
    halvoren::MacroRecord m;
    m.name = std::move(name);
    m.data.assign(steps, 0x11);
    return m;
}

inline keyboard::KeyboardState MakeState(int keys = 24) {
    keyboard::KeyboardState s;
    s.keyCount = keys;
    for (int p = 0; p < keyboard::kProfiles; ++p) {
        for (int i = 0; i < keys; ++i) s.keys[p][KeyName(i)] = DefaultKey(0x04 + i % 26);
        for (int n = 1; n <= 12; ++n) s.fnLayer[p][halvoren::FunctionLayerName(n)] = DefaultKey(0x3A + n - 1);
    }
    for (const char16_t* name : {u"Burst", u"Reload", u"Heal", u"Build", u"Jump", u"Dash", u"Crouch", u"Spin"})
        s.library.push_back(LibraryMacro(name));
    return s;
}

// Every key, combination and stored macro, one line each.
inline std::string Picture(const keyboard::KeyboardState& s) {
    std::ostringstream out;
    const char* tables[] = {"keys", "fn"};
    for (int t = 0; t < 2; ++t)
        for (int p = 0; p < keyboard::kProfiles; ++p)
            for (const auto& [name, k] : (t == 0 ? s.keys : s.fnLayer)[p])
                out << tables[t] << p << " " << name << " code " << k.code << " kind " << int(k.kind) << " '" << k.name
                    << "' comb " << k.combination << " macro " << (k.macro ? ui::utf8::FromUtf16(k.macro->name) : "-") << "\n";
    for (const keyboard::Combination& c : s.combinations) out << "combination " << c.bytes << " '" << c.text << "'\n";
    for (const keyboard::DeviceMacro& m : s.deviceMacros) out << "device macro '" << ui::utf8::FromUtf16(m.name) << "' " << m.steps.size() << "\n";
    return out.str();
}

} // namespace kbtest
