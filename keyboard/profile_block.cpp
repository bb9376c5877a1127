/*
 * Converts between the keyboard state and the profile blocks the keyboard stores. A read applies
 * each block byte to its key, setting the key's name, kind, code and any macro. A write builds a
 * block back from the state. The default tables come from fixed offsets of the default image for
 * each profile. Macro keys are tied to the device macro list by name, so the byte a macro key is
 * written as is its position in that list when the block is built.
 */
#include "keyboard/profile_block.h"

#include <algorithm>
#include <utility>

#include "keys/combination_keys.h"
#include "keys/key_names.h"
#include "keys/media_keys.h"
#include "ui/core/utf8.h"

namespace keyboard {

namespace {

// Only 0xC0 to 0xC5 qualify; 0xC6 is not a macro code.
bool IsMacroCode(int code) { return code >= kFirstMacroCode && code < kFirstMacroCode + kMaxDeviceMacros; }

// A skin reporting 200 keys is treated as 152; a negative count as 0.
int ClampedKeyCount(int keyCount) { return std::clamp(keyCount, 0, kMaxKeys); }

// The entry of the device macro list with exactly that name, appended when there is none.
const DeviceMacro& PlaceMacro(KeyboardState& state, DeviceMacro macro) {
    // Entries are matched by name alone: a fetched macro whose name is already listed yields the
    // listed entry, so the key gets that entry's steps, not the fetched ones.
    for (const DeviceMacro& m : state.deviceMacros)
        if (m.name == macro.name) return m;
    state.deviceMacros.push_back(std::move(macro));
    return state.deviceMacros.back();
}

// One block byte applied to one key.
void TakeCode(KeyboardState& state, KeyboardKey& key, int code, const ProfileBlock& block, const MacroFetch& fetchMacro) {
    // The key keeps playing its library macro only while the keyboard holds that macro as
    // the key last had it.
    const std::optional<DeviceMacro> had = key.kind == KeyKind::Macro ? key.macro : std::nullopt;
    // Cleared on every byte; it is given back only where the macro branch finds the same name and
    // steps.
    const int library = std::exchange(key.libraryMacro, 0);
    // Checked in this order: key names, combinations, macros, then media. A code matching none
    // keeps the old name and kind, but still takes the new code below.
    if (std::string_view name = halvoren::KeyCodeName(code); !name.empty()) {
        key.name = std::string(name);
        key.kind = KeyKind::Key;
        key.macro.reset();
    } else if (std::string text = halvoren::CombinationKeyText(code, block); !text.empty()) {
        // For code 0xE3 this is 152 + 2*3 = 158, so bytes 158 and 159, high byte first.
        const std::size_t at = kCombinationOffset + 2 * static_cast<std::size_t>(code - kFirstCombinationCode);
        key.name = std::move(text);
        key.kind = KeyKind::Combination;
        key.macro.reset();
        key.combination = static_cast<std::uint16_t>(block[at] << 8 | block[at + 1]);
    } else if (std::optional<DeviceMacro> macro; IsMacroCode(code) && fetchMacro &&
                                                 (macro = fetchMacro(code - kFirstMacroCode))) {
        const DeviceMacro& entry = PlaceMacro(state, std::move(*macro));
        key.name = ui::utf8::FromUtf16(entry.name);
        key.kind = KeyKind::Macro;
        key.macro = entry;
        // Steps are compared after zero-padding to 144 bytes, so trailing zero bytes do not count
        // as a difference.
        if (had && had->name == entry.name && PadMacroSteps(had->steps) == PadMacroSteps(entry.steps)) key.libraryMacro = library;
    } else if (std::string_view media = halvoren::MediaKeyName(code); !media.empty()) {
        key.name = std::string(media);
        key.kind = KeyKind::Media;
        key.macro.reset();
    }
    key.code = code;
}

// The byte a key is written as. A macro key names where its macro sits in the device macro
// list now, which a read may have numbered differently from the keyboard.
int ByteFor(const KeyboardState& state, const KeyboardKey& key) {
    // Only the first six list entries can be named. A macro not found there is written as its
    // stored code.
    if (key.kind == KeyKind::Macro && key.macro) {
        for (std::size_t i = 0; i < state.deviceMacros.size() && i < kMaxDeviceMacros; ++i)
            if (state.deviceMacros[i].name == key.macro->name) return kFirstMacroCode + static_cast<int>(i);
    }
    return key.code & 0xFF;
}

// The bytes of combination k for a profile: a key of the profile that carries its own.
std::uint16_t CombinationBytes(const KeyboardState& state, int profile, int k) {
    // The key table is searched before the function layer, and the first matching key with
    // non-zero bytes wins. Otherwise the state's list is used, and 0 when k lies past its end.
    for (const KeyTable* table : {&state.keys[profile], &state.fnLayer[profile]})
        for (const auto& [name, key] : *table)
            if (key.kind == KeyKind::Combination && key.code == kFirstCombinationCode + k && key.combination != 0)
                return key.combination;
    if (k < static_cast<int>(state.combinations.size())) return state.combinations[static_cast<std::size_t>(k)].bytes;
    return 0;
}

} // namespace

KeyboardKey DefaultKey(int code) {
    KeyboardKey key;
    key.defaultCode = key.code = code;
    key.kind = KeyKind::Key;
    key.name = std::string(halvoren::KeyCodeName(code));
    // The function layers' defaults are multimedia functions: they get their names too, or
    // the key dialog would show them as nothing.
    if (key.name.empty() && !halvoren::MediaKeyName(code).empty()) {
        key.name = std::string(halvoren::MediaKeyName(code));
        key.kind = KeyKind::Media;
    }
    key.defaultName = key.name;
    return key;
}

bool TakeDefaultTables(std::span<const std::uint8_t> image, int keyCount, KeyboardState& state) {
    const int n = ClampedKeyCount(keyCount);
    for (int p = 0; p < kProfiles; ++p) {
        state.keys[p].clear();
        state.fnLayer[p].clear();
    }
    // The tables are already cleared, so a too-short image leaves them empty. With 152 keys this
    // needs 304 + 152 = 456 and 488 + 12 = 500, so 500 bytes.
    std::size_t needed = 0;
    for (int p = 0; p < kProfiles; ++p)
        needed = std::max({needed, kDefaultKeysOffset[p] + static_cast<std::size_t>(n), kDefaultFnOffset[p] + kFnKeys});
    if (image.size() < needed) return false;
    for (int p = 0; p < kProfiles; ++p) {
        // Key i takes the byte at its profile's offset plus i, named by its hexadecimal index (key
        // 10 is KB_0A).
        for (int i = 0; i < n; ++i) state.keys[p][KeyButtonName(i)] = DefaultKey(image[kDefaultKeysOffset[p] + i]);
        for (int j = 1; j <= kFnKeys; ++j) state.fnLayer[p][FnEntryName(j)] = DefaultKey(image[kDefaultFnOffset[p] + j - 1]);
    }
    return true;
}

void ApplyProfileBlock(KeyboardState& state, int profile, const ProfileBlock& block, const MacroFetch& fetchMacro) {
    // Keys the skin lacks in the table are skipped, and their block bytes are ignored.
    const int n = ClampedKeyCount(state.keyCount);
    for (int i = 0; i < n; ++i) {
        auto it = state.keys[profile].find(KeyButtonName(i));
        if (it != state.keys[profile].end()) TakeCode(state, it->second, block[static_cast<std::size_t>(i)], block, fetchMacro);
    }
    for (int j = 1; j <= kFnKeys; ++j) {
        auto it = state.fnLayer[profile].find(FnEntryName(j));
        if (it == state.fnLayer[profile].end()) continue;
        const int code = block[kFnOffset + static_cast<std::size_t>(j - 1)];
        // The keyboard reporting its default must not undo a change the user has not written.
        if (code != it->second.defaultCode) TakeCode(state, it->second, code, block, fetchMacro);
    }
}

void DropUnusedMacros(KeyboardState& state) {
    auto played = [&state](const DeviceMacro& m) {
        for (const auto& tables : {&state.keys, &state.fnLayer})
            for (const KeyTable& table : *tables)
                for (const auto& [name, key] : table)
                    if (key.kind == KeyKind::Macro && key.macro && key.macro->name == m.name) return true;
        return false;
    };
    // A macro survives while any key of either profile, in either table, plays a macro with its
    // name.
    std::erase_if(state.deviceMacros, [&](const DeviceMacro& m) { return !played(m); });
}

ProfileBlock BuildProfileBlock(const KeyboardState& state, int profile) {
    // Zero-filled, so bytes for missing keys and unused combinations go out as 0.
    ProfileBlock block{};
    const int n = ClampedKeyCount(state.keyCount);
    for (int i = 0; i < n; ++i) {
        auto it = state.keys[profile].find(KeyButtonName(i));
        if (it != state.keys[profile].end()) block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(ByteFor(state, it->second));
    }
    for (int k = 0; k < kMaxCombinations; ++k) {
        const std::uint16_t bytes = CombinationBytes(state, profile, k);
        // For bytes 0x8104 this stores 0x81 and then 0x04.
        block[kCombinationOffset + 2 * static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(bytes >> 8);
        block[kCombinationOffset + 2 * static_cast<std::size_t>(k) + 1] = static_cast<std::uint8_t>(bytes & 0xFF);
    }
    for (int j = 1; j <= kFnKeys; ++j) {
        auto it = state.fnLayer[profile].find(FnEntryName(j));
        if (it != state.fnLayer[profile].end())
            block[kFnOffset + static_cast<std::size_t>(j - 1)] = static_cast<std::uint8_t>(ByteFor(state, it->second));
    }
    return block;
}

std::optional<MacroNameField> EncodeMacroName(const std::u16string& name) {
    // Names over 16 units give no field; shorter names leave the rest of the field zero.
    if (name.size() > static_cast<std::size_t>(kMacroNameChars)) return std::nullopt;
    MacroNameField field{};
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Each unit is stored high byte first, so 'A' (0x0041) becomes 0x00, 0x41.
        field[2 * i] = static_cast<std::uint8_t>(name[i] >> 8);
        field[2 * i + 1] = static_cast<std::uint8_t>(name[i] & 0xFF);
    }
    return field;
}

std::u16string DecodeMacroName(std::span<const std::uint8_t, kMacroNameBytes> field) {
    std::u16string name;
    for (std::size_t i = 0; i + 1 < field.size(); i += 2) {
        const char16_t unit = static_cast<char16_t>(field[i] | field[i + 1] << 8);
        // Reading stops at the first zero unit; a 16-unit name fills the field and needs none.
        if (unit == 0) break;
        name.push_back(unit);
    }
    return name;
}

std::optional<MacroStepField> PadMacroSteps(const std::vector<std::uint8_t>& steps) {
    // Step lists over 144 bytes give no field; shorter ones are padded with zeros.
    if (steps.size() > kMacroStepBytes) return std::nullopt;
    MacroStepField field{};
    std::copy(steps.begin(), steps.end(), field.begin());
    return field;
}

} // namespace keyboard
