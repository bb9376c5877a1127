// The display text of a button's assignment, as the mouse pages label their key buttons
// and the key dialog shows the current function.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "device/device_variant.h"
#include "keys/fire_key_setting.h"
#include "keys/key_assignment.h"

namespace halvoren {

// The name of the macro that a macro assignment points to: the Tern family asks its
// device macro list by device id, the Heron family its macros by slot address. No answer
// means no such macro.
using MacroNameLookup = std::function<std::optional<std::string>(int id)>;

// What the text of an assignment is built from besides its bytes.
struct AssignmentSources {
    // Tern family: the variant's rapid-fire presets and fire-macro parameter. Showing a
    // fire-key or fire-macro assignment updates them (see AssignmentText). Without them
    // fire-key assignments show no text.
    FireKeyState* fire = nullptr;
    MacroNameLookup macroName;
};

// The text of an assignment in the language in force (text ids resolved now); empty when
// the type or its parameters name nothing. Side effects, Tern family only, so that what
// the page shows and what it later writes agree with the device's key table:
// - a fire key (type 6) whose count matches a preset with a nonzero fire time stores that
//   time (Tern, Plover) and the continue flag into the preset;
// - a fire macro (type 11) stores its P3 as the fire-macro parameter.
std::string AssignmentText(Variant variant, const KeyAssignment& assignment, const AssignmentSources& sources = {});

} // namespace halvoren
