// Low-level keyboard and mouse hooks (WH_KEYBOARD_LL, WH_MOUSE_LL). The system calls the
// procedure on the installing thread while it waits for messages; it must answer quickly,
// so the handlers only note the event. Every event goes on to the next hook.
//
// One system hook per kind serves every owner of the program: it is set when the first
// owner asks and removed when the last one lets go.
#include "ui/win32/windows_include.h"

#include <utility>
#include <vector>

#include "platform/low_level_hooks.h"

namespace platform {

namespace {

struct Holder {
    int id = 0;
    LowLevelKeyHandler key;
    LowLevelMouseHandler mouse;
};
struct Kind {
    HHOOK hook = nullptr;
    std::vector<Holder> holders;
};
Kind g_keyboard;
Kind g_mouse;
int g_lastId = 0;

bool Holding(const Kind& kind, int id) {
    for (const Holder& h : kind.holders)
        if (h.id == id) return true;
    return false;
}

// A handler may remove a hook (its own or another): each holder of the moment the event
// came is called only while it still holds.
template <class Event, class Handler>
void Dispatch(const Kind& kind, const Event& event, Handler Holder::*handler) {
    const std::vector<Holder> now = kind.holders;
    for (const Holder& h : now)
        if (Holding(kind, h.id) && h.*handler) (h.*handler)(event);
}

LRESULT CALLBACK KeyboardProc(int code, WPARAM w, LPARAM l) {
    if (code == HC_ACTION) {
        const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(l);
        Dispatch(g_keyboard, LowLevelKeyEvent{static_cast<int>(k->vkCode), static_cast<unsigned>(w)}, &Holder::key);
    }
    return CallNextHookEx(nullptr, code, w, l);
}

LRESULT CALLBACK MouseProc(int code, WPARAM w, LPARAM l) {
    if (code == HC_ACTION) {
        const auto* m = reinterpret_cast<const MSLLHOOKSTRUCT*>(l);
        LowLevelMouseEvent e;
        e.message = static_cast<unsigned>(w);
        if (w == WM_XBUTTONDOWN || w == WM_XBUTTONUP) e.sideButton = HIWORD(m->mouseData) == XBUTTON2 ? 2 : 1;
        e.x = m->pt.x;
        e.y = m->pt.y;
        Dispatch(g_mouse, e, &Holder::mouse);
    }
    return CallNextHookEx(nullptr, code, w, l);
}

// A new holder of the kind, with the system's hook set when it is the first; 0 when the
// system refuses the hook.
int Hold(Kind& kind, int type, HOOKPROC proc, Holder holder) {
    if (!kind.hook) kind.hook = SetWindowsHookExW(type, proc, GetModuleHandleW(nullptr), 0);
    if (!kind.hook) return 0;
    holder.id = ++g_lastId;
    kind.holders.push_back(std::move(holder));
    return g_lastId;
}

void LetGo(Kind& kind, int id) {
    std::erase_if(kind.holders, [id](const Holder& h) { return h.id == id; });
    if (kind.holders.empty() && kind.hook) {
        UnhookWindowsHookEx(kind.hook);
        kind.hook = nullptr;
    }
}

} // namespace

LowLevelHook LowLevelHook::Keyboard(LowLevelKeyHandler handler) {
    return LowLevelHook(Hold(g_keyboard, WH_KEYBOARD_LL, KeyboardProc, Holder{0, std::move(handler), {}}));
}

LowLevelHook LowLevelHook::Mouse(LowLevelMouseHandler handler) {
    return LowLevelHook(Hold(g_mouse, WH_MOUSE_LL, MouseProc, Holder{0, {}, std::move(handler)}));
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
    if (id_ != 0) {
        if (Holding(g_keyboard, id_)) LetGo(g_keyboard, id_);
        if (Holding(g_mouse, id_)) LetGo(g_mouse, id_);
    }
    id_ = 0;
}

int InstalledKeyboardHooks() { return static_cast<int>(g_keyboard.holders.size()); }
int InstalledMouseHooks() { return static_cast<int>(g_mouse.holders.size()); }

} // namespace platform
