// The six device variants and everything that differs between them at the shell level:
// page class, notifications, connection-lost message (library files: device/library_names.h).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace halvoren {

enum class Variant { Wren = 1, Heron = 2, Heron_Driver = 3, Tern = 4, Plover = 5, Avocet = 6 };

struct VariantInfo {
    Variant variant;
    int index;                       // 1..6; 0 means "all" to the worker
    std::string_view name;           // "Tern"
    std::string_view factoryClass;   // class name the skin uses for the page
    std::string_view writeNotify;    // notification that asks for a write
    std::string_view lostNotify;     // notification that reports a lost device
    unsigned lostMessage;            // window message that carries the loss
    std::string_view deviceArea;     // container enabled while the device is connected
};

// In page-slot order: Wren, Heron, Heron_Driver, Tern, Plover, Avocet.
inline constexpr std::array<VariantInfo, 6> kVariants{{
    {Variant::Wren, 1, "Wren", "KeyboardPage", "WRITE_WrenDATA", "Wren_Connet_Error", 2000, "device_keyboard_page"},
    {Variant::Heron, 2, "Heron", "MousePageHeron", "WRITE_HeronDATA", "Heron_Connet_Error", 2001, "device_Mouse_heron_page"},
    {Variant::Heron_Driver, 3, "Heron_Driver", "MousePageHeronDriver", "WRITE_Heron_DRIVER_DATA",
     "Heron_DRIVER_Connet_Error", 2005, "device_Mouse_Heron_Driver_page"},
    {Variant::Tern, 4, "Tern", "MousePageTern", "WRITE_TernDATA", "Tern_Connet_Error", 2002, "device_Mouse_Tern_page"},
    {Variant::Plover, 5, "Plover", "MousePagePlover", "WRITE_PloverDATA", "Plover_Connet_Error", 2003, "device_Mouse_Plover_page"},
    {Variant::Avocet, 6, "Avocet", "MousePageAvocet", "WRITE_AvocetDATA", "Avocet_Connet_Error", 2004, "device_Mouse_Avocet_page"},
}};

inline constexpr int SlotOf(Variant v) {
    for (int i = 0; i < 6; ++i)
        if (kVariants[i].variant == v) return i;
    return -1;
}

inline const VariantInfo& InfoOf(Variant v) { return kVariants[SlotOf(v)]; }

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

// USB ids of the delivered devices (one vendor; the skin may override the mouse ids).
inline constexpr int kMakerVendorId = 0x2F1A;
inline constexpr int kDefaultMouseProductId = 0xA801;
inline constexpr int kWrenProductId = 0xB201;
inline constexpr int kHeronProductId = 0xC301;

} // namespace halvoren
