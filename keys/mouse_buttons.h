// Mouse buttons and their names. Two bit orders are in use: an assignment of type 1 swaps
// the fourth and fifth buttons relative to the macro steps.
#pragma once

#include <string>
#include <string_view>

namespace halvoren {

// Text id of a button bit of an assignment of type 1: 0x01 left, 0x02 right, 0x04 middle,
// 0x08 fifth, 0x10 fourth button; empty for anything else (two bits at once included).
std::string_view AssignmentButtonTextId(int bit);

// Text id of a macro step's button: a bit (0x01 left, 0x02 right, 0x04 middle, 0x08
// fourth, 0x10 fifth) or a macro mouse event code (0x21/0xA1 .. 0x30/0xB0, release and
// press); empty for other values.
std::string_view MacroButtonTextId(int codeOrBit);

// The resolved text of MacroButtonTextId, in the language in force; empty for other values.
std::string MouseButtonTextRef(int codeOrBit);

} // namespace halvoren
