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

void HeronFamilyPage::FollowDeviceMacro(std::u16string deviceName,
                                        std::function<MacroSlotResult(HeronFamilyDevice&, int address)> change) {
    // The copy follows in a device job, like every call into the library; a job before it
    // may move the slot, so the change finds its macro by name when it runs.
    {
        std::lock_guard lock(macroFollowsMutex_);
        macroFollows_.push_back({std::move(deviceName), std::move(change)});
    }
    RequestWrite(MouseOp::MacroSync);
}

bool HeronFamilyPage::FollowMacrosInCopy(HeronFamilyDevice& device, bool& memoryRefused) {
    std::deque<MacroFollow> follows;
    {
        std::lock_guard lock(macroFollowsMutex_);
        follows.swap(macroFollows_);
    }
    bool ok = true;
    for (const MacroFollow& follow : follows) {
        if (connected != 1) break;
        const int address = DeviceMacroIdForName(State(), follow.deviceName);
        if (address == -1) continue; // no longer on the mouse
        const MacroSlotResult result = follow.change(device, address);
        if (result == MacroSlotResult::NoRoom || result == MacroSlotResult::TooLong) {
            // Nothing changed: the mouse keeps the macro as it was.
            TellAfterJob(result == MacroSlotResult::TooLong ? "macro.too_long_for_mouse" : "macro.heron_no_room");
            continue;
        }
        pending_ = true;
        if (result == MacroSlotResult::Refused) {
            // Part of the change may have reached the copy: the page shows what it holds.
            memoryRefused = true;
            ok = false;
        }
    }
    return ok;
}

} // namespace mouse
