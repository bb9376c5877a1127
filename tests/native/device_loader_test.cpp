// The entry-point tables: exactly the names each library must export, and argument
// descriptions that match the parameter types (the emulator reads and writes the caller's
// memory by them). The loader itself runs against real libraries in
// tests/device/loader_scenarios.cpp, one process per library set.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "device/dll_function_manager.h"
#include "device/entry_points.h"
#include "device/library_names.h"

namespace {

using device::Variant;

TEST(EntryPointTables, LibrariesHaveTheirFileNames) {
    // The names are compared exactly, including the lowercase "heron" in two of them.
    EXPECT_STREQ(device::LibraryFileName(Variant::Wren), "Corvantis_Wren.dll");
    EXPECT_STREQ(device::LibraryFileName(Variant::Heron), "Corvantis_heron.dll");
    EXPECT_STREQ(device::LibraryFileName(Variant::Heron_Driver), "Corvantis_heron_Driver.dll");
    EXPECT_STREQ(device::LibraryFileName(Variant::Tern), "Corvantis_Tern.dll");
    EXPECT_STREQ(device::LibraryFileName(Variant::Plover), "Corvantis_Plover.dll");
    EXPECT_STREQ(device::LibraryFileName(Variant::Avocet), "Corvantis_Avocet.dll");
}

TEST(EntryPointTables, EachTableHoldsExactlyTheExpectedNamesInOrder) {
    // These counts add up to 271 (12+78+29+55+46+51), which is the total checked below.
    const std::pair<Variant, size_t> counts[] = {{Variant::Wren, 12},   {Variant::Heron, 78},  {Variant::Heron_Driver, 29},
                                                 {Variant::Tern, 55},   {Variant::Plover, 46}, {Variant::Avocet, 51}};
    for (auto [lib, count] : counts) {
        std::vector<std::string_view> table;
        for (const device::EntryPointRow& row : device::TableRows(lib)) table.push_back(row.name);
        const std::span<const std::string_view> expected = device::ExpectedExportNames(lib);
        EXPECT_EQ(expected.size(), count) << halvoren::InfoOf(lib).name;
        // Order matters as well as the set of names. The library name streamed on failure shows
        // which table differs.
        EXPECT_EQ(table, std::vector<std::string_view>(expected.begin(), expected.end())) << halvoren::InfoOf(lib).name;
    }
    EXPECT_EQ(device::kEntryPointCount, 271);
}

// What a parameter type lets the library do with the argument.
enum class Kind { Integer, IntOut, Bytes, ConstBytes, Pointer, Other };

// The parameter type is mapped to a Kind at compile time. Any type not listed becomes Other, which
// no spec item accepts, so an unexpected parameter type fails CheckRow.
template <typename T>
constexpr Kind KindOf() {
    if constexpr (std::is_same_v<T, int>) return Kind::Integer;
    else if constexpr (std::is_same_v<T, int*>) return Kind::IntOut;
    else if constexpr (std::is_same_v<T, device::Byte*>) return Kind::Bytes;
    else if constexpr (std::is_same_v<T, const device::Byte*>) return Kind::ConstBytes;
    else if constexpr (std::is_same_v<T, device::ChangeHandler> || std::is_same_v<T, device::ResetHandler> ||
                       std::is_same_v<T, void*>)
        return Kind::Pointer;
    else return Kind::Other;
}

template <typename... A>
std::vector<Kind> KindsOf(int (*)(A...)) {
    return {KindOf<A>()...};
}

// Splits at every comma and trims spaces at both ends of each item. Empty text gives no items,
// while "a,,b" keeps an empty middle item and a trailing comma gives an empty last one.
std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> items;
    if (text.empty()) return items;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        std::string item(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        while (!item.empty() && item.front() == ' ') item.erase(0, 1);
        while (!item.empty() && item.back() == ' ') item.pop_back();
        items.push_back(item);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return items;
}

// "(int vid, const device::Byte* name)" -> {"vid", "name"}: the last word of each parameter.
std::vector<std::string> ParameterNames(std::string_view params) {
    std::vector<std::string> names;
    // The text must be wrapped in parentheses, which are dropped first, so "()" yields no names.
    // Each name is what follows the last space or '*', so "Byte*buf" gives "buf".
    for (std::string p : Split(params.substr(1, params.size() - 2))) {
        size_t start = p.find_last_of(" *");
        names.push_back(start == std::string::npos ? p : p.substr(start + 1));
    }
    return names;
}

// Empty when the row is consistent, else what is wrong with it.
std::string CheckRow(const device::EntryPointRow& row, const std::vector<Kind>& kinds) {
    const std::vector<std::string> letters = Split(row.spec);
    if (letters.size() != kinds.size())
        return "spec has " + std::to_string(letters.size()) + " items for " + std::to_string(kinds.size()) + " parameters";
    int lengths = 0;
    int sizedByLength = 0;
    for (size_t i = 0; i < letters.size(); ++i) {
        const std::string& l = letters[i];
        const Kind k = kinds[i];
        bool ok = false;
        if (l == "i" || l == "n") ok = k == Kind::Integer;
        else if (l == "o") ok = k == Kind::IntOut;
        else if (l == "p") ok = k == Kind::Pointer;
        else if (l == "b1") ok = k == Kind::Bytes; // a byte out-variable
        else if (l == "b") ok = k == Kind::Bytes || k == Kind::ConstBytes;
        else if (l.size() > 1 && l[0] == 'b' && l.find_first_not_of("0123456789", 1) == std::string::npos)
            ok = (k == Kind::Bytes || k == Kind::ConstBytes) && std::stoi(l.substr(1)) > 0;
        if (!ok) return "item " + std::to_string(i + 1) + " '" + l + "' does not match its parameter type";
        lengths += l == "n";
        sizedByLength += l == "b";
    }
    // A spec with "i, b, n" passes. A spec with "b" and no "n", or with two "n", fails. At most
    // one length item is allowed, and it must come with at least one bare b.
    if ((lengths > 0) != (sizedByLength > 0) || lengths > 1) return "a bare b needs exactly one n, and an n a bare b";
    // The argument list is also parenthesised, and its names must equal the parameter names in the
    // same order.
    if (ParameterNames(row.parameters) != Split(row.arguments.substr(1, row.arguments.size() - 2)))
        return "argument names differ from the parameter names";
    return {};
}

TEST(EntryPointTables, EveryArgumentIsDescribedByItsType) {
    int rows = 0;
// The X-macro expands once per entry point. It checks that the row found by enum value carries the
// same name, that its spec fits the function type, and it counts rows so that every entry point is
// visited.
#define HV_CHECK_ROW(Name, Spec, Params, Args)                                      \
    {                                                                               \
        const device::EntryPointRow& row = device::RowOf(device::EntryPoint::Name); \
        EXPECT_EQ(row.name, #Name);                                                 \
        EXPECT_EQ(CheckRow(row, KindsOf(device::fn::Name{})), "") << #Name;         \
        ++rows;                                                                     \
    }
    HALVOREN_ALL_ENTRY_POINTS(HV_CHECK_ROW)
#undef HV_CHECK_ROW
    EXPECT_EQ(rows, device::kEntryPointCount);
}

} // namespace
