/*
 * Builds, checks and reseals a variant's configuration memory. Blank lays the header over zeroed
 * bytes. Any change through setU8, setU16 or a span leaves the stored checksum stale until seal()
 * runs, and valid() compares it with a fresh one. corrupt() damages the header so the magic check
 * fails.
 */
#include "devsim/core/config_memory.h"

#include <stdexcept>

namespace devsim {

namespace {
constexpr std::uint8_t kMagic[4] = {'H', 'V', 'D', 'M'};
// The checksum sits in bytes 6 and 7, after the magic (0..3), layout version (4) and variant code
// (5).
constexpr std::size_t kChecksumOffset = 6;
} // namespace

ConfigMemory ConfigMemory::Blank(Variant v) {
    // The header fields are written before seal() because the checksum covers them.
    ConfigMemory m(std::vector<std::uint8_t>(Info(v).memorySize, 0));
    for (int i = 0; i < 4; ++i) m.bytes_[i] = kMagic[i];
    m.bytes_[4] = kLayoutVersion;
    m.bytes_[5] = Info(v).code;
    m.seal();
    return m;
}

std::span<std::uint8_t> ConfigMemory::span(std::size_t offset, std::size_t length) {
    // Written as length > size - offset so that a huge length cannot overflow offset + length.
    if (offset > bytes_.size() || length > bytes_.size() - offset) throw std::out_of_range("memory span");
    return {bytes_.data() + offset, length};
}

std::span<const std::uint8_t> ConfigMemory::span(std::size_t offset, std::size_t length) const {
    if (offset > bytes_.size() || length > bytes_.size() - offset) throw std::out_of_range("memory span");
    return {bytes_.data() + offset, length};
}

void ConfigMemory::setU16(std::size_t offset, int value) {
    // For example, 0x1234 is stored as 12 34; bits above 16 are dropped.
    bytes_.at(offset) = static_cast<std::uint8_t>(value >> 8);
    bytes_.at(offset + 1) = static_cast<std::uint8_t>(value);
}

std::uint16_t ConfigMemory::checksum() const {
    // Fletcher-16 over everything but the checksum itself: catches changed, lost and
    // swapped bytes, which a plain sum would not.
    std::uint32_t a = 0, b = 0;
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        // The checksum's own two bytes are skipped, so storing the result does not change it.
        if (i == kChecksumOffset || i == kChecksumOffset + 1) continue;
        a = (a + bytes_[i]) % 255;
        b = (b + a) % 255;
    }
    // For data bytes 1 and 2, a goes 1, 3 and b goes 1, 4, giving 0x0403.
    return static_cast<std::uint16_t>(b << 8 | a);
}

bool ConfigMemory::valid(Variant v) const {
    // The size is checked before any header byte is read.
    if (bytes_.size() != Info(v).memorySize) return false;
    for (int i = 0; i < 4; ++i)
        if (bytes_[i] != kMagic[i]) return false;
    if (bytes_[4] != kLayoutVersion || bytes_[5] != Info(v).code) return false;
    return u16(kChecksumOffset) == checksum();
}

void ConfigMemory::seal() {
    // A memory shorter than the header has no checksum field and is left as it is.
    if (bytes_.size() >= kHeaderSize) setU16(kChecksumOffset, checksum());
}

void ConfigMemory::corrupt() {
    // XOR with 0xA5 changes every header byte, so the magic no longer matches; doing it twice
    // restores the header.
    for (std::size_t i = 0; i < kHeaderSize && i < bytes_.size(); ++i) bytes_[i] ^= 0xA5;
}

} // namespace devsim
