// Switching languages: merging files into the text table, the title, the shared texts,
// fonts that follow the language, and what is not recognised as a language option.
#include <gtest/gtest.h>

#include "app/language.h"
#include "keys/keyboard_layout.h"
#include "ui/core/combo.h"
#include "ui/core/resource_manager.h"
#include "ui/headless/headless.h"

namespace {

// A window that counts "Change_Language_Profile" notifications, so each test can check whether a
// switch announced itself; the count only moves after ui::headless::Pump().
class LangWindow : public ui::WindowImplBase {
public:
    std::string_view GetWindowClassName() const override { return "LangTest"; }
    std::string GetSkinFile() override { return "lang_window.xml"; }
    void Notify(ui::TNotifyUI& msg) override {
        if (msg.sType == "Change_Language_Profile") ++languageChanges;
    }
    int languageChanges = 0;
};

// Gives each test a fresh process-wide state: an empty text table, the fixture folder as the
// resource path, a default Language() and no followed language, all set before the window loads
// its skin.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::CResourceManager::Instance().ClearTexts();
        ui::CResourceManager::Instance().SetResourcePath(HALVOREN_FIXTURES_DIR "/lang/");
        // Resets currentName, sharedTexts and optionFonts, so nothing from an earlier test shows
        // through.
        halvoren::Language() = {};
        halvoren::FollowLanguage("");
        ASSERT_TRUE(w.Create(nullptr, "lang", ui::style::Visible, 0));
    }
    // Undoes the process-wide settings a test may change: the language face that later windows
    // pick up and the language the key tables follow.
    void TearDown() override {
        ui::headless::Reset();
        ui::CResourceManager::Instance().ClearTexts();
        ui::CPaintManagerUI::SetLanguageFace("");
        halvoren::FollowLanguage("");
    }
    // Expects the named control to exist; a missing name dereferences null.
    std::string Shown(const char* name) { return w.GetPaintManager().FindControl(name)->GetDisplayText(); }
    LangWindow w;
    // Declared after w, so w is already constructed when the switcher takes it.
    halvoren::LanguageSwitcher switcher{w};
};

TEST_F(LanguageTest, StartupLoadsTheFirstOptionsLanguage) {
    switcher.Startup();
    EXPECT_EQ(w.GetWindowText(), "Title one");
    EXPECT_EQ(halvoren::Language().currentName, "One");
    EXPECT_EQ(halvoren::Language().sharedTexts[0], "press");
    // A shared text the file lacks shows as its id.
    EXPECT_EQ(halvoren::Language().sharedTexts[3], "*195");
    // Only the fonts of options inside the option container are option fonts.
    EXPECT_EQ(halvoren::Language().optionFonts.size(), 2u);
}

TEST_F(LanguageTest, IdsMissingFromTheNewFileKeepTheOldTexts) {
    switcher.Startup();
    // OnOptionClick returns true only for a control that counts as a language option.
    ASSERT_TRUE(switcher.OnOptionClick(w.GetPaintManager().FindControl("language_2")));
    EXPECT_EQ(Shown("greeting"), "Bonjour");
    EXPECT_EQ(Shown("farewell"), "Goodbye") << "the second file has no *101: the first file's text stays";
    EXPECT_EQ(w.GetWindowText(), "Titre deux") << "upper-case element and attribute names are read";
    EXPECT_EQ(halvoren::Language().currentName, "Deux");
    ui::headless::Pump();
    EXPECT_EQ(w.languageChanges, 1);
}

// Without Startup the table never received the first file's *101, so the lookup falls back to the
// id itself.
TEST_F(LanguageTest, AFreshStartWithoutAnIdShowsTheIdItself) {
    ASSERT_TRUE(switcher.OnOptionClick(w.GetPaintManager().FindControl("language_2")));
    EXPECT_EQ(Shown("farewell"), "*101");
}

// A combo pick changes the texts and currentName but keeps the title and fonts, and it sends no
// language-change notification.
TEST_F(LanguageTest, TheComboSwitchesTextsButNotTheTitleNorTheFonts) {
    switcher.Startup();
    auto* combo = dynamic_cast<ui::CComboUI*>(w.GetPaintManager().FindControl("language_combo"));
    ASSERT_NE(combo, nullptr);
    combo->SelectItem(1, false);
    switcher.OnComboSelect();
    EXPECT_EQ(Shown("greeting"), "Bonjour");
    EXPECT_EQ(w.GetWindowText(), "Title one");
    EXPECT_EQ(halvoren::Language().currentName, "Dos");
    // Font 1 keeps its Tahoma face here, whereas an option switch gives it "Beta Face".
    EXPECT_EQ(w.GetPaintManager().GetFontLogical(1).face, "Tahoma");
    ui::headless::Pump();
    EXPECT_EQ(w.languageChanges, 0);
}

// After an option switch, every font except the option fonts takes the new option's face and keeps
// its own size and boldness; the default font changes too.
TEST_F(LanguageTest, AnOptionSwitchGivesEveryOtherFontTheOptionsFace) {
    switcher.Startup();
    ui::CPaintManagerUI& pm = w.GetPaintManager();
    ASSERT_TRUE(switcher.OnOptionClick(pm.FindControl("language_2")));
    EXPECT_EQ(pm.GetFontLogical(0).face, "Beta Face");
    EXPECT_EQ(pm.GetFontLogical(1).face, "Beta Face");
    EXPECT_EQ(pm.GetFontLogical(1).size, 16) << "each font keeps its own size";
    EXPECT_TRUE(pm.GetFontLogical(1).bold);
    EXPECT_EQ(pm.GetFontLogical(5).face, "Alpha Face") << "an option's own font keeps its face";
    EXPECT_EQ(pm.GetDefaultFont().face, "Beta Face");
}

TEST_F(LanguageTest, WindowsOpenedAfterASwitchUseTheLanguagesFace) {
    switcher.Startup();
    ASSERT_TRUE(switcher.OnOptionClick(w.GetPaintManager().FindControl("language_2")));
    LangWindow dialog; // e.g. a message window opened after the switch
    // The face set by the switch is process-wide, so this new window reads "Beta Face" from
    // creation even though it never switched.
    ASSERT_TRUE(dialog.Create(nullptr, "dialog", 0, 0));
    EXPECT_EQ(dialog.GetPaintManager().GetFontLogical(1).face, "Beta Face");
    EXPECT_EQ(dialog.GetPaintManager().GetFontLogical(1).size, 16);
    // The window that switched keeps the explicit faces of the switch (option fonts too).
    EXPECT_EQ(w.GetPaintManager().GetFontLogical(5).face, "Alpha Face");
}

TEST_F(LanguageTest, EverySwitchHandsTheLanguageToTheKeyTables) {
    // Two.xml names its own language "Deux" and gives "Deux" as the text of "*200", the
    // French language's name, so it stands for French here.
    ui::CResourceManager::Instance().SetText("*200", "Before");
    // With *200 set to "Before", following "Before" counts as French and selects AZERTY; Startup
    // then hands over "One" and turns it off.
    halvoren::FollowLanguage("Before");
    ASSERT_TRUE(halvoren::IsAzertyLayout());
    switcher.Startup();
    EXPECT_FALSE(halvoren::IsAzertyLayout()) << "start-up hands over the first option's language";

    ui::CPaintManagerUI& pm = w.GetPaintManager();
    ASSERT_TRUE(switcher.OnOptionClick(pm.FindControl("language_2")));
    EXPECT_TRUE(halvoren::IsAzertyLayout());
    ASSERT_TRUE(switcher.OnOptionClick(pm.FindControl("language_1")));
    EXPECT_FALSE(halvoren::IsAzertyLayout());

    ASSERT_TRUE(switcher.OnOptionClick(pm.FindControl("language_2")));
    auto* combo = dynamic_cast<ui::CComboUI*>(pm.FindControl("language_combo"));
    ASSERT_NE(combo, nullptr);
    combo->SelectItem(1, false);
    switcher.OnComboSelect();
    EXPECT_FALSE(halvoren::IsAzertyLayout()) << "the combo's \"Dos\" is not the French name";
}

TEST_F(LanguageTest, OnlyOptionsWithinTheCountAreLanguageOptions) {
    switcher.Startup();
    // "language_3" exists but the option container holds two items.
    EXPECT_FALSE(switcher.OnOptionClick(w.GetPaintManager().FindControl("language_3")));
    // A control that is not an option is refused, and the texts stay as Startup left them.
    EXPECT_FALSE(switcher.OnOptionClick(w.GetPaintManager().FindControl("greeting")));
    EXPECT_EQ(Shown("greeting"), "Hello");
}

// Each failed load returns false and keeps the table unchanged, so the earlier "*100" still
// resolves to "kept".
TEST(LanguageFiles, UnusableFilesLeaveTheTableAlone) {
    ui::CResourceManager& rm = ui::CResourceManager::Instance();
    rm.ClearTexts();
    rm.SetText("*100", "kept");
    const std::string dir = HALVOREN_FIXTURES_DIR "/lang/Languages/";
    EXPECT_FALSE(rm.LoadLanguage(dir + "Empty.xml"));
    EXPECT_FALSE(rm.LoadLanguage(dir + "Missing.xml"));
    EXPECT_FALSE(rm.LoadLanguage(dir)) << "a folder is not a language file";
    // The text is 4*1024*1024+1 = 4194305 bytes, one byte past 4 MiB, and it is refused.
    EXPECT_FALSE(rm.LoadLanguageText(std::string(4 * 1024 * 1024 + 1, ' '), "huge.xml"));
    // The Text element is never closed, so the XML does not parse.
    EXPECT_FALSE(rm.LoadLanguageText("<Language><Text id='*100' value='x'></Language>", "broken.xml"));
    EXPECT_EQ(rm.Resolve("*100"), "kept");
    // This test uses no fixture, so it clears the shared table itself.
    rm.ClearTexts();
}

} // namespace
