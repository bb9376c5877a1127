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

// Bytes an assignment occupies on the device (the family of a variant is FamilyOf(variant)):
// type plus three or two parameters; none for the keyboard, which has no assignments.
constexpr std::size_t AssignmentByteCount(Family f) {
    return f == Family::TernFamily ? 4 : f == Family::HeronFamily ? 3 : 0;
}

// Skin lists carry assignments as one decimal number whose bytes, highest first, are the
// assignment's bytes: four in the Tern family, three in the Heron family.
constexpr KeyAssignment AssignmentFromValue(Family f, std::uint32_t value) {
    if (f == Family::HeronFamily)
        return {std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value), 0};
    if (f == Family::TernFamily)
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
