/*
 * Tests for the macro file format and the store that reads and writes it, covering the per-variant
 * layout table, the name field, trimming of data fields by family, fixed-size record parsing and
 * serializing, single-macro import, checks on names the user types, UTF conversion, and
 * MacroStore's file and folder operations. Test records are built by Record from a layout's
 * nameField followed by its data, zero padded to RecordSize. Parameterised suites label each case
 * with a guards string that TestName turns into a legal test name. Store tests run in
 * MacroStoreTest, which gives each test its own temporary root holding "macros" and "program"
 * folders and removes it afterwards.
 */
#include "macro/macro_file.h"
#include "macro/macro_store.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "ui/core/file_util.h"

namespace halvoren {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Turns a case label into a gtest parameter name by replacing each character that is not a letter
// or digit with '_'. For example, "tern up to the terminator" becomes "tern_up_to_the_terminator".
std::string TestName(const char* guards) {
    std::string name;
    // The cast to unsigned char keeps bytes above 0x7F from reaching std::isalnum as negative
    // values, which the function does not accept.
    for (const char* c = guards; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// Views the string's bytes in place without copying, so the span is valid only while s lives;
// callers pass s.bytes of a SerializedMacros that outlives the parse.
std::span<const std::uint8_t> Span(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// One record of a layout: name field then data field, the stream zero padded.
Bytes Record(const MacroLayout& layout, std::u16string_view name, const Bytes& stream) {
    // Every byte starts at zero, so the name field's unused tail and the data field past the
    // stream are zero padding. For Tern, RecordSize is 240 (16 + 224), as the serialize tests
    // assert.
    Bytes r(layout.RecordSize(), 0);
    EncodeMacroName(name, std::span(r).first(layout.nameField));
    // The stream starts right after the name field, at offset nameField.
    std::copy(stream.begin(), stream.end(), r.begin() + static_cast<std::ptrdiff_t>(layout.nameField));
    return r;
}

// A Tern stream that the Tern walk keeps whole, as the trim and round-trip cases assert.
const Bytes kTernStream{0xFD, 0x05, 0x82, 0x04, 0xFE, 0x00, 0x32, 0x02, 0x04, 0xFC, 0x00};
// A Heron stream that Heron trimming keeps whole when padded to 224 bytes.
const Bytes kHeronStream{0x01, 0x05, 0xFD, 0xFF, 0xA1, 0xFC, 0xC4};

const MacroLayout& Tern() { return MacroLayoutOf(Variant::Tern); }

// --- the layout table ---

TEST(MacroLayoutTable, RowsOfTheFiveMice) {
    // Expected values for one variant: family, name and data field sizes, name character limit,
    // file and folder names, delay limit and loop maximum.
    struct Row {
        Variant v;
        MacroFamily family;
        std::size_t name, data;
        int chars;
        std::string file, folder;
        int delay, loops;
    };
    // Tern and Plover expect the same family and sizes and differ only in file and folder names.
    // The Heron file names expect a lowercase "heron" while the folders expect "Heron", and the
    // table checks them exactly as written.
    const Row rows[] = {
        {Variant::Tern, MacroFamily::Tern, 16, 224, 7, "MacroMouseTernData.hex", "MacroMouseTernData", 65534, 254},
        {Variant::Plover, MacroFamily::Tern, 16, 224, 7, "MacroMousePloverData.hex", "MacroMousePloverData", 65534, 254},
        {Variant::Avocet, MacroFamily::Avocet, 16, 488, 7, "MacroMouseAvocetData.hex", "MacroMouseAvocetData", 65534, 126},
        {Variant::Heron, MacroFamily::Heron, 32, 224, 15, "MacroMouseheronData.hex", "MacroMouseHeronData", 255, 254},
        {Variant::Heron_Driver, MacroFamily::HeronDriver, 32, 2016, 15, "MacroMouseheronDriverData.hex",
         "MacroMouseHeronDriverData", 2040, 254},
    };
    for (const Row& r : rows) {
        const MacroLayout& l = MacroLayoutOf(r.v);
        // Labels any failure in this iteration with the row's file name, so the failing variant
        // can be seen.
        SCOPED_TRACE(r.file);
        EXPECT_EQ(l.variant, r.v);
        EXPECT_EQ(l.family, r.family);
        EXPECT_EQ(l.nameField, r.name);
        EXPECT_EQ(l.dataField, r.data);
        EXPECT_EQ(l.nameChars, r.chars);
        EXPECT_EQ(l.fileName, r.file);
        EXPECT_EQ(l.subfolder, r.folder);
        EXPECT_EQ(l.delayLimit, r.delay);
        EXPECT_EQ(l.loopCountMax, r.loops);
        // Each name character takes two bytes, so the character limit must fit the field: 7 × 2 =
        // 14 ≤ 16 for the Tern family, and 15 × 2 = 30 ≤ 32 for Heron.
        EXPECT_LE(static_cast<std::size_t>(l.nameChars) * 2, l.nameField);
    }
}

// --- name field ---

TEST(MacroName, HighByteFirstZeroPadded) {
    // Prefilling with 0xEE shows that encoding writes zero into every unused byte instead of
    // leaving it untouched.
    Bytes field(16, 0xEE);
    EncodeMacroName(u"Ab\u4E2D", field);
    // Each UTF-16 unit is stored high byte first: 'A' becomes 0x00 0x41 and U+4E2D becomes 0x4E
    // 0x2D. The last ten bytes are zeroed.
    EXPECT_EQ(field, (Bytes{0, 'A', 0, 'b', 0x4E, 0x2D, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(DecodeMacroName(field), u"Ab\u4E2D");
}

TEST(MacroName, EightCharactersFillTheTernFieldWithoutTerminator) {
    Bytes field(16, 0);
    EncodeMacroName(u"ABCDEFGH", field);
    // Eight units fill all 16 bytes, so the last unit is nonzero and no terminator fits; decoding
    // still stops at the end of the field.
    EXPECT_NE(field[14] | field[15], 0);
    EXPECT_EQ(DecodeMacroName(field), u"ABCDEFGH");
}

TEST(MacroName, LongerThanTheFieldIsCutNeverWrittenPast) {
    Bytes buffer(20, 0xEE);
    // Only the first 16 bytes are handed over, so twelve characters are cut to eight. The test
    // then checks that the four 0xEE guard bytes after the window are unchanged.
    EncodeMacroName(u"ABCDEFGHIJKL", std::span(buffer).first(16));
    EXPECT_EQ(DecodeMacroName(std::span(buffer).first(16)), u"ABCDEFGH");
    for (std::size_t i = 16; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << i;
}

TEST(MacroName, StopsAtTheFirstZeroUnit) {
    // Decoding ends at the first zero unit, so the 'B' after it is never read, and an all-zero
    // field decodes as an empty name.
    const Bytes field{0, 'A', 0, 0, 0, 'B', 0, 0};
    EXPECT_EQ(DecodeMacroName(field), u"A");
    EXPECT_EQ(DecodeMacroName(Bytes(8, 0)), u"");
}

// --- trim ---

struct TrimCase {
    // Case label, also used by TestName for the generated test name.
    const char* guards;
    MacroFamily family;
    Bytes field;
    Bytes kept;
};
// Makes gtest print the label for a failing case instead of dumping the byte vectors.
void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.guards; }
class MacroTrim : public testing::TestWithParam<TrimCase> {};

TEST_P(MacroTrim, KeepsTheStream) {
    // TrimMacroData receives the whole data field and returns only the part that the family's rule
    // keeps.
    EXPECT_EQ(TrimMacroData(GetParam().family, GetParam().field), GetParam().kept);
}

// Zero-extends a stream to a field size, so the cases look like the data field of a real record.
Bytes Padded(Bytes b, std::size_t size) {
    b.resize(size, 0);
    return b;
}

// For Tern and Avocet the field is walked step by step, and the stream is kept only when a
// terminator is reached inside the field; otherwise the result is empty. Heron keeps what its
// length covers, or the whole field when the length runs past it. HeronDriver keeps the whole
// field. In "last step passes the end", the 0xFE step needs three bytes but only two remain, so
// the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Macro, MacroTrim,
    testing::Values(
        TrimCase{"tern up to the terminator", MacroFamily::Tern, Padded(kTernStream, 224), kTernStream},
        TrimCase{"avocet walks like tern", MacroFamily::Avocet, Padded(kTernStream, 488), kTernStream},
        // A 3-byte step whose operand is zero: the walk steps over it.
        TrimCase{"delay of zero is no terminator", MacroFamily::Tern, Padded({0xFE, 0x00, 0x00, 0xFC, 0x00}, 16),
                 Bytes{0xFE, 0x00, 0x00, 0xFC, 0x00}},
        TrimCase{"walk runs past the end", MacroFamily::Tern, Bytes(224, 0x21), Bytes{}},
        TrimCase{"last step passes the end", MacroFamily::Tern, Bytes{0x21, 0x21, 0xFE, 0x00}, Bytes{}},
        TrimCase{"empty field", MacroFamily::Tern, Bytes{}, Bytes{}},
        TrimCase{"heron by its length", MacroFamily::Heron, Padded(kHeronStream, 224), kHeronStream},
        TrimCase{"heron length beyond the field", MacroFamily::Heron, Padded({0x00, 0xFF, 0xFD}, 224),
                 Padded({0x00, 0xFF, 0xFD}, 224)},
        TrimCase{"heron driver keeps all", MacroFamily::HeronDriver, Padded({0x00, 0x00, 0x02, 0xFC}, 2016),
                 Padded({0x00, 0x00, 0x02, 0xFC}, 2016)}),
    [](const testing::TestParamInfo<TrimCase>& i) { return TestName(i.param.guards); });

// --- records ---

TEST(MacroRecords, TernFileOf481BytesHoldsTwoMacros) {
    // Two 240-byte records plus one stray byte make 481 bytes; the stray byte is too short to form
    // a record and is ignored.
    Bytes file = Record(Tern(), u"One", kTernStream);
    const Bytes two = Record(Tern(), u"Two", {0xA1, 0x21, 0xFC, 0x00});
    file.insert(file.end(), two.begin(), two.end());
    file.push_back(0x55);
    ASSERT_EQ(file.size(), 481u);
    const MacroList list = ParseMacroRecords(Tern(), file);
    ASSERT_EQ(list.size(), 2u);
    // Parsed records carry -1 in their third member, whatever was written.
    EXPECT_EQ(list[0], (MacroRecord{u"One", kTernStream, -1}));
    EXPECT_EQ(list[1], (MacroRecord{u"Two", {0xA1, 0x21, 0xFC, 0x00}, -1}));
}

TEST(MacroRecords, TernFileOf239BytesHoldsNone) {
    Bytes file = Record(Tern(), u"One", kTernStream);
    // At 239 bytes, one short of a record, the file holds no record: the list is empty and the
    // single import yields nothing.
    file.pop_back();
    EXPECT_TRUE(ParseMacroRecords(Tern(), file).empty());
    EXPECT_FALSE(ParseSingleImport(Tern(), file));
}

TEST(MacroRecords, EmptyNamesAreSkippedAndStreamsRunningPastTheEndLoadEmpty) {
    // The record with an empty name is dropped. "Broken" has a stream that never reaches a
    // terminator, so it is kept with empty data instead of being dropped.
    Bytes file = Record(Tern(), u"", kTernStream);
    const Bytes broken = Record(Tern(), u"Broken", Bytes(224, 0x21));
    file.insert(file.end(), broken.begin(), broken.end());
    const MacroList list = ParseMacroRecords(Tern(), file);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, u"Broken");
    EXPECT_TRUE(list[0].data.empty());
}

TEST(MacroRecords, EmptyTernStreamReadsBackAsTheTerminator) {
    // An empty stream leaves the data field all zero, and that field parses back as the single
    // byte 0x00, so an empty stream does not round-trip as empty.
    const SerializedMacros s = SerializeMacroRecords(Tern(), MacroList{{u"Empty", {}, -1}});
    ASSERT_TRUE(s.ok);
    const MacroList back = ParseMacroRecords(Tern(), Span(s.bytes));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].data, Bytes{0x00});
}

TEST(MacroRecords, EightCharacterTernNameLoadsWhole) {
    // Eight characters fill the 16-byte field and load whole, even though nameChars for Tern is 7.
    const MacroList list = ParseMacroRecords(Tern(), Record(Tern(), u"Eight_ch", kTernStream));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, u"Eight_ch");
}

TEST(MacroRecords, NameLongerThanTheFieldIsCutOnWrite) {
    // The name is cut to the eight units that fit in 16 bytes ("A name f"). The output is a single
    // 240-byte record, and the input's third member 3 is not among the checked values.
    const MacroList in{{u"A name far too long", kTernStream, 3}};
    const SerializedMacros s = SerializeMacroRecords(Tern(), in);
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.bytes.size(), 240u);
    const MacroList out = ParseMacroRecords(Tern(), Span(s.bytes));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].name, u"A name f");
    EXPECT_EQ(out[0].data, kTernStream);
}

TEST(MacroRecords, StreamLongerThanTheFieldIsRefusedNamingTheMacro) {
    // Only "Big" is too long: 225 bytes against a 224-byte field. The whole serialization is
    // refused, naming index 1 and "Big", and no bytes are produced, not even for "Fits".
    const MacroList in{{u"Fits", kTernStream, -1}, {u"Big", Bytes(225, 0x21), -1}};
    const SerializedMacros s = SerializeMacroRecords(Tern(), in);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.tooLongIndex, 1u);
    EXPECT_EQ(s.tooLongName, u"Big");
    EXPECT_TRUE(s.bytes.empty());
    // Exactly the field is fine.
    EXPECT_TRUE(SerializeMacroRecords(Tern(), MacroList{{u"Full", Bytes(224, 0x21), -1}}).ok);
}

// Streams each layout keeps whole through a file: parse(serialize(list)) == list.
struct RoundTripCase {
    const char* guards;
    Variant variant;
    MacroList list;
};
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.guards; }
class MacroRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(MacroRoundTrip, ParseOfSerializeGivesTheList) {
    const MacroLayout& layout = MacroLayoutOf(GetParam().variant);
    const SerializedMacros s = SerializeMacroRecords(layout, GetParam().list);
    ASSERT_TRUE(s.ok);
    // The output is records back to back with no header, so its size is RecordSize times the
    // count; for the empty list it is zero bytes.
    EXPECT_EQ(s.bytes.size(), layout.RecordSize() * GetParam().list.size());
    // Equality needs streams that trim back to themselves and a third member of -1 on input, since
    // parsing yields -1.
    EXPECT_EQ(ParseMacroRecords(layout, Span(s.bytes)), GetParam().list);
}

// Builds a driver stream whose checksum byte is computed over every byte after the first and
// appended at index 7. The stream is then zero-padded to the full 2016-byte field, because the
// driver family keeps the whole field on parse.
Bytes HeronDriverStream() {
    // Stop mode, two-byte length 5, loop all, left press, end marker, checksum.
    Bytes b{0x00, 0x00, 0x05, 0xFD, 0xFF, 0xA1, 0xFC};
    b.push_back(HeronChecksum(std::span(b).subspan(1)));
    b.resize(2016, 0);
    return b;
}

// "Fifteen_chars15" has 15 characters, the Heron limit, filling 30 of the 32 name bytes. The
// Plover case stores non-ASCII units, and the empty list round-trips through an empty byte string.
INSTANTIATE_TEST_SUITE_P(
    Macro, MacroRoundTrip,
    testing::Values(
        RoundTripCase{"tern", Variant::Tern, {{u"Copy", kTernStream, -1}, {u"Seven77", {0xA1, 0x21, 0xFC, 0x00}, -1}}},
        RoundTripCase{"plover", Variant::Plover, {{u"\u4E2D\u6587", kTernStream, -1}}},
        RoundTripCase{"avocet", Variant::Avocet, {{u"Loop", {0xFD, 0x7F, 0xA2, 0x22, 0xFC, 0x00}, -1}}},
        RoundTripCase{"heron", Variant::Heron, {{u"Fifteen_chars15", kHeronStream, -1}, {u"B", kHeronStream, -1}}},
        RoundTripCase{"heron driver", Variant::Heron_Driver, {{u"Driver", HeronDriverStream(), -1}}},
        RoundTripCase{"empty list", Variant::Tern, {}}),
    [](const testing::TestParamInfo<RoundTripCase>& i) { return TestName(i.param.guards); });

// Only the first record is imported, even when its name is empty (ParseMacroRecords would skip
// it); the empty name becomes a single space, and the second record is ignored.
TEST(MacroImport, FirstRecordOnlyEmptyNameBecomesSpace) {
    Bytes file = Record(Tern(), u"", kTernStream);
    const Bytes second = Record(Tern(), u"Second", kTernStream);
    file.insert(file.end(), second.begin(), second.end());
    const auto r = ParseSingleImport(Tern(), file);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (MacroRecord{u" ", kTernStream, -1}));
}

TEST(MacroImport, TrimsByFamily) {
    const MacroLayout& heron = MacroLayoutOf(Variant::Heron);
    // Each import is trimmed by its layout's family: Heron by length, the driver not at all (size
    // stays 2016), and Avocet by the Tern walk.
    EXPECT_EQ(ParseSingleImport(heron, Record(heron, u"H", kHeronStream))->data, kHeronStream);
    const MacroLayout& driver = MacroLayoutOf(Variant::Heron_Driver);
    EXPECT_EQ(ParseSingleImport(driver, Record(driver, u"D", {0x00, 0x00, 0x01, 0xFC}))->data.size(), 2016u);
    const MacroLayout& avocet = MacroLayoutOf(Variant::Avocet);
    EXPECT_EQ(ParseSingleImport(avocet, Record(avocet, u"A", kTernStream))->data, kTernStream);
}

// --- names the user types ---

struct NameCase {
    const char* guards;
    std::u16string name;
    // Text id of the expected problem, or nullopt when the name is accepted.
    std::optional<std::string> problem;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.guards; }
class MacroFileName : public testing::TestWithParam<NameCase> {};

TEST_P(MacroFileName, Problem) { EXPECT_EQ(MacroFileNameProblem(GetParam().name), GetParam().problem); }

// "..\\evil.hex" reports a separator, not a double dot, so separators are found first. A reserved
// device name matches on the part before the first dot, in any case, and also with a space before
// the dot ("Aux .hex"). "CONSOLE" and "COM0" pass. A name of 256 units is refused for length.
INSTANTIATE_TEST_SUITE_P(
    Macro, MacroFileName,
    testing::Values(NameCase{"plain", u"Games.hex", std::nullopt},
                    NameCase{"chinese", u"\u6E38\u620F.hex", std::nullopt},
                    NameCase{"inner dot and space", u"My games.v2.hex", std::nullopt},
                    NameCase{"reserved stem inside a word", u"CONSOLE.hex", std::nullopt},
                    NameCase{"empty", u"", "macro.file.empty"},
                    NameCase{"slash", u"a/b.hex", "macro.file.separator"},
                    NameCase{"backslash", u"..\\evil.hex", "macro.file.separator"},
                    NameCase{"parent", u"..", "macro.file.dotdot"},
                    NameCase{"double dot inside", u"a..hex", "macro.file.dotdot"},
                    NameCase{"drive colon", u"C:evil.hex", "macro.file.badchar"},
                    NameCase{"stream colon", u"a.hex:stream", "macro.file.badchar"},
                    NameCase{"less than", u"a<b.hex", "macro.file.badchar"},
                    NameCase{"greater than", u"a>b.hex", "macro.file.badchar"},
                    NameCase{"quote", u"a\"b.hex", "macro.file.badchar"},
                    NameCase{"pipe", u"a|b.hex", "macro.file.badchar"},
                    NameCase{"question mark", u"a?.hex", "macro.file.badchar"},
                    NameCase{"star", u"*.hex", "macro.file.badchar"},
                    NameCase{"control character", u"a\tb.hex", "macro.file.badchar"},
                    NameCase{"nul unit", std::u16string(u"a\0b", 3), "macro.file.badchar"},
                    NameCase{"unpaired surrogate", u"a\xD800.hex", "macro.file.badchar"},
                    NameCase{"trailing dot", u"games.", "macro.file.trailing"},
                    NameCase{"trailing space", u"games.hex ", "macro.file.trailing"},
                    NameCase{"con", u"CON", "macro.file.reserved"},
                    NameCase{"nul with extension", u"nul.hex", "macro.file.reserved"},
                    NameCase{"aux with space before the dot", u"Aux .hex", "macro.file.reserved"},
                    NameCase{"prn", u"prn.txt", "macro.file.reserved"},
                    NameCase{"com1", u"COM1.hex", "macro.file.reserved"},
                    NameCase{"lpt9", u"lpt9", "macro.file.reserved"},
                    NameCase{"com0 is allowed", u"COM0.hex", std::nullopt},
                    NameCase{"overlong", std::u16string(256, u'a'), "macro.file.namelength"}),
    [](const testing::TestParamInfo<NameCase>& i) { return TestName(i.param.guards); });

// The emoji is a surrogate pair in UTF-16 and becomes four UTF-8 bytes, and the text converts back
// unchanged. Conversion from UTF-8 yields nothing for an overlong form, an encoded surrogate or a
// cut sequence.
TEST(MacroUtf, RoundTripsAndRefusesBadText) {
    const std::u16string text = u"a\u00E9\u4E2D\U0001F600";
    const auto utf8 = MacroUtf8(text);
    ASSERT_TRUE(utf8);
    EXPECT_EQ(*utf8, "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    EXPECT_EQ(MacroUtf16(*utf8), text);
    EXPECT_FALSE(MacroUtf16("\xC0\xAF"));     // overlong
    EXPECT_FALSE(MacroUtf16("\xED\xA0\x80")); // surrogate
    EXPECT_FALSE(MacroUtf16("\xE4\xB8"));     // cut
}

// --- the store, on temporary folders ---

class MacroStoreTest : public testing::Test {
protected:
    // The process id and test name make the root unique, so runs in parallel do not share files;
    // remove_all clears anything left by an earlier run.
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("halvoren_macro_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "macros");
        fs::create_directories(root / "program");
    }
    // Owner permissions are added back before removal because one test takes write access away
    // from the macros folder. The error_code overloads keep cleanup from throwing.
    void TearDown() override {
        std::error_code ec;
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
    // The program folder is passed as a string ending in "/", while the macro folder has no
    // trailing separator. Each call builds a new store, so all state between calls lives on disk.
    MacroStore Store() const { return MacroStore((root / "macros").string(), (root / "program").string() + "/"); }
    // Creates missing parent folders first, so tests can write into subfolders that do not exist
    // yet.
    static void Write(const fs::path& p, const Bytes& b) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // Reads the whole file; a missing file gives an empty vector.
    static Bytes Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static Bytes Cat(std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    }
    fs::path root;
};

// With no user file, the program folder's default is loaded, and r.path tells which file was used.
// The old list entry is replaced, not kept.
TEST_F(MacroStoreTest, LoadsTheUserFileElseTheProgramDefault) {
    const MacroStore store = Store();
    Write(root / "program" / Tern().fileName, Record(Tern(), u"Default", kTernStream));
    MacroList list{{u"Old", {}, 1}};
    MacroFileResult r = store.LoadMacroFile(Tern(), list);
    EXPECT_TRUE(r.IsOk());
    EXPECT_EQ(r.path, (root / "program" / Tern().fileName).string());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, u"Default");

    // Once a file exists in the macros folder it wins over the default, and the list is replaced
    // again.
    Write(root / "macros" / Tern().fileName, Record(Tern(), u"Mine", kTernStream));
    r = store.LoadMacroFile(Tern(), list);
    EXPECT_TRUE(r.IsOk());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, u"Mine");
}

TEST_F(MacroStoreTest, MissingFileLeavesTheListAsItWas) {
    MacroList list{{u"Kept", kTernStream, -1}};
    // A missing file reports Missing and leaves the caller's list as it was.
    EXPECT_EQ(Store().LoadMacroFile(Tern(), list).status, MacroFileStatus::Missing);
    ASSERT_EQ(list.size(), 1u);
    fs::create_directories(root / "folder.hex");
    // A folder named like a macro file cannot be read as one and reports Unreadable; the list is
    // again left alone.
    EXPECT_EQ(Store().LoadMacroFile(Tern(), (root / "folder.hex").string(), true, list).status,
              MacroFileStatus::Unreadable);
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(MacroStoreTest, FileOverTheBufferIsReadUpToItAndSaysTruncated) {
    // 853 whole records fill 204,720 bytes; the 854th straddles the 204,800-byte buffer.
    Bytes file;
    // 860 records × 240 = 206,400 bytes, more than the buffer holds.
    for (int i = 0; i < 860; ++i) {
        const Bytes r = Record(Tern(), u"M" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)), kTernStream);
        file.insert(file.end(), r.begin(), r.end());
    }
    Write(root / "big.hex", file);
    MacroList list;
    const MacroFileResult r = Store().LoadMacroFile(Tern(), (root / "big.hex").string(), true, list);
    EXPECT_EQ(r.status, MacroFileStatus::Truncated);
    // A truncated load still counts as read, and the list holds what fitted.
    EXPECT_TRUE(r.Read());
    // 204,800 / 240 = 853 in integer division, so the straddling record is dropped.
    EXPECT_EQ(list.size(), kMacroFileBufferBytes / 240);

    // Exactly the buffer is not cut.
    file.resize(kMacroFileBufferBytes);
    // The file is now exactly 204,800 bytes, ending in an 80-byte partial record; this reports Ok,
    // so Truncated is kept for files larger than the buffer.
    Write(root / "exact.hex", file);
    EXPECT_EQ(Store().LoadMacroFile(Tern(), (root / "exact.hex").string(), true, list).status, MacroFileStatus::Ok);
}

// ReadFilePrefix reads up to the limit and sets more only when bytes remain past it. A limit equal
// to the size (10) leaves more false, and a missing file reports Missing. `more` starts true and
// `out` is reused, so each call must set both.
TEST(FilePrefix, ReadsAtMostTheLimit) {
    const fs::path p = fs::temp_directory_path() / ("halvoren_prefix_" + std::to_string(::getpid()));
    std::ofstream(p, std::ios::binary) << "0123456789";
    std::string out;
    bool more = true;
    EXPECT_EQ(ui::ReadFilePrefix(p.string(), 4, out, more), ui::ReadStatus::Ok);
    EXPECT_EQ(out, "0123");
    EXPECT_TRUE(more);
    EXPECT_EQ(ui::ReadFilePrefix(p.string(), 10, out, more), ui::ReadStatus::Ok);
    EXPECT_EQ(out, "0123456789");
    EXPECT_FALSE(more);
    EXPECT_EQ(ui::ReadFilePrefix(p.string(), 100, out, more), ui::ReadStatus::Ok);
    EXPECT_FALSE(more);
    fs::remove(p);
    EXPECT_EQ(ui::ReadFilePrefix(p.string(), 4, out, more), ui::ReadStatus::Missing);
}

TEST_F(MacroStoreTest, SaveWritesTheWholeListIntoTheMacroFolder) {
    const MacroList list{{u"Copy", kTernStream, 4}, {u"Click", {0xA1, 0x21, 0xFC, 0x00}, -1}};
    const MacroFileResult r = Store().SaveMacroFile(Tern(), list);
    EXPECT_TRUE(r.IsOk());
    const fs::path file = root / "macros" / Tern().fileName;
    // The saved file is the records back to back; the third member (4 for "Copy") leaves no trace
    // in the bytes.
    EXPECT_EQ(Read(file), Cat({Record(Tern(), u"Copy", kTernStream), Record(Tern(), u"Click", {0xA1, 0x21, 0xFC, 0x00})}));
    // No ".tmp" file is left beside the target after a successful save.
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST_F(MacroStoreTest, StreamTooLongIsRefusedAndThePreviousFileStays) {
    const MacroStore store = Store();
    ASSERT_TRUE(store.SaveMacroFile(Tern(), {{u"Old", kTernStream, -1}}).IsOk());
    const fs::path file = root / "macros" / Tern().fileName;
    const Bytes before = Read(file);
    // "Huge" has 300 bytes against 224, so the save is refused and r.macro names it.
    const MacroFileResult r = store.SaveMacroFile(Tern(), {{u"New", kTernStream, -1}, {u"Huge", Bytes(300, 0x21), -1}});
    EXPECT_EQ(r.status, MacroFileStatus::StreamTooLong);
    EXPECT_EQ(r.macro, u"Huge");
    EXPECT_EQ(MacroFileStatusTextId(r.status), "macro.file.toolong");
    // The earlier file is still byte for byte what it was.
    EXPECT_EQ(Read(file), before);
}

TEST_F(MacroStoreTest, FailedWriteReportsAndLeavesTheOldFile) {
    const MacroStore store = Store();
    // Into a folder that does not exist.
    const std::string missing = (root / "nowhere" / "x.hex").string();
    // With an explicit path and false, the path is used as given, and a missing parent folder
    // makes the write fail with that path echoed back.
    MacroFileResult r = store.SaveMacroFile(Tern(), {{u"A", kTernStream, -1}}, missing, false);
    EXPECT_EQ(r.status, MacroFileStatus::WriteFailed);
    EXPECT_EQ(r.path, missing);
    EXPECT_EQ(MacroFileStatusTextId(r.status), "macro.file.writefailed");
    // Over a target that cannot be replaced (a folder of that name): the folder stays.
    fs::create_directories(root / "macros" / "blocked.hex" / "inner");
    // With true, the name is taken inside the macros folder, where a directory of that name blocks
    // it; the directory and its contents survive.
    r = store.SaveMacroFile(Tern(), {{u"A", kTernStream, -1}}, "blocked.hex", true);
    EXPECT_EQ(r.status, MacroFileStatus::WriteFailed);
    EXPECT_TRUE(fs::is_directory(root / "macros" / "blocked.hex" / "inner"));

    // Into a read-only folder (root ignores permissions, so only when they hold).
    ASSERT_TRUE(store.SaveMacroFile(Tern(), {{u"Old", kTernStream, -1}}).IsOk());
    const fs::path file = root / "macros" / Tern().fileName;
    const Bytes before = Read(file);
    // A process running as root ignores folder permissions, so the read-only case is only checked
    // for other users.
    if (::geteuid() != 0) {
        fs::permissions(root / "macros", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        r = store.SaveMacroFile(Tern(), {{u"New", kTernStream, -1}});
        // Write access is given back before the expectation, so later saves in this test and
        // cleanup are not blocked even when the check fails.
        fs::permissions(root / "macros", fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(r.status, MacroFileStatus::WriteFailed);
    }
    // Whatever branch ran, the last good file is unchanged.
    EXPECT_EQ(Read(file), before);
}

TEST_F(MacroStoreTest, ExportAndImportOneMacro) {
    const MacroStore store = Store();
    const std::string path = (root / "one.hex").string();
    // Export writes one record; the third member 7 is not kept, since the import reads it back as
    // -1.
    ASSERT_TRUE(store.ExportMacro(Tern(), {u"Copy", kTernStream, 7}, path).IsOk());
    EXPECT_EQ(Read(path), Record(Tern(), u"Copy", kTernStream));
    MacroList list{{u"First", {0xFC, 0x00}, -1}};
    EXPECT_TRUE(store.ImportMacro(Tern(), list, path).IsOk());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], (MacroRecord{u"Copy", kTernStream, -1}));
    // Imports append without checking names.
    EXPECT_TRUE(store.ImportMacro(Tern(), list, path).IsOk());
    EXPECT_EQ(list.size(), 3u);

    // A stream too long for the field is refused, and the exported file from before stays as it
    // was.
    EXPECT_EQ(store.ExportMacro(Tern(), {u"Huge", Bytes(300, 0x21), -1}, path).status, MacroFileStatus::StreamTooLong);
    EXPECT_EQ(Read(path), Record(Tern(), u"Copy", kTernStream));
}

TEST_F(MacroStoreTest, ImportOfAFileShorterThanARecordAddsNothing) {
    Bytes shortFile = Record(Tern(), u"Cut", kTernStream);
    shortFile.resize(239);
    Write(root / "short.hex", shortFile);
    MacroList list;
    // A 239-byte file has no whole record (NoRecord), an absent file reports Missing, and neither
    // adds to the list.
    EXPECT_EQ(Store().ImportMacro(Tern(), list, (root / "short.hex").string()).status, MacroFileStatus::NoRecord);
    EXPECT_EQ(Store().ImportMacro(Tern(), list, (root / "absent.hex").string()).status, MacroFileStatus::Missing);
    EXPECT_TRUE(list.empty());
}

TEST_F(MacroStoreTest, FirstUseOfTheFolderCopiesTheDefaultsWithoutOverwriting) {
    const fs::path defaults = root / "program" / Tern().subfolder;
    Write(defaults / "Office.hex", Record(Tern(), u"Copy", kTernStream));
    Write(defaults / "Games.hex", Cat({Record(Tern(), u"Burst", kTernStream), Record(Tern(), u"Jump", kTernStream)}));
    Write(defaults / "notes.txt", {1, 2, 3});
    // The map starts with a stale entry so the test can see that loading replaces the map instead
    // of merging into it.
    MacroFolderMap map{{"stale.hex", {}}};
    const MacroStore store = Store();
    EXPECT_TRUE(store.LoadMacroFolder(Tern(), map).IsOk());
    const fs::path user = root / "macros" / Tern().subfolder;
    EXPECT_TRUE(fs::exists(user / "Office.hex"));
    EXPECT_TRUE(fs::exists(user / "Games.hex"));
    // Only .hex files are copied, so notes.txt stays behind.
    EXPECT_FALSE(fs::exists(user / "notes.txt"));
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map["Games.hex"].size(), 2u);
    EXPECT_EQ(map["Office.hex"][0].name, u"Copy");

    // Later the user's folder is the truth: a changed file stays, defaults are not copied again.
    Write(user / "Office.hex", Record(Tern(), u"Mine", kTernStream));
    fs::remove(user / "Games.hex");
    EXPECT_TRUE(store.LoadMacroFolder(Tern(), map).IsOk());
    // The reload keeps the user's changed Office.hex and does not copy Games.hex again, so the map
    // has one entry.
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map["Office.hex"][0].name, u"Mine");
}

TEST_F(MacroStoreTest, CopyIfAbsentNeverReplaces) {
    Write(root / "a.hex", {1});
    Write(root / "b.hex", {2});
    // An existing target is reported and left as it was; a missing source reports Failed.
    EXPECT_EQ(ui::CopyFileIfAbsent((root / "a.hex").string(), (root / "b.hex").string()), ui::CopyResult::Existed);
    EXPECT_EQ(Read(root / "b.hex"), Bytes{2});
    EXPECT_EQ(ui::CopyFileIfAbsent((root / "a.hex").string(), (root / "c.hex").string()), ui::CopyResult::Copied);
    EXPECT_EQ(Read(root / "c.hex"), Bytes{1});
    EXPECT_EQ(ui::CopyFileIfAbsent((root / "none.hex").string(), (root / "d.hex").string()), ui::CopyResult::Failed);
}

TEST_F(MacroStoreTest, ListsHexFilesSortedIgnoringTheExtensionsCase) {
    Write(root / "macros" / "b.hex", {});
    Write(root / "macros" / "A.HEX", {});
    Write(root / "macros" / "c.hexa", {});
    Write(root / "macros" / "\xE4\xB8\xAD.hex", {});
    fs::create_directories(root / "macros" / "dir.hex");
    // Only regular files whose extension is .hex in any case are listed, so "c.hexa" and the
    // folder "dir.hex" are left out. The expected order also matches plain byte order. A missing
    // folder lists nothing.
    EXPECT_EQ(Store().ListMacroFiles((root / "macros").string()),
              (std::vector<std::string>{"A.HEX", "b.hex", "\xE4\xB8\xAD.hex"}));
    EXPECT_TRUE(Store().ListMacroFiles((root / "absent").string()).empty());
}

TEST_F(MacroStoreTest, FolderFilesSaveRenameAndDelete) {
    const MacroStore store = Store();
    const fs::path user = root / "macros" / Tern().subfolder;
    MacroFolderMap map{{"Work.hex", {{u"Copy", kTernStream, -1}}}, {"Play.hex", {{u"Jump", kTernStream, -1}}}};
    EXPECT_TRUE(store.SaveMacroFolderFile(Tern(), map, "Work.hex").IsOk());
    EXPECT_TRUE(store.SaveMacroFolderFile(Tern(), map, "Play.hex").IsOk());
    EXPECT_EQ(Read(user / "Work.hex"), Record(Tern(), u"Copy", kTernStream));
    // Saving a key that is not in the map reports Missing.
    EXPECT_EQ(store.SaveMacroFolderFile(Tern(), map, "Absent.hex").status, MacroFileStatus::Missing);

    // A UTF-8 name stays UTF-8 on disk.
    const std::string chinese = "\xE5\xB7\xA5\xE4\xBD\x9C.hex";
    EXPECT_TRUE(store.RenameMacroFolderFile(Tern(), map, "Work.hex", chinese).IsOk());
    // The UTF-8 bytes given to rename must name these two characters on disk, which the u8 path
    // checks.
    EXPECT_TRUE(fs::exists(user / fs::path(std::u8string(u8"\u5DE5\u4F5C.hex"))));
    EXPECT_FALSE(fs::exists(user / "Work.hex"));
    EXPECT_EQ(map.count("Work.hex"), 0u);
    ASSERT_EQ(map.count(chinese), 1u);
    EXPECT_EQ(map[chinese][0].name, u"Copy");

    // A taken name is refused, on disk and in the map, and nothing is lost.
    MacroFileResult r = store.RenameMacroFolderFile(Tern(), map, chinese, "Play.hex");
    EXPECT_EQ(r.status, MacroFileStatus::Exists);
    EXPECT_EQ(Read(user / "Play.hex"), Record(Tern(), u"Jump", kTernStream));
    Write(user / "Other.hex", Record(Tern(), u"Other", kTernStream)); // on disk only
    // A name that is taken on disk only, with no map entry, is refused the same way.
    r = store.RenameMacroFolderFile(Tern(), map, chinese, "Other.hex");
    EXPECT_EQ(r.status, MacroFileStatus::Exists);
    EXPECT_EQ(Read(user / "Other.hex"), Record(Tern(), u"Other", kTernStream));
    EXPECT_EQ(map.count(chinese), 1u);

    // Names that would leave the folder.
    r = store.RenameMacroFolderFile(Tern(), map, chinese, "../escape.hex");
    // The problem id in r.nameProblem is the one MacroFileNameProblem gives for a separator.
    EXPECT_EQ(r.status, MacroFileStatus::BadName);
    EXPECT_EQ(r.nameProblem, "macro.file.separator");
    EXPECT_EQ(store.DeleteMacroFolderFile(Tern(), map, "..\\Play.hex").status, MacroFileStatus::BadName);
    // Names are checked on delete and save as well as on rename: a backslash and the reserved NUL
    // are refused.
    EXPECT_EQ(store.SaveMacroFolderFile(Tern(), map, "NUL.hex").status, MacroFileStatus::BadName);
    // Nothing was written above the user subfolder.
    EXPECT_FALSE(fs::exists(root / "macros" / "escape.hex"));

    EXPECT_TRUE(store.DeleteMacroFolderFile(Tern(), map, "Play.hex").IsOk());
    EXPECT_FALSE(fs::exists(user / "Play.hex"));
    EXPECT_EQ(map.count("Play.hex"), 0u);
    // An entry whose file is already gone is deleted too.
    map["Ghost.hex"] = {};
    // Deleting an entry whose file does not exist still succeeds and drops the entry.
    EXPECT_TRUE(store.DeleteMacroFolderFile(Tern(), map, "Ghost.hex").IsOk());
    EXPECT_EQ(map.count("Ghost.hex"), 0u);
}

TEST_F(MacroStoreTest, RenameOfAnEntryWithoutFileWritesItUnderTheNewName) {
    const MacroStore store = Store();
    MacroFolderMap map{{"New.hex", {{u"Copy", kTernStream, -1}}}};
    // The entry has no file on disk, so renaming writes its macros under the new name.
    EXPECT_TRUE(store.RenameMacroFolderFile(Tern(), map, "New.hex", "Named.hex").IsOk());
    EXPECT_EQ(Read(root / "macros" / Tern().subfolder / "Named.hex"), Record(Tern(), u"Copy", kTernStream));
    EXPECT_EQ(map.count("Named.hex"), 1u);
    // Renaming a key that is not in the map reports Missing.
    EXPECT_EQ(store.RenameMacroFolderFile(Tern(), map, "Gone.hex", "X.hex").status, MacroFileStatus::Missing);
}

TEST_F(MacroStoreTest, ReadMacroFolderFileAppendsToTheEntry) {
    const MacroStore store = Store();
    Write(root / "in.hex", Record(Tern(), u"Two", kTernStream));
    MacroFolderMap map{{"in.hex", {{u"One", kTernStream, -1}}}};
    // Records read from the file are appended after the entry's existing macro.
    EXPECT_TRUE(store.ReadMacroFolderFile(Tern(), map, "in.hex", (root / "in.hex").string()).IsOk());
    ASSERT_EQ(map["in.hex"].size(), 2u);
    EXPECT_EQ(map["in.hex"][1].name, u"Two");
    // A file that cannot be read makes no entry.
    EXPECT_EQ(store.ReadMacroFolderFile(Tern(), map, "x.hex", (root / "x.hex").string()).status,
              MacroFileStatus::Missing);
    // A read that fails leaves no empty entry under the key.
    EXPECT_EQ(map.count("x.hex"), 0u);
}

TEST(MacroFileStatusText, EveryProblemHasAnId) {
    // Ok maps to an empty id; each failure status below maps to an id.
    EXPECT_EQ(MacroFileStatusTextId(MacroFileStatus::Ok), "");
    for (auto s : {MacroFileStatus::Missing, MacroFileStatus::Unreadable, MacroFileStatus::Truncated,
                   MacroFileStatus::NoRecord, MacroFileStatus::StreamTooLong, MacroFileStatus::WriteFailed,
                   MacroFileStatus::BadName, MacroFileStatus::Exists, MacroFileStatus::DeleteFailed,
                   MacroFileStatus::FolderFailed, MacroFileStatus::NotReadWhole})
        EXPECT_EQ(MacroFileStatusTextId(s).rfind("macro.file.", 0), 0u);
}

TEST(MacroFolderNames, CaseIsIgnoredAsWindowsDoesAndImportsBecomeHexFiles) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Games.hex", "games.HEX", true},
        {"\xC3\x89t\xC3\xA9.hex", "\xC3\xA9T\xC3\x89.hex", true}, // Latin-1 accents
        {"\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0.hex", "\xD0\xB8\xD0\x93\xD0\xA0\xD0\x90.hex", true}, // Cyrillic
        {"\xE5\xAE\x8F.hex", "\xE5\xAE\x8F.hex", true},  // no case: itself
        {"Games.hex", "Game.hex", false},
        {"a.hex", "\xC3\xA0.hex", false},                       // an accent is no case
    };
    // Case is folded beyond ASCII, for Latin-1 accents and Cyrillic letters. Characters without
    // case only match themselves, and a plain letter differs from its accented form.
    for (const Case& c : cases) EXPECT_EQ(SameFileName(c.a, c.b), c.same) << c.a << " / " << c.b;

    // The last extension is replaced by ".hex", an upper-case ".HEX" becomes lower case, and a
    // name with no dot gets ".hex" added. Only the last dot counts, so "my.set.hex" is unchanged.
    EXPECT_EQ(MacroFolderKeyFor("shared.bin"), "shared.hex");
    EXPECT_EQ(MacroFolderKeyFor("Caps.HEX"), "Caps.hex");
    EXPECT_EQ(MacroFolderKeyFor("plain"), "plain.hex");
    EXPECT_EQ(MacroFolderKeyFor("my.set.hex"), "my.set.hex");
    // The shown name drops the extension, whatever its case.
    EXPECT_EQ(MacroFolderShownName("Caps.HEX"), "Caps");
    EXPECT_EQ(MacroFolderShownName("Games.hex"), "Games");
}

} // namespace
} // namespace halvoren
