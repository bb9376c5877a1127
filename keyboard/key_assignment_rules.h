// What the keyboard's key dialog gives a key, without any window: the assignment of each
// tab, the checks a library macro must pass, and how a confirmed assignment enters the
// keyboard state. The keyboard stores at most 16 combinations and 6 macros, numbered by
// the keys that use them, so every change renumbers the codes of all keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "keyboard/keyboard_state.h"

namespace keyboard {

// What a key is to become.
struct Assignment {
    KeyKind kind = KeyKind::Key;
    int code = 0;                       // plain keys and media functions; renumbering sets the rest
    std::uint16_t combination = 0;      // kind Combination: its own two bytes
    std::optional<DeviceMacro> macro;   // kind Macro
    int libraryMacro = 0;               // kind Macro: the library macro it is (LibraryMacroId)
    std::string name;
};

// The key tab: the captured key (or pair, first × 256 + second) and the modifier mask of
// the ticked boxes (Ctrl 0x01, Shift 0x02, Alt 0x04, Win 0x08). With modifiers the key
// becomes a combination of them and the last key captured (bytes 0x80 + mask, key), or of
// the modifiers alone; a pair alone is a combination of its two keys; a single key is
// that key. Nothing when neither a key nor a box was given.
std::optional<Assignment> KeyTabAssignment(int captured, int modifiers);

// The multimedia tab: a media code 0xA0..0xB7, named as the keyboard names it.
std::optional<Assignment> MediaAssignment(int code);

// What the key had when the keyboard left the factory.
Assignment DefaultAssignment(const KeyboardKey& key);

// A library macro must fit the keyboard's buffers: 16 name characters, 144 step bytes.
enum class MacroFit { Fits, NameTooLong, StepsTooLong };
MacroFit CheckLibraryMacro(const halvoren::MacroRecord& macro);
// The macro tab: plays that library macro (check it first).
Assignment MacroAssignment(const halvoren::MacroRecord& macro);

// Which key of the state the dialog edits.
struct KeyRef {
    int profile = 0;
    bool fnLayer = false;
    std::string name; // "KB_1A", "FN_3"
};
KeyboardKey* FindKey(KeyboardState& state, const KeyRef& ref);

enum class ApplyOutcome {
    Applied,
    TooManyMacros,        // a seventh different macro
    TooManyCombinations,  // a seventeenth different combination
    UnknownKey,
};
// Gives the key its new assignment (nothing: the key keeps its own) and renumbers the
// combinations and then the macros of all keys. A change that would need more
// combinations or macros than the keyboard holds leaves the state as it was.
ApplyOutcome ApplyAssignment(KeyboardState& state, const KeyRef& ref, const std::optional<Assignment>& assignment);

// Rebuilds the combination list and the device macro list from the keys that use them,
// walking profile 0's keys, profile 1's keys, profile 0's function layer and profile 1's,
// each in the order of its names, and gives every such key the code of its entry. A
// combination is the same when its two bytes are; a macro when its name is. A combination
// key without its own bytes takes those of the entry its code names in the list as it was.
// Each profile's block has sixteen combination entries of its own: when the keys use more
// than sixteen combinations over both profiles (a keyboard or an image read so), each
// profile numbers its own keys' combinations and the shared list stays empty.
void Renumber(KeyboardState& state);

// The keys that play a library macro take its name and steps as the library has them now
// (the macro manager changed them), and the macros are renumbered. A library macro that
// is gone, or no longer fits the keyboard, leaves its keys playing what they played. The
// keyboard keeps one macro of a name: a key that plays a macro of that name plays this one.
void FollowLibrary(KeyboardState& state);

// How many different combinations and macros the keys use.
int CombinationsInUse(const KeyboardState& state);
int MacrosInUse(const KeyboardState& state);

// The message (a text id) that tells the user why a choice was refused.
std::string_view RefusalTextId(ApplyOutcome outcome);
std::string_view RefusalTextId(MacroFit fit);

} // namespace keyboard
