// The Heron family's changes of the copy's key tables, fire macros and macro memory: each
// runs in a device job, and the mouse gets them with the other changes on the commit.
#include "keys/key_edit_result.h"
#include "mouse/heron_family_service.h"

namespace mouse {

bool HeronFamilyService::SetFireSavesInCopy(HeronFamilyDevice& device) {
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

std::optional<halvoren::KeyAssignment> HeronFamilyService::PlaceChosenMacro(HeronFamilyDevice& device,
                                                                           const KeyEditJob::Macro& macro) {
    MouseDeviceState& s = State();
    const Byte stopMode = macro.data.empty() ? 0 : macro.data[0];
    // A macro the mouse keeps keeps its slot.
    if (macro.deviceId != -1)
        for (const DeviceMacro& m : s.macros)
            if (m.id == macro.deviceId) return halvoren::keyedit::HeronMacroResult(m.id, m.data.empty() ? 0 : m.data[0]);
    int address = -1;
    const MacroSlotResult placed = device.PlaceMacro(macro.name, macro.data, &address);
    if (placed != MacroSlotResult::Ok) {
        TellAfterJob(placed == MacroSlotResult::TooLong ? "macro.too_long_for_mouse" : "*080");
        return std::nullopt;
    }
    return halvoren::keyedit::HeronMacroResult(address, stopMode);
}

bool HeronFamilyService::SetKeyEditsInCopy(HeronFamilyDevice& device) {
    MouseDeviceState& s = State();
    bool ok = true;
    for (const KeyEditJob& edit : TakeKeyEdits()) {
        if (!s.HasKeyTable(edit.profile) || edit.keyIndex < 0 ||
            edit.keyIndex >= static_cast<int>(s.keyTables[edit.profile].size()))
            continue;
        halvoren::KeyAssignment next = edit.assignment;
        if (edit.macro) {
            const std::optional<halvoren::KeyAssignment> placed = PlaceChosenMacro(device, *edit.macro);
            if (!placed) continue; // the key keeps its function; the user is told
            pending_ = true;
            next = *placed;
        }
        KeySlot& slot = s.keyTables[edit.profile][static_cast<std::size_t>(edit.keyIndex)];
        const KeySlot before = slot;
        slot.kind = next.type;
        slot.b1 = next.p1;
        slot.b2 = next.p2;
        slot.b3 = 0; // the family keeps three bytes
        if (device.SetKeySlot(edit.profile, edit.keyIndex)) {
            pending_ = true;
        } else {
            // The copy refused the key: it keeps the old function.
            slot = before;
            ok = false;
        }
    }
    return ok;
}

void HeronFamilyService::QueueMacroFollow(std::u16string deviceName, MacroFollow change) {
    std::lock_guard lock(followsMutex_);
    follows_.push_back({std::move(deviceName), std::move(change)});
}

bool HeronFamilyService::FollowMacrosInCopy(HeronFamilyDevice& device, bool& memoryRefused) {
    std::deque<QueuedFollow> follows;
    {
        std::lock_guard lock(followsMutex_);
        follows.swap(follows_);
    }
    bool ok = true;
    for (const QueuedFollow& follow : follows) {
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
