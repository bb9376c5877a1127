// What the program knows of the Wren keyboard, for the whole run: both profiles' key
// tables and function layers, their lighting, the combinations and macros the keyboard
// stores, and the user's keyboard macro library. The keyboard page, its key dialog and the
// macro manager share it on the user-interface thread; a device job works on it only while
// the page is disabled behind the progress window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "device/device_variant.h"
#include "macro/macro_record.h"

namespace keyboard {

// Profiles and image size are the keyboard's row of the variant table.
inline constexpr int kProfiles = halvoren::InfoOf(halvoren::Variant::Wren).profiles;
inline constexpr int kMaxKeys = 152;           // key buttons KB_00 .. KB_97 at most
inline constexpr int kFnKeys = 12;             // FN_1 .. FN_12 per profile
inline constexpr int kMaxCombinations = 16;    // codes 0xE0 .. 0xEF
inline constexpr int kMaxDeviceMacros = 6;     // codes 0xC0 .. 0xC5
inline constexpr std::size_t kProfileBlockSize = 216;
inline constexpr std::size_t kCombinationOffset = 152; // 16 entries, high byte first
inline constexpr std::size_t kFnOffset = 184;
inline constexpr std::size_t kImageSize = halvoren::InfoOf(halvoren::Variant::Wren).imageSize;
inline constexpr std::size_t kMacroNameBytes = 32;     // 16 UTF-16 units
inline constexpr int kMacroNameChars = 16;
inline constexpr std::size_t kMacroStepBytes = 144;

// Where the default image keeps each table's default codes.
inline constexpr std::size_t kDefaultKeysOffset[kProfiles] = {80, 304};
inline constexpr std::size_t kDefaultFnOffset[kProfiles] = {488, 264};

inline constexpr int kFirstMacroCode = 0xC0;
inline constexpr int kFirstCombinationCode = 0xE0;

enum class KeyKind { Key = 0, Macro = 1, Media = 2, Combination = 4 };

// A macro as the keyboard stores it: at most 16 name characters and 144 step bytes.
struct DeviceMacro {
    std::u16string name;
    std::vector<std::uint8_t> steps;
    bool operator==(const DeviceMacro&) const = default;
};

// One key of a key table or one entry of a function layer.
struct KeyboardKey {
    int defaultCode = 0;     // from the default image; never changes
    int code = 0;            // what the keyboard gets
    KeyKind kind = KeyKind::Key;
    std::string name;        // the assignment as the user reads it
    std::string defaultName;
    // Kind Macro: the macro this key plays (placed in the device list by renumbering).
    std::optional<DeviceMacro> macro;
    // Kind Macro, chosen from the user's library: the library macro it plays (its
    // LibraryMacroId), whose name and steps the keyboard gets at the next write; 0 for a
    // macro only the keyboard knows (read from it).
    int libraryMacro = 0;
    // Kind Combination: the combination's own two bytes (first key or 0x80 + modifier
    // mask, then the second key), kept from the profile block or the key dialog so that
    // renumbering never gives a key another combination's bytes.
    std::uint16_t combination = 0;
};

// Keys by button name ("KB_00" ...) and function-layer entries by name ("FN_1" ...).
// std::map orders names as strings (FN_10 before FN_2), the order renumbering walks.
using KeyTable = std::map<std::string, KeyboardKey>;

struct LedRecord {
    std::uint8_t type = 0, speed = 0, brightness = 0, sync = 0;
    bool operator==(const LedRecord&) const = default;
};

struct Combination {
    std::uint16_t bytes = 0;
    std::string text;
};

struct KeyboardState {
    int keyCount = 0; // key buttons of the skin, at most kMaxKeys
    std::array<KeyTable, kProfiles> keys;
    std::array<KeyTable, kProfiles> fnLayer;
    std::array<LedRecord, kProfiles> led;
    int currentProfile = 0;
    std::vector<Combination> combinations;  // entry k is code 0xE0 + k
    std::vector<DeviceMacro> deviceMacros;  // entry i is the keyboard's macro i
    halvoren::MacroList library;            // the user's keyboard macros
    // The library's file was not read whole (cut or unreadable): it is never saved over.
    bool libraryNotWhole = false;
};

// A library macro's identity for the run, which keys that play it hold: the library keeps
// it in MacroRecord::deviceId (the keyboard numbers its macros by the keys that play them,
// so the field has no other use there). 0: none yet.
inline int LibraryMacroId(const halvoren::MacroRecord& macro) { return macro.deviceId > 0 ? macro.deviceId : 0; }
// Gives every library macro without an identity a new one; the others keep theirs.
void GiveLibraryMacroIds(KeyboardState& state);
// The library macro of an identity, or null when the library no longer has it.
const halvoren::MacroRecord* FindLibraryMacro(const KeyboardState& state, int id);

// The process's keyboard state.
KeyboardState& KeyboardStateOf();

// "KB_%02X" and "FN_%d".
std::string KeyButtonName(int index);
std::string FnEntryName(int number);

} // namespace keyboard
