// The mouse page's key buttons: a click opens the key assignment dialog for that button;
// a confirmed choice shows on the button at once and goes to the device as one job queued
// after the running one.
#include <algorithm>

#include "pages/warrning_message.h"
#include "keys/assignment_text.h"
#include "keys/key_edit_dialog.h"
#include "macro/macro_collections.h"
#include "mouse/fire_key_page.h"
#include "mouse/fire_macro_slots.h"
#include "mouse/mouse_page.h"
#include "ui/core/resource_manager.h"
#include "ui/core/utf8.h"

namespace mouse {

namespace {

halvoren::KeyAssignment BytesOf(const KeySlot& s) { return {s.kind, s.b1, s.b2, s.b3}; }

} // namespace

std::optional<halvoren::KeyEditChoice> MousePage::ChooseKeyFunction(int profile, int keyIndex) {
    // The dialog reads the state the device filled; a job may be changing it now.
    if (!owner_ || !Connected() || JobRunning()) return std::nullopt;
    if (!state_.HasKeyTable(profile)) return std::nullopt;
    const std::vector<KeySlot>& table = state_.keyTables[profile];
    if (keyIndex < 0 || keyIndex >= static_cast<int>(table.size())) return std::nullopt;

    halvoren::KeyEditContext c;
    c.variant = d_.variant;
    c.activeProfile = profile;
    c.stripModel = state_.stripModel != 0;
    c.fireMacroSection = state_.fireMacroSupport != 0;
    // A preset plays one slot where the mouse keeps one slot per preset (the strip model,
    // the Avocet).
    c.fireMacro.stripModel = PresetLayoutOf(state_) == halvoren::fire::PresetLayout::OneSlotEach;
    c.fireMacro.sevenPresets = state_.sevenFireMacros != 0;
    c.fireMacro.parameter = state_.fireMacroParameter;
    c.fireMacro.keepLeft = FireKeepLeft(d_.variant) != 0;
    // Only slots the device has and that were read can be played.
    c.fireMacro.slotsRead = std::min(state_.FireMacroSlots(), static_cast<int>(state_.fireMacros.size()));
    std::copy_n(state_.firePresets.begin(), std::min(c.fireKeys.size(), state_.firePresets.size()), c.fireKeys.begin());
    for (const KeySlot& s : table) c.table.push_back(BytesOf(s));
    c.keyIndex = keyIndex;
    if (ui::CControlUI* key = Find("profile_key_%s_%d", keyIndex + 1)) c.currentText = key->GetText();
    c.macros = &halvoren::MacroCollectionsOf(d_.variant);
    std::copy_n(state_.ledModeData.begin(), std::min(c.stripModes.size(), state_.ledModeData.size()), c.stripModes.begin());
    c.tell = [this](std::string_view id) {
        halvoren::WarrningMessage::Show(OwnerWindow(), ui::CResourceManager::Instance().Resolve(id));
    };

    halvoren::KeyEditDialog dialog(OwnerHandle(), std::move(c));
    return dialog.Run();
}

void MousePage::ShowKeyChoice(int keyIndex, const halvoren::KeyEditChoice& choice) {
    std::string text;
    if (choice.macro) {
        text = ui::utf8::FromUtf16(choice.macro->name);
    } else {
        halvoren::FireKeyState fire;
        fire.fireKeys = state_.firePresets;
        halvoren::AssignmentSources sources;
        sources.fire = &fire;
        text = halvoren::AssignmentText(d_.variant, choice.assignment, sources);
    }
    ShowKeyText(keyIndex + 1, text);
}

void MousePage::ShowKeyText(int n, const std::string& text) {
    ui::CControlUI* key = Find("profile_key_%s_%d", n);
    if (!key) return;
    key->SetText(text);
    // A listener hears which button of the mouse it is as well as what it does.
    std::string name = ui::CResourceManager::Instance().Fill("acc.mouse_button", {std::to_string(n)});
    if (!text.empty()) name += ": " + text;
    key->SetAccessibleName(name);
}

void MousePage::OpenKeyEdit(int keyIndex) {
    // The dialog works on the profile it was opened for, even when the mouse's own profile
    // button chooses another while it is open.
    const int profile = state_.activeProfile;
    const std::optional<halvoren::KeyEditChoice> choice = ChooseKeyFunction(profile, keyIndex);
    if (!choice) return;
    // The button shows its new function at once (while its profile is shown); the device
    // follows in the job.
    if (state_.activeProfile == profile) ShowKeyChoice(keyIndex, *choice);

    KeyEditJob job{profile, keyIndex, choice->assignment, std::nullopt, std::nullopt, std::nullopt};
    if (choice->macro) {
        job.macro = KeyEditJob::Macro{choice->macro->name, choice->macro->data, choice->macro->deviceId};
        LinkByUser(choice->macro->name); // the job stores it when the mouse lacks it
    }
    if (choice->ledSwitch) job.ledSwitch = *choice->ledSwitch;
    QueueKeyEdit(std::move(job));
}

void MousePage::QueueKeyEdit(KeyEditJob edit) {
    service_->QueueKeyEdit(std::move(edit));
    StartKeyEdits();
}

void MousePage::RewriteFireKeys(int preset, bool keepLeft) {
    if (!Connected() || !state_.HasKeyTable(1)) return;
    const auto p1 = static_cast<Byte>(preset | (keepLeft ? 0x10 : 0));
    bool queued = false;
    for (const KeySlot& s : state_.keyTables[1]) {
        if (s.kind != halvoren::assign::kTernFireMacro || (s.b1 & 0x0F) != preset) continue;
        service_->QueueKeyEdit({1, s.keyIndex, {s.kind, p1, s.b2, s.b3}, std::nullopt, std::nullopt, std::nullopt});
        queued = true;
    }
    if (queued) StartKeyEdits();
}

void MousePage::StartKeyEdits() {
    if (!owner_) return;
    const int index = Info().index;
    owner_->WhenIdle(this, [this, index] {
        if (service_->KeyEditsWaiting()) owner_->RequestJob(index, halvoren::DeviceHost::Routine::Write, MouseOp::KeyEdits);
    });
}

} // namespace mouse
