/*
 * Maps each mouse that has a fire-key editor to its row of preset layouts, skin and field rules,
 * and converts between the state's fire-macro record and the editor's slot. PresetLayoutOf picks
 * the row's strip layout only for a model that can be a strip model and reports one.
 * ReadPresetSlots lets the editor decide a preset's slots from how many slots were read. The
 * variant-aware conversions treat the record's first byte as a stop flag where the row says so.
 * WriteFireMacroSlots sends a checked range to a Tern-family device one slot at a time.
 */
#include "mouse/fire_macro_slots.h"

#include <array>
#include <type_traits>

#include "mouse/tern_family_device.h"

namespace mouse {

namespace fire = halvoren::fire;

static_assert(std::is_same_v<decltype(FireMacroEntry::steps), fire::Steps>, "a slot's steps are the editor's steps");

namespace {

// Rows that stop early take the struct's defaults (Tern-family steps, limits and names, all flags
// off). Avocet has one slot per preset in both layouts, unnumbered fields and key rewriting on
// keep-left. Heron has its own rules and the stop flag.
constexpr std::array<FireEditorVariant, 4> kFireEditors = {{
    {Variant::Tern, fire::PresetLayout::WideLastPresets, fire::PresetLayout::OneSlotEach, "XML\\FireKeyEdit_Tern.xml"},
    {Variant::Plover, fire::PresetLayout::WideLastPresets, fire::PresetLayout::WideLastPresets,
     "XML\\FireKeyEdit_Plover.xml"},
    {Variant::Avocet, fire::PresetLayout::OneSlotEach, fire::PresetLayout::OneSlotEach, "XML\\FireKeyEdit_Avocet.xml",
     fire::kTernFamilySteps, fire::kTernFamilyLimits, fire::kTernFamilyFieldNames, false, true, true},
    {Variant::Heron, fire::PresetLayout::WideLastPresets, fire::PresetLayout::WideLastPresets,
     "XML\\FireKeyEdit_Heron.xml", fire::kHeronSteps, fire::kHeronLimits, fire::kHeronFieldNames, true},
}};

// Two's complement reading: 0xFE gives -2 and 0x7F gives 127.
int SignedByte(Byte b) { return static_cast<signed char>(b); }

} // namespace

const FireEditorVariant* FireEditorVariantOf(Variant v) {
    for (const FireEditorVariant& f : kFireEditors)
        if (f.variant == v) return &f;
    return nullptr;
}

fire::PresetLayout PresetLayoutOf(const MouseDeviceState& s) {
    const FireEditorVariant* f = FireEditorVariantOf(s.variant());
    // A mouse without a row gets one slot per preset.
    if (!f) return fire::PresetLayout::OneSlotEach;
    // On the Tern, a strip model takes OneSlotEach and a standard one takes WideLastPresets. A
    // stripModel of 0 counts as standard even where the traits allow a strip.
    return s.traits().canBeStripModel && s.stripModel != 0 ? f->stripLayout : f->layout;
}

std::optional<fire::SlotRange> ReadPresetSlots(const MouseDeviceState& s, int preset) {
    return fire::AvailablePresetSlots(PresetLayoutOf(s), preset, static_cast<int>(s.fireMacros.size()));
}

fire::FireSlot ToFireSlot(const FireMacroEntry& e) {
    fire::FireSlot slot;
    slot.xAdjust = SignedByte(e.a);
    slot.yAdjust = SignedByte(e.b);
    slot.red = e.c;
    slot.green = e.d;
    slot.blue = e.e;
    slot.steps = e.steps;
    return slot;
}

FireMacroEntry ToFireMacroEntry(const fire::FireSlot& slot) {
    FireMacroEntry e;
    // Keeping the low byte turns -2 into 0xFE, which SignedByte reads back as -2. This works for
    // any adjustment in -128..127.
    e.a = static_cast<Byte>(slot.xAdjust & 0xFF);
    e.b = static_cast<Byte>(slot.yAdjust & 0xFF);
    e.c = slot.red;
    e.d = slot.green;
    e.e = slot.blue;
    e.steps = slot.steps;
    return e;
}

fire::FireSlot ToFireSlot(const FireMacroEntry& e, Variant v) {
    const FireEditorVariant* f = FireEditorVariantOf(v);
    if (!f || !f->stopFlag) return ToFireSlot(e);
    fire::FireSlot slot = ToFireSlot(e);
    // The byte is the flag here, so it must not also show as an X offset.
    slot.stop = e.a;
    slot.xAdjust = 0;
    return slot;
}

FireMacroEntry ToFireMacroEntry(const fire::FireSlot& slot, Variant v) {
    const FireEditorVariant* f = FireEditorVariantOf(v);
    FireMacroEntry e = ToFireMacroEntry(slot);
    // Any nonzero stop is stored as 1 and replaces the X adjustment byte.
    if (f && f->stopFlag) e.a = static_cast<Byte>(slot.stop != 0 ? 1 : 0);
    return e;
}

bool WriteFireMacroSlots(TernFamilyDevice& device, const MouseDeviceState& s, fire::SlotRange range) {
    // A range is refused before any write if it is empty or reaches past the slots read. For
    // example, first 8 with count 3 ends at 11, which is more than 10 slots.
    if (range.count <= 0 || range.first < 0 || range.first + range.count > static_cast<int>(s.fireMacros.size()))
        return false;
    for (int slot = range.first; slot < range.first + range.count; ++slot)
        if (!device.WriteFireMacro(slot)) return false;
    return true;
}

} // namespace mouse
