/*
 * Walks and converts UTF-8 text by its byte patterns. Boundaries skip continuation bytes
 * (10xxxxxx), code points are counted as non-continuation bytes, and Append encodes one code point
 * in 1 to 4 bytes. FromUtf16 pairs surrogates and then reuses Append, while ToUtf16 decodes lead
 * bytes by hand.
 */
#include "ui/core/utf8.h"

namespace ui::utf8 {

static bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::size_t NextBoundary(std::string_view s, std::size_t pos) {
    if (pos >= s.size()) return s.size();
    // Example: in the bytes C3 A9 41, the next boundary after 0 is 2, because the continuation
    // byte A9 is skipped.
    ++pos;
    while (pos < s.size() && IsContinuation(static_cast<unsigned char>(s[pos]))) ++pos;
    return pos;
}

std::size_t PrevBoundary(std::string_view s, std::size_t pos) {
    if (pos == 0) return 0;
    if (pos > s.size()) pos = s.size();
    // A position past the end is treated as the end. The scan then backs up to the lead byte of
    // the previous character.
    --pos;
    while (pos > 0 && IsContinuation(static_cast<unsigned char>(s[pos]))) --pos;
    return pos;
}

std::size_t CountCodePoints(std::string_view s) {
    std::size_t n = 0;
    // Every byte that is not a continuation counts, so a stray or invalid lead byte counts as one
    // code point.
    for (unsigned char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

void Append(std::string& out, char32_t cp) {
    // Example: U+00E9 is below 0x800, which gives 0xC0|0x03 = C3 and 0x80|0x29 = A9.
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // Surrogate code points write nothing, and neither do values above 0x10FFFF.
        if (cp >= 0xD800 && cp <= 0xDFFF) return;
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp <= 0x10FFFF) {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string FromUtf16(std::u16string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired unit goes
        // to Append unchanged.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        Append(out, cp);
    }
    return out;
}

std::u16string ToUtf16(std::string_view s) {
    std::u16string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The number of continuation bytes is read from the lead byte. It is -1 for a continuation
        // byte or for F8 and above.
        const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (c & 0x3F);
        }
        // A bad or cut-off sequence yields U+FFFD and skips only its lead byte, so the bytes after
        // it are read again as new characters.
        if (!ok || cp > 0x10FFFF) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(extra) + 1;
        // Example: 0x1F600 minus 0x10000 is 0xF600, which gives D800 + 0x3D = D83D and DC00 +
        // 0x200 = DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

} // namespace ui::utf8
