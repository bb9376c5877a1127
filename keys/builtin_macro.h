// Each Tern-family firmware carries one macro of its own at a fixed id. It is not a user
// macro: assignments to it show as "the built-in macro", and the key dialog accepts it in
// place of a left click on the first profile. The ids are in the variant's row.
#pragma once

#include <optional>

#include "device/device_variant.h"

namespace halvoren {

// The built-in macro of a model: the Tern's depends on whether it is the strip model.
// None for the Heron family and the keyboard.
constexpr std::optional<int> BuiltInMacroId(Variant v, bool ternStripModel = false) {
    const VariantInfo& info = InfoOf(v);
    return ternStripModel && info.stripBuiltInMacro ? info.stripBuiltInMacro : info.builtInMacro;
}

// Whether a macro id names the variant's built-in macro when an assignment is shown. The
// Tern accepts both of its ids whatever the model, as the model is not known everywhere
// an assignment is shown.
constexpr bool IsBuiltInMacroId(Variant v, int id) {
    const VariantInfo& info = InfoOf(v);
    return info.builtInMacro == id || info.stripBuiltInMacro == id;
}

} // namespace halvoren
