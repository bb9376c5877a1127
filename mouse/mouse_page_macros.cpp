// The mouse page as host of its macro editor: the macro files, messages, and the device
// following the macros it stores.
#include <algorithm>

#include "pages/shell_state.h"
#include "pages/warrning_message.h"
#include "macro/macro_collections.h"
#include "macro/macro_editor_page.h"
#include "mouse/fire_key_page.h"
#include "mouse/fire_macro_slots.h"
#include "mouse/mouse_page.h"
#include "mouse/tern_strip_writes.h"
#include "ui/core/markup.h"
#include "ui/core/paint_manager.h"
#include "ui/core/resource_manager.h"
#include "ui/core/debug_log.h"
#include "ui/core/utf8.h"

namespace mouse {

// Each factory is tried in turn, and the first to recognise the class name wins: fire-key editor,
// then strip editor, then macro editor. The first two are kept in fireEditor_ and stripEditor_ so
// that Refresh and SoftRefresh can reach them later. Without an owner the factories get a null
// paint manager.
ui::CControlUI* MousePage::CreateControl(const std::string& className) {
    ui::CPaintManagerUI* pm = owner_ ? &owner_->Window().GetPaintManager() : nullptr;
    if (auto* c = CreateFireKeyEditor(className, pm, d_.variant, *this)) return fireEditor_ = c;
    if (auto* c = lighting::CreateStripEditor(className, pm, state_, *this)) return stripEditor_ = c;
    return halvoren::CreateMacroEditor(className, pm, d_.variant, *this);
}

// Maps each strip write to the MouseOp of its job. Only an effect is handed to the service first,
// so that its job has the effect to send.
void MousePage::RequestStripWrite(const lighting::StripWrite& write) {
    using Kind = lighting::StripWrite::Kind;
    switch (write.kind) {
    case Kind::ActiveMode: RequestWrite(MouseOp::Led); break;
    case Kind::Effect:
        service_->SetStripEffect(write.effect);
        RequestWrite(MouseOp::StripEffect);
        break;
    case Kind::SoundControl: RequestWrite(MouseOp::VoiceControl); break;
    case Kind::Power: RequestWrite(MouseOp::LedPower); break;
    case Kind::ModeBlock: RequestWrite(MouseOp::StripModeBlock); break;
    case Kind::StageEffects:
        // Follows the stage write that is starting now: waits for it instead of being dropped.
        if (owner_) {
            const int index = Info().index;
            // The page index is captured when the write is requested, and the job is asked for
            // only once the owner is idle.
            owner_->WhenIdle(this, [this, index] {
                owner_->RequestJob(index, halvoren::DeviceHost::Routine::Write, MouseOp::StageEffects);
            });
        }
        break;
    }
}

ui::NativeHandle MousePage::PickerOwner() const { return OwnerHandle(); }

// Built on first use from the shell's macro folder, then kept for the page's lifetime.
halvoren::MacroStore& MousePage::Store() {
    if (!macroStore_)
        macroStore_ = std::make_unique<halvoren::MacroStore>(halvoren::ProgramMacroStore(halvoren::Shell().macroFolder));
    return *macroStore_;
}

// The message is always logged, but it only pops up when the page has an owner window. The detail
// goes on its own line after the resolved text.
void MousePage::Tell(std::string_view textId, std::string_view detail) {
    std::string text = ui::CResourceManager::Instance().Resolve(textId);
    if (!detail.empty()) text.append("\n").append(detail);
    ui::DebugLog(std::string("macro: ").append(text));
    if (owner_) halvoren::WarrningMessage::Show(OwnerWindow(), text);
}

// The macro is matched by its device id, not by name, since its name has just changed. Each device
// name entry with that id queues a rename carrying the old device name and the new name.
void MousePage::RenameOnDevice(const halvoren::MacroRecord& renamed) {
    if (renamed.deviceId == -1) return;
    // The device still has the name the macro was linked by.
    for (const auto& [deviceName, id] : deviceMacroNames_)
        if (id == renamed.deviceId) QueueMacroChange({MouseService::MacroChange::Kind::Rename, deviceName, renamed.name, {}});
}

void MousePage::RemoveFromDevice(const halvoren::MacroRecord& removed) {
    if (removed.deviceId != -1) QueueMacroChange({MouseService::MacroChange::Kind::Remove, removed.name, removed.name, {}});
}

void MousePage::UpdateOnDevice(const halvoren::MacroRecord& changed) {
    if (changed.deviceId != -1)
        QueueMacroChange({MouseService::MacroChange::Kind::Update, changed.name, changed.name, changed.data});
}

// Returns the id of the first device macro whose name matches under SameMacroName, or -1, the same
// value records use for a macro the device does not keep.
int MousePage::DeviceIdFor(const std::u16string& name) {
    for (const auto& [deviceName, id] : deviceMacroNames_)
        if (SameMacroName(deviceName, name)) return id;
    return -1;
}

void MousePage::QueueMacroChange(MouseService::MacroChange change) {
    service_->QueueMacroChange(std::move(change));
    QueueDeviceFollow();
}

// Asks for a MacroSync job only if the service still has something waiting when the idle callback
// runs, so a callback that finds nothing requests no job.
void MousePage::QueueDeviceFollow() {
    if (!owner_) return;
    const int index = Info().index;
    // Never dropped like a setting's write while a job runs: the device must follow.
    owner_->WhenIdle(this, [this, index] {
        if (service_->FollowWaiting()) owner_->RequestJob(index, halvoren::DeviceHost::Routine::Write, MouseOp::MacroSync);
    });
}

bool MousePage::FireSavesPending() const { return service_->FireSavesWaiting(); }

ui::NativeHandle MousePage::FireOwnerWindow() const { return OwnerHandle(); }

// Fire-slot saves take the same path as macro changes and reach the device in a MacroSync job.
void MousePage::SaveFireSlots(halvoren::fire::SlotRange range, std::vector<FireMacroEntry> slots) {
    service_->QueueFireSave({range, std::move(slots)});
    QueueDeviceFollow();
}

// firstReadSinceConnect is true only on the first call after connecting. Example: connect, then a
// call gives true and sets macrosMatched_; the next call gives false; a call while disconnected
// resets macrosMatched_, so the next connected call is first again. Names linked by the user are
// handed over once and then cleared.
void MousePage::TakeDeviceMacroNames() {
    deviceMacroNames_.clear();
    for (const DeviceMacro& m : state_.macros) deviceMacroNames_.emplace_back(m.name, m.id);
    const bool connectedNow = Connected();
    const bool firstReadSinceConnect = connectedNow && !macrosMatched_;
    macrosMatched_ = connectedNow;
    halvoren::LinkMacrosToDevice(halvoren::MacroCollectionsOf(d_.variant),
                                 [this](const std::u16string& name) { return DeviceIdFor(name); }, firstReadSinceConnect,
                                 linkedByUser_);
    linkedByUser_.clear();
}

} // namespace mouse
