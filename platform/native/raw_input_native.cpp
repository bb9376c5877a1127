// Stand-in for the system's raw input: a WM_INPUT lParam is the address of the event a test
// injected, and registrations are only remembered so tests can see who asked for what.
#include "platform/raw_input.h"

#include <chrono>

namespace platform {

namespace {
RawInputRegistration g_keyboard;
RawInputRegistration g_mouse;
bool g_refuse = false;
} // namespace

bool RegisterRawInput(void* window, bool keyboard, bool mouse) {
    // The system refuses input that follows no particular window, and a request for nothing.
    if (!window || (!keyboard && !mouse) || g_refuse) return false;
    const RawInputRegistration made{window, keyboard, mouse};
    if (keyboard) g_keyboard = made;
    if (mouse) g_mouse = made;
    return true;
}

void ReleaseRawInput(bool keyboard, bool mouse) {
    if (keyboard) g_keyboard = {};
    if (mouse) g_mouse = {};
}

std::optional<RawInputEvent> ReadRawInput(std::intptr_t lParam) {
    if (lParam == 0) return std::nullopt;
    return *reinterpret_cast<const RawInputEvent*>(lParam);
}

namespace {
std::optional<std::int64_t> g_fixedNow;
}

void SetMillisecondsNow(std::optional<std::int64_t> fixed) { g_fixedNow = fixed; }

std::int64_t MillisecondsNow() {
    if (g_fixedNow) return *g_fixedNow;
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

RawInputRegistration LastKeyboardRegistration() { return g_keyboard; }
RawInputRegistration LastMouseRegistration() { return g_mouse; }

void RefuseRawInputRegistrations(bool refuse) { g_refuse = refuse; }

void ForgetRawInputRegistrations() {
    g_keyboard = {};
    g_mouse = {};
}

} // namespace platform
