/*
 * Keeps one collection record per variant slot for the whole run.
 */
#include "macro/macro_collections.h"

#include <array>

namespace halvoren {

MacroCollections& MacroCollectionsOf(Variant v) {
    static std::array<MacroCollections, kVariants.size()> all;
    return all[static_cast<std::size_t>(SlotOf(v))];
}

} // namespace halvoren
