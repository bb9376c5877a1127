// libFuzzer target for the markup reader.
//
// Besides "never crashes" (the sanitizers take care of that), it checks properties a
// caller relies on: every accepted tree stays within the limits and naming rules, holds
// only well-formed UTF-8, and survives being written back out and read again
// unchanged; every rejection carries a usable position and message.
#include "ui/core/markup.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Writes the broken condition's text to stderr and aborts, and libFuzzer keeps the input that
// caused the abort as a crash.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "markup invariant broken: %s\n", what);
    std::abort();
}

// The do/while(0) wrapper makes CHECK a single statement, so it stays correct after an unbraced if
// or for, as in the attribute loop below.
#define CHECK(cond)                  \
    do {                             \
        if (!(cond)) Fail(#cond);    \
    } while (0)

// Rejects any NUL byte, stray continuation bytes, lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF,
// truncated sequences, overlong forms, surrogates and code points above U+10FFFF.
bool IsValidUtf8NoNul(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (c == 0) return false;
        if (c < 0x80) { ++i; continue; }
        // The lead byte fixes the length and gives the first bits. For E2 82 AC: len 3, cp starts
        // at 0x02, then 0x02<<6|0x02 = 0x82, then 0x82<<6|0x2C = 0x20AC.
        if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
        else return false;
        // Written as a subtraction because i < s.size() holds here, so it cannot wrap, and a lead
        // byte near the end never reads past s.
        if (s.size() - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // This is the smallest value each length may carry. E0 80 80 decodes to 0, which is below
        // 0x800, so it is refused as overlong.
        const std::uint32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

// Only upper-case ASCII anywhere, or a digit, '-' or '.' first, is refused. Other bytes, including
// non-ASCII, pass, and UTF-8 validity is checked separately.
bool IsLowerCaseName(std::string_view n) {
    if (n.empty()) return false;
    const auto first = static_cast<unsigned char>(n[0]);
    if ((first >= '0' && first <= '9') || first == '-' || first == '.') return false;
    for (char c : n)
        if (c >= 'A' && c <= 'Z') return false;
    return true;
}

// Checks an accepted tree in pre-order. The element count and last position carry across the whole
// recursion, so each Walk must serve one tree only.
struct Walk {
    const ui::MarkupLimits& limits;
    int lastLine = 0, lastColumn = 0;
    int elements = 0;

    void node(const ui::MarkupNode& n, int depth) {
        // The pre-increment counts this node before comparing, so with a limit of 64 the 64th
        // element passes and the 65th fails.
        CHECK(++elements <= limits.maxElements);
        // The root enters at depth 1, so maxDepth 8 allows eight nested levels counting the root.
        CHECK(depth <= limits.maxDepth);
        CHECK(IsLowerCaseName(n.name));
        CHECK(IsValidUtf8NoNul(n.name));
        CHECK(IsValidUtf8NoNul(n.text));
        CHECK(n.attrs.size() <= static_cast<std::size_t>(limits.maxAttributes));
        // Elements are recorded in document order, so positions strictly increase.
        CHECK(n.line > lastLine || (n.line == lastLine && n.column > lastColumn));
        CHECK(n.column >= 1);
        lastLine = n.line;
        lastColumn = n.column;
        for (std::size_t i = 0; i < n.attrs.size(); ++i) {
            CHECK(IsLowerCaseName(n.attrs[i].name));
            CHECK(IsValidUtf8NoNul(n.attrs[i].value));
            for (std::size_t j = 0; j < i; ++j) CHECK(n.attrs[j].name != n.attrs[i].name);
            // attr() must return the address of this very value. Names are unique (checked just
            // above), so no earlier attribute can answer for the name.
            CHECK(n.attr(n.attrs[i].name) == &n.attrs[i].value);
        }
        for (const auto& c : n.children) node(c, depth + 1);
    }
};

// Only &, < and " are escaped. That is enough for text and double-quoted values, but '>' and '\''
// stay raw, so the reader must accept them unescaped.
std::string Escape(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// Text is written before the children: the tree keeps text concatenated, so this
// yields the same tree.
void Write(const ui::MarkupNode& n, std::string& out) {
    out += "<" + n.name;
    for (const auto& a : n.attrs) out += " " + a.name + "=\"" + Escape(a.value) + "\"";
    out += ">" + Escape(n.text);
    for (const auto& c : n.children) Write(c, out);
    out += "</" + n.name + ">";
}

// Compares names, text, attribute order and children but not line and column, which differ between
// the input and its rewritten form.
bool SameTree(const ui::MarkupNode& a, const ui::MarkupNode& b) {
    if (a.name != b.name || a.text != b.text || a.attrs.size() != b.attrs.size() ||
        a.children.size() != b.children.size())
        return false;
    for (std::size_t i = 0; i < a.attrs.size(); ++i)
        if (a.attrs[i].name != b.attrs[i].name || a.attrs[i].value != b.attrs[i].value) return false;
    for (std::size_t i = 0; i < a.children.size(); ++i)
        if (!SameTree(a.children[i], b.children[i])) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    ui::MarkupLimits limits;
    // The limits are small so that short fuzz inputs still reach the byte, depth, attribute and
    // element caps.
    limits.maxBytes = 2048;
    limits.maxDepth = 8;
    limits.maxAttributes = 4;
    limits.maxElements = 64;

    const ui::MarkupResult r = ui::ParseMarkup(input, "fuzz.xml", limits);
    if (!r.ok) {
        // A rejection must carry a message and a 1-based position.
        CHECK(!r.error.message.empty());
        CHECK(r.error.line >= 1 && r.error.column >= 1);
        // A position never lies beyond the input: at most one line per byte.
        CHECK(static_cast<std::size_t>(r.error.line) <= size + 1);
        CHECK(static_cast<std::size_t>(r.error.column) <= size + 1);
        CHECK(r.error.toString() == "fuzz.xml:" + std::to_string(r.error.line) + ":" +
                                        std::to_string(r.error.column) + ": " + r.error.message);
        // A failed parse leaves the root empty, so a caller never receives a partial tree.
        CHECK(r.root.name.empty() && r.root.children.empty());
        return 0;
    }

    // An accepted input never exceeds maxBytes.
    CHECK(size <= limits.maxBytes);
    Walk walk{limits};
    walk.node(r.root, 1);

    std::string again;
    Write(r.root, again);
    // The rewrite can be longer than the input because of escapes and explicit close tags, so only
    // the byte limit is raised to its size. Depth, attribute and element limits stay, since the
    // tree already met them.
    ui::MarkupLimits roomy = limits;
    roomy.maxBytes = again.size();
    const ui::MarkupResult r2 = ui::ParseMarkup(again, "again.xml", roomy);
    // The temporary message string lives until the end of the full expression, so the pointer from
    // c_str stays valid inside Fail.
    if (!r2.ok) Fail(("rewritten tree rejected: " + r2.error.toString()).c_str());
    CHECK(SameTree(r.root, r2.root));
    return 0;
}
