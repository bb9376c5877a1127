// Macro files where Windows decides: a file another program holds locked is there but cannot
// be read (so it is never taken for a missing one and saved over), and names that differ
// only in case are one file.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "macro/macro_file.h"
#include "macro/macro_store.h"
#include "ui/core/file_util.h"

namespace {

using halvoren::MacroFileStatus;
using halvoren::MacroFolderMap;
using halvoren::MacroList;
using halvoren::MacroStore;
using halvoren::Variant;

// Each test works in a folder of its own under the temp directory, named by the process id. SetUp
// makes the user, program and user's macro-folder directories; TearDown deletes exactly the files
// the tests can write, then the directories.
class WineMacroStore : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        // A UTF-16 unit never needs more than three UTF-8 bytes, so three times MAX_PATH holds any
        // converted temp path. GetTempPathW ends the path with a backslash, so the folder name is
        // simply appended.
        char utf8[MAX_PATH * 3];
        WideCharToMultiByte(CP_UTF8, 0, temp, -1, utf8, sizeof utf8, nullptr, nullptr);
        root_ = std::string(utf8) + "halvoren_macro_store_" + std::to_string(GetCurrentProcessId());
        for (const char* sub : {"", "\\user", "\\program", "\\user\\MacroMouseTernData"})
            CreateDirectoryA((root_ + sub).c_str(), nullptr);
    }
    // RemoveDirectoryA fails on a folder that still holds anything, so the files go first, then
    // MacroMouseTernData before user, and the root last. Failures are ignored, so a test that
    // wrote fewer files still cleans up.
    void TearDown() override {
        for (const char* file : {"\\user\\MacroMouseTernData.hex", "\\program\\MacroMouseTernData.hex",
                                 "\\user\\MacroMouseTernData\\A.hex", "\\user\\MacroMouseTernData\\Games.hex"})
            DeleteFileA((root_ + file).c_str());
        for (const char* sub : {"\\user\\MacroMouseTernData", "\\user", "\\program", ""})
            RemoveDirectoryA((root_ + sub).c_str());
    }
    static const halvoren::MacroLayout& Tern() { return halvoren::MacroLayoutOf(Variant::Tern); }
    // The ASSERTs here end only this helper, not the calling test, which goes on with a file that
    // may be missing.
    void WriteMacros(const std::string& path, const MacroList& list) {
        const auto bytes = halvoren::SerializeMacroRecords(Tern(), list);
        ASSERT_TRUE(bytes.ok);
        ASSERT_TRUE(ui::WriteFileAtomically(path, bytes.bytes));
    }
    // A fresh store is built at each call; it gets the user folder without a trailing backslash
    // and the program folder with one.
    MacroStore Store() const { return MacroStore(root_ + "\\user", root_ + "\\program\\"); }
    std::string root_;
};

TEST_F(WineMacroStore, ALockedFileIsUnreadableNotMissingAndNotTheDefaults) {
    const std::string user = root_ + "\\user\\MacroMouseTernData.hex";
    WriteMacros(user, {{u"Mine", {0xFD, 0x01, 0xFC, 0x00}, -1}});
    WriteMacros(root_ + "\\program\\MacroMouseTernData.hex", {{u"Default", {0xFD, 0x01, 0xFC, 0x00}, -1}});
    // Another program holds the user's file open without sharing it.
    HANDLE lock = CreateFileA(user.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    MacroList list;
    // Loaded while the lock is held. The program folder holds a "Default" macro, so an empty list
    // shows the store did not fall back to it.
    const halvoren::MacroFileResult r = Store().LoadMacroFile(Tern(), list);
    // Released before any check, so no failed expectation can leave the file locked for the load
    // below or for TearDown.
    CloseHandle(lock);
    EXPECT_EQ(r.status, MacroFileStatus::Unreadable);
    EXPECT_TRUE(r.NotWhole()) << "the editor will not save over it";
    EXPECT_TRUE(list.empty()) << "the defaults are not taken for the user's macros";
    list.clear();
    // With the lock gone the same file loads whole with its one macro, so Unreadable came from the
    // lock and not from the content.
    EXPECT_TRUE(Store().LoadMacroFile(Tern(), list).IsOk());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, u"Mine");
}

TEST_F(WineMacroStore, NamesThatDifferOnlyInCaseAreOneFile) {
    const std::string folder = root_ + "\\user\\MacroMouseTernData";
    WriteMacros(folder + "\\Games.hex", {{u"G1", {0xFD, 0x01, 0xFC, 0x00}, -1}});
    WriteMacros(folder + "\\A.hex", {{u"A1", {0xFD, 0x01, 0xFC, 0x00}, -1}});
    // What the folder check relies on: Windows opens "games.hex" as "Games.hex".
    EXPECT_TRUE(ui::FileExists(folder + "\\games.HEX"));
    MacroFolderMap map;
    ASSERT_TRUE(Store().LoadMacroFolder(Tern(), map).IsOk());
    // A lookup by a lower-case name gives back the name as it is stored on disk.
    EXPECT_EQ(Store().FolderFileNamed(Tern(), map, "games.hex"), "Games.hex");
    // Renaming A.hex to another spelling of Games.hex is refused as Exists, and the load below
    // shows Games.hex was not overwritten.
    EXPECT_EQ(Store().RenameMacroFolderFile(Tern(), map, "A.hex", "GAMES.hex").status, MacroFileStatus::Exists);
    MacroList games;
    ASSERT_TRUE(Store().LoadMacroFile(Tern(), folder + "\\Games.hex", true, games).IsOk());
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].name, u"G1") << "Games.hex keeps its macros";
    // A change of case of a file's own name is a rename.
    EXPECT_TRUE(Store().RenameMacroFolderFile(Tern(), map, "A.hex", "a.hex").IsOk());
    // Checked through the lower-case name, which on Windows finds the file whatever the case of
    // its stored name.
    EXPECT_TRUE(ui::FileExists(folder + "\\a.hex"));
}

} // namespace
