// Stand-in for the system's low-level hooks: the handlers of each kind are kept, and tests
// hand them events through InjectLowLevelKey / InjectLowLevelMouse.
#include "platform/low_level_hooks.h"

#include <utility>
#include <vector>

namespace platform {

namespace {

struct Holder {
    int id = 0;
    LowLevelKeyHandler key;
    LowLevelMouseHandler mouse;
};
std::vector<Holder> g_keyboard;
std::vector<Holder> g_mouse;
int g_lastId = 0;

// Every holder gets the event; a handler may remove a hook (its own or another), so the
// holders are those of the moment the event came, each called only while it still holds.
template <class Event, class Handler>
bool Dispatch(std::vector<Holder>& holders, const Event& event, Handler Holder::*handler) {
    if (holders.empty()) return false;
    const std::vector<Holder> now = holders;
    for (const Holder& h : now) {
        bool holding = false;
        for (const Holder& still : holders) holding = holding || still.id == h.id;
        if (holding && h.*handler) (h.*handler)(event);
    }
    return true;
}

} // namespace

LowLevelHook LowLevelHook::Keyboard(LowLevelKeyHandler handler) {
    g_keyboard.push_back(Holder{++g_lastId, std::move(handler), {}});
    return LowLevelHook(g_lastId);
}

LowLevelHook LowLevelHook::Mouse(LowLevelMouseHandler handler) {
    g_mouse.push_back(Holder{++g_lastId, {}, std::move(handler)});
    return LowLevelHook(g_lastId);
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
        std::erase_if(g_keyboard, [this](const Holder& h) { return h.id == id_; });
        std::erase_if(g_mouse, [this](const Holder& h) { return h.id == id_; });
    }
    id_ = 0;
}

int InstalledKeyboardHooks() { return static_cast<int>(g_keyboard.size()); }
int InstalledMouseHooks() { return static_cast<int>(g_mouse.size()); }

bool InjectLowLevelKey(const LowLevelKeyEvent& event) { return Dispatch(g_keyboard, event, &Holder::key); }

bool InjectLowLevelMouse(const LowLevelMouseEvent& event) { return Dispatch(g_mouse, event, &Holder::mouse); }

} // namespace platform
