/*
 * Holds the rules the key dialog applies to a keyboard state, without any window. Tab input
 * becomes an Assignment, and library macros are checked against the keyboard's limits.
 * ApplyAssignment edits a copy of the state, counts the distinct combinations and macros, and
 * renumbers every key. It replaces the caller's state only if each combination and the edited
 * macro key found a place. Codes come from list positions: kFirstCombinationCode or
 * kFirstMacroCode plus the entry's index. So any change of which keys use what can change the
 * codes of other keys. FollowLibrary brings macro keys up to date with the library and renumbers
 * the macros.
 */
#include "keyboard/key_assignment_rules.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <utility>

#include "keys/combination_keys.h"
#include "keys/key_names.h"
#include "keys/media_keys.h"
#include "ui/core/utf8.h"

namespace keyboard {

namespace {

// The four tables in the order renumbering walks them; each map in the order of its names.
template <class State, class F>
void ForEachKey(State& state, F f) {
    // Walks every profile's keys table, then every profile's function layer table, each in index
    // order; the template serves const and non-const states alike.
    for (auto* tables : {&state.keys, &state.fnLayer})
        for (auto& table : *tables)
            for (auto& entry : table) f(entry.second);
}

// The name a combination's bytes have when the keyboard's profile block is read, so a key
// reads the same before and after a write.
std::string CombinationName(std::uint16_t bytes) {
    // Only the two bytes at the first combination entry are set, high byte first, and the rest
    // stays zero. For 0x8304, the block holds 0x83 then 0x04, decoded as the first combination key
    // would be.
    std::array<std::uint8_t, halvoren::kCombinationListOffset + 2> block{};
    block[halvoren::kCombinationListOffset] = static_cast<std::uint8_t>(bytes >> 8);
    block[halvoren::kCombinationListOffset + 1] = static_cast<std::uint8_t>(bytes & 0xFF);
    return halvoren::CombinationKeyText(halvoren::kFirstCombinationKey, block);
}

int DeviceMacroIndex(const KeyboardState& state, const std::u16string& name) {
    for (std::size_t i = 0; i < state.deviceMacros.size(); ++i)
        if (state.deviceMacros[i].name == name) return static_cast<int>(i);
    return -1;
}

// The macro key has its place in the list renumbering built.
bool MacroPlaced(const KeyboardState& state, const KeyboardKey& key) {
    if (key.kind != KeyKind::Macro || !key.macro) return true;
    const int i = key.code - kFirstMacroCode;
    // A macro key that got no slot when the list was full keeps its old code; that code then
    // points past the list or at another name, and this test fails.
    return i >= 0 && i < static_cast<int>(state.deviceMacros.size()) && state.deviceMacros[i].name == key.macro->name;
}

// Every profile's block can give each of its combination keys the key's own bytes: each
// key's code names one of the sixteen entries, and no two keys of a profile with the same
// code have different bytes.
bool EveryCombinationPlaced(const KeyboardState& state) {
    for (int p = 0; p < kProfiles; ++p) {
        std::map<int, std::uint16_t> entries;
        for (const KeyTable* table : {&state.keys[p], &state.fnLayer[p]})
            for (const auto& [name, key] : *table) {
                if (key.kind != KeyKind::Combination) continue;
                const int i = key.code - kFirstCombinationCode;
                // A code outside the kMaxCombinations entries, or two keys of one profile sharing
                // a code with different bytes, cannot be written into that profile's block.
                if (i < 0 || i >= kMaxCombinations) return false;
                const auto [entry, added] = entries.emplace(i, key.combination);
                if (!added && entry->second != key.combination) return false;
            }
    }
    return true;
}

// Gives every combination key of the tables, in their order, the code of its bytes in
// `list`, appending bytes the list does not have while it has room.
template <std::size_t N>
void NumberCombinations(const std::array<KeyTable*, N>& tables, std::vector<Combination>& list) {
    for (KeyTable* table : tables)
        for (auto& entry : *table) {
            KeyboardKey& k = entry.second;
            if (k.kind != KeyKind::Combination) continue;
            // Keys are matched by bytes, so equal combinations share one entry. When the list is
            // full, a new combination's key keeps its old code, which EveryCombinationPlaced later
            // rejects.
            auto found = std::find_if(list.begin(), list.end(), [&](const Combination& c) { return c.bytes == k.combination; });
            if (found == list.end() && list.size() < static_cast<std::size_t>(kMaxCombinations)) {
                list.push_back({k.combination, k.name});
                found = list.end() - 1;
            }
            if (found != list.end()) k.code = kFirstCombinationCode + static_cast<int>(found - list.begin());
        }
}

void RenumberCombinations(KeyboardState& state) {
    // A key that knows only its code (as the list stood) takes its entry's bytes first.
    ForEachKey(state, [&](KeyboardKey& k) {
        const int i = k.code - kFirstCombinationCode;
        // This must run before the list is cleared below, since the key's code is read as an index
        // into the old list.
        if (k.kind == KeyKind::Combination && k.combination == 0 && i >= 0 && i < static_cast<int>(state.combinations.size()))
            k.combination = state.combinations[static_cast<std::size_t>(i)].bytes;
    });
    state.combinations.clear();
    // One shared list when the distinct combinations fit. Otherwise each profile numbers its own
    // keys from index 0 in a list of its own, and state.combinations stays empty.
    if (CombinationsInUse(state) <= kMaxCombinations) {
        NumberCombinations(std::array{&state.keys[0], &state.keys[1], &state.fnLayer[0], &state.fnLayer[1]}, state.combinations);
        return;
    }
    for (int p = 0; p < kProfiles; ++p) {
        std::vector<Combination> own;
        NumberCombinations(std::array{&state.keys[p], &state.fnLayer[p]}, own);
    }
}

void RenumberMacros(KeyboardState& state) {
    // Macros are told apart by name; the first key met with a given name supplies the steps stored
    // in the list.
    state.deviceMacros.clear();
    ForEachKey(state, [&](KeyboardKey& k) {
        if (k.kind != KeyKind::Macro || !k.macro) return;
        int i = DeviceMacroIndex(state, k.macro->name);
        if (i < 0 && state.deviceMacros.size() < static_cast<std::size_t>(kMaxDeviceMacros)) {
            state.deviceMacros.push_back(*k.macro);
            i = static_cast<int>(state.deviceMacros.size()) - 1;
        }
        if (i >= 0) k.code = kFirstMacroCode + i;
    });
}

} // namespace

std::optional<Assignment> KeyTabAssignment(int captured, int modifiers) {
    // Only the four modifier box bits are kept.
    modifiers &= 0x0F;
    Assignment a;
    if (modifiers != 0) {
        a.kind = KeyKind::Combination;
        // Ctrl+Shift (0x03) with key 0x04 gives (0x83 << 8) | 0x04 = 0x8304. Of a captured pair
        // only the second key's byte survives, and with no key the low byte is 0 (modifiers
        // alone).
        a.combination = static_cast<std::uint16_t>(((0x80 | modifiers) << 8) | (captured & 0xFF));
    } else if (captured > 0xFF) {
        a.kind = KeyKind::Combination;
        // A pair 0x12, 0x34 was captured as 0x1234 and is used as the combination's bytes
        // unchanged.
        a.combination = static_cast<std::uint16_t>(captured & 0xFFFF);
    } else if (captured != 0) {
        a.kind = KeyKind::Key;
        a.code = captured;
        a.name = std::string(halvoren::KeyCodeName(captured));
        return a;
    } else {
        return std::nullopt;
    }
    // Combinations are named by the same decoding as a block read back, so the dialog shows what
    // the keyboard will later report.
    a.name = CombinationName(a.combination);
    return a;
}

std::optional<Assignment> MediaAssignment(int code) {
    const std::string_view name = halvoren::MediaKeyName(code);
    if (name.empty()) return std::nullopt;
    Assignment a;
    a.kind = KeyKind::Media;
    a.code = code;
    a.name = std::string(name);
    return a;
}

// The kind stays the Assignment default (Key), so the key becomes a plain key with its factory
// code and name.
Assignment DefaultAssignment(const KeyboardKey& key) {
    Assignment a;
    a.code = key.defaultCode;
    a.name = key.defaultName;
    return a;
}

MacroFit CheckLibraryMacro(const halvoren::MacroRecord& macro) {
    // The name is measured in UTF-16 code units and the steps by the size of data.
    if (macro.name.size() > static_cast<std::size_t>(kMacroNameChars)) return MacroFit::NameTooLong;
    if (macro.data.size() > kMacroStepBytes) return MacroFit::StepsTooLong;
    return MacroFit::Fits;
}

Assignment MacroAssignment(const halvoren::MacroRecord& macro) {
    Assignment a;
    a.kind = KeyKind::Macro;
    a.macro = DeviceMacro{macro.name, macro.data};
    a.libraryMacro = LibraryMacroId(macro);
    a.name = ui::utf8::FromUtf16(macro.name);
    return a;
}

KeyboardKey* FindKey(KeyboardState& state, const KeyRef& ref) {
    // A profile out of range, or a name missing from the table, gives nullptr.
    if (ref.profile < 0 || ref.profile >= kProfiles) return nullptr;
    KeyTable& table = ref.fnLayer ? state.fnLayer[ref.profile] : state.keys[ref.profile];
    const auto found = table.find(ref.name);
    return found == table.end() ? nullptr : &found->second;
}

int CombinationsInUse(const KeyboardState& state) {
    // Combinations are distinct by their two bytes, across all profiles and both layers.
    std::set<std::uint16_t> seen;
    ForEachKey(state, [&](const KeyboardKey& k) {
        if (k.kind == KeyKind::Combination) seen.insert(k.combination);
    });
    return static_cast<int>(seen.size());
}

int MacrosInUse(const KeyboardState& state) {
    std::vector<std::u16string> names;
    ForEachKey(state, [&](const KeyboardKey& k) {
        if (k.kind != KeyKind::Macro || !k.macro) return;
        for (const std::u16string& n : names)
            if (n == k.macro->name) return;
        names.push_back(k.macro->name);
    });
    return static_cast<int>(names.size());
}

void Renumber(KeyboardState& state) {
    RenumberCombinations(state);
    RenumberMacros(state);
}

// Example: a key follows a library macro renamed from "Jump" to "Leap". The first pass maps both
// "Jump" and "Leap" to the new macro. The second pass then moves a key with libraryMacro 0 that
// plays "Jump" to "Leap" too. emplace keeps the first mapping made for a name.
void FollowLibrary(KeyboardState& state) {
    // What each followed macro was called, and what it is now.
    std::map<std::u16string, DeviceMacro> followed;
    ForEachKey(state, [&](KeyboardKey& k) {
        if (k.kind != KeyKind::Macro || !k.macro) return;
        const halvoren::MacroRecord* m = FindLibraryMacro(state, k.libraryMacro);
        if (!m || CheckLibraryMacro(*m) != MacroFit::Fits) return;
        DeviceMacro now{m->name, m->data};
        followed.emplace(k.macro->name, now);
        followed.emplace(now.name, now);
        k.macro = std::move(now);
        k.name = ui::utf8::FromUtf16(k.macro->name);
    });
    ForEachKey(state, [&](KeyboardKey& k) {
        if (k.kind != KeyKind::Macro || !k.macro || k.libraryMacro != 0) return;
        const auto same = followed.find(k.macro->name);
        if (same == followed.end()) return;
        k.macro = same->second;
        k.name = ui::utf8::FromUtf16(k.macro->name);
    });
    RenumberMacros(state);
}

ApplyOutcome ApplyAssignment(KeyboardState& state, const KeyRef& ref, const std::optional<Assignment>& assignment) {
    // All edits happen on a copy, so every refusal leaves the caller's state exactly as it was.
    KeyboardState next = state;
    KeyboardKey* key = FindKey(next, ref);
    if (!key) return ApplyOutcome::UnknownKey;
    if (assignment) {
        // The keyboard keeps one macro of a name: every key that plays it plays the version
        // chosen now.
        if (assignment->kind == KeyKind::Macro && assignment->macro)
            ForEachKey(next, [&](KeyboardKey& k) {
                if (k.kind != KeyKind::Macro || !k.macro || k.macro->name != assignment->macro->name) return;
                k.macro = assignment->macro;
                k.libraryMacro = assignment->libraryMacro;
            });
        key->kind = assignment->kind;
        key->code = assignment->code;
        // Fields of the other kinds are cleared: stale combination bytes would otherwise be
        // counted and numbered as a combination still in use. Codes of combination and macro keys
        // are set by Renumber below.
        key->combination = assignment->kind == KeyKind::Combination ? assignment->combination : 0;
        key->macro = assignment->kind == KeyKind::Macro ? assignment->macro : std::nullopt;
        key->libraryMacro = assignment->kind == KeyKind::Macro ? assignment->libraryMacro : 0;
        key->name = assignment->name;
    }
    const int combinations = CombinationsInUse(next), macros = MacrosInUse(next);
    // Only growth past a limit is refused. A state already holding 18 combinations, as read from a
    // keyboard, can still be edited while the count stays 18.
    const bool moreCombinations = combinations > kMaxCombinations && combinations > CombinationsInUse(state);
    const bool moreMacros = macros > kMaxDeviceMacros && macros > MacrosInUse(state);
    Renumber(next);
    // Even without growth, per-profile numbering can leave a key without an entry, which is
    // refused too.
    if (moreCombinations || !EveryCombinationPlaced(next)) return ApplyOutcome::TooManyCombinations;
    // Only the edited key is checked for a macro slot.
    if (moreMacros || !MacroPlaced(next, *key)) return ApplyOutcome::TooManyMacros;
    state = std::move(next);
    return ApplyOutcome::Applied;
}

std::string_view RefusalTextId(ApplyOutcome outcome) {
    // Outcomes without a refusal (Applied, UnknownKey) give an empty id.
    switch (outcome) {
    case ApplyOutcome::TooManyMacros: return "*080";
    case ApplyOutcome::TooManyCombinations: return "kbkey.too_many_combinations";
    default: return {};
    }
}

std::string_view RefusalTextId(MacroFit fit) {
    // Fits has no message and gives an empty id.
    switch (fit) {
    case MacroFit::NameTooLong: return "kbkey.macro.name_too_long";
    case MacroFit::StepsTooLong: return "kbkey.macro.too_long";
    default: return {};
    }
}

} // namespace keyboard
