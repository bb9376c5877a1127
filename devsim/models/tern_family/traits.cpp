/*
 * Holds one constant Traits record per variant. TraitsOf maps a variant to its record, and
 * RegisterTernFamily registers one TernFamilyModel per variant. Each model keeps a reference to
 * its record, so these static constants must outlive the models.
 */
#include "devsim/models/tern_family/traits.h"

#include <memory>

#include "devsim/models/tern_family/tern_family_model.h"

namespace devsim::tern {

namespace {
constexpr Traits kTern{Variant::tern, 3, 10, 224, 7, 0x0710, 0xDE04, true, false, false,
                       RestartKind::resetReport, "KVMXTernBData_Cfg"};
constexpr Traits kPlover{Variant::plover, 3, 10, 224, 6, 0x06A0, 0xDE05, false, false, false,
                         RestartKind::reconnect, "KVMXPloverBData_Cfg"};
constexpr Traits kAvocet{Variant::avocet, 2, 7, 488, 7, 0x0130, 0xDE06, false, true, true,
                         RestartKind::reconnect, "KVMXStiltData_Cfg"};
} // namespace

const Traits& TraitsOf(Variant v) {
    switch (v) {
    case Variant::plover: return kPlover;
    case Variant::avocet: return kAvocet;
    // Any variant other than Plover or Avocet gets Tern's record.
    default: return kTern;
    }
}

void RegisterTernFamily() {
    for (Variant v : {Variant::tern, Variant::plover, Variant::avocet})
        RegisterModel(std::make_unique<TernFamilyModel>(TraitsOf(v)));
}

} // namespace devsim::tern
