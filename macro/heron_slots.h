// The macro memory of a Heron-family mouse (Heron, Heron_Driver). A macro assigned to a
// button lives at a slot address: a 32-byte name, then its stream. Key assignments of
// kinds 6 and 14 (kind, b1, b2) play the macro whose slot address is b1, b2 (high byte
// first). When a macro is deleted the memory is packed again and the keys follow their
// macros; these functions plan that over plain values, the page does the device calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace halvoren {

// The first slot of the macro memory, and the name that precedes each stream.
inline constexpr int kHeronFirstMacroSlot = 289;
inline constexpr int kHeronSlotNameBytes = 32;
// The stream a slot takes, on both mice: the macro read from or written to a slot has
// this many bytes of data, though the Heron_Driver's macro file keeps up to 2016 (a
// longer macro stays in the file and never reaches the mouse).
inline constexpr std::size_t kHeronSlotStreamBytes = 224;

// The ten fire-macro slots at the end of the device's memory, right after the macro memory.
inline constexpr int kHeronFireAreaBytes = 10 * 56;
// The first address after the macro memory of a device whose memory has imageSize bytes.
inline constexpr int HeronMacroAreaEnd(std::size_t imageSize) {
    return static_cast<int>(imageSize) - kHeronFireAreaBytes;
}

// The bytes a macro's stream takes in its slot: its stop-mode byte, its length field (one
// byte, Heron_Driver two, high byte first) and the length that field gives. Nothing when the
// data is too short to hold its length field, says zero, or gives more than the data holds
// or the device's data field (dataField) can take.
std::optional<std::size_t> HeronStreamLength(std::span<const std::uint8_t> data, bool twoByteLength,
                                             std::size_t dataField);

// The key kind that plays a macro: 14 when its stream starts with 1 (play until the button
// is pressed again), else 6.
std::uint8_t HeronMacroKeyKind(std::span<const std::uint8_t> data);

// A macro the program holds: its slot address (-1 when it is not on the device) and the
// length of its stream.
struct HeronSlotMacro {
    int address = -1;
    std::size_t length = 0;
};

// The next free slot after the macros in use: right after the one that ends last, 289 when
// none is in use; nothing when a stream of `length` bytes would not fit before `areaEnd`.
std::optional<int> NextFreeHeronSlot(std::span<const HeronSlotMacro> inUse, std::size_t length, int areaEnd);

// A slot's old and new address.
struct HeronSlotMove {
    int from = -1;
    int to = -1;
    bool operator==(const HeronSlotMove&) const = default;
};

// The slots of the macros that remain after a delete, packed: taken in the order of their
// present addresses, the first at 289 and each next one right after the previous one's
// name and stream (previous address + 32 + its length). Macros that are not on the device
// get no slot; macros that share an address are one slot. One move per slot, in address
// order (unmoved slots included). Nothing (nullopt) when the slots would run past
// `areaEnd`, the first address after the macro memory.
std::optional<std::vector<HeronSlotMove>> PlanHeronSlots(std::span<const HeronSlotMacro> remaining, int areaEnd);

// A Heron-family key assignment.
struct HeronKey {
    std::uint8_t kind = 0, b1 = 0, b2 = 0;
    bool operator==(const HeronKey&) const = default;
};

// Points the macro keys (kinds 6 and 14) at their macros' new slots, and gives the keys
// of the deleted macro's slot no function (0, 0, 0), so they never play whatever the
// packing puts there. Addresses below the first slot (such as the firmware's own macro,
// 0x00F0) are not slots and stay. Returns the indices of the keys that changed.
std::vector<std::size_t> RewriteHeronMacroKeys(std::span<HeronKey> keys, std::span<const HeronSlotMove> moves,
                                               int deletedAddress);

} // namespace halvoren
