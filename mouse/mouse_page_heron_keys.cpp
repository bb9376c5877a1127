// The Heron family's key buttons: the key dialog's choice goes into the library's copy of
// the key table in a device job (like every call into the library), and the mouse gets it
// with the other changes on "write_data_<suffix>". A chosen macro first gets its place in
// the copy's macro memory.
#include "keys/key_edit_result.h"
#include "mouse/mouse_page_heron.h"

namespace mouse {

std::optional<halvoren::KeyAssignment> HeronFamilyPage::PlaceChosenMacro(HeronFamilyDevice& device,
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

void HeronFamilyPage::OpenHeronKeyEdit(int keyIndex) {
    // The dialog works on the profile it was opened for, even when the mouse's own profile
    // button chooses another while it is open.
    const int profile = State().activeProfile;
    const std::optional<halvoren::KeyEditChoice> choice = ChooseKeyFunction(profile, keyIndex);
    if (!choice) return;
    KeyEditJob job{profile, keyIndex, choice->assignment, std::nullopt, std::nullopt};
    if (choice->macro) {
        // Whether the macro fits the memory shows once the job has tried.
        job.macro = KeyEditJob::Macro{choice->macro->name, choice->macro->data, choice->macro->deviceId};
        LinkByUser(choice->macro->name); // the job places it when the mouse lacks it
    } else {
        // Any other function shows at once, and that it waits for the write.
        if (State().activeProfile == profile) ShowKeyChoice(keyIndex, *choice);
        MarkPending(true);
    }
    QueueKeyEdit(std::move(job));
}

bool HeronFamilyPage::SetKeyEditsInCopy(HeronFamilyDevice& device) {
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

} // namespace mouse
