// The build names the device libraries and the factory images in lists of its own: the
// emulator's libraries and factory images (devsim/CMakeLists.txt), the loader tests'
// stand-in libraries (device/CMakeLists.txt) and the files the installer is checked for.
// These tests hold every such list to the variant table, so a library or a file renamed
// in one place and not in the other is caught here rather than by a device that is never
// found.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "device/device_variant.h"

namespace {

namespace fs = std::filesystem;
using halvoren::kVariants;
using halvoren::VariantInfo;

// A file of the source tree, without its comments (from '#' to the end of the line).
std::string ReadSource(const std::string& relative) {
    std::ifstream in(fs::path(HALVOREN_SOURCE_DIR) / relative, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << relative;
    std::string text, line;
    while (std::getline(in, line)) text += line.substr(0, line.find('#')) + "\n";
    return text;
}

// The words between the first `opening` and the ')' after it.
std::vector<std::string> WordsAfter(const std::string& text, std::string_view opening) {
    const std::size_t start = text.find(opening);
    if (start == std::string::npos) return {};
    const std::size_t from = start + opening.size();
    std::istringstream words(text.substr(from, text.find(')', from) - from));
    return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

std::vector<std::string> Split(const std::string& word, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(word);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string ImageName(const VariantInfo& info, int n) {
    return std::string(info.defaultFileBase) + std::to_string(n) + ".bin";
}

// The factory images the program looks for beside itself: three per mouse, one for the
// keyboard.
std::vector<std::string> FactoryImages() {
    std::vector<std::string> names;
    for (const VariantInfo& info : kVariants) {
        const int files = halvoren::IsMouse(info.variant) ? 3 : 1;
        for (int n = 1; n <= files; ++n) names.push_back(ImageName(info, n));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A list whose entries "<file>:<TABLE>[:<variant word>]" each build Corvantis_<file>.dll
// from the entry-point table HALVOREN_<TABLE>_ENTRY_POINTS (and, for the emulator, as the
// library of its variant of that word).
struct LibraryList {
    const char* file;
    const char* opening;
    bool variantWord;
};

TEST(BuildLists, LibraryListsBuildEachLibraryOfTheTableFromItsOwnEntryPoints) {
    const LibraryList lists[] = {
        {"devsim/CMakeLists.txt", "set(DEVSIM_LIBRARIES", true},
        {"device/CMakeLists.txt", "foreach(entry ", false},
    };
    for (const LibraryList& list : lists) {
        SCOPED_TRACE(list.file);
        std::vector<std::vector<std::string>> entries;
        for (const std::string& word : WordsAfter(ReadSource(list.file), list.opening))
            if (word.find(':') != std::string::npos) entries.push_back(Split(word, ':'));
        EXPECT_EQ(entries.size(), kVariants.size()) << "one library per variant";
        for (const std::vector<std::string>& entry : entries) {
            const std::string library = "Corvantis_" + entry[0] + ".dll";
            const auto row = std::find_if(kVariants.begin(), kVariants.end(),
                                          [&](const VariantInfo& info) { return library == info.library; });
            if (row == kVariants.end()) {
                ADD_FAILURE() << library << " is no variant's library";
                continue;
            }
            ASSERT_EQ(entry.size(), list.variantWord ? 3u : 2u) << library;
            EXPECT_EQ(entry[1], Upper(row->name)) << library << " is built from another variant's entry points";
            if (list.variantWord)
                EXPECT_EQ(entry[2], halvoren::VariantWord(row->variant)) << library << " emulates another variant";
        }
        for (const VariantInfo& info : kVariants) {
            const auto named = std::count_if(entries.begin(), entries.end(), [&](const std::vector<std::string>& e) {
                return "Corvantis_" + e[0] + ".dll" == info.library;
            });
            EXPECT_EQ(named, 1) << info.library;
        }
    }
}

TEST(BuildLists, EmulatorMakesExactlyTheFactoryImagesOfTheTable) {
    std::vector<std::string> images = WordsAfter(ReadSource("devsim/CMakeLists.txt"), "set(DEVSIM_IMAGES");
    std::sort(images.begin(), images.end());
    EXPECT_EQ(images, FactoryImages());
}

// The installer script and its end-to-end check name some of the installed files: every
// device library and factory image they name must be one the program looks for.
TEST(BuildLists, InstallerNamesOnlyTheTablesLibrariesAndImages) {
    std::set<std::string> libraries;
    for (const VariantInfo& info : kVariants) libraries.insert(info.library);
    const std::vector<std::string> images = FactoryImages();
    const std::regex fileName(R"([A-Za-z0-9_]+\.(dll|bin)\b)");
    for (const char* file : {"installer/Halvoren.nsi", "tests/e2e/installer.sh"}) {
        SCOPED_TRACE(file);
        const std::string text = ReadSource(file);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), fileName); it != std::sregex_iterator(); ++it) {
            const std::string name = it->str();
            if (name.ends_with(".bin"))
                EXPECT_TRUE(std::binary_search(images.begin(), images.end(), name)) << name << " is no factory image";
            else if (name.starts_with("Corvantis_"))
                EXPECT_TRUE(libraries.count(name)) << name << " is no variant's library";
        }
    }
}

} // namespace
