// Per-game profiles without a window: the games.ini text, and which profile each device
// gets as games come to the front and leave it, on a scripted clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "games/game_bindings.h"
#include "games/games_file.h"
#include "games/profile_switcher.h"
#include "ui/core/file_util.h"

namespace {

using namespace halvoren;
using Writes = std::vector<std::pair<Variant, int>>;

TEST(GameBindings, TheFileIsReadAndWrittenWithoutLosingWhatItHeld) {
    const std::string text =
        "; my games\n[options]\nenabled=1\ntheme=dark\n[default]\ntern=1\nwren=2\navocet=3\n"
        "[game:C:\\Games\\Example.EXE]\ntern=2\nwren=2\nfalcon=1\n[extras]\nkey=value\n";
    const GameBindings b = ParseGameBindings(text);
    EXPECT_TRUE(b.enabled);
    EXPECT_EQ(b.defaults, (DeviceProfiles{{Variant::Tern, 1}, {Variant::Wren, 2}})) << "the Avocet has two profiles";
    ASSERT_EQ(b.games.count("example.exe"), 1u) << "kept by its file name, lower case";
    EXPECT_EQ(b.games.at("example.exe"), (DeviceProfiles{{Variant::Tern, 2}, {Variant::Wren, 2}}));

    // What was not taken comes back in the written text, and reads back the same.
    const std::string written = GameBindingsText(b);
    for (const char* kept : {"; my games", "theme=dark", "avocet=3", "falcon=1", "[extras]", "key=value"})
        EXPECT_NE(written.find(kept), std::string::npos) << kept << "\n" << written;
    EXPECT_EQ(GameBindingsText(ParseGameBindings(written)), written);
}

TEST(GameBindings, TheFileIsMadeWithItsFolderAndReadBack) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("halvoren_games_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Temp");
    setenv("HALVOREN_NATIVE_TEMP", (root / "Temp").c_str(), 1);
    EXPECT_FALSE(LoadGameBindings().enabled) << "no file: the feature is off";
    GameBindings b;
    b.enabled = true;
    b.games["example.exe"] = {{Variant::Tern, 2}};
    ASSERT_TRUE(SaveGameBindings(b));
    const GameBindings back = LoadGameBindings();
    EXPECT_TRUE(back.enabled);
    EXPECT_EQ(back.games.at("example.exe"), (DeviceProfiles{{Variant::Tern, 2}}));

    // A file too large to read is never replaced by what the program could take of it.
    const std::string path = GamesFilePath();
    std::string huge = GameBindingsText(b) + "; " + std::string(2 << 20, 'x') + "\n";
    ASSERT_TRUE(ui::WriteFileAtomically(path, huge));
    GameBindings unread = LoadGameBindings();
    EXPECT_TRUE(unread.unreadable);
    EXPECT_FALSE(unread.enabled);
    unread.enabled = true;
    EXPECT_FALSE(SaveGameBindings(unread));
    std::string after;
    ASSERT_EQ(ui::ReadWholeFile(path, 4 << 20, after), ui::ReadStatus::Ok);
    EXPECT_EQ(after, huge) << "the file is left as it was";
    unsetenv("HALVOREN_NATIVE_TEMP");
    fs::remove_all(root);
}

class ProfileSwitcherTest : public testing::Test {
protected:
    void SetUp() override {
        GameBindings b;
        b.enabled = true;
        b.defaults = {{Variant::Tern, 1}, {Variant::Wren, 1}};
        b.games["shooter.exe"] = {{Variant::Tern, 2}, {Variant::Wren, 2}};
        b.games["racer.exe"] = {{Variant::Tern, 3}}; // binds the mouse only
        s.SetBindings(b);
        for (Variant v : {Variant::Tern, Variant::Wren}) s.SetAvailable(v, true);
    }
    // The program in front at a moment, and the writes due a little later.
    Writes Front(const char* exe, std::uint64_t at, std::uint64_t lookAt) {
        s.Foreground(exe, at);
        return s.Due(lookAt);
    }
    ProfileSwitcher s;
};

TEST_F(ProfileSwitcherTest, AGameInFrontGetsItsProfilesAndLeavingBringsTheDefaultsBack) {
    EXPECT_TRUE(Front("C:\\Games\\Shooter.exe", 1000, 1100).empty()) << "not yet: the switch is debounced";
    EXPECT_EQ(s.Due(1400), (Writes{{Variant::Wren, 2}, {Variant::Tern, 2}}));
    EXPECT_TRUE(s.Due(1500).empty()) << "each write once";
    EXPECT_EQ(s.ChosenBy(Variant::Tern), "shooter.exe");
    // The game ends: another program comes to the front.
    EXPECT_EQ(Front("explorer.exe", 2000, 2400), (Writes{{Variant::Wren, 1}, {Variant::Tern, 1}}));
    EXPECT_EQ(s.ChosenBy(Variant::Tern), "");
}

TEST_F(ProfileSwitcherTest, AQuickAltTabWritesNothingAndAGameOfOneDeviceLeavesTheOther) {
    Front("shooter.exe", 0, 0);
    ASSERT_EQ(s.Due(400).size(), 2u);
    // Away and back within the debounce time: no writes at all.
    s.Foreground("chat.exe", 1000);
    s.Foreground("shooter.exe", 1200);
    EXPECT_TRUE(s.Due(1700).empty());
    // From one game to the next: the keyboard goes back to its default, the mouse takes the
    // next game's profile.
    EXPECT_EQ(Front("racer.exe", 2000, 2400), (Writes{{Variant::Wren, 1}, {Variant::Tern, 3}}));
    EXPECT_EQ(s.ChosenBy(Variant::Wren), "");
    EXPECT_EQ(s.ChosenBy(Variant::Tern), "racer.exe");
}

TEST_F(ProfileSwitcherTest, AnUnpluggedOrBusyDeviceCatchesUpAndAFailedWriteComesAgain) {
    s.SetAvailable(Variant::Wren, false);
    EXPECT_EQ(Front("shooter.exe", 0, 400), (Writes{{Variant::Tern, 2}}));
    s.SetAvailable(Variant::Wren, true);
    EXPECT_EQ(s.Due(500), (Writes{{Variant::Wren, 2}})) << "back: it gets the game's profile";
    s.Failed(Variant::Wren);
    EXPECT_EQ(s.Due(600), (Writes{{Variant::Wren, 2}}));
    // Switched off: the game in front leaves its devices to their defaults.
    GameBindings off;
    off.defaults = {{Variant::Tern, 1}};
    s.SetBindings(off);
    EXPECT_TRUE(s.Due(700).empty()) << "off: the feature writes nothing";
}

TEST_F(ProfileSwitcherTest, ARefusedWriteRestsBeforeItComesAgainAndTheNextChangeGoesAtOnce) {
    EXPECT_EQ(Front("shooter.exe", 0, 400).size(), 2u);
    s.Refused(Variant::Tern, 400);
    EXPECT_TRUE(s.Due(2399).empty()) << "the refusing device rests";
    EXPECT_EQ(s.Due(2400), (Writes{{Variant::Tern, 2}}));
    EXPECT_TRUE(s.Due(2500).empty()) << "taken";
    s.Refused(Variant::Tern, 2500);
    // The game leaves meanwhile: its default is tried at once.
    EXPECT_EQ(Front("explorer.exe", 2600, 3000), (Writes{{Variant::Wren, 1}, {Variant::Tern, 1}}));
}

} // namespace
