// Which keyboard layout the key conversions follow. French keyboards (AZERTY) move a few
// letters and punctuation keys; the layout follows the language in force, checked on every
// conversion so a language switch takes effect at once.
#pragma once

#include <string_view>

namespace halvoren {

// True when the current language's display name equals the text of "*200" (the French
// language's name), compared without regard to case.
bool IsAzertyLayout();

// Case-insensitive comparison of UTF-8 texts: folds ASCII and the Latin-1 letters
// (so "FRANÇAIS" equals "français"); other characters compare exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

} // namespace halvoren
