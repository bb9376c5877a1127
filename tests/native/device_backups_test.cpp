// The copies of a device's configuration taken before an overwrite: what a copy keeps, the
// order of the list, how many stay, and what is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "device/device_backups.h"
#include "ui/core/resource_manager.h"

namespace {

namespace fs = std::filesystem;
using halvoren::BackupCause;
using halvoren::BackupFolder;
using halvoren::BackupReason;
using halvoren::BackupTime;
using Bytes = std::vector<std::uint8_t>;

class DeviceBackupsTest : public testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own folder under the temp directory, named from the process id and
        // the test name, so parallel runs and other tests never share copies.
        root = (fs::temp_directory_path() / ("halvoren_backups_" + std::to_string(::getpid()) + "_" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name()))
                   .string();
        // Anything left by an earlier run that stopped before TearDown is cleared, so counts of
        // copies and files start from nothing.
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    // The date and hour stay fixed and only minute, second and millisecond vary. For example,
    // At(45, 12, 123) becomes the id "20261214-014512-123".
    static BackupTime At(int minute, int second, int ms = 0) { return {2026, 12, 14, 1, minute, second, ms}; }
    // A 2048-byte image filled with one value, so a read-back shows which save it came from.
    static Bytes Image(std::uint8_t fill) { return Bytes(2048, fill); }
    std::string root;
};

TEST_F(DeviceBackupsTest, CopiesKeepTheirBytesAndCauseAndListNewestFirst) {
    BackupFolder tern(root, "tern");
    const auto first = tern.Save(Image(1), {BackupReason::Import, "game.bin"}, At(45, 12, 123));
    const auto second = tern.Save(Image(2), {BackupReason::FactoryReset, "2"}, At(46, 0));
    // Two copies in the same millisecond are two copies, the later listed first.
    const auto third = tern.Save(Image(3), {BackupReason::Restore, *first}, At(46, 0));
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(*first, "20261214-014512-123");
    // The id taken in the same millisecond as the second save gets "-2" appended to the plain
    // timestamp id.
    EXPECT_EQ(*third, "20261214-014600-000-2");

    const auto list = tern.List();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, *third);
    EXPECT_EQ(list[1].id, *second);
    EXPECT_EQ(list[2].id, *first);
    EXPECT_EQ(list[2].cause, (BackupCause{BackupReason::Import, "game.bin"}));
    EXPECT_EQ(list[1].cause, (BackupCause{BackupReason::FactoryReset, "2"}));
    // The text form keeps the date and seconds but drops the milliseconds that the id carries.
    EXPECT_EQ(halvoren::BackupTimeText(list[2].when), "2026-12-14 01:45:12");
    // Read is given the expected image size and returns the bytes only when the stored copy has
    // that size.
    EXPECT_EQ(tern.Read(*first, 2048), Image(1));
    EXPECT_EQ(tern.Read(*third, 2048), Image(3));
    // Another device's folder holds none of them.
    EXPECT_TRUE(BackupFolder(root, "wren").List().empty());
}

TEST_F(DeviceBackupsTest, TheTwentyFirstCopyRemovesTheOldest) {
    BackupFolder heron(root, "heron");
    // Twenty-one saves one second apart give ids 011000 to 011020. The twenty-first save exceeds
    // kBackupsKept.
    for (int i = 0; i < 21; ++i) ASSERT_TRUE(heron.Save(Image(static_cast<std::uint8_t>(i)), {BackupReason::Import, "f"}, At(10, i)));
    const auto list = heron.List();
    ASSERT_EQ(list.size(), halvoren::kBackupsKept);
    EXPECT_EQ(list.back().id, "20261214-011001-000") << "the oldest went";
    // The front of the list is the newest save, filled with 20.
    EXPECT_EQ(heron.Read(list.front().id, 2048), Image(20));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(heron.Path())) ++files;
    // Each kept copy is two files in the device folder, its image and its cause.
    EXPECT_EQ(files, 2 * halvoren::kBackupsKept) << "the oldest copy's cause went with its image";
    // A clock set back: the copy just taken is never the one removed.
    const auto late = heron.Save(Image(99), {BackupReason::Repair, ""}, At(0, 0));
    ASSERT_TRUE(late);
    // The read succeeds only if the save stamped earlier than every kept copy survived the pruning
    // that its own save caused.
    EXPECT_EQ(heron.Read(*late, 2048), Image(99));
}

TEST_F(DeviceBackupsTest, RestoringTheOldestCopyKeepsItAndARepeatedCopyPushesNothingOut) {
    BackupFolder tern(root, "tern");
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(tern.Save(Image(static_cast<std::uint8_t>(i)), {BackupReason::Import, "f"}, At(10, i)));
    // The oldest id here is 011000, the first of the twenty saves.
    const std::string oldest = tern.List().back().id;
    // Restoring it takes a copy of what the device holds first: that copy must not cost
    // the one being restored.
    ASSERT_TRUE(tern.Save(Image(50), {BackupReason::Restore, oldest}, At(20, 0)));
    auto list = tern.List();
    ASSERT_EQ(list.size(), halvoren::kBackupsKept);
    EXPECT_EQ(list.back().id, oldest);
    EXPECT_EQ(tern.Read(oldest, 2048), Image(0));
    EXPECT_EQ(list[list.size() - 2].id, "20261214-011002-000") << "the next oldest went instead";

    // An import that fails again and again copies the same configuration each time: one
    // copy of it, which pushes out one old copy, not twenty-five.
    const auto before = tern.List();
    const auto first = tern.Save(Image(60), {BackupReason::Import, "bad.bin"}, At(30, 0));
    ASSERT_TRUE(first);
    // Each identical image saved with an identical cause returns the first save's id instead of
    // adding a copy.
    for (int i = 1; i < 25; ++i) EXPECT_EQ(tern.Save(Image(60), {BackupReason::Import, "bad.bin"}, At(30, i)), first);
    list = tern.List();
    ASSERT_EQ(list.size(), halvoren::kBackupsKept);
    EXPECT_EQ(list[0].id, *first);
    // The old list appears shifted by one place behind the new copy, and its last entry is gone.
    for (std::size_t i = 1; i < list.size(); ++i) EXPECT_EQ(list[i].id, before[i - 1].id);
}

TEST_F(DeviceBackupsTest, ReadsRefuseWrongSizesAndNamesThatAreNoCopies) {
    BackupFolder tern(root, "tern");
    // The detail holds a newline and a carriage return. Each becomes a space in the listed cause.
    const auto id = tern.Save(Image(7), {BackupReason::Import, "a\nb\r.bin"}, At(1, 2));
    ASSERT_TRUE(id);
    EXPECT_EQ(tern.List()[0].cause.detail, "a b .bin") << "a name cannot break the cause file's lines";
    // The stored size must match exactly: a larger size and a smaller size are both refused.
    EXPECT_FALSE(tern.Read(*id, 40960)) << "a copy of another size is no image of this device";
    EXPECT_FALSE(tern.Read(*id, 1024));
    // A real one-byte file outside the device folder, read with size 1, means only the id check
    // can refuse these names. The names tried are ids that climb out with either separator, the
    // empty id, and an id that carries a file extension.
    fs::create_directories(fs::path(root) / "secret");
    std::ofstream(fs::path(root) / "secret" / "x.bin") << "x";
    for (const char* bad : {"../secret/x", "", "..\\secret\\x", "20261214-010102-000.bin"})
        EXPECT_FALSE(tern.Read(bad, 1)) << bad;
}

// The cause text takes the resource text for the reason and fills %s with the detail. A restore's
// detail id is shown in the same date-and-time form as BackupTimeText.
TEST_F(DeviceBackupsTest, TheListSaysWhyInTheLanguageInForce) {
    auto& texts = ui::CResourceManager::Instance();
    texts.SetText("backup.before_import", "before import of %s");
    texts.SetText("backup.before_restore", "before restoring the copy of %s");
    EXPECT_EQ(halvoren::BackupCauseText({BackupReason::Import, "game.bin"}), "before import of game.bin");
    EXPECT_EQ(halvoren::BackupCauseText({BackupReason::Restore, "20261214-014512-123"}),
              "before restoring the copy of 2026-12-14 01:45:12");
    // The resource manager is a single shared instance, so the texts set here are cleared before
    // other tests run.
    texts.ClearTexts();
}

} // namespace
