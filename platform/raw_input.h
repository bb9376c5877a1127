// The system's raw keyboard and mouse input, as the macro recorder and the key capture of
// the step dialog use it: input that reaches a window even while another window has the
// focus. A window asks for it once; the system then sends it WM_INPUT messages whose
// lParam is handed to ReadRawInput.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// Button transition flags of a raw mouse event, with the values the system uses.
namespace rawbutton {
inline constexpr unsigned kLeftDown = 0x001, kLeftUp = 0x002;
inline constexpr unsigned kRightDown = 0x004, kRightUp = 0x008;
inline constexpr unsigned kMiddleDown = 0x010, kMiddleUp = 0x020;
inline constexpr unsigned kFourthDown = 0x040, kFourthUp = 0x080;
inline constexpr unsigned kFifthDown = 0x100, kFifthUp = 0x200;
inline constexpr unsigned kWheel = 0x400, kHorizontalWheel = 0x800;
inline constexpr unsigned kAnyTransition = 0x3FF; // the ten flags above the wheels
inline constexpr unsigned kAnyPress = 0x155;
} // namespace rawbutton

struct RawInputEvent {
    enum class Kind { Keyboard, Mouse };
    Kind kind = Kind::Keyboard;
    // Keyboard: the virtual key and the window message of the event (key down 256, key up
    // 257, system key down 260, system key up 261).
    int virtualKey = 0;
    unsigned keyMessage = 0;
    // Mouse: button transition flags (rawbutton) and relative movement.
    unsigned buttonFlags = 0;
    int dx = 0, dy = 0;
};

// Asks the system to send the window raw keyboard input, mouse input or both, also while the
// window is not in the foreground. Registrations are per process: the last window that asked
// for a kind of input gets it, so a window that lent it to another one asks again.
bool RegisterRawInput(void* window, bool keyboard, bool mouse);
// Gives the registration of a kind back: the process no longer receives that input.
void ReleaseRawInput(bool keyboard, bool mouse);

// The event behind a WM_INPUT message's lParam; nothing when its data cannot be fetched.
std::optional<RawInputEvent> ReadRawInput(std::intptr_t lParam);

// Milliseconds of the high-resolution performance counter (counter × 1000 ÷ frequency).
std::int64_t MillisecondsNow();

#ifndef _WIN32
// Native stand-in: a WM_INPUT message's lParam is the address of a RawInputEvent, so tests
// post WM_INPUT with InjectedRawInput(event) as lParam; registrations are remembered.
inline std::intptr_t InjectedRawInput(const RawInputEvent& event) {
    return reinterpret_cast<std::intptr_t>(&event);
}
struct RawInputRegistration {
    void* window = nullptr;
    bool keyboard = false, mouse = false;
};
// The last registration per kind (window null when none was made), and a reset for tests.
RawInputRegistration LastKeyboardRegistration();
RawInputRegistration LastMouseRegistration();
void ForgetRawInputRegistrations();
// Makes every registration fail (as the system may), until called with false.
void RefuseRawInputRegistrations(bool refuse);
// Makes MillisecondsNow answer the given time (tests of measured delays); nothing gives the
// real clock back.
void SetMillisecondsNow(std::optional<std::int64_t> fixed);
#endif

} // namespace platform
