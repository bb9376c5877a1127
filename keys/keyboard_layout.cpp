#include "keys/keyboard_layout.h"

#include <atomic>

#include "ui/core/resource_manager.h"

namespace halvoren {

namespace {

// Set on the UI thread, read wherever keys are converted or named.
std::atomic<bool> azerty{false};

// Outside every code point, so a stray byte never folds as if it were a Latin-1 letter.
constexpr char32_t kStrayByte = 0x110000;

// Reads one code point of up to two bytes, which is all the folding below needs; longer
// sequences and stray bytes are compared byte by byte.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    if ((c & 0xE0) == 0xC0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        return (char32_t(c & 0x1F) << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return kStrayByte + c;
}

char32_t FoldCase(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20; // Latin-1 capitals, not ×
    return c;
}

} // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
        if (FoldCase(NextCodePoint(a, i)) != FoldCase(NextCodePoint(b, j))) return false;
    return i == a.size() && j == b.size();
}

void FollowLanguage(std::string_view displayName) {
    azerty = EqualsIgnoringCase(displayName, ui::CResourceManager::Instance().Resolve("*200"));
}

bool IsAzertyLayout() { return azerty; }

} // namespace halvoren
