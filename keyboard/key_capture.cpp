#include "keyboard/key_capture.h"

#include "keys/key_names.h"
#include "keys/virtual_keys.h"
#include "ui/core/messages.h"

namespace keyboard {

bool IsModifierVirtualKey(int vk) {
    switch (vk) {
    case 0x10: case 0x11: case 0x12:             // Shift, Ctrl, Alt
    case 0x5B: case 0x5C:                        // Win
    case 0xA0: case 0xA1: case 0xA2: case 0xA3: case 0xA4: case 0xA5: // sided Shift, Ctrl, Alt
        return true;
    default:
        return false;
    }
}

bool KeyboardCapture::OnKey(int vk, unsigned message, std::int64_t nowMs, bool pairing) {
    if (message == ui::msg::KeyUp || message == ui::msg::SysKeyUp) {
        held_.erase(vk);
        return false;
    }
    if (message != ui::msg::KeyDown && message != ui::msg::SysKeyDown) return false;
    // A key held down repeats its press; only the first one counts.
    if (!held_.insert(vk).second) return false;
    if (IsModifierVirtualKey(vk)) return false;
    const int key = halvoren::VirtualKeyToKeyCode(static_cast<unsigned>(vk));
    // Keys without a name (media and browser keys) would land in the keyboard's macro or
    // combination codes: they cannot be assigned.
    if (key == 0 || halvoren::KeyCodeName(key).empty()) return false;
    if (pairing && firstPressAt_ && nowMs - *firstPressAt_ < kCombinationWindowMs) {
        code_ = code_ * 256 + key;
        firstPressAt_.reset();
    } else {
        code_ = key;
        firstPressAt_ = nowMs;
    }
    return true;
}

} // namespace keyboard
