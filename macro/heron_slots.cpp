/*
 * Works out where Heron macros sit in device memory, using plain values: a stream's length in its
 * slot, the key kind that plays it, the next free slot, the packed layout after a delete, and the
 * key edits that follow it. PlanHeronSlots gives moves whose from addresses RewriteHeronMacroKeys
 * matches against each macro key's b1, b2 address. Addresses below the first slot are skipped
 * throughout.
 */
#include "macro/heron_slots.h"

#include <algorithm>

namespace halvoren {
namespace {

constexpr std::uint8_t kMacroKind = 6;
constexpr std::uint8_t kMacroKindToo = 14;

// High byte first: b1 0x01 and b2 0x21 give 289.
int AddressOf(const HeronKey& key) { return key.b1 << 8 | key.b2; }

} // namespace

std::optional<std::size_t> HeronStreamLength(std::span<const std::uint8_t> data, bool twoByteLength,
                                             std::size_t dataField) {
    // The stop-mode byte comes first, then one or two length bytes.
    const std::size_t head = twoByteLength ? 3 : 2;
    if (data.size() < head) return std::nullopt;
    // With two length bytes, data 00 01 00 gives 256, so the total is 3 + 256 = 259.
    const std::size_t length = twoByteLength ? static_cast<std::size_t>(data[1] << 8 | data[2]) : data[1];
    const std::size_t total = head + length;
    if (length == 0 || total > data.size() || total > dataField) return std::nullopt;
    return total;
}

std::uint8_t HeronMacroKeyKind(std::span<const std::uint8_t> data) {
    return !data.empty() && data[0] == 1 ? kMacroKindToo : kMacroKind;
}

std::optional<int> NextFreeHeronSlot(std::span<const HeronSlotMacro> inUse, std::size_t length, int areaEnd) {
    // Starts past the slot that ends furthest. Macros not on the device (-1) add nothing.
    long long next = kHeronFirstMacroSlot;
    for (const HeronSlotMacro& m : inUse)
        if (m.address >= kHeronFirstMacroSlot)
            next = std::max(next, m.address + kHeronSlotNameBytes + static_cast<long long>(m.length));
    // Example: one slot at 289 of length 100 ends at 421, so a 50-byte stream needs 421 + 32 + 50
    // = 503 within areaEnd.
    if (next + kHeronSlotNameBytes + static_cast<long long>(length) > areaEnd) return std::nullopt;
    return static_cast<int>(next);
}

std::optional<std::vector<HeronSlotMove>> PlanHeronSlots(std::span<const HeronSlotMacro> remaining, int areaEnd) {
    std::vector<HeronSlotMacro> slots;
    for (const HeronSlotMacro& m : remaining)
        if (m.address >= kHeronFirstMacroSlot) slots.push_back(m);
    // Sorting puts entries that share an address side by side, which the duplicate check below
    // relies on.
    std::stable_sort(slots.begin(), slots.end(),
                     [](const HeronSlotMacro& a, const HeronSlotMacro& b) { return a.address < b.address; });

    std::vector<HeronSlotMove> moves;
    long long next = kHeronFirstMacroSlot;
    for (const HeronSlotMacro& m : slots) {
        if (!moves.empty() && moves.back().from == m.address) continue; // the same slot again
        const long long end = next + kHeronSlotNameBytes + static_cast<long long>(m.length);
        if (end > areaEnd) return std::nullopt;
        moves.push_back({m.address, static_cast<int>(next)});
        next = end;
    }
    return moves;
}

std::vector<std::size_t> RewriteHeronMacroKeys(std::span<HeronKey> keys, std::span<const HeronSlotMove> moves,
                                               int deletedAddress) {
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        HeronKey& key = keys[i];
        if (key.kind != kMacroKind && key.kind != kMacroKindToo) continue;
        const int address = AddressOf(key);
        if (address < kHeronFirstMacroSlot) continue;
        HeronKey rewritten = key;
        // Checked before any move is looked up, so keys of the deleted slot are cleared.
        if (address == deletedAddress) {
            rewritten = HeronKey{};
        } else {
            auto move = std::find_if(moves.begin(), moves.end(), [&](const HeronSlotMove& m) { return m.from == address; });
            if (move == moves.end()) continue;
            rewritten.b1 = static_cast<std::uint8_t>(move->to >> 8 & 0xFF);
            rewritten.b2 = static_cast<std::uint8_t>(move->to & 0xFF);
        }
        // A move to the same address changes nothing and is not reported.
        if (rewritten == key) continue;
        key = rewritten;
        changed.push_back(i);
    }
    return changed;
}

} // namespace halvoren
