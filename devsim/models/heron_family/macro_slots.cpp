/*
 * Measures, places and builds the byte streams of stored macros. StreamLength reads a stream's own
 * length field and checks it against the data field and the bytes on hand. StoredStreamLength does
 * the same for memory at a slot, once SlotFits has shown the slot's header lies inside the macro
 * area. MakeStream builds a stream in that layout, with the length field and checksum filled in
 * last.
 */
#include "devsim/models/heron_family/macro_slots.h"

#include <algorithm>

#include "devsim/models/heron_family/layout.h"

namespace devsim::heron {

std::optional<std::size_t> StreamLength(const Traits& t, std::span<const std::uint8_t> stream) {
    const std::size_t head = 1 + t.macroLengthBytes;
    if (stream.size() < head) return std::nullopt;
    // With a two-byte field the length is big-endian, so bytes 0x00 0x20 at offsets 1 and 2 give
    // 32, and the total is 3 + 32 = 35.
    std::size_t length = t.macroLengthBytes == 1 ? stream[1] : static_cast<std::size_t>(stream[1] << 8 | stream[2]);
    std::size_t total = head + length;
    // A zero length means the slot holds no macro.
    if (length == 0 || total > t.macroDataField || total > stream.size()) return std::nullopt;
    return total;
}

bool SlotFits(const Traits& t, long long address, std::size_t streamBytes) {
    // The macro area ends where the fire area begins, and a slot may reach that boundary but not
    // cross it.
    const auto end = static_cast<long long>(FireArea(t.memorySize));
    return address >= static_cast<long long>(kMacroArea) &&
           address + static_cast<long long>(kMacroName + streamBytes) <= end;
}

std::optional<std::size_t> StoredStreamLength(const Traits& t, const ConfigMemory& m, long long address) {
    const std::size_t head = 1 + t.macroLengthBytes;
    if (!SlotFits(t, address, head)) return std::nullopt;
    const std::size_t data = static_cast<std::size_t>(address) + kMacroName;
    // SlotFits has already put the header before the fire area, so FireArea minus data is at least
    // the header size and cannot wrap.
    const std::size_t room = std::min(t.macroDataField, FireArea(t.memorySize) - data);
    return StreamLength(t, m.span(data, room));
}

std::vector<std::uint8_t> MakeStream(const Traits& t, bool stopMode, std::uint8_t loopByte,
                                     std::span<const std::uint8_t> steps) {
    std::vector<std::uint8_t> s{static_cast<std::uint8_t>(stopMode ? 1 : 0)};
    s.resize(1 + t.macroLengthBytes);
    s.push_back(0xFD);
    s.push_back(loopByte);
    s.insert(s.end(), steps.begin(), steps.end());
    s.push_back(0xFC);
    unsigned sum = 0;
    // The length bytes are still zero from resize here, so they add nothing yet; their value is
    // added once it is known.
    for (std::size_t i = 1; i < s.size(); ++i) sum += s[i];
    s.push_back(0); // the checksum's place, counted in the length
    // Length counts everything after the length field, checksum included: for Heron with two
    // steps, [stop, len, FD, loop, a, b, FC, sum] is 8 bytes, giving 8 - 1 - 1 = 6.
    const std::size_t length = s.size() - 1 - t.macroLengthBytes;
    if (t.macroLengthBytes == 1) {
        s[1] = static_cast<std::uint8_t>(length);
        sum += s[1];
    } else {
        s[1] = static_cast<std::uint8_t>(length >> 8);
        s[2] = static_cast<std::uint8_t>(length);
        sum += s[1] + s[2];
    }
    s.back() = static_cast<std::uint8_t>((sum & 0xFF) ^ 0x5A);
    return s;
}

} // namespace devsim::heron
