// The device side of a key change made in the key assignment dialog, run as one device
// job: a macro the key is to play is stored first when the mouse does not have it, the
// key is written with its finished bytes, and a macro that no key plays any more leaves
// the mouse (the other macro keys follow their macros to the ids the mouse gives them).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "keys/key_assignment.h"
#include "mouse/tern_family_device.h"

namespace mouse {

struct KeyEditJob {
    int profile = 0;
    int keyIndex = 0;
    // The key's new bytes; for a macro choice they are made once the macro's id is known.
    halvoren::KeyAssignment assignment;
    // A macro choice: the macro's name and steps, and the id it was last seen under on the
    // mouse (-1: not there).
    struct Macro {
        std::u16string name;
        std::vector<Byte> data;
        int deviceId = -1;
    };
    std::optional<Macro> macro;
    // A lighting-switch choice on the strip model: the block the strip switches through,
    // sent before the key.
    std::optional<std::array<Byte, kLedModeDataSize>> ledSwitch;
    // A button on/off switch instead of a new function: every key of the profile that the
    // switch governs when the job runs (its kind and b1, or a key that follows every switch)
    // keeps its function and takes the switch byte (b3); `keyIndex` and `assignment` are
    // not used then. A profile the mouse does not have is left alone.
    struct Switch {
        Byte kind = 0, b1 = 0;
        Byte b3 = 0;
    };
    std::optional<Switch> buttonSwitch;
};

// A key of this kind follows every button switch.
inline constexpr Byte kFollowsEverySwitch = 14;

// Runs the change on the device and the state. True only when every device call of it
// succeeded. A macro that cannot be stored leaves the key as it was; a key write that
// fails leaves the old macro on the mouse.
bool RunKeyEdit(TernFamilyDevice& device, MouseDeviceState& state, const KeyEditJob& job);

} // namespace mouse
