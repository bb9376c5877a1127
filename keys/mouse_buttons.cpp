/*
 * Maps mouse button bits and macro mouse event codes to text ids, and resolves an id through the
 * resource manager into the language in force.
 */
#include "keys/mouse_buttons.h"

#include "ui/core/resource_manager.h"

namespace halvoren {

namespace {
constexpr std::string_view kLeft = "*054", kRight = "*055", kMiddle = "*056", kFourth = "*078", kFifth = "*079";
}

std::string_view AssignmentButtonTextId(int bit) {
    switch (bit) {
    case 0x01: return kLeft;
    case 0x02: return kRight;
    case 0x04: return kMiddle;
    case 0x08: return kFifth;
    case 0x10: return kFourth;
    }
    return {};
}

std::string_view MacroButtonTextId(int codeOrBit) {
    // Event codes are 0x20 or 0xA0 plus the button bit, so 0x28 and 0xA8 give the fourth button,
    // while AssignmentButtonTextId maps bit 0x08 to the fifth.
    switch (codeOrBit) {
    case 0x01: case 0x21: case 0xA1: return kLeft;
    case 0x02: case 0x22: case 0xA2: return kRight;
    case 0x04: case 0x24: case 0xA4: return kMiddle;
    case 0x08: case 0x28: case 0xA8: return kFourth;
    case 0x10: case 0x30: case 0xB0: return kFifth;
    }
    return {};
}

std::string MouseButtonTextRef(int codeOrBit) {
    std::string_view id = MacroButtonTextId(codeOrBit);
    return id.empty() ? std::string() : ui::CResourceManager::Instance().Resolve(id);
}

} // namespace halvoren
