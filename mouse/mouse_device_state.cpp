#include "mouse/mouse_device_state.h"

#include <cassert>

namespace mouse {

const MouseTraits& TraitsOf(Variant v) {
    for (const MouseTraits& t : kMice)
        if (t.variant == v) return t;
    assert(!"not a mouse");
    return kMice[0];
}

MouseDeviceState::MouseDeviceState(Variant v)
    : vendorId(halvoren::kMakerVendorId), productId(TraitsOf(v).defaultProductId), keyCount(TraitsOf(v).keyButtons),
      traits_(&TraitsOf(v)) {}

int MouseDeviceState::Profiles() const {
    return traits_->canBeStripModel && stripModel != 0 ? kStripProfiles : traits_->profiles;
}

int MouseDeviceState::FireMacroSlots() const {
    return traits_->canBeStripModel && stripModel != 0 ? kStripFireMacros : traits_->fireMacros;
}

MouseDeviceState& MouseState(Variant v) {
    // Never destroyed: library threads may report changes while the process ends.
    static MouseDeviceState* const states[] = {
        new MouseDeviceState(Variant::Tern), new MouseDeviceState(Variant::Plover),
        new MouseDeviceState(Variant::Avocet), new MouseDeviceState(Variant::Heron),
        new MouseDeviceState(Variant::Heron_Driver)};
    for (MouseDeviceState* s : states)
        if (s->variant() == v) return *s;
    assert(!"not a mouse");
    return *states[0];
}

} // namespace mouse
