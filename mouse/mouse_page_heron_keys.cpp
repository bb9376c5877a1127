// The Heron family's key buttons: the key dialog's choice changes the library's copy of the
// key table at once; the mouse gets it with the other changes on "write_data_<suffix>". A
// chosen macro first gets its place in the copy's macro memory.
#include "mouse/mouse_page_heron.h"

#include "app/main_frame.h"
#include "keys/key_edit_result.h"

namespace mouse {

std::optional<halvoren::KeyAssignment> HeronFamilyPage::PlaceChosenMacro(const halvoren::MacroRecord& macro) {
    MouseDeviceState& s = State();
    // A macro the mouse keeps keeps its slot.
    if (macro.deviceId != -1)
        for (const DeviceMacro& m : s.macros)
            if (m.id == macro.deviceId)
                return halvoren::keyedit::HeronMacroResult(m.id, m.data.empty() ? 0 : m.data[0]);
    int address = -1;
    const MacroSlotResult placed = Device().PlaceMacro(macro.name, macro.data, &address);
    if (placed != MacroSlotResult::Ok) {
        Tell(placed == MacroSlotResult::TooLong ? "macro.too_long_for_mouse" : "*080");
        return std::nullopt;
    }
    MarkPending(true);
    LinkByUser(macro.name);
    TakeDeviceMacroNames();
    return halvoren::keyedit::HeronMacroResult(address, macro.data.empty() ? 0 : macro.data[0]);
}

void HeronFamilyPage::OpenHeronKeyEdit(int keyIndex) {
    MouseDeviceState& s = State();
    // The dialog works on the profile it was opened for.
    const int profile = s.activeProfile;
    std::optional<halvoren::KeyEditChoice> choice = ChooseKeyFunction(profile, keyIndex);
    if (!choice) return;
    if (!s.HasKeyTable(profile) || keyIndex >= static_cast<int>(s.keyTables[profile].size())) return;
    if (choice->macro) {
        const std::optional<halvoren::KeyAssignment> a = PlaceChosenMacro(*choice->macro);
        if (!a) return; // the key keeps its function
        choice->assignment = *a;
    }
    KeySlot& slot = s.keyTables[profile][static_cast<std::size_t>(keyIndex)];
    const KeySlot before = slot;
    slot.kind = choice->assignment.type;
    slot.b1 = choice->assignment.p1;
    slot.b2 = choice->assignment.p2;
    slot.b3 = 0; // the family keeps three bytes
    const bool ok = Device().SetKeySlot(profile, keyIndex);
    if (ok) {
        MarkPending(true);
        if (s.activeProfile == profile) ShowKeyChoice(keyIndex, *choice);
    } else {
        // The copy refused the key: it and its button keep the old function.
        slot = before;
        AfterWrite(false, [this] { ShowCopy(); });
    }
    if (owner_) owner_->ShowDeviceStatus();
}

} // namespace mouse
