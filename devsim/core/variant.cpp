/*
 * Holds the fixed table of per-variant data. Info indexes it by the enum's value, so rows must
 * stay in enum order.
 */
#include "devsim/core/variant.h"

namespace devsim {

namespace {
constexpr VariantInfo kVariants[] = {
    {Variant::wren, "wren", "Corvantis_Wren.dll", "", 2048, 1},
    {Variant::heron, "heron", "Corvantis_heron.dll", "_Heron", 2048, 2},
    {Variant::heron_driver, "heron_driver", "Corvantis_heron_Driver.dll", "_Heron_Driver", 40960, 3},
    {Variant::tern, "tern", "Corvantis_Tern.dll", "_Tern", 2048, 4},
    {Variant::plover, "plover", "Corvantis_Plover.dll", "_Plover", 2048, 5},
    {Variant::avocet, "avocet", "Corvantis_Avocet.dll", "_Avocet", 2048, 6},
};
} // namespace

const VariantInfo& Info(Variant v) { return kVariants[static_cast<int>(v)]; }

// A linear, exact, case-sensitive match on the control tool's key: "Tern" gives nullopt.
std::optional<Variant> VariantFromKey(std::string_view key) {
    for (const VariantInfo& info : kVariants)
        if (info.key == key) return info.id;
    return std::nullopt;
}

} // namespace devsim
