// The fire macros of a mouse as the fire-key editor edits them: which slots a gun preset
// covers on the connected model, the conversion between the state's slot record and the
// editor's, and the write of a Tern-family preset's slots (the Heron's go into its
// library's copy, see HeronFamilyDevice::SetFireMacro).
#pragma once

#include <optional>
#include <string_view>

#include "keys/fire_key_editor.h"
#include "mouse/mouse_device_state.h"

namespace mouse {

class TernFamilyDevice;

// What differs between the mice that have a fire-key editor.
struct FireEditorVariant {
    Variant variant;
    halvoren::fire::PresetLayout layout;      // the standard model
    halvoren::fire::PresetLayout stripLayout; // the LED-strip model (Tern only)
    std::string_view skin;                    // the editor's own skin file
    // How the slot's steps read and what the fields allow (the Heron's differ).
    halvoren::fire::StepFormat steps = halvoren::fire::kTernFamilySteps;
    halvoren::fire::Limits limits = halvoren::fire::kTernFamilyLimits;
    halvoren::fire::FieldNames names = halvoren::fire::kTernFamilyFieldNames;
    // The slot record's first byte is a stop flag with its own check box, not an X
    // adjustment (Heron).
    bool stopFlag = false;
    // One segment whose field names carry no segment number ("result_fire_count_Avocet").
    bool unnumberedFields = false;
    // Turning keep-left on or off also rewrites the second profile's keys that play the
    // preset shown.
    bool keepLeftRewritesKeys = false;
};

// The row of a mouse; nothing for a mouse without this editor.
const FireEditorVariant* FireEditorVariantOf(Variant v);

halvoren::fire::PresetLayout PresetLayoutOf(const MouseDeviceState& s);

// The slots of a preset when every one of them was read from the device.
std::optional<halvoren::fire::SlotRange> ReadPresetSlots(const MouseDeviceState& s, int preset);

halvoren::fire::FireSlot ToFireSlot(const FireMacroEntry& e);
FireMacroEntry ToFireMacroEntry(const halvoren::fire::FireSlot& slot);
// The same for a given mouse: on the Heron the record's first byte is the stop flag.
halvoren::fire::FireSlot ToFireSlot(const FireMacroEntry& e, Variant v);
FireMacroEntry ToFireMacroEntry(const halvoren::fire::FireSlot& slot, Variant v);

// Writes the slots of a range to the device, lowest first, stopping at the first the
// device refuses. False when a slot lies outside the slots read or a write failed.
bool WriteFireMacroSlots(TernFamilyDevice& device, const MouseDeviceState& s, halvoren::fire::SlotRange range);

} // namespace mouse
