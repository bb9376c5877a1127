// Multimedia, web and PC functions: 16-bit usages of the USB HID consumer page, each with
// the text id that names it. The key dialog offers them on three tabs.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace halvoren {

enum class ConsumerGroup { Multimedia, Pc, Web };

struct ConsumerUsage {
    std::uint16_t usage;
    std::string_view textId;
    ConsumerGroup group;
};

// Every usage the catalogue knows, in usage order.
std::span<const ConsumerUsage> ConsumerUsages();

// The text id of a usage; empty for usages the catalogue does not know.
std::string_view ConsumerUsageTextId(int usage);

} // namespace halvoren
