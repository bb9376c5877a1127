// Low-level keyboard and mouse hooks for the whole desktop: the keyboard's key dialog and
// macro manager see every key and button event, also those meant for other windows. The
// hook procedure runs on the thread that installed it, while that thread pumps messages;
// every event is passed on to the next hook, so it still reaches its window.
#pragma once

#include <functional>

namespace platform {

// A keyboard event: the virtual key and the window message (key down 256, key up 257,
// system key down 260, system key up 261).
struct LowLevelKeyEvent {
    int virtualKey = 0;
    unsigned message = 0;
};
// A mouse event: the window message (513/514 left down/up, 516/517 right, 519/520 middle,
// 523/524 side buttons, 512 move, 522 wheel) and, for the side buttons, which one (1 the
// first, 2 the second).
struct LowLevelMouseEvent {
    unsigned message = 0;
    int sideButton = 0;
    int x = 0, y = 0; // screen position
};

using LowLevelKeyHandler = std::function<void(const LowLevelKeyEvent&)>;
using LowLevelMouseHandler = std::function<void(const LowLevelMouseEvent&)>;

// A hook while the object lives; moving keeps it, destruction removes it. Several owners
// may hold a hook of a kind at once (the macro manager recording while the key dialog
// captures a key): each gets every event, and the system's hook stays while any holds one.
class LowLevelHook {
public:
    LowLevelHook() = default;
    static LowLevelHook Keyboard(LowLevelKeyHandler handler);
    static LowLevelHook Mouse(LowLevelMouseHandler handler);
    LowLevelHook(LowLevelHook&& other) noexcept;
    LowLevelHook& operator=(LowLevelHook&& other) noexcept;
    LowLevelHook(const LowLevelHook&) = delete;
    LowLevelHook& operator=(const LowLevelHook&) = delete;
    ~LowLevelHook() { Remove(); }

    bool Installed() const { return id_ != 0; }
    void Remove();

private:
    explicit LowLevelHook(int id) : id_(id) {}
    int id_ = 0;
};

// How many hooks of each kind the program's owners hold now.
int InstalledKeyboardHooks();
int InstalledMouseHooks();

#ifndef _WIN32
// Native stand-in: tests hand events to the installed hooks, as the system would. False
// when no hook of that kind is installed.
bool InjectLowLevelKey(const LowLevelKeyEvent& event);
bool InjectLowLevelMouse(const LowLevelMouseEvent& event);
#endif

} // namespace platform
