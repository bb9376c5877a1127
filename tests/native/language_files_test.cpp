// The shipped language files: each one loads into the text table, all three carry the same
// ids with non-empty texts, the French display name that switches the key tables to AZERTY
// is the same everywhere, format placeholders agree with English, docs/TEXT_IDS.md lists
// exactly the ids the files carry, and every id the program's code and skins name is in
// every file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/markup.h"
#include "ui/core/resource_manager.h"

namespace {

const std::string kRepo = std::string(HALVOREN_FIXTURES_DIR) + "/../../";
const std::string kLanguages = kRepo + "skin/Languages/";
const char* const kFiles[] = {"English.xml", "French.xml", "Chinese.xml"};

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The id/value pairs of a language file in document order, read with the same parser the
// text table uses (Text elements with both attributes; anything else is ignored there too).
struct Entries {
    bool parsed = false;
    std::string error;
    std::vector<std::pair<std::string, std::string>> list;
    std::map<std::string, std::string> byId;
};

Entries ReadEntries(const std::string& bytes, const std::string& name) {
    Entries e;
    ui::MarkupResult doc = ui::ParseMarkup(bytes, name);
    if (!doc.ok) {
        e.error = doc.error.toString();
        return e;
    }
    e.parsed = true;
    for (const ui::MarkupNode& child : doc.root.children) {
        if (child.name != "text") continue;
        const std::string* id = child.attr("id");
        const std::string* value = child.attr("value");
        if (!id || !value) continue;
        e.list.emplace_back(*id, *value);
        e.byId[*id] = *value;
    }
    return e;
}

std::set<std::string> Ids(const Entries& e) {
    std::set<std::string> ids;
    for (const auto& [id, value] : e.byId) ids.insert(id);
    return ids;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// ---- finding the ids the program uses --------------------------------------------------
//
// Ids appear as a whole C++ string literal ("*200", "main.status.connected": handed to
// Resolve, to SetText of a resource-text control, or kept in a table), as a whole attribute
// value in a skin (text, tooltip, disabledtext, a value an <Include> hands down), or as a
// "%{N}" reference (id "*NNN") inside either. The scan takes exactly those, skipping
// comments and character literals; ids put together at run time ("device.kind." + kind)
// are not seen.

// "*" and three digits, or lower-case dotted words ("main.status.connected"). File names
// also look dotted ("x.xml"); the few extensions the program handles are not ids.
bool LooksLikeTextId(std::string_view s) {
    if (s.size() == 4 && s[0] == '*')
        return std::all_of(s.begin() + 1, s.end(), [](char c) { return c >= '0' && c <= '9'; });
    std::size_t dots = 0;
    bool wordStart = true;
    for (char c : s) {
        const bool letter = c >= 'a' && c <= 'z';
        if (c == '.') {
            if (wordStart) return false;
            ++dots;
            wordStart = true;
        } else if (letter || (!wordStart && ((c >= '0' && c <= '9') || c == '_'))) {
            wordStart = false;
        } else {
            return false;
        }
    }
    if (dots == 0 || wordStart) return false;
    const std::string_view last = s.substr(s.rfind('.') + 1);
    for (std::string_view ext : {"xml", "dll", "exe", "dmp", "png", "gif", "bmp", "ico", "ini", "txt"})
        if (last == ext) return false;
    return true;
}

// Adds the id s names when it looks like one, and the ids of its "%{N}" references.
void CollectIds(std::string_view s, const std::string& where, std::map<std::string, std::string>& ids) {
    if (LooksLikeTextId(s)) ids.emplace(std::string(s), where);
    for (std::size_t at = s.find("%{"); at != std::string_view::npos; at = s.find("%{", at + 2)) {
        const std::size_t close = s.find('}', at);
        if (close == std::string_view::npos || close - at < 3 || close - at > 5) continue;
        const std::string_view digits = s.substr(at + 2, close - at - 2);
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        char id[8];
        std::snprintf(id, sizeof id, "*%03d", std::atoi(std::string(digits).c_str()));
        ids.emplace(id, where);
    }
}

// The contents of the string literals of C++ source, escapes left as written.
std::vector<std::string> StringLiterals(std::string_view code) {
    std::vector<std::string> literals;
    std::size_t i = 0;
    while (i < code.size()) {
        if (code.substr(i, 2) == "//" || (code[i] == '#' && (i == 0 || code[i - 1] == '\n'))) {
            // Comments and preprocessor lines ("#include \"file.h\"") hold no texts.
            i = code.find('\n', i);
        } else if (code.substr(i, 2) == "/*") {
            i = code.find("*/", i + 2);
            if (i != std::string_view::npos) i += 2;
        } else if (code[i] == '"' || code[i] == '\'') {
            const char quote = code[i];
            std::size_t end = i + 1;
            while (end < code.size() && code[end] != quote && code[end] != '\n') end += code[end] == '\\' ? 2 : 1;
            if (quote == '"' && end < code.size()) literals.emplace_back(code.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            ++i;
        }
        if (i == std::string_view::npos) break;
    }
    return literals;
}

// Every attribute value and text of a parsed skin.
void CollectSkinIds(const ui::MarkupNode& node, const std::string& file, std::map<std::string, std::string>& ids) {
    for (const ui::MarkupAttr& a : node.attrs) {
        CollectIds(a.value, file + ":" + std::to_string(node.line) + " " + a.name + "=\"" + a.value + "\"", ids);
    }
    CollectIds(node.text, file + ":" + std::to_string(node.line), ids);
    for (const ui::MarkupNode& child : node.children) CollectSkinIds(child, file, ids);
}

std::vector<std::filesystem::path> FilesUnder(const std::string& folder, std::initializer_list<const char*> extensions) {
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::is_directory(kRepo + folder)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kRepo + folder)) {
        const std::string ext = entry.path().extension().string();
        for (const char* wanted : extensions)
            if (entry.is_regular_file() && ext == wanted) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Id -> where it is first used ("app/main_frame.cpp", "skin/XML/main_frame.xml:12 text=...").
std::map<std::string, std::string> IdsInCode() {
    std::map<std::string, std::string> ids;
    for (const char* folder : {"app", "device", "keys", "keyboard", "lighting", "macro", "mouse"}) {
        for (const auto& path : FilesUnder(folder, {".cpp", ".h"})) {
            const std::string where = std::filesystem::relative(path, kRepo).generic_string();
            for (const std::string& literal : StringLiterals(ReadBytes(path.string()))) CollectIds(literal, where, ids);
        }
    }
    return ids;
}

std::map<std::string, std::string> IdsInSkins() {
    std::map<std::string, std::string> ids;
    for (const char* folder : {"skin/XML", "skin/HalvorenSkin"}) {
        for (const auto& path : FilesUnder(folder, {".xml"})) {
            const std::string where = std::filesystem::relative(path, kRepo).generic_string();
            const ui::MarkupResult doc = ui::ParseMarkup(ReadBytes(path.string()), where);
            EXPECT_TRUE(doc.ok) << doc.error.toString();
            if (doc.ok) CollectSkinIds(doc.root, where, ids);
        }
    }
    return ids;
}

TEST(TextIdScan, TakesWholeLiteralsOutsideCommentsOnly) {
    const std::string code = "#include \"generated.h\"\n// \"*001\" in a comment\n"
                             "/* \"old.id\" */ Resolve(\"*002\");\n"
                             "char q = '\"'; SetText(on ? \"main.on\" : \"main.off\");\n"
                             "Load(\"Languages\\\\French.xml\"); Open(\"config.xml\"); Find(\"btn_%d\");\n"
                             "Log(\"a.b c\"); Show(\"See %{9}.\"); Key(\"A.\"); Key(\".a\"); Num(\"1.5\"); Id(\"*0001\");\n";
    std::map<std::string, std::string> ids;
    for (const std::string& literal : StringLiterals(code)) CollectIds(literal, "code", ids);
    std::set<std::string> found;
    for (const auto& [id, where] : ids) found.insert(id);
    EXPECT_EQ(found, (std::set<std::string>{"*002", "*009", "main.off", "main.on"}));
}

class LanguageShippedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ui::CResourceManager::Instance().ClearTexts();
        for (const char* file : kFiles) {
            bytes_[file] = ReadBytes(kLanguages + file);
            entries_[file] = ReadEntries(bytes_[file], file);
        }
    }
    void TearDown() override { ui::CResourceManager::Instance().ClearTexts(); }

    std::map<std::string, std::string> bytes_;
    std::map<std::string, Entries> entries_;
};

TEST_F(LanguageShippedFiles, EachFileLoadsIntoTheTextTable) {
    ui::CResourceManager& rm = ui::CResourceManager::Instance();
    for (const char* file : kFiles) {
        SCOPED_TRACE(file);
        ASSERT_FALSE(bytes_[file].empty()) << "cannot read " << kLanguages << file;
        ASSERT_TRUE(entries_[file].parsed) << entries_[file].error;
        ASSERT_FALSE(entries_[file].list.empty());

        rm.ClearTexts();
        ASSERT_TRUE(rm.LoadLanguageText(bytes_[file], file));
        for (const auto& [id, value] : entries_[file].byId) {
            EXPECT_TRUE(rm.HasText(id)) << id;
            EXPECT_EQ(rm.Resolve(id), value) << id;
        }
    }
}

TEST_F(LanguageShippedFiles, NoIdIsDefinedTwice) {
    // A second entry would silently replace the first when the file loads.
    for (const char* file : kFiles) {
        std::set<std::string> seen;
        for (const auto& [id, value] : entries_[file].list) {
            EXPECT_TRUE(seen.insert(id).second) << file << " defines " << id << " twice";
        }
    }
}

TEST_F(LanguageShippedFiles, EveryFileHasTheIdsOfEnglish) {
    const std::set<std::string> english = Ids(entries_["English.xml"]);
    ASSERT_FALSE(english.empty());
    ui::CResourceManager& rm = ui::CResourceManager::Instance();
    for (const char* file : {"French.xml", "Chinese.xml"}) {
        SCOPED_TRACE(file);
        const std::set<std::string> other = Ids(entries_[file]);
        for (const std::string& id : english) EXPECT_TRUE(other.count(id)) << "missing " << id;
        for (const std::string& id : other) EXPECT_TRUE(english.count(id)) << "not in English.xml: " << id;

        // The same through the loader: after a fresh load of this file alone every English
        // id is answered by the table, not shown as the id itself.
        rm.ClearTexts();
        ASSERT_TRUE(rm.LoadLanguageText(bytes_[file], file));
        for (const std::string& id : english) EXPECT_TRUE(rm.HasText(id)) << id;
    }
}

TEST_F(LanguageShippedFiles, NoTextIsEmpty) {
    for (const char* file : kFiles) {
        for (const auto& [id, value] : entries_[file].list) {
            EXPECT_NE(value.find_first_not_of(" \t\r\n"), std::string::npos) << file << ": " << id << " is empty";
        }
    }
}

TEST_F(LanguageShippedFiles, NoTextIsLeftAsItsOwnId) {
    // An id copied into its value would look fine to the loader but show the raw id. Short
    // names that happen to equal an id are not possible: every id has a "*" or a ".".
    for (const char* file : kFiles) {
        for (const auto& [id, value] : entries_[file].list) EXPECT_NE(value, id) << file;
    }
}

TEST_F(LanguageShippedFiles, FrenchDisplayNameIsTheSameInEveryFile) {
    // The key tables use AZERTY while the current language name equals the text of "*200",
    // and the French option shows "*200"; a translated "*200" would break that in one file.
    const auto& english = entries_["English.xml"].byId;
    ASSERT_TRUE(english.count("*200"));
    const std::string french = english.at("*200");
    EXPECT_EQ(french, "Français");
    for (const char* file : kFiles) {
        ASSERT_TRUE(entries_[file].byId.count("*200")) << file;
        EXPECT_EQ(entries_[file].byId.at("*200"), french) << file;
    }
    // Through the loader as well: the last file loaded decides.
    ui::CResourceManager& rm = ui::CResourceManager::Instance();
    for (const char* file : kFiles) {
        ASSERT_TRUE(rm.LoadLanguageText(bytes_[file], file));
        EXPECT_EQ(rm.Resolve("*200"), french) << file;
    }
}

TEST_F(LanguageShippedFiles, LanguageNamesAreTheSameInEveryFile) {
    // Each language option shows its language's own name whatever language is in force.
    for (const auto& [id, value] : entries_["English.xml"].byId) {
        if (id.rfind("lang.", 0) != 0) continue;
        for (const char* file : kFiles) {
            ASSERT_TRUE(entries_[file].byId.count(id)) << file << " lacks " << id;
            EXPECT_EQ(entries_[file].byId.at(id), value) << file << ": " << id;
        }
    }
}

TEST_F(LanguageShippedFiles, PlaceholdersMatchEnglish) {
    const auto& english = entries_["English.xml"].byId;
    for (const char* file : {"French.xml", "Chinese.xml"}) {
        for (const auto& [id, value] : entries_[file].byId) {
            auto en = english.find(id);
            if (en == english.end()) continue; // reported by EveryFileHasTheIdsOfEnglish
            EXPECT_EQ(Count(value, "%d"), Count(en->second, "%d")) << file << ": " << id << " \"%d\"";
            EXPECT_EQ(Count(value, "%s"), Count(en->second, "%s")) << file << ": " << id << " \"%s\"";
            EXPECT_EQ(Count(value, "%{"), Count(en->second, "%{")) << file << ": " << id << " \"%{N}\"";
            for (const char* field : {"{file}", "{folder}"})
                EXPECT_EQ(Count(value, field), Count(en->second, field)) << file << ": " << id << " " << field;
        }
    }
}

TEST_F(LanguageShippedFiles, ReferencesInsideTextsNameExistingIds) {
    // "%{N}" inside a text is replaced by the text of "*NNN" when shown.
    ui::CResourceManager& rm = ui::CResourceManager::Instance();
    for (const char* file : kFiles) {
        rm.ClearTexts();
        ASSERT_TRUE(rm.LoadLanguageText(bytes_[file], file));
        for (const auto& [id, value] : entries_[file].list) {
            std::size_t at = value.find("%{");
            while (at != std::string::npos) {
                const std::size_t close = value.find('}', at);
                ASSERT_NE(close, std::string::npos) << file << ": " << id;
                const std::string digits = value.substr(at + 2, close - at - 2);
                char ref[8];
                std::snprintf(ref, sizeof ref, "*%03d", std::atoi(digits.c_str()));
                EXPECT_TRUE(rm.HasText(ref)) << file << ": " << id << " refers to " << ref;
                at = value.find("%{", close);
            }
        }
    }
}

TEST_F(LanguageShippedFiles, TheIdTableDocumentsExactlyTheShippedIds) {
    const std::string doc = ReadBytes(kRepo + "docs/TEXT_IDS.md");
    ASSERT_FALSE(doc.empty()) << "cannot read docs/TEXT_IDS.md";
    // Table rows start with "| `id` |".
    std::set<std::string> documented;
    std::istringstream lines(doc);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("| `", 0) != 0) continue;
        const std::size_t end = line.find('`', 3);
        if (end == std::string::npos) continue;
        EXPECT_TRUE(documented.insert(line.substr(3, end - 3)).second) << "documented twice: " << line;
    }
    const std::set<std::string> shipped = Ids(entries_["English.xml"]);
    for (const std::string& id : shipped) EXPECT_TRUE(documented.count(id)) << "undocumented id " << id;
    for (const std::string& id : documented) EXPECT_TRUE(shipped.count(id)) << "documented but not shipped " << id;
}

TEST_F(LanguageShippedFiles, TheIdsTheProgramAsksForAreShipped) {
    // Ids named by the program's code; each would otherwise show as "*NNN" on screen.
    const char* const programIds[] = {
        "*009", "*015", "*016", "*017", "*019", "*020", "*021", "*022", "*023", "*024", "*025", "*027", "*028",
        "*029", "*030", "*031", "*032", "*033", "*034", "*035", "*036", "*039", "*042", "*043", "*054", "*055",
        "*056", "*078", "*079", "*080", "*081", "*083", "*088", "*089", "*090", "*091", "*092", "*093", "*094",
        "*095", "*096", "*097", "*098", "*099", "*100", "*101", "*102", "*103", "*104", "*105", "*106", "*115",
        "*116", "*119", "*120", "*121", "*122", "*123", "*124", "*125", "*126", "*127", "*128", "*129", "*130",
        "*131", "*183", "*195", "*196", "*200"};
    const auto& english = entries_["English.xml"].byId;
    for (const char* id : programIds) EXPECT_TRUE(english.count(id)) << id;
    auto title = english.find("*088");
    ASSERT_NE(title, english.end());
    EXPECT_EQ(title->second, "Halvoren");
}

TEST_F(LanguageShippedFiles, EveryIdTheCodeAndSkinsUseIsInEveryFile) {
    // An id missing from a file shows as the id itself, or as the last language's text.
    const std::map<std::string, std::string> code = IdsInCode();
    const std::map<std::string, std::string> skins = IdsInSkins();
    // The scan found the program at all (a wrong folder would make this pass vacuously).
    ASSERT_FALSE(code.empty());
    ASSERT_FALSE(skins.empty());
    for (const auto* used : {&code, &skins}) {
        for (const auto& [id, where] : *used) {
            for (const char* file : kFiles)
                EXPECT_TRUE(entries_[file].byId.count(id)) << where << " uses " << id << ", which " << file << " lacks";
        }
    }
}

} // namespace
