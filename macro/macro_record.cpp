#include "macro/macro_record.h"

#include <cassert>

namespace halvoren {

namespace {

// One row per variant. The keyboard keeps one macro file and no subfolder; its delays are
// steps of 8 ms (the field holds two bytes of them).
constexpr MacroLayout kLayouts[] = {
    {Variant::Tern, MacroFamily::Tern, 16, 224, 7, "MacroMouseTernData.hex", "MacroMouseTernData", 65534, 254},
    {Variant::Plover, MacroFamily::Tern, 16, 224, 7, "MacroMousePloverData.hex", "MacroMousePloverData", 65534, 254},
    {Variant::Avocet, MacroFamily::Avocet, 16, 488, 7, "MacroMouseAvocetData.hex", "MacroMouseAvocetData", 65534,
     126},
    {Variant::Heron, MacroFamily::Heron, 32, 224, 15, "MacroMouseheronData.hex", "MacroMouseHeronData", 255, 254},
    {Variant::Heron_Driver, MacroFamily::HeronDriver, 32, 2016, 15, "MacroMouseheronDriverData.hex",
     "MacroMouseHeronDriverData", 2040, 254},
    {Variant::Wren, MacroFamily::Keyboard, 32, 144, 16, "MacroKeyBoardData_heron.hex", "", 65534, 255},
};

} // namespace

const MacroLayout& MacroLayoutOf(Variant v) {
    for (const MacroLayout& layout : kLayouts)
        if (layout.variant == v) return layout;
    assert(!"MacroLayoutOf: no such variant");
    return kLayouts[0];
}

} // namespace halvoren
