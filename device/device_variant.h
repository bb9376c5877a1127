// The six device variants and one row of facts per variant: what the shell needs (page
// class, notifications, connection-lost message, device area), what the device is (library
// file, family, USB product id, image size, factory files) and what the mouse code needs
// (profiles, fire macros, key buttons, strip model, read delay, built-in macro). Code that
// serves several variants reads the row instead of switching on the variant, except where
// the devices genuinely behave differently.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace halvoren {

enum class Variant { Wren = 1, Heron = 2, Heron_Driver = 3, Tern = 4, Plover = 5, Avocet = 6 };

// How the program talks to a device: the one family enum of the program.
enum class Family {
    Keyboard,    // Wren: profile blocks and whole images
    TernFamily,  // Tern, Plover, Avocet: every setting is its own device call; a key takes four bytes
    HeronFamily, // Heron, Heron_Driver: the library keeps a copy that a commit writes; a key takes three
};

// USB ids of the delivered devices (one vendor; the skin may override the mouse ids).
inline constexpr int kMakerVendorId = 0x2F1A;
inline constexpr int kDefaultMouseProductId = 0xA801;
inline constexpr int kWrenProductId = 0xB201;
inline constexpr int kHeronProductId = 0xC301;

// Bytes of a configuration image: every device but the Heron_Driver has 2048.
inline constexpr std::size_t kStandardImageSize = 2048;
inline constexpr std::size_t kHeronDriverImageSize = 40960;

struct VariantInfo {
    // --- identity ---
    Variant variant;
    int index;             // 1..6; 0 means "all" to the worker
    std::string_view name; // "Tern": the control-name and entry-point suffix word
    Family family;
    // --- the shell ---
    std::string_view factoryClass; // class name the skin uses for the page
    std::string_view writeNotify;  // notification that asks for a write
    std::string_view lostNotify;   // notification that reports a lost device
    unsigned lostMessage;          // window message that carries the loss
    std::string_view deviceArea;   // container enabled while the device is connected
    // --- the device ---
    const char* library; // bare file name of its library, handed to the system as it is
    int productId;       // the default; the skin may override the mice's
    std::size_t imageSize;
    // Factory configurations beside the program: <base>1.bin .. <base>3.bin for a mouse,
    // <base>1.bin alone for the keyboard.
    std::string_view defaultFileBase;
    int profiles; // key tables of the standard model
    // --- the mice (zero for the keyboard) ---
    int fireMacros;               // fire-macro slots of the standard model
    int keyButtons;               // key buttons on the page (the key count until the skin says)
    bool canBeStripModel;         // Tern: the device may report the LED-strip model
    unsigned fullReadDelayMs;     // wait before the device is opened for a full read
    std::size_t macroBufferBytes; // Tern family: the buffer its library's macro calls may fill
    // The macro the firmware carries at a fixed id (Tern family), on the standard model
    // and on the LED-strip model.
    std::optional<int> builtInMacro;
    std::optional<int> stripBuiltInMacro;
};

// In page-slot order: Wren, Heron, Heron_Driver, Tern, Plover, Avocet. The device
// libraries are loaded and their entry points laid out in this order too.
inline constexpr std::array<VariantInfo, 6> kVariants{{
    {.variant = Variant::Wren,
     .index = 1,
     .name = "Wren",
     .family = Family::Keyboard,
     .factoryClass = "KeyboardPage",
     .writeNotify = "WRITE_WrenDATA",
     .lostNotify = "Wren_Connet_Error",
     .lostMessage = 2000,
     .deviceArea = "device_keyboard_page",
     .library = "Corvantis_Wren.dll",
     .productId = kWrenProductId,
     .imageSize = kStandardImageSize,
     .defaultFileBase = "DefaultData_",
     .profiles = 2,
     .fireMacros = 0,
     .keyButtons = 0,
     .canBeStripModel = false,
     .fullReadDelayMs = 0,
     .macroBufferBytes = 0,
     .builtInMacro = std::nullopt,
     .stripBuiltInMacro = std::nullopt},
    {.variant = Variant::Heron,
     .index = 2,
     .name = "Heron",
     .family = Family::HeronFamily,
     .factoryClass = "MousePageHeron",
     .writeNotify = "WRITE_HeronDATA",
     .lostNotify = "Heron_Connet_Error",
     .lostMessage = 2001,
     .deviceArea = "device_Mouse_heron_page",
     .library = "Corvantis_heron.dll",
     .productId = kHeronProductId,
     .imageSize = kStandardImageSize,
     .defaultFileBase = "KVMXheronData_Cfg",
     .profiles = 2,
     .fireMacros = 10,
     .keyButtons = 9,
     .canBeStripModel = false,
     .fullReadDelayMs = 0,
     .macroBufferBytes = 0,
     .builtInMacro = std::nullopt,
     .stripBuiltInMacro = std::nullopt},
    {.variant = Variant::Heron_Driver,
     .index = 3,
     .name = "Heron_Driver",
     .family = Family::HeronFamily,
     .factoryClass = "MousePageHeronDriver",
     .writeNotify = "WRITE_Heron_DRIVER_DATA",
     .lostNotify = "Heron_DRIVER_Connet_Error",
     .lostMessage = 2005,
     .deviceArea = "device_Mouse_Heron_Driver_page",
     .library = "Corvantis_heron_Driver.dll",
     .productId = kHeronProductId,
     .imageSize = kHeronDriverImageSize,
     .defaultFileBase = "Driver_KVMXheronData_Cfg",
     .profiles = 2,
     .fireMacros = 0,
     .keyButtons = 9,
     .canBeStripModel = false,
     .fullReadDelayMs = 0,
     .macroBufferBytes = 0,
     .builtInMacro = std::nullopt,
     .stripBuiltInMacro = std::nullopt},
    {.variant = Variant::Tern,
     .index = 4,
     .name = "Tern",
     .family = Family::TernFamily,
     .factoryClass = "MousePageTern",
     .writeNotify = "WRITE_TernDATA",
     .lostNotify = "Tern_Connet_Error",
     .lostMessage = 2002,
     .deviceArea = "device_Mouse_Tern_page",
     .library = "Corvantis_Tern.dll",
     .productId = kDefaultMouseProductId,
     .imageSize = kStandardImageSize,
     .defaultFileBase = "KVMXTernBData_Cfg",
     .profiles = 3,
     .fireMacros = 10,
     .keyButtons = 12,
     .canBeStripModel = true,
     .fullReadDelayMs = 0,
     .macroBufferBytes = 256,
     .builtInMacro = 0x0710,
     .stripBuiltInMacro = 0x0122},
    {.variant = Variant::Plover,
     .index = 5,
     .name = "Plover",
     .family = Family::TernFamily,
     .factoryClass = "MousePagePlover",
     .writeNotify = "WRITE_PloverDATA",
     .lostNotify = "Plover_Connet_Error",
     .lostMessage = 2003,
     .deviceArea = "device_Mouse_Plover_page",
     .library = "Corvantis_Plover.dll",
     .productId = kDefaultMouseProductId,
     .imageSize = kStandardImageSize,
     .defaultFileBase = "KVMXPloverBData_Cfg",
     .profiles = 3,
     .fireMacros = 10,
     .keyButtons = 12,
     .canBeStripModel = false,
     .fullReadDelayMs = 500,
     .macroBufferBytes = 256,
     .builtInMacro = 0x06A0,
     .stripBuiltInMacro = std::nullopt},
    {.variant = Variant::Avocet,
     .index = 6,
     .name = "Avocet",
     .family = Family::TernFamily,
     .factoryClass = "MousePageAvocet",
     .writeNotify = "WRITE_AvocetDATA",
     .lostNotify = "Avocet_Connet_Error",
     .lostMessage = 2004,
     .deviceArea = "device_Mouse_Avocet_page",
     .library = "Corvantis_Avocet.dll",
     .productId = kDefaultMouseProductId,
     .imageSize = kStandardImageSize,
     .defaultFileBase = "KVMXStiltData_Cfg",
     .profiles = 2,
     .fireMacros = 7,
     .keyButtons = 12,
     .canBeStripModel = false,
     .fullReadDelayMs = 0,
     .macroBufferBytes = 512,
     .builtInMacro = 0x0130,
     .stripBuiltInMacro = std::nullopt},
}};

inline constexpr int SlotOf(Variant v) {
    for (int i = 0; i < static_cast<int>(kVariants.size()); ++i)
        if (kVariants[i].variant == v) return i;
    return -1;
}

inline constexpr const VariantInfo& InfoOf(Variant v) { return kVariants[SlotOf(v)]; }

inline constexpr Family FamilyOf(Variant v) { return InfoOf(v).family; }
inline constexpr bool IsMouse(Variant v) { return FamilyOf(v) != Family::Keyboard; }

// A variant's name in lower case ("heron_driver"): the word the backups folders, the
// command-line tool, macro texts and games.ini use.
inline std::string VariantWord(Variant v) {
    std::string word(InfoOf(v).name);
    for (char& c : word)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return word;
}
// The variant of a word, in any case.
inline std::optional<Variant> VariantOfWord(std::string_view word) {
    for (const VariantInfo& info : kVariants) {
        const std::string own = VariantWord(info.variant);
        if (own.size() != word.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < word.size() && same; ++i) {
            const char c = word[i] >= 'A' && word[i] <= 'Z' ? static_cast<char>(word[i] - 'A' + 'a') : word[i];
            same = c == own[i];
        }
        if (same) return info.variant;
    }
    return std::nullopt;
}

// Custom window messages of the main window.
inline constexpr unsigned kOperationFinished = 1002;

} // namespace halvoren
