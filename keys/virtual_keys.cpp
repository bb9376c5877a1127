#include "keys/virtual_keys.h"

#include <array>
#include <utility>

#include "keys/keyboard_layout.h"

namespace halvoren {

namespace {

using Pair = std::pair<std::uint8_t, std::uint8_t>; // virtual key, key code
using CodeTable = std::array<std::uint8_t, 256>;

constexpr Pair kSingleKeys[] = {
    {0x08, 0x2A}, {0x09, 0x2B}, {0x0C, 0x9C}, {0x0D, 0x28}, // Backspace, Tab, Clear, Enter
    {0x11, 0x91},                                           // Control: either side is Right Ctrl
    {0x12, 0xE2},                                           // Alt: a code without a name
    {0x13, 0x48}, {0x14, 0x39}, {0x1B, 0x29}, {0x20, 0x2C}, // Pause, Caps Lock, Esc, Space
    {0x21, 0x4B}, {0x22, 0x4E}, {0x23, 0x4D}, {0x24, 0x4A}, // Page Up, Page Down, End, Home
    {0x25, 0x50}, {0x26, 0x52}, {0x27, 0x4F}, {0x28, 0x51}, // arrows: left, up, right, down
    {0x29, 0x77}, {0x2C, 0x46}, {0x2D, 0x49}, {0x2E, 0x4C}, {0x2F, 0x75}, // Select .. Help
    {0x30, 0x27},                                           // '0'
    {0x5B, 0x88}, {0x5C, 0x98}, {0x5D, 0x65},               // left Win, right Win, Applications
    {0x60, 0x62},                                           // numeric 0
    {0x6A, 0x55}, {0x6B, 0x57}, {0x6C, 0x58}, {0x6D, 0x56}, {0x6E, 0x63}, {0x6F, 0x54}, // numeric operators
    {0x90, 0x53}, {0x91, 0x47},                             // Num Lock, Scroll Lock
    {0xA0, 0x82}, {0xA1, 0x92}, {0xA2, 0x81}, {0xA3, 0x91}, // Shift and Control, left and right
    {0xA6, 0xCA}, {0xA7, 0xCB}, {0xA8, 0xCD}, {0xA9, 0xCC}, // browser back, forward, refresh, stop
    {0xAA, 0xC8}, {0xAB, 0xCE}, {0xAC, 0xC9},               // browser search, favourites, home
    {0xAD, 0xC4}, {0xAE, 0xC6}, {0xAF, 0xC5},               // volume mute, down, up
    {0xB0, 0xC0}, {0xB1, 0xC1}, {0xB2, 0xC2}, {0xB3, 0xC3}, // next, previous, stop, play/pause
    {0xB4, 0xC7}, {0xB5, 0xD1},                             // launch mail, launch media select
    {0xBA, 0x33}, {0xBB, 0x2E}, {0xBC, 0x36}, {0xBD, 0x2D}, // OEM_1, OEM_PLUS, OEM_COMMA, OEM_MINUS
    {0xBE, 0x37}, {0xBF, 0x38}, {0xC0, 0x35},               // OEM_PERIOD, OEM_2, OEM_3
    {0xDB, 0x2F}, {0xDC, 0x31}, {0xDD, 0x30}, {0xDE, 0x34}, // OEM_4, OEM_5, OEM_6, OEM_7
};

struct Run {
    std::uint8_t firstVirtualKey, lastVirtualKey, firstCode;
};
constexpr Run kRuns[] = {
    {0x31, 0x39, 0x1E}, // '1'..'9'
    {0x41, 0x5A, 0x04}, // 'A'..'Z'
    {0x61, 0x69, 0x59}, // numeric 1..9
    {0x70, 0x7B, 0x3A}, // F1..F12
    {0x7C, 0x87, 0x68}, // F13..F24
};

// French keyboards: the keys whose printed meaning moves.
constexpr Pair kAzertyKeys[] = {
    {0x41, 0x14}, {0x51, 0x04}, {0x57, 0x1D}, {0x5A, 0x1A}, {0x4D, 0x33}, // A, Q, W, Z, M
    {0xBC, 0x10}, {0xBE, 0x36}, {0xBF, 0x37}, {0xDF, 0x38}, {0xC0, 0x34}, // OEM_COMMA, OEM_PERIOD, OEM_2, OEM_8, OEM_3
};

constexpr CodeTable BuildStandardTable() {
    CodeTable t{};
    for (const Run& r : kRuns)
        for (int vk = r.firstVirtualKey; vk <= r.lastVirtualKey; ++vk)
            t[vk] = std::uint8_t(r.firstCode + (vk - r.firstVirtualKey));
    for (const auto& [vk, code] : kSingleKeys) t[vk] = code;
    return t;
}

constexpr CodeTable BuildAzertyTable() {
    CodeTable t = BuildStandardTable();
    for (const auto& [vk, code] : kAzertyKeys) t[vk] = code;
    return t;
}

constexpr CodeTable kStandard = BuildStandardTable();
constexpr CodeTable kAzerty = BuildAzertyTable();

} // namespace

std::uint8_t VirtualKeyToKeyCode(unsigned virtualKey, bool azerty) {
    if (virtualKey > 0xFF) return 0;
    return (azerty ? kAzerty : kStandard)[virtualKey];
}

std::uint8_t VirtualKeyToKeyCode(unsigned virtualKey) { return VirtualKeyToKeyCode(virtualKey, IsAzertyLayout()); }

} // namespace halvoren
