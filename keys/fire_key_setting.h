// The rapid-fire presets of a Tern-family mouse and the fire-macro parameter: state that
// the mouse state holds and that showing an assignment brings in line with the device's
// key table (see AssignmentText).
#pragma once

#include <array>
#include <cstdint>

namespace halvoren {

struct FireKeySetting {
    int count = 0;               // shots minus one, 0..14 (the page shows count + 1)
    int interval = 0;            // 0..4096, as typed by the user
    std::uint8_t continuous = 0; // 0/1; learnt from the key slots of type 6

    friend bool operator==(const FireKeySetting&, const FireKeySetting&) = default;
};

struct FireKeyState {
    std::array<FireKeySetting, 3> fireKeys{};
    // P3 of the last fire-macro assignment shown; the key dialog puts it into new ones.
    std::uint8_t fireMacroParameter = 0;
};

} // namespace halvoren
