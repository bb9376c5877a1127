// The user's settings between runs: the file's lines, and the language chosen last time
// coming back at the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/language.h"
#include "app/user_settings.h"
#include "keys/keyboard_layout.h"
#include "ui/core/button.h"
#include "ui/core/resource_manager.h"
#include "ui/headless/headless.h"

namespace {

// No test sees a setting an earlier test of the same process left behind.
class ForgetUserSettings : public testing::EmptyTestEventListener {
    // Forgetting both before and after each test clears a settings file already on disk when the
    // first test starts and keeps the next test from reading the one this test wrote.
    void OnTestStart(const testing::TestInfo&) override { Forget(); }
    void OnTestEnd(const testing::TestInfo&) override { Forget(); }
    static void Forget() {
        // The error_code overload never throws, so a settings file that does not exist is not a
        // failure here.
        std::error_code ec;
        std::filesystem::remove(halvoren::UserSettingsPath(), ec);
    }
};
// Runs during static initialization, so the listener is in place before any test starts; Google
// Test takes ownership of the appended listener.
const bool kForgetting = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ForgetUserSettings);
    return true;
}();

TEST(UserSettings, LinesAreKeyAndValueAndAValueStaysOneLine) {
    // The comment line, "broken line" (no '=') and "=x" (empty key) are dropped; spaces around '='
    // are trimmed, CRLF endings are accepted, and "empty=" is kept with an empty value.
    const auto s = halvoren::ParseUserSettings("# comment\r\nlanguage = French.xml\r\nbroken line\n=x\nempty=\n");
    EXPECT_EQ(s, (std::map<std::string, std::string>{{"language", "French.xml"}, {"empty", ""}}));

    ASSERT_TRUE(halvoren::WriteUserSetting("language", "Chinese.xml"));
    // The newline in this value ends up as a space, so "language=English.xml" cannot become a line
    // of its own and override the real key.
    ASSERT_TRUE(halvoren::WriteUserSetting("other", "a\nlanguage=English.xml"));
    EXPECT_EQ(halvoren::ReadUserSetting("language"), "Chinese.xml") << "a value cannot add a line of its own";
    EXPECT_EQ(halvoren::ReadUserSetting("other"), "a language=English.xml");
    EXPECT_FALSE(halvoren::ReadUserSetting("missing"));
}

TEST(UserSettings, AFileThatCannotBeReadIsNotRewrittenFromNothing) {
    namespace fs = std::filesystem;
    const fs::path path = halvoren::UserSettingsPath();
    ASSERT_TRUE(halvoren::WriteUserSetting("language", "French.xml"));
    // Grown past what the program reads (a user's notes, another tool's lines): unreadable
    // for the program, but every setting in it is the user's.
    std::string text = "language=French.xml\r\n";
    while (text.size() <= 64 * 1024) text += "# " + std::string(78, '-') + "\r\n";
    std::ofstream(path, std::ios::binary) << text;
    // The write is refused rather than saving a file holding only the new key and losing the rest.
    EXPECT_FALSE(halvoren::WriteUserSetting(halvoren::setting::kTrayNoticeShown, "1"));
    EXPECT_EQ(fs::file_size(path), text.size()) << "the file is as it was";
}

class LangWindow : public ui::WindowImplBase {
public:
    std::string_view GetWindowClassName() const override { return "LangTest"; }
    std::string GetSkinFile() override { return "lang_window.xml"; }
    void Notify(ui::TNotifyUI&) override {}
};

TEST(UserSettings, TheLanguageChosenLastComesBackAtTheNextStart) {
    ui::CResourceManager::Instance().ClearTexts();
    ui::CResourceManager::Instance().SetResourcePath(HALVOREN_FIXTURES_DIR "/lang/");
    {
        LangWindow w;
        ASSERT_TRUE(w.Create(nullptr, "lang", ui::style::Visible, 0));
        halvoren::LanguageSwitcher switcher{w};
        switcher.Startup();
        EXPECT_EQ(halvoren::Language().currentName, "One");
        // Choosing the second option saves it as the language setting; Reset then closes every
        // window before the next start.
        ASSERT_TRUE(switcher.OnOptionClick(w.GetPaintManager().FindControl("language_2")));
        ui::headless::Reset();
    }
    {
        LangWindow w;
        ASSERT_TRUE(w.Create(nullptr, "lang", ui::style::Visible, 0));
        halvoren::LanguageSwitcher switcher{w};
        switcher.Startup();
        EXPECT_EQ(halvoren::Language().currentName, "Deux");
        EXPECT_EQ(w.GetWindowText(), "Titre deux");
        auto* option = dynamic_cast<ui::COptionUI*>(w.GetPaintManager().FindControl("language_2"));
        ASSERT_NE(option, nullptr);
        EXPECT_TRUE(option->IsSelected());
        ui::headless::Reset();
    }
    // A language the skin no longer offers: the first option, as on a first start.
    ASSERT_TRUE(halvoren::WriteUserSetting(halvoren::setting::kLanguage, "..\\..\\elsewhere.xml"));
    {
        LangWindow w;
        ASSERT_TRUE(w.Create(nullptr, "lang", ui::style::Visible, 0));
        halvoren::LanguageSwitcher switcher{w};
        switcher.Startup();
        EXPECT_EQ(halvoren::Language().currentName, "One");
        ui::headless::Reset();
    }
    // Texts, the language face and the followed language are process-wide, so they are cleared for
    // later tests.
    ui::CResourceManager::Instance().ClearTexts();
    ui::CPaintManagerUI::SetLanguageFace("");
    halvoren::FollowLanguage("");
}

} // namespace
