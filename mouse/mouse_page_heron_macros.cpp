// The Heron family's page as host of its macro editor: a macro the mouse keeps follows the
// editor's rename, delete and step changes in the library's copy of the macro memory (in a
// device job), and the mouse gets them on the write button with the page's other changes.
#include "mouse/mouse_page_heron.h"

namespace mouse {

void HeronFamilyPage::RenameOnDevice(const halvoren::MacroRecord& renamed) {
    if (renamed.deviceId == -1) return;
    // The mouse still has the name the macro was linked by.
    for (const auto& [deviceName, id] : DeviceMacroNames())
        if (id == renamed.deviceId) {
            FollowDeviceMacro(deviceName, [name = renamed.name](HeronFamilyDevice& device, int address) {
                return device.RenameMacro(address, name) ? MacroSlotResult::Ok : MacroSlotResult::Refused;
            });
            return;
        }
}

void HeronFamilyPage::RemoveFromDevice(const halvoren::MacroRecord& removed) {
    if (removed.deviceId == -1) return;
    FollowDeviceMacro(removed.name, [](HeronFamilyDevice& device, int address) { return device.RemoveMacro(address); });
}

void HeronFamilyPage::UpdateOnDevice(const halvoren::MacroRecord& changed) {
    if (changed.deviceId == -1) return;
    FollowDeviceMacro(changed.name, [data = changed.data](HeronFamilyDevice& device, int address) {
        return device.UpdateMacro(address, data);
    });
}

void HeronFamilyPage::FollowDeviceMacro(std::u16string deviceName, HeronFamilyService::MacroFollow change) {
    // The copy follows in a device job, like every call into the library; a job before it
    // may move the slot, so the change finds its macro by name when it runs.
    Heron().QueueMacroFollow(std::move(deviceName), std::move(change));
    RequestWrite(MouseOp::MacroSync);
}

} // namespace mouse
