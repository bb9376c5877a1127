/*
 * Converts macro records between the fixed-size byte layout of a macro file and MacroRecord
 * values, and handles the names those records and folder files carry. Names are stored high byte
 * first in a zero-padded field. Data fields are trimmed per family when read and padded with zeros
 * when written. The remaining helpers check a typed name against Windows file-name rules, convert
 * strictly between UTF-16 and UTF-8, compare file names without regard to case for several
 * alphabets, and map folder file names to keys ending in ".hex" and back.
 */
#include "macro/macro_file.h"

#include <algorithm>
#include <array>

namespace halvoren {

// A name longer than half the field is cut, and the rest of the field stays zero; for example,
// u"Ab" in a 6-byte field becomes 00 41 00 62 00 00.
void EncodeMacroName(std::u16string_view name, std::span<std::uint8_t> field) {
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    const std::size_t units = std::min(name.size(), field.size() / 2);
    for (std::size_t i = 0; i < units; ++i) {
        field[2 * i] = static_cast<std::uint8_t>(name[i] >> 8);
        field[2 * i + 1] = static_cast<std::uint8_t>(name[i] & 0xFF);
    }
}

// Decoding stops at the first zero unit and ignores an odd trailing byte, so an all-zero field
// gives an empty name.
std::u16string DecodeMacroName(std::span<const std::uint8_t> field) {
    std::u16string name;
    for (std::size_t i = 0; i + 1 < field.size(); i += 2) {
        const auto unit = static_cast<char16_t>(field[i] << 8 | field[i + 1]);
        if (unit == 0) break;
        name.push_back(unit);
    }
    return name;
}

namespace {

// Size of a step in the walk that trims a Tern-family stream read from a file.
std::size_t TernWalkSize(std::uint8_t code) {
    // The walk only has to land on the first byte of each step; a code not listed here counts as
    // one byte.
    switch (code) {
    case 0x01: case 0x02: case 0x03: case 0x81: case 0x82: case 0x83: case 0xFD: return 2;
    case 0x04: case 0xFE: return 3;
    default: return 1;
    }
}

} // namespace

// A zero byte inside a step's operands does not end the stream, because the walk jumps over
// operands. For example, 01 00 00 lands on position 2 and keeps three bytes.
std::vector<std::uint8_t> TrimMacroData(MacroFamily family, std::span<const std::uint8_t> field) {
    switch (family) {
    case MacroFamily::Tern:
    case MacroFamily::Avocet: {
        std::size_t pos = 0;
        while (pos < field.size()) {
            if (field[pos] == 0x00) return {field.begin(), field.begin() + static_cast<std::ptrdiff_t>(pos + 1)};
            pos += TernWalkSize(field[pos]);
        }
        return {}; // the walk passed the end: no terminator within the field
    }
    case MacroFamily::Heron: {
        // Byte 1 holds the length that follows the two leading bytes; with field[1] = 5 this keeps
        // 7 bytes, but never more than the field holds.
        if (field.size() < 2) return {field.begin(), field.end()};
        const std::size_t keep = std::min<std::size_t>(field[1] + 2u, field.size());
        return {field.begin(), field.begin() + static_cast<std::ptrdiff_t>(keep)};
    }
    case MacroFamily::HeronDriver:
    case MacroFamily::Keyboard: break; // kept whole; the keyboard's stream ends at its end code
    }
    return {field.begin(), field.end()};
}

namespace {

// The name comes from the first nameField bytes, and the data comes from the next dataField bytes,
// trimmed for the layout's family.
MacroRecord RecordAt(const MacroLayout& layout, std::span<const std::uint8_t> record) {
    MacroRecord r;
    r.name = DecodeMacroName(record.first(layout.nameField));
    r.data = TrimMacroData(layout.family, record.subspan(layout.nameField, layout.dataField));
    r.deviceId = -1;
    return r;
}

} // namespace

// Only whole records are read: with a record size of 100, 250 bytes give two records and the last
// 50 bytes are ignored. The loop's subtraction cannot underflow, because at never passes
// bytes.size().
MacroList ParseMacroRecords(const MacroLayout& layout, std::span<const std::uint8_t> bytes) {
    MacroList list;
    const std::size_t size = layout.RecordSize();
    if (size == 0) return list;
    for (std::size_t at = 0; bytes.size() - at >= size; at += size) {
        const auto record = bytes.subspan(at, size);
        // A record whose name field is all zero is no macro: skip it before decoding data.
        if (DecodeMacroName(record.first(layout.nameField)).empty()) continue;
        list.push_back(RecordAt(layout, record));
    }
    return list;
}

// Every record is checked before any bytes are written, so on a too-long macro, ok stays false,
// bytes stay empty, and tooLongIndex names the first offender.
SerializedMacros SerializeMacroRecords(const MacroLayout& layout, std::span<const MacroRecord> list) {
    SerializedMacros out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].data.size() > layout.dataField) {
            out.tooLongIndex = i;
            out.tooLongName = list[i].name;
            return out;
        }
    }
    const std::size_t size = layout.RecordSize();
    // The buffer is zero-filled, so a shorter name or data field is padded with zeros.
    out.bytes.assign(size * list.size(), '\0');
    auto* base = reinterpret_cast<std::uint8_t*>(out.bytes.data());
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::uint8_t* record = base + i * size;
        EncodeMacroName(list[i].name, std::span(record, layout.nameField));
        std::copy(list[i].data.begin(), list[i].data.end(), record + layout.nameField);
    }
    out.ok = true;
    return out;
}

// Only the first record counts, and extra bytes are ignored.
std::optional<MacroRecord> ParseSingleImport(const MacroLayout& layout, std::span<const std::uint8_t> bytes) {
    const std::size_t size = layout.RecordSize();
    if (size == 0 || bytes.size() < size) return std::nullopt;
    MacroRecord r = RecordAt(layout, bytes.first(size));
    // An empty name becomes a single space, which keeps the imported macro from reading as an
    // empty slot.
    if (r.name.empty()) r.name = u" ";
    return r;
}

namespace {

// Only a..z in a are folded to upper case, so b is compared as given; any other unit must equal
// b's byte exactly.
bool EqualsAsciiIgnoringCase(std::u16string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t c = a[i];
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        if (c != static_cast<unsigned char>(b[i])) return false;
    }
    return true;
}

// Names Windows gives to devices, in every folder and with any extension ("NUL.hex").
bool IsReservedDeviceName(std::u16string_view name) {
    // The device name is what comes before the first dot, without trailing spaces.
    std::u16string_view stem = name.substr(0, std::min(name.find(u'.'), name.size()));
    while (!stem.empty() && stem.back() == u' ') stem.remove_suffix(1);
    // The stem is checked here after the trailing spaces are cut, so "NUL .txt" and "nul.hex" are
    // both reserved.
    static constexpr std::array<std::string_view, 4> kPlain{"CON", "PRN", "AUX", "NUL"};
    for (std::string_view r : kPlain)
        if (EqualsAsciiIgnoringCase(stem, r)) return true;
    // COM or LPT followed by exactly one digit 1 to 9, or by a superscript 1, 2 or 3, is reserved;
    // COM0 and COM10 are not.
    if (stem.size() == 4 && (EqualsAsciiIgnoringCase(stem.substr(0, 3), "COM") ||
                             EqualsAsciiIgnoringCase(stem.substr(0, 3), "LPT"))) {
        const char16_t d = stem[3];
        // Windows also reserves the superscript digits 1, 2 and 3.
        return (d >= u'1' && d <= u'9') || d == u'\u00B9' || d == u'\u00B2' || d == u'\u00B3';
    }
    return false;
}

// File names on Windows hold at most 255 units.
constexpr std::size_t kMaxFileNameUnits = 255;

} // namespace

// The order of the checks decides which text id comes back, and nullopt means the name is
// accepted. Length is counted in UTF-16 units, and a lone surrogate is reported as a bad character
// through MacroUtf8.
std::optional<std::string> MacroFileNameProblem(std::u16string_view name) {
    if (name.empty()) return "macro.file.empty";
    if (name.size() > kMaxFileNameUnits) return "macro.file.namelength";
    if (!MacroUtf8(name)) return "macro.file.badchar";
    for (char16_t c : name)
        if (c == u'/' || c == u'\\') return "macro.file.separator";
    if (name.find(u"..") != std::u16string_view::npos) return "macro.file.dotdot";
    for (char16_t c : name) {
        if (c < 0x20 || c == 0x7F) return "macro.file.badchar";
        switch (c) {
        case u'<': case u'>': case u':': case u'"': case u'|': case u'?': case u'*': return "macro.file.badchar";
        }
    }
    if (name.back() == u'.' || name.back() == u' ') return "macro.file.trailing";
    if (IsReservedDeviceName(name)) return "macro.file.reserved";
    return std::nullopt;
}

// A lone or reversed surrogate returns nullopt. For example, D83D DE00 gives cp 0x1F600, which is
// written as F0 9F 98 80.
std::optional<std::string> MacroUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return std::nullopt;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return std::nullopt;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// Input is rejected when it has a truncated sequence, a byte that is not a continuation where one
// is needed, an overlong form, a surrogate code point or a value above 0x10FFFF.
std::optional<std::u16string> MacroUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        char32_t cp = 0;
        if (c < 0x80) { len = 1; cp = c; }
        else if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
        else return std::nullopt;
        if (s.size() - i < len) return std::nullopt;
        for (std::size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (b & 0x3F);
        }
        // The minimum value for each length rules out overlong forms: E0 80 80 decodes to 0, which
        // is below 0x800.
        const char32_t minimum = len == 1 ? 0 : len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        if (cp >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

namespace {

// The upper case of a letter as Windows compares file names, for the alphabets users of the
// program's languages name files in; any other unit is its own.
char16_t UpperForFileNames(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20); // Latin-1
    if (c == 0xFF) return 0x178;
    // Latin Extended-A: pairs of upper and lower case, the upper one first.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return static_cast<char16_t>(c & ~1u);
    // In these ranges the upper-case letter has the odd code, so 0x13A maps to 0x139.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return static_cast<char16_t>(c % 2 ? c : c - 1);
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 0x20); // Greek
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);                // Cyrillic
    // This range maps down by 0x50, so 0x451 becomes 0x401.
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
    return c;
}

constexpr std::string_view kHex = ".hex";

// Because the comparison goes through SameFileName, ".HEX" matches as well.
bool EndsWithHex(std::string_view name) {
    return name.size() >= kHex.size() && SameFileName(name.substr(name.size() - kHex.size()), kHex);
}

} // namespace

// If either name is not valid UTF-8, only an exact byte match counts. Otherwise units are compared
// one by one after case folding, with no further normalization.
bool SameFileName(std::string_view a, std::string_view b) {
    const std::optional<std::u16string> wa = MacroUtf16(a), wb = MacroUtf16(b);
    if (!wa || !wb) return a == b;
    if (wa->size() != wb->size()) return false;
    for (std::size_t i = 0; i < wa->size(); ++i)
        if (UpperForFileNames((*wa)[i]) != UpperForFileNames((*wb)[i])) return false;
    return true;
}

std::string MacroFolderKeyFor(std::string_view fileName) {
    std::string_view stem = fileName;
    // Only the last extension is dropped, and a dot at position 0 is kept. So "Fire.txt" becomes
    // "Fire.hex", "a.b.hex" stays the same, and ".hex" becomes ".hex.hex".
    if (const std::size_t dot = stem.rfind('.'); dot != std::string_view::npos && dot > 0) stem = stem.substr(0, dot);
    return std::string(stem) + std::string(kHex);
}

std::string MacroFolderShownName(std::string_view key) {
    // A trailing ".hex" in any case is removed, so "Fire.HEX" shows as "Fire". A key that is
    // exactly ".hex" is shown whole.
    return std::string(EndsWithHex(key) && key.size() > kHex.size() ? key.substr(0, key.size() - kHex.size()) : key);
}

} // namespace halvoren
