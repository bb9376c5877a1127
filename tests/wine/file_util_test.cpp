// Whole-file reading and writing through the Windows system calls: what each kind of
// path gives, the size limit, UTF-8 names, and writes that replace a file whole.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ui/core/file_util.h"

namespace {

// Each test gets its own folder under the temp folder, reached by its wide path and by a UTF-8
// copy.
class WineFileUtil : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        folder_ = std::wstring(temp) + L"halvoren_file_util_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
        char utf8[MAX_PATH * 3];
        WideCharToMultiByte(CP_UTF8, 0, folder_.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
        dir_ = utf8;
    }
    void TearDown() override {
        // Deletes only the names these tests create, including the temporary file a write might
        // leave, then the subfolder and the folder.
        for (const wchar_t* name : {L"\\plain.bin", L"\\\u00e9t\u00e9.txt", L"\\target.txt", L"\\target.txt.tmp"})
            DeleteFileW((folder_ + name).c_str());
        RemoveDirectoryW((folder_ + L"\\sub").c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    std::wstring folder_;
    std::string dir_; // UTF-8
};

TEST_F(WineFileUtil, ReadsAWholeFileWithZeroBytesInside) {
    // The length is given explicitly so the embedded null stays in the string. The "\r\n" would
    // show any line-ending translation on the way through.
    const std::string bytes("ab\0cd\r\nef", 9);
    ASSERT_TRUE(ui::WriteFileAtomically(dir_ + "\\plain.bin", bytes));
    // Preset so the test shows that the output is replaced, not appended to.
    std::string out = "old";
    EXPECT_EQ(ui::ReadWholeFile(dir_ + "\\plain.bin", 100, out), ui::ReadStatus::Ok);
    EXPECT_EQ(out, bytes);
}

TEST_F(WineFileUtil, TellsMissingFilesFoldersAndFilesOverTheLimitApart) {
    std::string out = "old";
    EXPECT_EQ(ui::ReadWholeFile(dir_ + "\\nothing.txt", 100, out), ui::ReadStatus::Missing);
    // On failure the output is emptied, not left as "old".
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(CreateDirectoryW((folder_ + L"\\sub").c_str(), nullptr));
    EXPECT_EQ(ui::ReadWholeFile(dir_ + "\\sub", 100, out), ui::ReadStatus::NotAFile);
    ASSERT_TRUE(ui::WriteFileAtomically(dir_ + "\\plain.bin", std::string(101, 'x')));
    // 101 bytes against a limit of 100 gives TooLarge, while a limit of 101 gives Ok, so the limit
    // includes its own value.
    EXPECT_EQ(ui::ReadWholeFile(dir_ + "\\plain.bin", 100, out), ui::ReadStatus::TooLarge);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(ui::ReadWholeFile(dir_ + "\\plain.bin", 101, out), ui::ReadStatus::Ok);
    EXPECT_EQ(out.size(), 101u);
}

TEST_F(WineFileUtil, UsesUtf8Names) {
    const std::string name = dir_ + "\\\xC3\xA9t\xC3\xA9.txt"; // "été.txt"
    ASSERT_TRUE(ui::WriteFileAtomically(name, "accents"));
    // The file exists under its real (UTF-16) name.
    EXPECT_NE(GetFileAttributesW((folder_ + L"\\\u00e9t\u00e9.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    std::string out;
    EXPECT_EQ(ui::ReadWholeFile(name, 100, out), ui::ReadStatus::Ok);
    EXPECT_EQ(out, "accents");
}

TEST_F(WineFileUtil, AWriteReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    const std::string target = dir_ + "\\target.txt";
    ASSERT_TRUE(ui::WriteFileAtomically(target, std::string(500, 'a')));
    // If the file were overwritten in place without truncation, the shorter second write would
    // leave "short" followed by 495 'a's.
    ASSERT_TRUE(ui::WriteFileAtomically(target, "short"));
    std::string out;
    EXPECT_EQ(ui::ReadWholeFile(target, 1000, out), ui::ReadStatus::Ok);
    EXPECT_EQ(out, "short");
    // The write must leave no target.txt.tmp behind.
    EXPECT_EQ(GetFileAttributesW((folder_ + L"\\target.txt.tmp").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(WineFileUtil, AWriteIntoAMissingFolderFailsAndChangesNothing) {
    EXPECT_FALSE(ui::WriteFileAtomically(dir_ + "\\no_such_folder\\x.txt", "data"));
    // The failed write does not create the missing folder.
    EXPECT_EQ(GetFileAttributesW((folder_ + L"\\no_such_folder").c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
