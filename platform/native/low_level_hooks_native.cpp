// Stand-in for the system's low-level hooks: the installed handler of each kind is kept,
// and tests hand it events through InjectLowLevelKey / InjectLowLevelMouse.
#include "platform/low_level_hooks.h"

#include <utility>

namespace platform {

namespace {

struct Slot {
    int id = 0;
    LowLevelKeyHandler key;
    LowLevelMouseHandler mouse;
};
Slot g_keyboard;
Slot g_mouse;
int g_lastId = 0;

} // namespace

LowLevelHook LowLevelHook::Keyboard(LowLevelKeyHandler handler) {
    g_keyboard = Slot{++g_lastId, std::move(handler), {}};
    return LowLevelHook(g_keyboard.id);
}

LowLevelHook LowLevelHook::Mouse(LowLevelMouseHandler handler) {
    g_mouse = Slot{++g_lastId, {}, std::move(handler)};
    return LowLevelHook(g_mouse.id);
}

LowLevelHook::LowLevelHook(LowLevelHook&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

LowLevelHook& LowLevelHook::operator=(LowLevelHook&& other) noexcept {
    if (this != &other) {
        Remove();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void LowLevelHook::Remove() {
    // A hook replaced by a later one of its kind is already gone.
    if (id_ != 0 && g_keyboard.id == id_) g_keyboard = {};
    if (id_ != 0 && g_mouse.id == id_) g_mouse = {};
    id_ = 0;
}

int InstalledKeyboardHooks() { return g_keyboard.id != 0 ? 1 : 0; }
int InstalledMouseHooks() { return g_mouse.id != 0 ? 1 : 0; }

bool InjectLowLevelKey(const LowLevelKeyEvent& event) {
    if (g_keyboard.id == 0) return false;
    // The handler may remove its own hook (a dialog that closes on a key).
    const LowLevelKeyHandler handler = g_keyboard.key;
    if (handler) handler(event);
    return true;
}

bool InjectLowLevelMouse(const LowLevelMouseEvent& event) {
    if (g_mouse.id == 0) return false;
    const LowLevelMouseHandler handler = g_mouse.mouse;
    if (handler) handler(event);
    return true;
}

} // namespace platform
