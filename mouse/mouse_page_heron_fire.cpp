// The Heron's fire-key editor as part of its page: a saved preset goes into the library's
// copy, slot by slot, in a device job after the save, and reaches the mouse with the other
// changes on "write_data_Heron" (the commit writes the whole copy, fire macros included).
#include "mouse/mouse_page_heron.h"

namespace mouse {

void HeronFamilyPage::SaveFireSlots(halvoren::fire::SlotRange range, std::vector<FireMacroEntry> slots) {
    // Slots the device was not read for have nothing they could be written over.
    if (IsDriver() || range.first < 0 || range.count != static_cast<int>(slots.size()) ||
        range.first + range.count > static_cast<int>(State().fireMacros.size()))
        return;
    QueueFireSave({range, std::move(slots)});
    MarkPending(true);
    RequestWrite(MouseOp::MacroSync);
}

bool HeronFamilyPage::SetFireSavesInCopy(HeronFamilyDevice& device) {
    MouseDeviceState& s = State();
    bool ok = true;
    for (const FireSave& save : TakeFireSaves()) {
        const halvoren::fire::SlotRange range = save.range;
        // A read since the save may have found fewer slots: those are not written.
        if (range.first + range.count > static_cast<int>(s.fireMacros.size())) {
            ok = false;
            continue;
        }
        for (int k = 0; k < range.count && ok; ++k) {
            const int slot = range.first + k;
            s.fireMacros[static_cast<std::size_t>(slot)] = save.slots[static_cast<std::size_t>(k)];
            ok = device.SetFireMacro(slot);
        }
    }
    return ok;
}

} // namespace mouse
