/*
 * ParseMarkup runs a single Parser. Its run method checks the size, drops a byte-order mark and
 * validates the encoding, then parseDocument reads the text. parseMarkup sends each '<' to the
 * reader for comments, CDATA, DOCTYPE, processing instructions, end tags or start tags. Start tags
 * push onto open_, and end tags pop and attach to the parent, or become root_. The first failure
 * is recorded and stops the loop, so the result holds either the tree or one error with its
 * position.
 */
#include "ui/core/markup.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <unordered_set>
#include <utility>

// How the reader works, in short:
//  * The size limit is checked first, then the whole input is checked for valid
//    UTF-8 and NUL bytes in one pass.  Everything after that may assume the text is
//    well-formed UTF-8, so names and values copied out of it are well-formed too.
//  * Elements are read with an explicit stack of open elements instead of recursion,
//    so hostile nesting can never exhaust the call stack; the depth limit only keeps
//    the resulting tree reasonable for the code that walks it.
//  * Positions are byte offsets internally.  They are turned into line and column
//    only when a node is created or an error is reported, with a cursor that moves
//    forward through the text, so the total cost stays linear.
//  * Text and attribute values are kept exactly as written (no line-ending or
//    whitespace normalisation) apart from entity decoding.

namespace ui {

namespace {

// Only these four bytes are whitespace; a form feed or vertical tab counts as text.
bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Names: ASCII letters, digits, '_', '-', '.', ':' and any non-ASCII byte (the input
// is validated UTF-8, so those bytes always form whole characters).  A name may not
// start with a digit, '-' or '.'.
bool IsNameStart(unsigned char c) { return IsAsciiLetter(c) || c == '_' || c == ':' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || IsDigit(c) || c == '-' || c == '.'; }

// Folds only A to Z, so non-ASCII bytes in names pass through unchanged and UTF-8 stays intact.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Callers keep cp within U+10FFFF and outside the surrogates. For example, U+00E9 gives 0xC3 0xA9.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Produces text such as "0x0A"; eight bytes hold "0xFF" and its terminator.
std::string HexByte(unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned>(c));
    return buf;
}

// Names and entity text quoted in messages are shortened so a hostile file cannot
// produce a megabyte-long error line.  The cut never splits a UTF-8 sequence.
std::string Clip(std::string_view s) {
    constexpr std::size_t kMax = 40;
    if (s.size() <= kMax) return std::string(s);
    std::size_t n = kMax;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    std::string out(s.substr(0, n));
    out += "...";
    return out;
}

// A line longer than INT_MAX bytes reports INT_MAX as its column instead of a wrapped value.
int ClampToInt(std::size_t v) { return v > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(v); }

// A negative limit becomes 0; for example, a maxDepth of -1 rejects even the root element.
std::size_t LimitAsSize(int limit) { return limit < 0 ? 0 : static_cast<std::size_t>(limit); }

class Parser {
public:
    Parser(std::string_view bytes, std::string_view fileName, const MarkupLimits& limits)
        : bytes_(bytes), limits_(limits) {
        error_.file = std::string(fileName);
    }

    MarkupResult run() {
        MarkupResult result;
        // The size check counts the raw bytes, byte-order mark included.
        if (bytes_.size() > limits_.maxBytes) {
            error_.line = 1;
            error_.column = 1;
            error_.message = "file is too large: " + std::to_string(bytes_.size()) +
                             " bytes, the limit is " + std::to_string(limits_.maxBytes) + " bytes";
            result.error = std::move(error_);
            return result;
        }
        // Positions are counted from after the byte-order mark, the way editors show them.
        data_ = bytes_;
        if (data_.size() >= 3 && data_.substr(0, 3) == "\xEF\xBB\xBF") data_.remove_prefix(3);

        // parseDocument runs only on validated input, which is what lets later code treat every
        // non-ASCII byte as part of a whole character.
        if (validateEncoding()) parseDocument();

        if (failed_) {
            result.error = std::move(error_);
        } else {
            result.ok = true;
            result.root = std::move(root_);
        }
        return result;
    }

private:
    // ---- positions and errors -------------------------------------------------

    void locate(std::size_t offset, int& line, int& column) {
        offset = std::min(offset, data_.size());
        if (offset < cursor_.offset) cursor_ = Cursor{};
        for (std::size_t i = cursor_.offset; i < offset; ++i) {
            const char c = data_[i];
            // LF, CR and CRLF each end one line; for CRLF the LF does the counting.
            if (c == '\n' || (c == '\r' && (i + 1 >= data_.size() || data_[i + 1] != '\n'))) {
                // The line count stops at INT_MAX instead of overflowing.
                if (cursor_.line < INT_MAX) ++cursor_.line;
                cursor_.lineStart = i + 1;
            }
        }
        cursor_.offset = offset;
        line = cursor_.line;
        column = ClampToInt(offset - cursor_.lineStart + 1);
    }

    // Only the first failure is stored. Every call returns false, so readers can write return
    // fail(...) and stop.
    bool fail(std::size_t offset, std::string message) {
        if (!failed_) {
            failed_ = true;
            locate(offset, error_.line, error_.column);
            error_.message = std::move(message);
        }
        return false;
    }

    // For positions already known as a line and column, such as an open element's start tag.
    bool failAt(int line, int column, std::string message) {
        if (!failed_) {
            failed_ = true;
            error_.line = line;
            error_.column = column;
            error_.message = std::move(message);
        }
        return false;
    }

    // Human-readable description of the character at `offset`, for messages.
    std::string describe(std::size_t offset) const {
        if (offset >= data_.size()) return "the end of the file";
        const auto c = static_cast<unsigned char>(data_[offset]);
        if (c == '\n' || c == '\r') return "a line break";
        if (c == '\t') return "a tab";
        if (c == ' ') return "a space";
        if (c < 0x20 || c == 0x7F) return "control byte " + HexByte(c);
        // The length comes from the lead byte; for example, 0xC3 means 2. This holds because the
        // encoding was validated.
        const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        return "'" + std::string(data_.substr(offset, len)) + "'";
    }

    bool startsWith(std::size_t offset, std::string_view s) const {
        // Subtracting first avoids overflow in the sum, but offset must not exceed data_.size().
        return data_.size() - offset >= s.size() && data_.substr(offset, s.size()) == s;
    }

    // ---- encoding ---------------------------------------------------------------

    bool validateEncoding() {
        const auto* p = reinterpret_cast<const unsigned char*>(data_.data());
        const std::size_t n = data_.size();
        std::size_t i = 0;
        while (i < n) {
            const unsigned char c = p[i];
            if (c < 0x80) {
                if (c == 0) return fail(i, "NUL byte (0x00) is not allowed in a markup file");
                ++i;
                continue;
            }
            std::size_t len = 0;
            // lo and hi narrow the second byte for the leads that could otherwise form overlong,
            // surrogate or too-large values.
            unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
            if (c < 0xC0) {
                return fail(i, "invalid UTF-8: continuation byte " + HexByte(c) + " without a lead byte");
            } else if (c < 0xC2) {
                return fail(i, "invalid UTF-8: overlong encoding (lead byte " + HexByte(c) + ")");
            } else if (c < 0xE0) {
                len = 2;
            } else if (c < 0xF0) {
                len = 3;
                // A lead of 0xE0 needs a second byte from 0xA0, since lower ones would encode
                // values below U+0800 in three bytes.
                if (c == 0xE0) lo = 0xA0;
                // A lead of 0xED with a second byte up to 0x9F keeps U+D800 to U+DFFF out.
                if (c == 0xED) hi = 0x9F;
            } else if (c < 0xF5) {
                len = 4;
                // A lead of 0xF0 needs at least 0x90 to avoid an overlong form; 0xF4 allows at
                // most 0x8F to stay within U+10FFFF.
                if (c == 0xF0) lo = 0x90;
                if (c == 0xF4) hi = 0x8F;
            } else {
                return fail(i, "invalid UTF-8: byte " + HexByte(c) + " never appears in UTF-8");
            }
            for (std::size_t k = 1; k < len; ++k) {
                // Every sequence error is reported at its lead byte.
                if (i + k >= n) return fail(i, "invalid UTF-8: sequence cut off by the end of the file");
                const unsigned char b = p[i + k];
                if (b < 0x80 || b > 0xBF)
                    return fail(i, "invalid UTF-8: incomplete sequence (lead byte " + HexByte(c) + ")");
                if (k == 1 && (b < lo || b > hi)) {
                    if (c == 0xED) return fail(i, "invalid UTF-8: encoded UTF-16 surrogate");
                    if (c == 0xF4) return fail(i, "invalid UTF-8: code point above U+10FFFF");
                    return fail(i, "invalid UTF-8: overlong encoding");
                }
            }
            i += len;
        }
        return true;
    }

    // ---- document structure -----------------------------------------------------

    void parseDocument() {
        const std::size_t n = data_.size();
        while (pos_ < n && !failed_) {
            const auto c = static_cast<unsigned char>(data_[pos_]);
            if (c == '<') {
                parseMarkup();
            } else if (!open_.empty()) {
                parseText();
            } else if (IsSpace(c)) {
                ++pos_;
            } else {
                fail(pos_, std::string(rootDone_ ? "text after" : "text before") +
                               " the root element is not allowed (found " + describe(pos_) + ")");
            }
        }
        if (failed_) return;
        if (!open_.empty()) {
            // Only the innermost unclosed element is reported, at its start tag.
            const MarkupNode& top = open_.back();
            failAt(top.line, top.column,
                   "element <" + Clip(top.name) + "> is never closed (the file ends before </" + Clip(top.name) +
                       ">)");
        } else if (!rootDone_) {
            fail(pos_, "no root element: the file contains no element");
        }
    }

    bool parseMarkup() {
        const std::size_t lt = pos_;
        if (startsWith(lt, "<!--")) return parseComment(lt);
        if (startsWith(lt, "<![CDATA[")) return parseCdata(lt);
        if (startsWith(lt, "<!")) {
            // The keyword is matched without regard to case, which needs nine bytes from '<'.
            if (data_.size() - lt >= 9 && EqualsNoCase(data_.substr(lt + 2, 7), "DOCTYPE")) return parseDoctype(lt);
            return fail(lt, "'<!' must start a comment '<!--', a CDATA section '<![CDATA[' or a DOCTYPE");
        }
        if (startsWith(lt, "<?")) return parseProcessingInstruction(lt);
        if (startsWith(lt, "</")) return parseEndTag(lt);
        return parseStartTag(lt);
    }

    bool parseComment(std::size_t lt) {
        // "--" inside a comment is tolerated; only "-->" ends it.
        const std::size_t end = data_.find("-->", lt + 4);
        if (end == std::string_view::npos) return fail(lt, "comment is not closed with '-->'");
        pos_ = end + 3;
        return true;
    }

    bool parseCdata(std::size_t lt) {
        // CDATA is appended raw, with no entity decoding, into the same text string as the
        // element's other text.
        if (open_.empty()) return fail(lt, "CDATA section outside the root element is not allowed");
        const std::size_t start = lt + 9;
        const std::size_t end = data_.find("]]>", start);
        if (end == std::string_view::npos) return fail(lt, "CDATA section is not closed with ']]>'");
        open_.back().text.append(data_.substr(start, end - start));
        pos_ = end + 3;
        return true;
    }

    bool parseProcessingInstruction(std::size_t lt) {
        // The whole instruction is skipped, so an XML declaration is accepted and ignored here.
        if (lt + 2 >= data_.size() || !IsNameStart(static_cast<unsigned char>(data_[lt + 2])))
            return fail(lt + 2, "expected a name after '<?', found " + describe(lt + 2));
        const std::size_t end = data_.find("?>", lt + 2);
        if (end == std::string_view::npos) return fail(lt, "processing instruction is not closed with '?>'");
        pos_ = end + 2;
        return true;
    }

    // Only a plain "<!DOCTYPE name ...>" is accepted and ignored.  An internal subset
    // could define entities, which this reader deliberately never supports.
    bool parseDoctype(std::size_t lt) {
        if (rootDone_ || !open_.empty()) return fail(lt, "DOCTYPE is only allowed before the root element");
        if (doctypeSeen_) return fail(lt, "only one DOCTYPE is allowed");
        doctypeSeen_ = true;
        // i starts just after "<!DOCTYPE".
        std::size_t i = lt + 9;
        if (i >= data_.size() || !IsSpace(static_cast<unsigned char>(data_[i])))
            return fail(i, "expected a space after '<!DOCTYPE', found " + describe(i));
        while (i < data_.size() && IsSpace(static_cast<unsigned char>(data_[i]))) ++i;
        if (i >= data_.size() || !IsNameStart(static_cast<unsigned char>(data_[i])))
            return fail(i, "expected the document type name after '<!DOCTYPE', found " + describe(i));
        // Quoted identifiers are tracked so '[', '<' or '>' inside them do not end the scan.
        char quote = 0;
        for (; i < data_.size(); ++i) {
            const char c = data_[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                return fail(i, "DOCTYPE with an internal subset ('[') is not supported; entity definitions are not "
                               "allowed");
            } else if (c == '<') {
                break;  // most likely a missing '>'; report it at the DOCTYPE itself
            } else if (c == '>') {
                pos_ = i + 1;
                return true;
            }
        }
        return fail(lt, "DOCTYPE is not closed with '>'");
    }

    // Returns an empty view, and leaves pos_ unchanged, when no name starts here.
    std::string_view scanName() {
        const std::size_t start = pos_;
        if (pos_ < data_.size() && IsNameStart(static_cast<unsigned char>(data_[pos_]))) {
            ++pos_;
            while (pos_ < data_.size() && IsNameChar(static_cast<unsigned char>(data_[pos_]))) ++pos_;
        }
        return data_.substr(start, pos_ - start);
    }

    // Reports whether any whitespace was skipped; parseStartTag needs this to require a gap
    // between attributes.
    bool skipSpace() {
        const std::size_t start = pos_;
        while (pos_ < data_.size() && IsSpace(static_cast<unsigned char>(data_[pos_]))) ++pos_;
        return pos_ != start;
    }

    void attach(MarkupNode&& node) {
        // With no open parent, the node becomes the root; parseStartTag has already refused a
        // second root.
        if (open_.empty()) {
            root_ = std::move(node);
            rootDone_ = true;
        } else {
            open_.back().children.push_back(std::move(node));
        }
    }

    bool parseStartTag(std::size_t lt) {
        pos_ = lt + 1;
        const std::string_view rawName = scanName();
        if (rawName.empty()) return fail(pos_, "expected an element name after '<', found " + describe(pos_));

        MarkupNode node;
        // Names are lowercased, so <Window> may be closed by </WINDOW>.
        node.name = ToLowerAscii(rawName);
        // The node's position points at its '<'.
        locate(lt, node.line, node.column);
        const std::string shownName = Clip(node.name);

        if (open_.empty() && rootDone_)
            return fail(lt, "a second root element <" + shownName + "> is not allowed; the file must have exactly one");
        // For example, with a maxDepth of 1 the root passes (0 + 1 is not above 1) and its first
        // child fails.
        if (open_.size() + 1 > LimitAsSize(limits_.maxDepth))
            return fail(lt, "element <" + shownName + "> is nested deeper than the limit of " +
                                std::to_string(limits_.maxDepth) + " levels");
        // Counting before the check lets a maxElements of N accept exactly N start tags.
        if (++elements_ > LimitAsSize(limits_.maxElements))
            return fail(lt, "too many elements: <" + shownName + "> is element " + std::to_string(elements_) +
                                " of the file, the limit is " + std::to_string(limits_.maxElements) + " elements");

        // Duplicate detection: a linear scan is cheapest for the usual handful of
        // attributes; a set takes over for unusually long lists so the cost stays linear.
        constexpr std::size_t kLinearScanMax = 16;
        std::unordered_set<std::string> seen;

        for (;;) {
            const bool hadSpace = skipSpace();
            if (pos_ >= data_.size()) return fail(lt, "start tag <" + shownName + "> is not closed with '>'");
            const char c = data_[pos_];
            if (c == '>') {
                ++pos_;
                // The element stays open until its end tag; a self-closing one is attached at
                // once.
                open_.push_back(std::move(node));
                return true;
            }
            if (c == '/') {
                if (pos_ + 1 < data_.size() && data_[pos_ + 1] == '>') {
                    pos_ += 2;
                    attach(std::move(node));
                    return true;
                }
                return fail(pos_ + 1, "expected '>' after '/' in start tag <" + shownName + ">, found " +
                                          describe(pos_ + 1));
            }
            const std::size_t nameAt = pos_;
            const std::string_view rawAttr = scanName();
            if (rawAttr.empty()) {
                if (c == '<')
                    return fail(nameAt, "unexpected '<' in start tag <" + shownName + ">; is a '>' missing?");
                return fail(nameAt, "expected an attribute name or '>' in start tag <" + shownName + ">, found " +
                                        describe(nameAt));
            }
            // "<a b='1'c='2'>" fails at c, because no whitespace comes before it.
            if (!hadSpace)
                return fail(nameAt, "attributes in <" + shownName + "> must be separated by whitespace");

            std::string attrName = ToLowerAscii(rawAttr);
            const std::string shownAttr = Clip(attrName);
            bool duplicate = false;
            if (node.attrs.size() < kLinearScanMax) {
                for (const MarkupAttr& a : node.attrs) duplicate = duplicate || a.name == attrName;
            } else {
                // The set is filled once from the existing names when the count reaches
                // kLinearScanMax. After that, each insert keeps it current.
                if (seen.empty())
                    for (const MarkupAttr& a : node.attrs) seen.insert(a.name);
                duplicate = !seen.insert(attrName).second;
            }
            if (duplicate)
                return fail(nameAt, "attribute '" + shownAttr + "' appears more than once in <" + shownName + ">");
            // Checked after the duplicate test; a limit of N allows N attributes.
            if (node.attrs.size() >= LimitAsSize(limits_.maxAttributes))
                return fail(nameAt, "element <" + shownName + "> has more than the limit of " +
                                        std::to_string(limits_.maxAttributes) + " attributes");

            skipSpace();
            if (pos_ >= data_.size()) return fail(lt, "start tag <" + shownName + "> is not closed with '>'");
            if (data_[pos_] != '=')
                return fail(pos_, "attribute '" + shownAttr + "' needs a value: expected '=', found " + describe(pos_));
            ++pos_;
            skipSpace();
            if (pos_ >= data_.size()) return fail(lt, "start tag <" + shownName + "> is not closed with '>'");
            const char quote = data_[pos_];
            if (quote != '"' && quote != '\'')
                return fail(pos_, "value of attribute '" + shownAttr + "' must be in quotes, found " + describe(pos_));
            const std::size_t quoteAt = pos_++;

            MarkupAttr attr;
            attr.name = std::move(attrName);
            // runStart marks the start of the plain bytes not yet copied. They are copied in
            // pieces around each reference.
            std::size_t runStart = pos_;
            for (;;) {
                if (pos_ >= data_.size())
                    return fail(quoteAt, "value of attribute '" + shownAttr + "' is not closed with " +
                                             (quote == '"' ? "'\"'" : "\"'\""));
                const char v = data_[pos_];
                if (v == quote) break;
                // A '<' is refused inside a value, but '>' is allowed.
                if (v == '<')
                    return fail(pos_, "'<' is not allowed in the value of attribute '" + shownAttr +
                                          "'; write &lt; instead");
                if (v == '&') {
                    attr.value.append(data_.substr(runStart, pos_ - runStart));
                    // decodeReference moves pos_ past the reference, so the run restarts there.
                    if (!decodeReference(attr.value)) return false;
                    runStart = pos_;
                    continue;
                }
                ++pos_;
            }
            attr.value.append(data_.substr(runStart, pos_ - runStart));
            ++pos_;  // closing quote
            node.attrs.push_back(std::move(attr));
        }
    }

    bool parseEndTag(std::size_t lt) {
        pos_ = lt + 2;
        const std::string_view rawName = scanName();
        if (rawName.empty()) return fail(pos_, "expected an element name after '</', found " + describe(pos_));
        const std::string shownName = Clip(ToLowerAscii(rawName));
        skipSpace();
        if (pos_ >= data_.size()) return fail(lt, "end tag </" + shownName + "> is not closed with '>'");
        if (data_[pos_] != '>')
            return fail(pos_, "expected '>' to close end tag </" + shownName + ">, found " + describe(pos_));
        if (open_.empty()) return fail(lt, "end tag </" + shownName + "> has no matching start tag");
        const MarkupNode& top = open_.back();
        // Compared with the raw end-tag name, ignoring case.
        if (!EqualsNoCase(top.name, rawName))
            return fail(lt, "end tag </" + shownName + "> does not match <" + Clip(top.name) + "> opened at " +
                                std::to_string(top.line) + ":" + std::to_string(top.column));
        ++pos_;
        MarkupNode done = std::move(open_.back());
        open_.pop_back();
        attach(std::move(done));
        return true;
    }

    // Character data up to the next '<'; called only inside an element.
    bool parseText() {
        // All text of an element goes into one string. In "<a>x<b/>y</a>", element a gets the text
        // "xy".
        std::string& text = open_.back().text;
        std::size_t runStart = pos_;
        while (pos_ < data_.size()) {
            const char c = data_[pos_];
            if (c == '<') break;
            if (c == '&') {
                text.append(data_.substr(runStart, pos_ - runStart));
                if (!decodeReference(text)) return false;
                runStart = pos_;
                continue;
            }
            ++pos_;
        }
        text.append(data_.substr(runStart, pos_ - runStart));
        return true;
    }

    // Decodes the entity or character reference at pos_ (which is on '&') into out.
    bool decodeReference(std::string& out) {
        const std::size_t amp = pos_;
        std::size_t i = amp + 1;
        const std::size_t n = data_.size();
        if (i < n && data_[i] == '#') {
            ++i;
            // Only a lowercase 'x' marks hex; "&#X41;" fails with the decimal-digits message.
            const bool hex = i < n && data_[i] == 'x';
            if (hex) ++i;
            const std::size_t digitsAt = i;
            std::uint32_t value = 0;
            for (; i < n; ++i) {
                const auto c = static_cast<unsigned char>(data_[i]);
                int d = -1;
                if (IsDigit(c)) d = c - '0';
                else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
                if (d < 0) break;
                // Once past the Unicode range the value stays there; no overflow.
                if (value <= 0x10FFFF) value = value * (hex ? 16u : 10u) + static_cast<std::uint32_t>(d);
            }
            if (i == digitsAt)
                return fail(amp, hex ? "character reference '&#x' needs hexadecimal digits"
                                     : "character reference '&#' needs decimal digits (or 'x' and hex digits)");
            if (i >= n || data_[i] != ';') return fail(amp, "character reference is missing its closing ';'");
            const std::string shown = Clip(data_.substr(amp, i + 1 - amp));
            // Checks run in this order: NUL, surrogate range, then above U+10FFFF. Only a value
            // that passes all three is encoded.
            if (value == 0) return fail(amp, "character reference " + shown + " (NUL) is not allowed");
            if (value >= 0xD800 && value <= 0xDFFF)
                return fail(amp, "character reference " + shown + " is a UTF-16 surrogate, which is not allowed");
            if (value > 0x10FFFF) return fail(amp, "character reference " + shown + " is above U+10FFFF");
            AppendUtf8(out, value);
            pos_ = i + 1;
            return true;
        }

        const std::size_t nameAt = i;
        // Entity names may hold only ASCII letters and digits before the ';'.
        while (i < n && (IsAsciiLetter(static_cast<unsigned char>(data_[i])) ||
                         IsDigit(static_cast<unsigned char>(data_[i]))))
            ++i;
        const std::string_view name = data_.substr(nameAt, i - nameAt);
        if (name.empty() || i >= n || data_[i] != ';')
            return fail(amp, "'&' must start an entity such as &amp; or &lt; (write &amp; for a literal '&')");
        // Only the five predefined entities exist; the name is case-sensitive, so "&LT;" is
        // unknown.
        static constexpr std::pair<std::string_view, char> kEntities[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& [entity, ch] : kEntities) {
            if (name == entity) {
                out += ch;
                pos_ = i + 1;
                return true;
            }
        }
        return fail(amp, "unknown entity &" + Clip(name) +
                             "; (only &lt; &gt; &amp; &quot; &apos; and numeric references like &#65; are known)");
    }

    struct Cursor {
        std::size_t offset = 0;
        int line = 1;
        std::size_t lineStart = 0;
    };

    std::string_view bytes_;
    std::string_view data_;  // bytes_ without the byte-order mark
    const MarkupLimits& limits_;
    std::size_t pos_ = 0;
    std::size_t elements_ = 0;  // start tags read so far
    Cursor cursor_;
    std::vector<MarkupNode> open_;  // elements whose end tag has not been seen yet
    MarkupNode root_;
    bool rootDone_ = false;
    bool doctypeSeen_ = false;
    bool failed_ = false;
    MarkupError error_;
};

} // namespace

// A linear search; the name must be lowercase, since attribute names are stored lowercased.
const std::string* MarkupNode::attr(std::string_view lowerName) const {
    for (const MarkupAttr& a : attrs)
        if (a.name == lowerName) return &a.value;
    return nullptr;
}

// Formatted as file:line:column: message.
std::string MarkupError::toString() const {
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

MarkupResult ParseMarkup(std::string_view bytes, std::string_view fileName, const MarkupLimits& limits) {
    // The Parser is a temporary, so limits only need to live for this call.
    return Parser(bytes, fileName, limits).run();
}

std::string ToLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

// Compares ASCII letters without case; other bytes must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

} // namespace ui
