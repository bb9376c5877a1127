/*
 * Works out which profile each device should have as programs come to the front. Foreground
 * records what is in front and when, and Due lets that program count as in front only once it has
 * stayed there kDebounceMs. Each change of the counted program goes through Settle, which updates
 * the wanted profile per device. Due then hands out each wanted profile that has not yet been
 * handed out, skipping devices that are unavailable or resting. Failed and Refused clear that mark
 * so the profile comes due again; Refused also makes the device wait.
 */
#include "games/profile_switcher.h"

namespace halvoren {

void ProfileSwitcher::SetBindings(const GameBindings& bindings) {
    bindings_ = bindings;
    // The game in front takes its new bindings at once (and leaves them when off).
    const std::string game = settled_;
    // Clearing settled_ gets Settle past its same-game early return, so the game is looked up
    // again in the new bindings; with settled_ empty, no game counts as leaving.
    settled_.clear();
    Settle(game);
}

void ProfileSwitcher::Foreground(std::string_view exe, std::uint64_t nowMs) {
    // An empty name stays empty, which Settle treats as no game; a program reported again keeps
    // its frontSince_, so the debounce runs from its first report.
    const std::string key = exe.empty() ? std::string() : GameKey(exe);
    if (key == front_) return;
    front_ = key;
    frontSince_ = nowMs;
}

void ProfileSwitcher::SetAvailable(Variant device, bool available) { available_[device] = available; }

void ProfileSwitcher::Settle(const std::string& game) {
    if (game == settled_) return;
    // A game counts as bound only while the bindings are enabled and it has an entry, so moving
    // between unbound programs changes no device.
    const auto bound = [this](const std::string& g) -> const DeviceProfiles* {
        if (!bindings_.enabled || g.empty()) return nullptr;
        const auto it = bindings_.games.find(g);
        return it == bindings_.games.end() ? nullptr : &it->second;
    };
    const DeviceProfiles* leaving = bound(settled_);
    const DeviceProfiles* coming = bound(game);
    settled_ = game;
    // Devices the game that leaves had chosen go back to their defaults...
    if (leaving)
        for (const auto& [device, profile] : *leaving) {
            chosenBy_.erase(device);
            // A device with no default keeps its wanted profile but loses its chosenBy_ entry, so
            // ChosenProfile reports 0 for it.
            if (const auto d = bindings_.defaults.find(device); d != bindings_.defaults.end()) {
                want_[device] = d->second;
                written_.erase(device); // the user may have chosen another profile meanwhile
                retryAt_.erase(device);
            }
        }
    // ...unless the game that comes binds them too.
    if (coming)
        for (const auto& [device, profile] : *coming) {
            // This runs after the leaving loop, so a device both games bind ends with the coming
            // game's profile; clearing written_ hands it out again even if it equals the last one
            // handed out.
            want_[device] = profile;
            written_.erase(device);
            retryAt_.erase(device);
            chosenBy_[device] = game;
        }
}

std::vector<std::pair<Variant, int>> ProfileSwitcher::Due(std::uint64_t nowMs) {
    // Settling happens lazily here: front changes at 1000, a call at 1300 settles nothing, a call
    // at 1400 (400 ms later) settles the new program.
    if (front_ != settled_ && nowMs - frontSince_ >= kDebounceMs) Settle(front_);
    std::vector<std::pair<Variant, int>> due;
    for (const auto& [device, profile] : want_) {
        const auto a = available_.find(device);
        if (a == available_.end() || !a->second) continue;
        if (const auto r = retryAt_.find(device); r != retryAt_.end() && nowMs < r->second) continue;
        const auto w = written_.find(device);
        if (w != written_.end() && w->second == profile) continue;
        // Marking the profile written as it is handed out makes it due only once; Failed and
        // Refused undo the mark.
        written_[device] = profile;
        due.emplace_back(device, profile);
    }
    return due;
}

void ProfileSwitcher::Failed(Variant device) { written_.erase(device); }

void ProfileSwitcher::Refused(Variant device, std::uint64_t nowMs) {
    written_.erase(device);
    // Refused at 5000 means Due skips the device until 7000.
    retryAt_[device] = nowMs + kRetryMs;
}

std::string ProfileSwitcher::ChosenBy(Variant device) const {
    const auto it = chosenBy_.find(device);
    return it == chosenBy_.end() ? std::string() : it->second;
}

int ProfileSwitcher::ChosenProfile(Variant device) const {
    // Only a device a bound game chose reports a profile; one returned to its default reports 0.
    if (!chosenBy_.contains(device)) return 0;
    const auto it = want_.find(device);
    return it == want_.end() ? 0 : it->second;
}

} // namespace halvoren
