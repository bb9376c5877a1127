// What the keyboard's key dialog makes of the keys the user presses on its key tab: one
// key, or two keys pressed in quick succession as a combination. No window: the dialog
// hands every hook event here with the time it happened.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace keyboard {

// A second key pressed within this time after the first makes a combination.
inline constexpr std::int64_t kCombinationWindowMs = 500;

class KeyboardCapture {
public:
    // A key event as the low-level hook reports it (virtual key, window message) at nowMs.
    // pairing is false while a modifier box is ticked: the keyboard keeps modifiers with one
    // key only, so every press then starts a new capture. True when the capture changed.
    bool OnKey(int virtualKey, unsigned message, std::int64_t nowMs, bool pairing = true);

    // The captured key code, or first code × 256 + second code for a combination; 0 when
    // nothing is captured yet.
    int Code() const { return code_; }

private:
    int code_ = 0;
    // When the capture's only key was pressed; empty once a pair is complete, so a third
    // key starts anew.
    std::optional<std::int64_t> firstPressAt_;
    std::set<int> held_; // virtual keys down now: the system repeats a held key's press
};

// Modifier keys (Shift, Ctrl, Alt, Win, either side) are chosen with the boxes, not captured.
bool IsModifierVirtualKey(int virtualKey);

} // namespace keyboard
