/*
 * Names the keyboard's multimedia codes from one array indexed by the code minus 0xA0.
 */
#include "keys/media_keys.h"

#include <array>

namespace halvoren {

namespace {
constexpr std::array<std::string_view, kLastMediaKey - kFirstMediaKey + 1> kMediaNames{
    "Scan Next Track",  "Scan Previous Track", "Stop",           "Play/Pause ",      "Mute",
    "Bass Boost",       "Loudness",            "Volume Increment", "Volume Decrement", "Bass Increment",
    "Bass Decrement",   "Treble Increment",    "Treble Decrement", "Media Select",     "Mail",
    "Calculator",       "My Computer",         "WWW Search ",      "WWW Home",         "WWW Back",
    "WWW Forward",      "WWW Stop",            "WWW Refresh",      "WWW Favorites",
};
} // namespace

std::string_view MediaKeyName(int code) {
    // Codes outside 0xA0..0xB7 give an empty name; for example, 0xA4 is index 4, "Mute".
    if (code < kFirstMediaKey || code > kLastMediaKey) return {};
    return kMediaNames[code - kFirstMediaKey];
}

} // namespace halvoren
