// A device's configuration memory (its flash). Every variant's memory starts with the
// same eight-byte header: "HVDM", layout version, variant code, checksum. The device holds
// a valid configuration only while the whole header checks out; the rest of the layout
// belongs to the variant's model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "devsim/core/variant.h"

namespace devsim {

inline constexpr std::size_t kHeaderSize = 8;
inline constexpr std::uint8_t kLayoutVersion = 1;

class ConfigMemory {
public:
    ConfigMemory() = default;
    explicit ConfigMemory(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // A zeroed memory of the variant's size with a valid header.
    static ConfigMemory Blank(Variant v);

    std::size_t size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::span<std::uint8_t> span(std::size_t offset, std::size_t length);
    std::span<const std::uint8_t> span(std::size_t offset, std::size_t length) const;

    std::uint8_t u8(std::size_t offset) const { return bytes_.at(offset); }
    void setU8(std::size_t offset, int value) { bytes_.at(offset) = static_cast<std::uint8_t>(value); }
    // Two-byte fields are stored high byte first.
    int u16(std::size_t offset) const { return bytes_.at(offset) << 8 | bytes_.at(offset + 1); }
    void setU16(std::size_t offset, int value);

    // True when the header is intact, names this variant and the checksum matches.
    bool valid(Variant v) const;
    // Recomputes the checksum after a change (the header must already be in place).
    void seal();
    // Damages the header the way a failed flash write would; valid() is false afterwards.
    void corrupt();

private:
    std::uint16_t checksum() const;
    std::vector<std::uint8_t> bytes_;
};

} // namespace devsim
