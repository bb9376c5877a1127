// The six emulated devices: one per stand-in library. Everything that differs between
// them at the level of the core (names, file names, memory size) is data in this table.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace devsim {

enum class Variant { wren, heron, heron_driver, tern, plover, avocet };

inline constexpr int kVariantCount = 6;

struct VariantInfo {
    Variant id;
    std::string_view key;          // what the control tool takes: "tern"
    std::string_view library;      // the library's file name
    std::string_view suffix;       // entry-point suffix: "_Tern" ("" for the keyboard)
    std::size_t memorySize;        // bytes of configuration memory (the device's flash)
    unsigned char code;            // variant code stored in the memory header
};

const VariantInfo& Info(Variant v);
std::optional<Variant> VariantFromKey(std::string_view key);

// Every variant in a fixed order (the order of the table above).
inline constexpr Variant kAllVariants[] = {Variant::wren, Variant::heron,  Variant::heron_driver,
                                           Variant::tern, Variant::plover, Variant::avocet};

} // namespace devsim
