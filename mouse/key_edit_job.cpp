#include "mouse/key_edit_job.h"

#include <algorithm>

#include "device/dll_function_manager.h"
#include "keys/key_edit_result.h"

namespace mouse {
namespace {

halvoren::KeyAssignment BytesOf(const KeySlot& s) { return {s.kind, s.b1, s.b2, s.b3}; }

bool OnDevice(const MouseDeviceState& state, int id) {
    return id != -1 && std::any_of(state.macros.begin(), state.macros.end(), [id](const DeviceMacro& m) { return m.id == id; });
}

} // namespace

bool RunKeyEdit(TernFamilyDevice& device, MouseDeviceState& state, const KeyEditJob& job) {
    if (job.buttonSwitch) {
        // The keys as they are now: a change of a key's function queued before this one
        // stands.
        if (job.profile >= state.Profiles() || !state.HasKeyTable(job.profile)) return true;
        const KeyEditJob::Switch& sw = *job.buttonSwitch;
        bool ok = true;
        for (KeySlot& slot : state.keyTables[job.profile]) {
            if (slot.kind != kFollowsEverySwitch && !(slot.kind == sw.kind && slot.b1 == sw.b1)) continue;
            slot.b3 = sw.b3;
            ok = device.WriteKeySlot(job.profile, slot.keyIndex) && ok;
        }
        return ok;
    }

    if (!state.HasKeyTable(job.profile)) return false;
    std::vector<KeySlot>& table = state.keyTables[job.profile];
    if (job.keyIndex < 0 || job.keyIndex >= static_cast<int>(table.size())) return false;

    // The key gets its bytes only when they are final: a macro it is to play must be on the
    // mouse, under the id the mouse gave it, before the key names that id.
    halvoren::KeyAssignment next = job.assignment;
    if (job.macro) {
        int id = job.macro->deviceId;
        if (!OnDevice(state, id) && !device.AddDeviceMacro(job.macro->name, job.macro->data, &id)) return false;
        next = halvoren::keyedit::MacroResult(id);
    }

    if (job.ledSwitch) {
        if (state.stripModel == 0 || !device.Open()) return false;
        const std::array<Byte, kLedModeDataSize> block = *job.ledSwitch;
        if (device::DLLFunctionManager::GetInstance()->Devcie_Set_Led_Mode_Data_Tern(block.data()) != 0) return false;
        state.ledModeData = block;
    }

    const halvoren::KeyAssignment before = BytesOf(table[job.keyIndex]);
    std::vector<std::vector<halvoren::KeyAssignment>> tables;
    for (int p = 0; p < state.Profiles(); ++p) {
        tables.emplace_back();
        for (const KeySlot& s : state.keyTables[p]) tables.back().push_back(BytesOf(s));
    }
    const int oldId = before.p1 << 8 | before.p2;
    const bool oldMacroGoes =
        halvoren::keyedit::OldMacroCanGo(before, next, halvoren::keyedit::KeysUsingMacro(tables, oldId));

    table[job.keyIndex] = KeySlot{next.type, next.p1, next.p2, next.p3, job.keyIndex};
    if (!device.WriteKeySlot(job.profile, job.keyIndex)) return false;
    // Removing the macro renumbers the ones after it; every key that plays one of them
    // (this one included) follows its macro and is written again.
    if (oldMacroGoes && OnDevice(state, oldId)) return device.RemoveDeviceMacro(oldId);
    return true;
}

} // namespace mouse
