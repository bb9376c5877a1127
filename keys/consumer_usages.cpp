#include "keys/consumer_usages.h"

#include <algorithm>

namespace halvoren {

namespace {
using G = ConsumerGroup;
constexpr ConsumerUsage kUsages[] = {
    {0x00B5, "*019", G::Multimedia}, // Scan Next Track
    {0x00B6, "*020", G::Multimedia}, // Scan Previous Track
    {0x00B7, "*021", G::Multimedia}, // Stop
    {0x00CD, "*022", G::Multimedia}, // Play/Pause
    {0x00E2, "*023", G::Multimedia}, // Mute
    {0x00E9, "*024", G::Multimedia}, // Volume Increment
    {0x00EA, "*025", G::Multimedia}, // Volume Decrement
    {0x018A, "*027", G::Pc},         // Mail
    {0x0192, "*028", G::Pc},         // Calculator
    {0x0194, "*029", G::Pc},         // My Computer
    {0x0221, "*030", G::Web},        // WWW Search
    {0x0223, "*031", G::Web},        // WWW Home
    {0x0224, "*032", G::Web},        // WWW Back
    {0x0225, "*033", G::Web},        // WWW Forward
    {0x0226, "*034", G::Web},        // WWW Stop
    {0x0227, "*035", G::Web},        // WWW Refresh
    {0x022A, "*036", G::Web},        // WWW Favorites
};
} // namespace

std::span<const ConsumerUsage> ConsumerUsages() { return kUsages; }

std::string_view ConsumerUsageTextId(int usage) {
    auto it = std::find_if(std::begin(kUsages), std::end(kUsages), [&](const ConsumerUsage& u) { return u.usage == usage; });
    return it == std::end(kUsages) ? std::string_view() : it->textId;
}

} // namespace halvoren
