// The Heron family's key buttons: the key dialog's choice changes the library's copy of the
// key table at once; the mouse gets it with the other changes on "write_data_<suffix>".
#include "mouse/mouse_page_heron.h"

#include "app/main_frame.h"

namespace mouse {

void HeronFamilyPage::OpenHeronKeyEdit(int keyIndex) {
    const std::optional<halvoren::KeyEditChoice> choice = ChooseKeyFunction(keyIndex);
    // The dialog refuses macros in this family, so a choice is always the key's bytes.
    if (!choice || choice->macro) return;
    MouseDeviceState& s = State();
    const int profile = s.activeProfile;
    if (!s.HasKeyTable(profile) || keyIndex >= static_cast<int>(s.keyTables[profile].size())) return;
    KeySlot& slot = s.keyTables[profile][static_cast<std::size_t>(keyIndex)];
    const KeySlot before = slot;
    slot.kind = choice->assignment.type;
    slot.b1 = choice->assignment.p1;
    slot.b2 = choice->assignment.p2;
    slot.b3 = 0; // the family keeps three bytes
    const bool ok = Device().SetKeySlot(profile, keyIndex);
    if (ok) {
        MarkPending(true);
        ShowKeyChoice(keyIndex, *choice);
    } else {
        // The copy refused the key: it and its button keep the old function.
        slot = before;
        AfterWrite(false, [this] { ShowCopy(); });
    }
    if (owner_) owner_->ShowDeviceStatus();
}

} // namespace mouse
