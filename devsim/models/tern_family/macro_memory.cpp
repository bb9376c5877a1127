/*
 * Reads, writes and numbers the packed list of stored macros that fills the memory from kMacroArea
 * to its end. ReadMacros walks the headers until it meets an id of 0 or a length that would run
 * past the end. WriteMacros checks the size first, then zeroes the whole area and packs the list
 * from its start, so a later read stops right after the last macro. TakeMacroId reads the counter
 * at kNextMacroId and advances it, skipping reserved ids and ids already in the list it is given.
 * A list is therefore built and given its ids before WriteMacros stores it.
 */
#include "devsim/models/tern_family/macro_memory.h"

#include <algorithm>

#include "devsim/models/tern_family/layout.h"

namespace devsim::tern {

// 2048 - 712 = 1336 bytes.
std::size_t MacroAreaSize() { return kMemorySize - kMacroArea; }

std::size_t BytesUsed(const std::vector<StoredMacro>& macros) {
    std::size_t n = 0;
    for (const StoredMacro& m : macros) n += kMacroHeader + m.data.size();
    return n;
}

std::vector<StoredMacro> ReadMacros(const ConfigMemory& memory) {
    std::vector<StoredMacro> list;
    if (memory.size() != kMemorySize) return list;
    std::size_t at = kMacroArea;
    while (at + kMacroHeader <= kMemorySize) {
        StoredMacro m;
        m.id = static_cast<std::uint16_t>(memory.u16(at));
        std::size_t length = static_cast<std::size_t>(memory.u16(at + 2));
        // Such a length would run past the end of memory, so the walk stops there and keeps the
        // macros read so far.
        if (m.id == 0 || length > kMemorySize - at - kMacroHeader) break; // end, or damaged
        auto name = memory.span(at + 4, kMacroName);
        std::copy(name.begin(), name.end(), m.name.begin());
        auto data = memory.span(at + kMacroHeader, length);
        m.data.assign(data.begin(), data.end());
        list.push_back(std::move(m));
        at += kMacroHeader + length;
    }
    return list;
}

bool WriteMacros(ConfigMemory& memory, const std::vector<StoredMacro>& macros) {
    // Both checks come before any write, so a list that is too large leaves the memory unchanged.
    if (memory.size() != kMemorySize || BytesUsed(macros) > MacroAreaSize()) return false;
    auto area = memory.span(kMacroArea, MacroAreaSize());
    // The zeros after the last macro read back as an id of 0. A list that fills the area exactly
    // ends instead where the next header no longer fits.
    std::fill(area.begin(), area.end(), 0);
    std::size_t at = kMacroArea;
    for (const StoredMacro& m : macros) {
        memory.setU16(at, m.id);
        memory.setU16(at + 2, static_cast<int>(m.data.size()));
        std::copy(m.name.begin(), m.name.end(), memory.span(at + 4, kMacroName).begin());
        std::copy(m.data.begin(), m.data.end(), memory.span(at + kMacroHeader, m.data.size()).begin());
        at += kMacroHeader + m.data.size();
    }
    return true;
}

std::optional<std::uint16_t> TakeMacroId(ConfigMemory& memory, const std::vector<StoredMacro>& macros,
                                         std::uint16_t builtinId) {
    int id = memory.u16(kNextMacroId);
    // 0x10000 tries reach every 16-bit value once. For example, a counter at 0xFFFE hands out
    // 0xFFFE if it is free; the next call skips 0xFFFF and 0 and hands out 1.
    for (int tries = 0; tries < 0x10000; ++tries, ++id) {
        id &= 0xFFFF;
        if (id == 0 || id == 0xFFFF || id == builtinId) continue;
        bool used = std::any_of(macros.begin(), macros.end(), [&](const StoredMacro& m) { return m.id == id; });
        if (used) continue;
        memory.setU16(kNextMacroId, (id + 1) & 0xFFFF);
        return static_cast<std::uint16_t>(id);
    }
    return std::nullopt;
}

} // namespace devsim::tern
