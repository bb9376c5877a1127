// What one mouse button does: a type byte followed by parameter bytes, exchanged with the
// device libraries in that order. The Tern family (Tern, Plover, Avocet) uses all three
// parameters; the Heron family (Heron, Heron_Driver) only P1 and P2.
#pragma once

#include <cstddef>
#include <cstdint>

#include "device/device_variant.h"

namespace halvoren {

struct KeyAssignment {
    std::uint8_t type = 0;
    std::uint8_t p1 = 0;
    std::uint8_t p2 = 0;
    std::uint8_t p3 = 0; // always 0 in the Heron family

    friend bool operator==(const KeyAssignment&, const KeyAssignment&) = default;
};

// The two mouse families encode assignments differently; the keyboard has no assignments.
enum class VariantFamily { None, Tern, Heron };

constexpr VariantFamily FamilyOf(Variant v) {
    switch (v) {
    case Variant::Tern:
    case Variant::Plover:
    case Variant::Avocet: return VariantFamily::Tern;
    case Variant::Heron:
    case Variant::Heron_Driver: return VariantFamily::Heron;
    case Variant::Wren: break;
    }
    return VariantFamily::None;
}

// Bytes an assignment occupies on the device: type plus three or two parameters.
constexpr std::size_t AssignmentByteCount(VariantFamily f) {
    return f == VariantFamily::Tern ? 4 : f == VariantFamily::Heron ? 3 : 0;
}

// Skin lists carry assignments as one decimal number whose bytes, highest first, are the
// assignment's bytes: four in the Tern family, three in the Heron family.
constexpr KeyAssignment AssignmentFromValue(VariantFamily f, std::uint32_t value) {
    if (f == VariantFamily::Heron)
        return {std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value), 0};
    if (f == VariantFamily::Tern)
        return {std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value)};
    return {};
}

// Assignment types that carry behaviour of their own in the program (the rest are named
// special functions the firmware carries out).
namespace assign {
inline constexpr std::uint8_t kNone = 0;
inline constexpr std::uint8_t kMouseButton = 1;
inline constexpr std::uint8_t kKey = 2;
inline constexpr std::uint8_t kConsumer = 3;
inline constexpr std::uint8_t kTernFireKey = 6;
inline constexpr std::uint8_t kTernFireMacro = 11;
inline constexpr std::uint8_t kTernMacro = 16;
inline constexpr std::uint8_t kHeronMacro = 6;
inline constexpr std::uint8_t kHeronFireMacro = 12;
inline constexpr std::uint8_t kHeronMacroAlt = 14; // a macro whose first data byte is 1
} // namespace assign

} // namespace halvoren
