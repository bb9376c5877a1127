// What the window says about a device whose library is not there to use: which file, where
// the program looked, and what the user can do about it.
#pragma once

#include <string>

#include "device/device_variant.h"
#include "platform/library.h"

namespace halvoren {

// The notice for the variant's library and its problem (empty for None), in the language in
// force; folder is where the program looks first (its own folder). sixtyFourBit: this build
// of the program is the 64-bit one.
std::string LibraryNoticeText(Variant variant, platform::LibraryProblem problem, const std::string& folder,
                              bool sixtyFourBit = sizeof(void*) == 8);

} // namespace halvoren
