/*
 * Builds each mouse's state from its variant's traits and reports how many profiles and fire-macro
 * slots it has. The strip-model constants replace the trait counts when the variant can be a strip
 * model and the device reported one. MouseState hands out the one instance per mouse variant.
 */
#include "mouse/mouse_device_state.h"

#include <array>
#include <cassert>

namespace mouse {

MouseDeviceState::MouseDeviceState(Variant v)
    : vendorId(halvoren::kMakerVendorId), productId(TraitsOf(v).productId), keyCount(TraitsOf(v).keyButtons),
      traits_(&TraitsOf(v)) {}

int MouseDeviceState::Profiles() const {
    // A nonzero stripModel on a variant that cannot be a strip model still gives
    // traits_->profiles.
    return traits_->canBeStripModel && stripModel != 0 ? kStripProfiles : traits_->profiles;
}

int MouseDeviceState::FireMacroSlots() const {
    return traits_->canBeStripModel && stripModel != 0 ? kStripFireMacros : traits_->fireMacros;
}

MouseDeviceState& MouseState(Variant v) {
    // Never destroyed: library threads may report changes while the process ends.
    static const std::array<MouseDeviceState*, halvoren::kVariants.size()> states = [] {
        // The brace initialiser leaves every slot null, so a variant that is not a mouse keeps a
        // null slot, which the lookup's assert catches.
        std::array<MouseDeviceState*, halvoren::kVariants.size()> made{};
        for (const halvoren::VariantInfo& info : halvoren::kVariants)
            if (halvoren::IsMouse(info.variant))
                made[halvoren::SlotOf(info.variant)] = new MouseDeviceState(info.variant);
        return made;
    }();
    MouseDeviceState* const state = states[halvoren::SlotOf(v)];
    assert(state && "not a mouse");
    return *state;
}

} // namespace mouse
