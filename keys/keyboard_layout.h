// Which keyboard layout the key conversions follow. French keyboards (AZERTY) move a few
// letters and punctuation keys; the layout follows the language in force, which the shell
// hands over whenever it changes, so a language switch takes effect at the next conversion.
#pragma once

#include <string_view>

namespace halvoren {

// Called by the shell after every language change (once the language's texts are loaded)
// with the display name of the language now in force. The key tables use AZERTY from then
// on exactly when that name equals the text of "*200" (the French language's name),
// compared without regard to case.
void FollowLanguage(std::string_view displayName);

// The layout chosen by the last FollowLanguage; US until the first call.
bool IsAzertyLayout();

// Case-insensitive comparison of UTF-8 texts: folds ASCII and the Latin-1 letters
// (so "FRANÇAIS" equals "français"); other characters compare exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

} // namespace halvoren
