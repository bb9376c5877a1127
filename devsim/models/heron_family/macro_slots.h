// The stored macros of a Heron-family device. A macro lives at a slot address of the
// configuration memory: its 32-byte name, then its byte stream. The stream carries its own
// length (Heron: one byte after the stop-mode byte; Heron_Driver: two bytes, high first),
// so a slot takes exactly 32 + stream bytes and the program can pack slots back to back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "devsim/core/config_memory.h"
#include "devsim/models/heron_family/traits.h"

namespace devsim::heron {

// Bytes of the stream that starts at `stream` (stop mode, length field, the rest), or
// nullopt when its length field is zero, runs past `stream` or past the data field.
std::optional<std::size_t> StreamLength(const Traits& t, std::span<const std::uint8_t> stream);

// Does a slot of `streamBytes` at `address` lie wholly inside the macro area?
bool SlotFits(const Traits& t, long long address, std::size_t streamBytes);

// The stream length found in memory at slot `address` (nullopt: no macro there).
std::optional<std::size_t> StoredStreamLength(const Traits& t, const ConfigMemory& m, long long address);

// A complete stream: stop mode, length, loop byte (loops - 1), the steps, 0xFC and the
// checksum (sum of the bytes from offset 1 through 0xFC, XOR 0x5A).
std::vector<std::uint8_t> MakeStream(const Traits& t, bool stopMode, std::uint8_t loopByte,
                                     std::span<const std::uint8_t> steps);

} // namespace devsim::heron
