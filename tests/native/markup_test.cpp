#include <gtest/gtest.h>

#include "ui/core/markup.h"

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

using namespace std::literals;

namespace {

// Compact, unambiguous-enough rendering of a tree so a whole document can be
// compared in one line: name[attr=value]..."text"(child)(child)...
std::string Dump(const ui::MarkupNode& n) {
    std::string out = n.name;
    for (const auto& a : n.attrs) out += "[" + a.name + "=" + a.value + "]";
    if (!n.text.empty()) out += "\"" + n.text + "\"";
    for (const auto& c : n.children) out += "(" + Dump(c) + ")";
    return out;
}

std::string ReadFixture(const char* name) {
    std::ifstream in(std::string(HALVOREN_FIXTURES_DIR) + "/markup/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "missing fixture " << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct GoodCase {
    std::string_view input;
    std::string_view tree;  // Dump() of the root
};

const GoodCase kGood[] = {
    // byte-order mark is skipped, not treated as text before the root
    {"\xEF\xBB\xBF<r/>"sv, "r"},
    // element and attribute names are lower-cased, end tag matches case-insensitively
    {"<Window SIZE=\"1\"><Button/></WINDOW>"sv, "window[size=1](button)"},
    // the five named entities decode in attribute values and in text
    {"<r a=\"&lt;&gt;&amp;&quot;&apos;\">&lt;&gt;&amp;&quot;&apos;</r>"sv, "r[a=<>&\"']\"<>&\"'\""},
    // numeric references: decimal, hex, leading zeros, 2/3/4-byte UTF-8 output, top of range
    {"<r>&#65;&#x42;&#0067;&#xe9;&#x20AC;&#x1F600;&#x10FFFF;</r>"sv,
     "r\"ABC\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\""},
    // CDATA is verbatim (no entity decoding), ends at the first "]]>", may be empty
    {"<r><![CDATA[<b>&amp;]]]]>x<![CDATA[]]></r>"sv, "r\"<b>&amp;]]x\""},
    // text pieces around children, comments and CDATA are concatenated in order
    {"<r>a<!--c-->b<x/>c<![CDATA[d]]>e<?pi?>f</r>"sv, "r\"abcdef\"(x)"},
    // prolog and epilog: declaration, DOCTYPE with a quoted '>', comment with "--", PI
    {"<?xml version=\"1.0\"?>\n<!DOCTYPE skin SYSTEM \"a>b.dtd\">\n<!-- a -- b --->\n<r/>\n<!-- end -->\n<?x y?>\n"sv,
     "r"},
    // single quotes, and the other quote character inside a value
    {"<r a='say \"hi\"' b=\"it's\"/>"sv, "r[a=say \"hi\"][b=it's]"},
    // whitespace inside values is kept byte for byte; spaces around '=' are allowed
    {"<r a = \" x\t\r\ny \" ></r >"sv, "r[a= x\t\r\ny ]"},
    // a raw '>' is fine in values and text
    {"<r a=\"x>y\">1>0</r>"sv, "r[a=x>y]\"1>0\""},
    // nesting and document order of children
    {"<a><b><c/></b><d/><b/></a>"sv, "a(b(c))(d)(b)"},
    // full name alphabet; non-ASCII bytes are left alone by lower-casing
    {"<Ns:Item_1 data-X.y=\"v\"><\xC3\x84rger/></ns:ITEM_1>"sv, "ns:item_1[data-x.y=v](\xC3\x84rger)"},
    // whitespace-only text inside an element is character data too
    {"<r>\n <x/>\n</r>"sv, "r\"\n \n\"(x)"},
    // highest valid raw UTF-8 sequences are accepted
    {"<r>\xEF\xBF\xBF\xF4\x8F\xBF\xBF</r>"sv, "r\"\xEF\xBF\xBF\xF4\x8F\xBF\xBF\""},
};

TEST(MarkupGood, ParsesToExpectedTree) {
    for (const auto& c : kGood) {
        SCOPED_TRACE(std::string(c.input));
        const auto r = ui::ParseMarkup(c.input, "t.xml");
        ASSERT_TRUE(r.ok) << r.error.toString();
        EXPECT_EQ(Dump(r.root), c.tree);
    }
}

TEST(MarkupGood, AttrLookup) {
    const auto r = ui::ParseMarkup("<r Size=\"1\" pos='2' empty=''/>", "t.xml");
    ASSERT_TRUE(r.ok) << r.error.toString();
    const std::string* size = r.root.attr("size");
    const std::string* empty = r.root.attr("empty");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(*size, "1");
    ASSERT_NE(empty, nullptr);  // present-but-empty differs from missing
    EXPECT_EQ(*empty, "");
    EXPECT_EQ(r.root.attr("missing"), nullptr);
    EXPECT_EQ(r.root.attr("siz"), nullptr);  // no prefix matches
}

TEST(MarkupGood, NodePositionsCountLinesAndBytes) {
    // BOM not counted; CRLF, lone CR and LF each end one line; columns count bytes.
    const auto r = ui::ParseMarkup("\xEF\xBB\xBF<a>\r\n  <b/>\r\n\t<c/>\r<d/>\n\xC3\xA9<e/></a>"sv, "t.xml");
    ASSERT_TRUE(r.ok) << r.error.toString();
    EXPECT_EQ(r.root.line, 1);
    EXPECT_EQ(r.root.column, 1);
    struct Pos { const char* name; int line, column; };
    const Pos expected[] = {{"b", 2, 3}, {"c", 3, 2}, {"d", 4, 1}, {"e", 5, 3}};
    ASSERT_EQ(r.root.children.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(r.root.children[i].name, expected[i].name);
        EXPECT_EQ(r.root.children[i].line, expected[i].line) << expected[i].name;
        EXPECT_EQ(r.root.children[i].column, expected[i].column) << expected[i].name;
    }
}

struct BadCase {
    std::string_view input;
    int line, column;
    std::string_view fragment;  // must appear in the message
};

void ExpectFailures(const BadCase* begin, const BadCase* end) {
    for (const BadCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(std::string(c->input));
        const auto r = ui::ParseMarkup(c->input, "t.xml");
        ASSERT_FALSE(r.ok);
        EXPECT_EQ(r.error.line, c->line) << r.error.message;
        EXPECT_EQ(r.error.column, c->column) << r.error.message;
        EXPECT_NE(r.error.message.find(c->fragment), std::string::npos) << r.error.message;
    }
}

const BadCase kBadStructure[] = {
    // empty input
    {""sv, 1, 1, "no root element"},
    // only whitespace and comments: reported at the end of the file
    {"  \n<!-- c -->\n"sv, 3, 1, "no root element"},
    // end tag mismatch names both elements and where the open one started
    {"<a></b>"sv, 1, 4, "end tag </b> does not match <a> opened at 1:1"},
    // the same across CRLF lines, with case folded names
    {"<a>\r\n  <B>\r\n</a>"sv, 3, 1, "end tag </a> does not match <b> opened at 2:3"},
    // stray end tag
    {"</a>"sv, 1, 1, "no matching start tag"},
    // unclosed element: the innermost one is reported at its '<'
    {"<a>\n<b>x"sv, 2, 1, "<b> is never closed"},
    // a second root element
    {"<a/>\n<b/>"sv, 2, 1, "second root element <b>"},
    // text before the root; the BOM must not shift the column
    {"\xEF\xBB\xBFx<a/>"sv, 1, 1, "text before the root"},
    // text after the root
    {"<a/> x"sv, 1, 6, "text after the root"},
    // entities are text, so not allowed outside the root either
    {"&amp;<a/>"sv, 1, 1, "text before the root"},
    // CDATA outside the root
    {"<a/><![CDATA[x]]>"sv, 1, 5, "CDATA section outside"},
    // unterminated comment ("--" and "-- >" do not end it), reported at its '<'
    {"<a><!-- x -- >"sv, 1, 4, "comment is not closed"},
    // "<!-->" does not close itself: the dashes of the opener are not reused
    {"<a><!--></a>"sv, 1, 4, "comment is not closed"},
    // unterminated CDATA ("]]" without '>')
    {"<a><![CDATA[x]]"sv, 1, 4, "CDATA section is not closed"},
    // unterminated processing instruction
    {"<?xml version=\"1.0\""sv, 1, 1, "processing instruction is not closed"},
    // start tag cut off by the end of the file
    {"<a x='1'"sv, 1, 1, "start tag <a> is not closed"},
    // unterminated value, reported at its opening quote
    {"<a x=\"1/>"sv, 1, 6, "value of attribute 'x' is not closed"},
    // end tag cut off by the end of the file
    {"<a></a"sv, 1, 4, "end tag </a> is not closed"},
    // '<' inside a value is rejected where it stands
    {"<a x=\"a<b\"/>"sv, 1, 8, "'<' is not allowed in the value of attribute 'x'"},
    // duplicate attribute after lower-casing
    {"<a x='1' X='2'/>"sv, 1, 10, "attribute 'x' appears more than once"},
    // duplicate detected in a long attribute list too
    {"<a b0='' b1='' b2='' b3='' b4='' b5='' b6='' b7='' b8='' b9='' "
     "c0='' c1='' c2='' c3='' c4='' c5='' c6='' c7='' b3=''/>"sv,
     1, 112, "attribute 'b3' appears more than once"},
    // attribute without a value
    {"<a x/>"sv, 1, 5, "needs a value"},
    // unquoted value
    {"<a x=1/>"sv, 1, 6, "must be in quotes"},
    // attributes glued together
    {"<a x='1'y='2'/>"sv, 1, 9, "separated by whitespace"},
    // a forgotten '>' before the next tag
    {"<a x='1' <b/>"sv, 1, 10, "unexpected '<' in start tag <a>"},
    // space between '<' and the name
    {"< a/>"sv, 1, 2, "expected an element name"},
    // element name starting with a digit
    {"<a><1b/></a>"sv, 1, 5, "expected an element name"},
    // element name starting with '-'
    {"<-a/>"sv, 1, 2, "expected an element name"},
    // bad attribute name start
    {"<a .x='1'/>"sv, 1, 4, "expected an attribute name"},
    // '/' not followed by '>'
    {"<a/ >"sv, 1, 4, "expected '>' after '/'"},
    // junk in an end tag
    {"<a></a x>"sv, 1, 8, "expected '>' to close end tag </a>"},
    // unknown named entity
    {"<a>&foo;</a>"sv, 1, 4, "unknown entity &foo;"},
    // entity names are case-sensitive
    {"<a>&LT;</a>"sv, 1, 4, "unknown entity &LT;"},
    // bare '&' in text
    {"<a>AT&T</a>"sv, 1, 6, "'&' must start an entity"},
    // entity missing its ';' inside a value
    {"<a x='&amp'/>"sv, 1, 7, "'&' must start an entity"},
    // &#0; would smuggle a NUL in
    {"<a>&#0;</a>"sv, 1, 4, "&#0; (NUL)"},
    // reference to a surrogate
    {"<a>&#xD800;</a>"sv, 1, 4, "surrogate"},
    // just past the Unicode range
    {"<a>&#x110000;</a>"sv, 1, 4, "above U+10FFFF"},
    // 2^32 + 65: must not wrap around to 'A'
    {"<a>&#4294967361;</a>"sv, 1, 4, "above U+10FFFF"},
    // "&#x" without digits
    {"<a x='&#x;'/>"sv, 1, 7, "needs hexadecimal digits"},
    // numeric reference without ';'
    {"<a>&#12 </a>"sv, 1, 4, "missing its closing ';'"},
    // DOCTYPE internal subset (entity definitions) is never accepted
    {"<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>"sv, 1, 13, "internal subset"},
    // DOCTYPE running into the next tag
    {"<!DOCTYPE a\n<a/>"sv, 1, 1, "DOCTYPE is not closed"},
    // DOCTYPE after the root
    {"<a/><!DOCTYPE a>"sv, 1, 5, "DOCTYPE is only allowed before the root"},
    // other '<!' declarations
    {"<!ELEMENT a ANY><a/>"sv, 1, 1, "'<!' must start a comment"},
    // processing instruction without a name
    {"<a><? x?></a>"sv, 1, 6, "expected a name after '<?'"},
};

TEST(MarkupBad, StructureErrorsReportPositionAndReason) {
    ExpectFailures(std::begin(kBadStructure), std::end(kBadStructure));
}

// The offending sequence starts at 1:4 unless said otherwise.
const BadCase kBadEncoding[] = {
    // overlong 2-byte form (C0/C1 lead)
    {"<a>\xC0\x80</a>"sv, 1, 4, "overlong"},
    // overlong 3-byte form (E0 with a low second byte)
    {"<a>\xE0\x80\x80</a>"sv, 1, 4, "overlong"},
    // overlong 4-byte form (F0 with a low second byte)
    {"<a>\xF0\x80\x80\x80</a>"sv, 1, 4, "overlong"},
    // UTF-16 surrogate encoded as UTF-8
    {"<a>\xED\xA0\x80</a>"sv, 1, 4, "surrogate"},
    // U+110000
    {"<a>\xF4\x90\x80\x80</a>"sv, 1, 4, "above U+10FFFF"},
    // lowest lead byte that never occurs
    {"<a>\xF5\x80\x80\x80</a>"sv, 1, 4, "never appears"},
    // highest byte value
    {"<a>\xFF</a>"sv, 1, 4, "never appears"},
    // continuation byte with no lead
    {"<a>\x80</a>"sv, 1, 4, "continuation byte 0x80"},
    // sequence interrupted by ASCII
    {"<a>\xE2\x82</a>"sv, 1, 4, "incomplete sequence"},
    // sequence cut off by the end of the input (must not read past it)
    {"<a>\xF0\x9F\x98"sv, 1, 4, "cut off by the end of the file"},
    // NUL byte
    {"<a>\0</a>"sv, 1, 4, "NUL byte"},
    // inside a name, on a later line: position still exact
    {"<a>\n  <b\xC3/></a>"sv, 2, 5, "incomplete sequence"},
};

TEST(MarkupBad, InvalidUtf8IsRejectedAtTheOffendingByte) {
    ExpectFailures(std::begin(kBadEncoding), std::end(kBadEncoding));
}

// Each limit: exactly at the limit parses, one over fails with a message naming it.
struct LimitCase {
    const char* what;
    void (*setLimit)(ui::MarkupLimits&, int);
    std::string (*makeDoc)(int n);  // document that uses n units of the limited resource
    int limit;
    int failLine, failColumn;
    const char* fragment;
};

const LimitCase kLimits[] = {
    // size: n bytes in total
    {"bytes", [](ui::MarkupLimits& l, int n) { l.maxBytes = static_cast<std::size_t>(n); },
     [](int n) { return "<a>" + std::string(static_cast<std::size_t>(n) - 7, ' ') + "</a>"; }, 100, 1, 1,
     "too large: 101 bytes, the limit is 100 bytes"},
    // depth: n nested elements, the root counting as 1; the extra one is reported
    {"depth", [](ui::MarkupLimits& l, int n) { l.maxDepth = n; },
     [](int n) {
         std::string s;
         for (int i = 0; i < n; ++i) s += "<e>";
         for (int i = 0; i < n; ++i) s += "</e>";
         return s;
     },
     5, 1, 16, "limit of 5 levels"},
    // attributes: n on one element, more than the set-based duplicate check threshold
    {"attributes", [](ui::MarkupLimits& l, int n) { l.maxAttributes = n; },
     [](int n) {
         std::string s = "<e";
         for (int i = 0; i < n; ++i) s += " a" + std::to_string(i + 10) + "=''";
         return s + "/>";
     },
     20, 1, 144, "limit of 20 attributes"},
    // elements: n in the file, the root counting as 1, nested ones too; the last line holds
    // a nested pair whose inner element is the extra one
    {"elements", [](ui::MarkupLimits& l, int n) { l.maxElements = n; },
     [](int n) {
         std::string s = "<r>";
         for (int i = 0; i < n - 3; ++i) s += "\n<e/>";
         return s + "\n<e><f/></e></r>";
     },
     5, 5, 4, "too many elements: <f> is element 6 of the file, the limit is 5 elements"},
};

TEST(MarkupLimits, AtLimitPassesOneOverFails) {
    for (const auto& c : kLimits) {
        SCOPED_TRACE(c.what);
        ui::MarkupLimits limits;
        c.setLimit(limits, c.limit);
        const auto atLimit = ui::ParseMarkup(c.makeDoc(c.limit), "t.xml", limits);
        EXPECT_TRUE(atLimit.ok) << atLimit.error.toString();
        const auto over = ui::ParseMarkup(c.makeDoc(c.limit + 1), "t.xml", limits);
        ASSERT_FALSE(over.ok);
        EXPECT_EQ(over.error.line, c.failLine);
        EXPECT_EQ(over.error.column, c.failColumn);
        EXPECT_NE(over.error.message.find(c.fragment), std::string::npos) << over.error.message;
    }
}

TEST(MarkupLimits, DeepNestingFailsCleanlyWithDefaultLimits) {
    // Far deeper than the limit: must fail with an error, not exhaust the stack.
    std::string s;
    for (int i = 0; i < 200000; ++i) s += "<e>";
    const auto r = ui::ParseMarkup(s, "t.xml");
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.error.column, 3 * 64 + 1);
}

TEST(MarkupLimits, AFileOfEmptyElementsFailsCleanlyWithDefaultLimits) {
    // Just under the size limit, every four bytes an element: the count limit stops it
    // long before the tree grows to hundreds of MB.
    const ui::MarkupLimits defaults;
    std::string s = "<r>";
    while (s.size() + 8 <= defaults.maxBytes) s += "<e/>";
    s += "</r>";
    const auto r = ui::ParseMarkup(s, "t.xml");
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.error.line, 1);
    EXPECT_EQ(r.error.column, 4 + 4 * (defaults.maxElements - 1));
    EXPECT_NE(r.error.message.find("too many elements"), std::string::npos) << r.error.message;
}

TEST(MarkupError, ToStringIsFileLineColumnMessage) {
    const auto r = ui::ParseMarkup("<a>\n  <b></c></a>", "skin/main.xml");
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.error.toString(), "skin/main.xml:2:6: end tag </c> does not match <b> opened at 2:3");
}

TEST(MarkupFixtures, BomAndCrlfFile) {
    const std::string bytes = ReadFixture("bom_crlf.xml");
    // Guard the fixture itself: if a checkout rewrote it, this test would prove nothing.
    ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    ASSERT_NE(bytes.find("\r\n"), std::string::npos);

    const auto r = ui::ParseMarkup(bytes, "bom_crlf.xml");
    ASSERT_TRUE(r.ok) << r.error.toString();
    EXPECT_EQ(Dump(r.root), "window[caption=Halvoren & Co][size=640,480]\"\r\n  \r\n  \r\n\""
                            "(label[text=Gr\xC3\xBC\xC3\x9F" "e]\"Hello world\")(button[id=ok])");
    ASSERT_EQ(r.root.children.size(), 2u);
    EXPECT_EQ(r.root.line, 3);
    EXPECT_EQ(r.root.children[1].line, 5);
    EXPECT_EQ(r.root.children[1].column, 3);
}

TEST(MarkupFixtures, MalformedFile) {
    const auto r = ui::ParseMarkup(ReadFixture("malformed.xml"), "malformed.xml");
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.error.toString(), "malformed.xml:4:3: end tag </vertical> does not match <horizontal> opened at 2:3");
}

struct CaseFoldCase {
    std::string_view a, b;
    bool equal;
};

const CaseFoldCase kCaseFold[] = {
    // plain ASCII folding
    {"PaNeL", "panel", true},
    // '@' is just below 'A' and differs from '`' only in bit 0x20
    {"@", "`", false},
    // '[' is just above 'Z' and differs from '{' only in bit 0x20
    {"[", "{", false},
    // non-ASCII letters are not folded
    {"\xC3\x84", "\xC3\xA4", false},
    // a prefix is not equal
    {"pane", "panel", false},
};

TEST(MarkupNames, AsciiCaseFolding) {
    for (const auto& c : kCaseFold) {
        SCOPED_TRACE(std::string(c.a) + " vs " + std::string(c.b));
        EXPECT_EQ(ui::EqualsNoCase(c.a, c.b), c.equal);
        EXPECT_EQ(ui::ToLowerAscii(c.a) == ui::ToLowerAscii(c.b), c.equal);
    }
}

} // namespace
