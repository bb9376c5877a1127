// What a mouse page hands to the next device job, and the jobs that run it: key changes,
// rapid-fire slots, macro changes and the Avocet's key-switch slots, each in the order
// asked.
#include "mouse/fire_macro_slots.h"
#include "mouse/mouse_service.h"

namespace mouse {

// Holds what the page hands to the next device job and runs the queued work on the worker. Setters
// and Queue methods store under inputsMutex_ from any thread. Each Take swaps the whole container
// out under the lock, so a job works on its own copy and anything queued meanwhile waits for the
// next job. The Run methods and WriteKeySwitchModes handle entries in the order queued, carry on
// after a failed step, and return false if any step failed.
void MouseService::SetFilePath(std::string path) {
    std::lock_guard lock(inputsMutex_);
    filePath_ = std::move(path);
}

std::string MouseService::FilePath() const {
    std::lock_guard lock(inputsMutex_);
    return filePath_;
}

void MouseService::QueueSavePath(std::string path) {
    std::lock_guard lock(inputsMutex_);
    savePaths_.push_back(std::move(path));
}

// The swap leaves notSavedPaths_ empty, so each failed file is named to the user once.
std::vector<std::string> MouseService::TakeNotSavedPaths() {
    std::vector<std::string> paths;
    std::lock_guard lock(inputsMutex_);
    paths.swap(notSavedPaths_);
    return paths;
}

void MouseService::SetRestoreImage(std::vector<std::uint8_t> image, std::string id) {
    std::lock_guard lock(inputsMutex_);
    restoreImage_ = std::move(image);
    restoreId_ = std::move(id);
}

// Taking the pending write clears it: a refused overwrite asks for consent once.
std::optional<std::pair<MouseOp, int>> MouseService::TakeConsentWrite() {
    std::optional<std::pair<MouseOp, int>> write;
    std::lock_guard lock(inputsMutex_);
    write.swap(consentWrite_);
    return write;
}

void MouseService::SetFireEdit(int preset, FireEditValues values) {
    // Presets outside 0..2 are ignored; the bounds check needs no lock because fireEdits_ is a
    // fixed-size array.
    if (preset < 0 || preset >= static_cast<int>(fireEdits_.size())) return;
    std::lock_guard lock(inputsMutex_);
    fireEdits_[static_cast<std::size_t>(preset)] = values;
}

MouseService::FireEditValues MouseService::FireEdit(int preset) const {
    // An out-of-range preset gets the defaults: count 2, interval 0, not continuous.
    if (preset < 0 || preset >= static_cast<int>(fireEdits_.size())) return {};
    std::lock_guard lock(inputsMutex_);
    return fireEdits_[static_cast<std::size_t>(preset)];
}

void MouseService::QueueKeyEdit(KeyEditJob edit) {
    std::lock_guard lock(inputsMutex_);
    keyEdits_.push_back(std::move(edit));
}

bool MouseService::KeyEditsWaiting() const {
    std::lock_guard lock(inputsMutex_);
    return !keyEdits_.empty();
}

std::deque<KeyEditJob> MouseService::TakeKeyEdits() {
    std::deque<KeyEditJob> edits;
    std::lock_guard lock(inputsMutex_);
    edits.swap(keyEdits_);
    return edits;
}

void MouseService::QueueFireSave(FireSave save) {
    std::lock_guard lock(inputsMutex_);
    fireSaves_.push_back(std::move(save));
}

bool MouseService::FireSavesWaiting() const {
    std::lock_guard lock(inputsMutex_);
    return !fireSaves_.empty();
}

std::deque<MouseService::FireSave> MouseService::TakeFireSaves() {
    std::deque<FireSave> saves;
    std::lock_guard lock(inputsMutex_);
    saves.swap(fireSaves_);
    return saves;
}

void MouseService::QueueMacroChange(MacroChange change) {
    std::lock_guard lock(inputsMutex_);
    macroChanges_.push_back(std::move(change));
}

bool MouseService::FollowWaiting() const {
    std::lock_guard lock(inputsMutex_);
    // Fire saves count too, because a macro-sync job runs them after the macro changes.
    return !macroChanges_.empty() || !fireSaves_.empty();
}

void MouseService::QueueKeySwitchSlots(const std::vector<std::pair<int, int>>& slots) {
    std::lock_guard lock(inputsMutex_);
    // Slots pile up across calls until the next key-switch write takes them; a repeated slot is
    // written again.
    keySwitchSlots_.insert(keySwitchSlots_.end(), slots.begin(), slots.end());
}

std::deque<std::pair<std::string, std::string>> MouseService::TakeTold() {
    std::deque<std::pair<std::string, std::string>> told;
    std::lock_guard lock(inputsMutex_);
    told.swap(told_);
    return told;
}

bool MouseService::RunKeyEdits(TernFamilyDevice& device) {
    bool ok = true;
    // The call comes before `&& ok` so one failed edit does not skip the edits after it.
    for (const KeyEditJob& e : TakeKeyEdits()) ok = RunKeyEdit(device, state_, e) && ok;
    return ok;
}

bool MouseService::RunMacroChanges(TernFamilyDevice& device) {
    // Swapped out so the device calls run without the lock held.
    std::deque<MacroChange> changes;
    {
        std::lock_guard lock(inputsMutex_);
        changes.swap(macroChanges_);
    }
    bool ok = true;
    for (const MacroChange& c : changes) {
        // Found by name when the change runs, since removals shift ids; a macro gone from the
        // device is skipped without counting as a failure.
        const int id = DeviceMacroIdForName(state_, c.deviceName);
        if (id == -1) continue; // no longer on the device
        switch (c.kind) {
        case MacroChange::Kind::Rename: ok = device.RenameDeviceMacro(id, c.name) && ok; break;
        case MacroChange::Kind::Remove: ok = device.RemoveDeviceMacro(id) && ok; break;
        case MacroChange::Kind::Update: {
            int newId = -1;
            ok = device.UpdateDeviceMacro(id, c.name, c.data, &newId) && ok;
            break;
        }
        }
    }
    // The rapid-fire slots follow the macro changes, and either failing makes the job fail.
    return RunFireSaves(device) && ok;
}

bool MouseService::RunFireSaves(TernFamilyDevice& device) {
    const std::deque<FireSave> saves = TakeFireSaves();
    bool ok = true;
    for (std::size_t i = 0; i < saves.size(); ++i) {
        const FireSave& save = saves[i];
        const halvoren::fire::SlotRange r = save.range;
        // Slots the device was not read for (a read since the save found fewer) are not
        // written: there is nothing they could be written over.
        if (r.first < 0 || r.count != static_cast<int>(save.slots.size()) ||
            r.first + r.count > static_cast<int>(state_.fireMacros.size())) {
            ok = false;
            continue;
        }
        // The state takes every save's slots, so a write that is skipped below still reaches the
        // device through the later save's write.
        for (int k = 0; k < r.count; ++k) state_.fireMacros[static_cast<std::size_t>(r.first + k)] = save.slots[static_cast<std::size_t>(k)];
        // A later save of the same slots while typing carries everything this one did.
        if (i + 1 < saves.size() && saves[i + 1].range == r) continue;
        ok = WriteFireMacroSlots(device, state_, r) && ok;
    }
    return ok;
}

bool MouseService::WriteKeySwitchModes(TernFamilyDevice& device) {
    std::vector<std::pair<int, int>> slots;
    {
        std::lock_guard lock(inputsMutex_);
        slots.swap(keySwitchSlots_);
    }
    // The combo keys go first, then each changed key slot.
    bool ok = device.WriteComboKeys();
    // The flags live in the key slots: the mouse keeps them only when they are written.
    for (const auto& [profile, key] : slots) ok = device.WriteKeySlot(profile, key) && ok;
    return ok;
}

} // namespace mouse
