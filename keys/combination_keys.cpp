#include "keys/combination_keys.h"

#include "keys/key_names.h"

namespace halvoren {

std::string CombinationKeyText(int code, std::span<const std::uint8_t> profileBlock) {
    if (code < kFirstCombinationKey || code > kLastCombinationKey) return {};
    std::size_t at = kCombinationListOffset + 2 * std::size_t(code - kFirstCombinationKey);
    if (at + 1 >= profileBlock.size()) return {};
    int first = profileBlock[at];
    std::string_view second = KeyCodeName(profileBlock[at + 1]);
    if (first >= 0x81 && first <= 0x8F) {
        // A combination of modifiers alone reads "Ctrl+Shift", as the key dialog names it.
        std::string text = ModifierWords(first & 0x0F);
        if (second.empty()) text.pop_back();
        return text + std::string(second);
    }
    // An unused entry (two codes without names) is no combination, not a lone "+".
    std::string_view firstName = KeyCodeName(first);
    if (firstName.empty() && second.empty()) return {};
    return std::string(firstName) + "+" + std::string(second);
}

} // namespace halvoren
