// The Heron's fire-key editor as part of its page: a saved preset goes into the library's
// copy, slot by slot, in a device job after the save (HeronFamilyService), and reaches the mouse with the other
// changes on "write_data_Heron" (the commit writes the whole copy, fire macros included).
#include "mouse/mouse_page_heron.h"

namespace mouse {

void HeronFamilyPage::SaveFireSlots(halvoren::fire::SlotRange range, std::vector<FireMacroEntry> slots) {
    // Slots the device was not read for have nothing they could be written over.
    if (IsDriver() || range.first < 0 || range.count != static_cast<int>(slots.size()) ||
        range.first + range.count > static_cast<int>(State().fireMacros.size()))
        return;
    Service().QueueFireSave({range, std::move(slots)});
    MarkPending(true);
    RequestWrite(MouseOp::MacroSync);
}

} // namespace mouse
