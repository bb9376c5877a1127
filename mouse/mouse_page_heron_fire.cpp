// The Heron's fire-key editor as part of its page: a saved preset goes into the library's
// copy at once, slot by slot, and reaches the mouse with the other changes on
// "write_data_Heron" (the commit writes the whole copy, fire macros included).
#include "app/main_frame.h"
#include "mouse/mouse_page_heron.h"

namespace mouse {

void HeronFamilyPage::SaveFireSlots(halvoren::fire::SlotRange range, std::vector<FireMacroEntry> slots) {
    MouseDeviceState& s = State();
    // Slots the device was not read for have nothing they could be written over.
    if (IsDriver() || range.first < 0 || range.count != static_cast<int>(slots.size()) ||
        range.first + range.count > static_cast<int>(s.fireMacros.size()))
        return;
    HeronFamilyDevice device = Device();
    bool ok = true;
    for (int k = 0; k < range.count && ok; ++k) {
        const int slot = range.first + k;
        s.fireMacros[static_cast<std::size_t>(slot)] = slots[static_cast<std::size_t>(k)];
        ok = device.SetFireMacro(slot);
    }
    MarkPending(true);
    // A refused slot: the state and the editor show what the copy holds.
    if (!ok) AfterWrite(false, [this] { ShowCopy(); });
    if (owner_) owner_->ShowDeviceStatus();
}

} // namespace mouse
