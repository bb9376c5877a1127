// Converting Windows virtual-key codes (as keyboard capture and the hooks report them)
// into key codes.
#pragma once

#include <cstdint>

namespace halvoren {

// The key code of a virtual key in the layout in force; 0 when it stands for no key.
// Shift (0x10) gives 0 and the generic Control key (0x11) gives Right Ctrl, because the
// captures that report them cannot tell left from right.
std::uint8_t VirtualKeyToKeyCode(unsigned virtualKey);
// Same, for an explicitly chosen layout (no language lookup).
std::uint8_t VirtualKeyToKeyCode(unsigned virtualKey, bool azerty);

} // namespace halvoren
