// Folder helpers through the Windows system calls: reading a file's first bytes, listing a
// folder's files by extension, copying without replacing, renaming without replacing,
// deleting; all with UTF-8 names that reach the system as UTF-16.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/core/file_util.h"

namespace {

// Each test gets its own folder under the temp folder. The wide path is used for direct system
// calls, and its UTF-8 copy goes to the code under test.
class WineFolderUtil : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        folder_ = std::wstring(temp) + L"halvoren_folder_util_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
        // Each UTF-16 unit becomes at most 3 UTF-8 bytes (a surrogate pair, 2 units, becomes 4),
        // so MAX_PATH * 3 bytes holds any path that fits in temp.
        char utf8[MAX_PATH * 3];
        WideCharToMultiByte(CP_UTF8, 0, folder_.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
        dir_ = utf8;
    }
    // Removes every entry one level deep: files are deleted and folders are removed, which
    // succeeds only while they are empty. The "." and ".." entries fail to remove without effect.
    // Only then can the folder itself go.
    void TearDown() override {
        WIN32_FIND_DATAW found;
        HANDLE h = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring p = folder_ + L"\\" + found.cFileName;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveDirectoryW(p.c_str());
                else DeleteFileW(p.c_str());
            } while (FindNextFileW(h, &found));
            FindClose(h);
        }
        RemoveDirectoryW(folder_.c_str());
    }
    std::string Path(const std::string& name) const { return dir_ + "\\" + name; }
    // Reads up to 1 MiB (1 << 20 = 1048576 bytes) and ignores the status, so a failed read gives
    // an empty text.
    std::string Read(const std::string& name) const {
        std::string out;
        ui::ReadWholeFile(Path(name), 1 << 20, out);
        return out;
    }
    std::wstring folder_;
    std::string dir_; // UTF-8
};

TEST_F(WineFolderUtil, ReadsAtMostTheLimitAndSaysWhetherMoreFollows) {
    ASSERT_TRUE(ui::WriteFileAtomically(Path("ten.bin"), "0123456789"));
    std::string out;
    bool more = false;
    // A limit of 4 on 10 bytes gives "0123" with more set. A limit equal to the size gives every
    // byte with more cleared.
    EXPECT_EQ(ui::ReadFilePrefix(Path("ten.bin"), 4, out, more), ui::ReadStatus::Ok);
    EXPECT_EQ(out, "0123");
    EXPECT_TRUE(more);
    EXPECT_EQ(ui::ReadFilePrefix(Path("ten.bin"), 10, out, more), ui::ReadStatus::Ok);
    EXPECT_EQ(out, "0123456789");
    EXPECT_FALSE(more);
    EXPECT_EQ(ui::ReadFilePrefix(Path("none.bin"), 10, out, more), ui::ReadStatus::Missing);
    EXPECT_EQ(ui::ReadFilePrefix(dir_, 10, out, more), ui::ReadStatus::NotAFile);
}

TEST_F(WineFolderUtil, ListsFilesOfAnExtensionSortedWithUtf8Names) {
    // These names cover an upper-case extension, a longer extension (".hexa"), a UTF-8 name and
    // another extension. A folder named "dir.hex" is added below.
    for (const char* name : {"b.hex", "A.HEX", "c.hexa", "\xE4\xB8\xAD.hex", "x.txt"})
        ASSERT_TRUE(ui::WriteFileAtomically(Path(name), "x"));
    ASSERT_TRUE(CreateDirectoryW((folder_ + L"\\dir.hex").c_str(), nullptr));
    // The extension match ignores case but must be exact, folders are left out, and the UTF-8 name
    // comes back as the same bytes.
    EXPECT_EQ(ui::ListFiles(dir_, ".hex"), (std::vector<std::string>{"A.HEX", "b.hex", "\xE4\xB8\xAD.hex"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(ui::ListFiles(dir_ + "\\absent", ".hex").empty());
    EXPECT_TRUE(ui::FileExists(Path("b.hex")));
    EXPECT_FALSE(ui::FileExists(Path("dir.hex")));
    EXPECT_TRUE(ui::FolderExists(Path("dir.hex")));
    EXPECT_FALSE(ui::FolderExists(Path("b.hex")));
}

TEST_F(WineFolderUtil, CopiesOnlyWhenTheTargetIsAbsent) {
    ASSERT_TRUE(ui::WriteFileAtomically(Path("a.hex"), "a"));
    ASSERT_TRUE(ui::WriteFileAtomically(Path("b.hex"), "b"));
    // When the target exists, nothing is copied and it keeps its own content.
    EXPECT_EQ(ui::CopyFileIfAbsent(Path("a.hex"), Path("b.hex")), ui::CopyResult::Existed);
    EXPECT_EQ(Read("b.hex"), "b");
    EXPECT_EQ(ui::CopyFileIfAbsent(Path("a.hex"), Path("\xC3\xA9.hex")), ui::CopyResult::Copied);
    EXPECT_EQ(Read("\xC3\xA9.hex"), "a");
    // A missing source gives Failed, not Existed.
    EXPECT_EQ(ui::CopyFileIfAbsent(Path("none.hex"), Path("c.hex")), ui::CopyResult::Failed);
}

TEST_F(WineFolderUtil, RenamesWithoutReplacing) {
    ASSERT_TRUE(ui::WriteFileAtomically(Path("old.hex"), "old"));
    ASSERT_TRUE(ui::WriteFileAtomically(Path("taken.hex"), "taken"));
    // A rename onto an existing file is refused, and both files keep their content.
    EXPECT_FALSE(ui::RenameFile(Path("old.hex"), Path("taken.hex")));
    EXPECT_EQ(Read("taken.hex"), "taken");
    EXPECT_EQ(Read("old.hex"), "old");
    const std::string chinese = "\xE5\xB7\xA5\xE4\xBD\x9C.hex";
    EXPECT_TRUE(ui::RenameFile(Path("old.hex"), Path(chinese)));
    // Checks under the UTF-16 name that the UTF-8 name was converted, not stored as raw bytes.
    EXPECT_NE(GetFileAttributesW((folder_ + L"\\\u5DE5\u4F5C.hex").c_str()), INVALID_FILE_ATTRIBUTES);
    // A change of case only is the same file: allowed, and nothing is lost. (Wine answers
    // yes but may keep the old case on disk, so the listed case is not checked.)
    EXPECT_TRUE(ui::RenameFile(Path("taken.hex"), Path("TAKEN.hex")));
    EXPECT_TRUE(ui::FileExists(Path("TAKEN.hex")));
    // Two files remain: the one renamed to the Chinese name, and TAKEN.
    EXPECT_EQ(ui::ListFiles(dir_, ".hex").size(), 2u);
}

TEST_F(WineFolderUtil, DeletesFilesAndCountsAMissingOneAsDeleted) {
    ASSERT_TRUE(ui::WriteFileAtomically(Path("gone.hex"), "x"));
    EXPECT_TRUE(ui::RemoveFile(Path("gone.hex")));
    EXPECT_FALSE(ui::FileExists(Path("gone.hex")));
    // Deleting a file that is already gone still returns true.
    EXPECT_TRUE(ui::RemoveFile(Path("gone.hex")));
    ASSERT_TRUE(CreateDirectoryW((folder_ + L"\\dir.hex").c_str(), nullptr));
    // A folder is not removed, even when its name matches.
    EXPECT_FALSE(ui::RemoveFile(Path("dir.hex")));
}

} // namespace
