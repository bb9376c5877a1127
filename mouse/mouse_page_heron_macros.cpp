// The Heron family's page as host of its macro editor: a macro the mouse keeps follows the
// editor's rename, delete and step changes in the library's copy of the macro memory, and
// the mouse gets them on the write button with the page's other changes.
#include "app/main_frame.h"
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

void HeronFamilyPage::FollowDeviceMacro(std::u16string deviceName,
                                        std::function<MacroSlotResult(HeronFamilyDevice&, int address)> change) {
    if (!owner_) return;
    // A job may be reading the mouse into the state now: the change waits for its end, and
    // finds its macro by name then (a delete before it may have moved the slot).
    owner_->WhenIdle(this, [this, deviceName = std::move(deviceName), change = std::move(change)] {
        if (connected != 1) return;
        const int address = DeviceMacroIdForName(State(), deviceName);
        if (address == -1) return; // no longer on the mouse
        HeronFamilyDevice device = Device();
        ShowMacroChange(change(device, address));
    });
}

void HeronFamilyPage::ShowMacroChange(MacroSlotResult result) {
    if (result == MacroSlotResult::NoRoom || result == MacroSlotResult::TooLong) {
        // Nothing changed: the mouse keeps the macro as it was.
        Tell(result == MacroSlotResult::TooLong ? "macro.too_long_for_mouse" : "macro.heron_no_room");
        return;
    }
    MarkPending(true);
    if (result == MacroSlotResult::Refused) {
        // Part of the change may have reached the copy: show what it holds.
        AfterWrite(false, [this] {
            HeronFamilyDevice device = Device();
            device.ReadKeyTable(0);
            device.ReadKeyTable(1);
            device.ReadMacroSlots();
        });
    }
    TakeDeviceMacroNames();
    ShowKeyLabels();
    if (owner_) owner_->ShowDeviceStatus();
}

} // namespace mouse
