// Which profile each device should have as games come to the front and leave it. Pure
// logic over a clock and the foreground program's name: the caller tells it what is in
// front and which devices can take a write, and asks what to write.
//
// A program must stay in front for the debounce time before it counts, so a quick Alt+Tab
// causes no writes. While a bound game counts as in front, each device it binds gets its
// profile; when the game leaves the front (or ends, which brings another program to the
// front), those devices go back to their defaults. A device the game does not bind, or a
// device without a default, is left as it is. A device that cannot take a write now
// (unplugged, or its page busy) gets its profile when it can.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "games/game_bindings.h"

namespace halvoren {

class ProfileSwitcher {
public:
    static constexpr std::uint64_t kDebounceMs = 400;
    // How long a device that did not take its profile rests before the next try.
    static constexpr std::uint64_t kRetryMs = 2000;

    void SetBindings(const GameBindings& bindings);
    // The program in front changed: its executable file name (any case; empty when no
    // program's window is in front).
    void Foreground(std::string_view exe, std::uint64_t nowMs);
    void SetAvailable(Variant device, bool available);

    // The writes due now (device, profile from 1). Each is taken as done; a write that then
    // fails is handed back with Failed and comes due again.
    std::vector<std::pair<Variant, int>> Due(std::uint64_t nowMs);
    void Failed(Variant device);
    // The device did not take a write it was handed (the page could not make it now, or the
    // device refused it): the profile comes due again after kRetryMs, so a device that keeps
    // refusing is not written to on every look.
    void Refused(Variant device, std::uint64_t nowMs);
    // The game whose binding chose the device's profile now (its file name), or empty.
    std::string ChosenBy(Variant device) const;
    // The profile that game chose for the device (from 1), or 0.
    int ChosenProfile(Variant device) const;

private:
    void Settle(const std::string& game);

    GameBindings bindings_;
    std::string front_;        // in front now
    std::uint64_t frontSince_ = 0;
    std::string settled_;      // counts as in front (after the debounce)
    std::map<Variant, int> want_;    // the profile each device should get
    std::map<Variant, int> written_; // the last profile handed out per device
    std::map<Variant, std::string> chosenBy_;
    std::map<Variant, std::uint64_t> retryAt_; // a refused device rests until then
    std::map<Variant, bool> available_;
};

} // namespace halvoren
