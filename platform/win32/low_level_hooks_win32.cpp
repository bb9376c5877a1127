// Low-level keyboard and mouse hooks (WH_KEYBOARD_LL, WH_MOUSE_LL). The system calls the
// procedure on the installing thread while it waits for messages; it must answer quickly,
// so the handlers only note the event. Every event goes on to the next hook.
#include "ui/win32/windows_include.h"

#include <utility>

#include "platform/low_level_hooks.h"

namespace platform {

namespace {

struct Slot {
    int id = 0;
    HHOOK hook = nullptr;
    LowLevelKeyHandler key;
    LowLevelMouseHandler mouse;
};
Slot g_keyboard;
Slot g_mouse;
int g_lastId = 0;

void Unhook(Slot& slot) {
    if (slot.hook) UnhookWindowsHookEx(slot.hook);
    slot = {};
}

LRESULT CALLBACK KeyboardProc(int code, WPARAM w, LPARAM l) {
    if (code == HC_ACTION && g_keyboard.key) {
        const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(l);
        // The handler may remove its own hook: call a copy.
        const LowLevelKeyHandler handler = g_keyboard.key;
        handler(LowLevelKeyEvent{static_cast<int>(k->vkCode), static_cast<unsigned>(w)});
    }
    return CallNextHookEx(nullptr, code, w, l);
}

LRESULT CALLBACK MouseProc(int code, WPARAM w, LPARAM l) {
    if (code == HC_ACTION && g_mouse.mouse) {
        const auto* m = reinterpret_cast<const MSLLHOOKSTRUCT*>(l);
        LowLevelMouseEvent e;
        e.message = static_cast<unsigned>(w);
        if (w == WM_XBUTTONDOWN || w == WM_XBUTTONUP) e.sideButton = HIWORD(m->mouseData) == XBUTTON2 ? 2 : 1;
        e.x = m->pt.x;
        e.y = m->pt.y;
        const LowLevelMouseHandler handler = g_mouse.mouse;
        handler(e);
    }
    return CallNextHookEx(nullptr, code, w, l);
}

} // namespace

LowLevelHook LowLevelHook::Keyboard(LowLevelKeyHandler handler) {
    Unhook(g_keyboard);
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardProc, GetModuleHandleW(nullptr), 0);
    if (!hook) return LowLevelHook();
    g_keyboard = Slot{++g_lastId, hook, std::move(handler), {}};
    return LowLevelHook(g_keyboard.id);
}

LowLevelHook LowLevelHook::Mouse(LowLevelMouseHandler handler) {
    Unhook(g_mouse);
    HHOOK hook = SetWindowsHookExW(WH_MOUSE_LL, MouseProc, GetModuleHandleW(nullptr), 0);
    if (!hook) return LowLevelHook();
    g_mouse = Slot{++g_lastId, hook, {}, std::move(handler)};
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
    if (id_ != 0 && g_keyboard.id == id_) Unhook(g_keyboard);
    if (id_ != 0 && g_mouse.id == id_) Unhook(g_mouse);
    id_ = 0;
}

int InstalledKeyboardHooks() { return g_keyboard.id != 0 ? 1 : 0; }
int InstalledMouseHooks() { return g_mouse.id != 0 ? 1 : 0; }

} // namespace platform
