/*
 * Holds one fixed trait record for each Heron-family variant and registers a HeronFamilyModel
 * built from each.
 */
#include "devsim/models/heron_family/traits.h"

#include <memory>

#include "devsim/models/heron_family/heron_family_model.h"

namespace devsim::heron {

namespace {
constexpr Traits kHeron{Variant::heron, 2048, 224, 1, false, true, true, true, true, "KVMXheronData_Cfg"};
constexpr Traits kHeronDriver{Variant::heron_driver, 40960, 224, 2, true, false, false, false, false,
                              "Driver_KVMXheronData_Cfg"};
} // namespace

// Any variant other than heron_driver gets the Heron traits.
const Traits& TraitsOf(Variant v) { return v == Variant::heron_driver ? kHeronDriver : kHeron; }

void RegisterHeronFamily() {
    for (Variant v : {Variant::heron, Variant::heron_driver})
        RegisterModel(std::make_unique<HeronFamilyModel>(TraitsOf(v)));
}

} // namespace devsim::heron
