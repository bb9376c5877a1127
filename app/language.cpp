/*
 * Switches the program's language. Texts come from a language file in the skin folder's Languages
 * folder, and LanguageState keeps the name in force, five shared texts and the fonts of the
 * language options. Startup applies option 1's file, records each option's font, then restores the
 * saved choice. A click on an option goes through Apply, which also moves every other font to the
 * option's face and notifies the pages.
 */
#include "app/language.h"

#include <cstdio>
#include <utility>

#include "app/user_settings.h"
#include "keys/keyboard_layout.h"
#include "ui/core/button.h"
#include "ui/core/combo.h"
#include "ui/core/container.h"
#include "ui/core/file_util.h"
#include "ui/core/markup.h"
#include "ui/core/resource_manager.h"

namespace halvoren {

LanguageState& Language() {
    // One state for the whole process, made on first use.
    static LanguageState state;
    return state;
}

namespace {

// The shared texts are resolved from these ids, in this order, into sharedTexts.
constexpr const char* kSharedIds[5] = {"*015", "*016", "*017", "*195", "*196"};

std::string OptionName(int i) {
    char name[32];
    // Option i is named "language_i"; for example, 3 gives "language_3".
    std::snprintf(name, sizeof name, "language_%d", i);
    return name;
}

// The language now in force, once its texts are loaded; the key tables follow it.
void SetCurrentName(std::string name) {
    Language().currentName = std::move(name);
    FollowLanguage(Language().currentName);
}

} // namespace

int LanguageSwitcher::OptionCount() {
    auto* options = dynamic_cast<ui::CContainerUI*>(window_.GetPaintManager().FindControl("language_option"));
    // Options are counted as the children of the language_option container; without it the count
    // is 0.
    return options ? options->GetCount() : 0;
}

void LanguageSwitcher::SetLanguage(const std::string& fileName) {
    ui::CResourceManager& rm = ui::CResourceManager::Instance();
    rm.LoadLanguage(ui::JoinPath(rm.GetResourcePath(), "Languages\\" + fileName));
    window_.SetWindowText(rm.Resolve("*088"));
    for (int i = 0; i < 5; ++i) Language().sharedTexts[i] = rm.Resolve(kSharedIds[i]);
    window_.GetPaintManager().NeedUpdate();
}

void LanguageSwitcher::Startup() {
    ui::CPaintManagerUI& pm = window_.GetPaintManager();
    ui::CResourceManager& rm = ui::CResourceManager::Instance();
    const int count = OptionCount();
    ui::CControlUI* first = pm.FindControl("language_1");
    if (count >= 1 && first) {
        SetLanguage(first->GetUserData());
        // Option 1 only loads its texts and name here; its font is not applied the way Apply would
        // apply it.
        SetCurrentName(rm.Resolve(first->GetDisplayText()));
        window_.SetWindowText(rm.Resolve("*088"));
    }
    for (int i = 1; i <= count; ++i) {
        if (ui::CControlUI* option = pm.FindControl(OptionName(i))) {
            // Recorded so that Apply leaves these fonts' faces alone.
            Language().optionFonts[option->GetFont()] = pm.GetFontLogical(option->GetFont());
        }
    }
    // The language the user chose last time, when the skin still offers it.
    const std::optional<std::string> chosen = ReadUserSetting(setting::kLanguage);
    // Starts at 2 because option 1's language is already loaded; a saved choice that matches no
    // option keeps option 1.
    for (int i = 2; chosen && i <= count; ++i) {
        auto* option = dynamic_cast<ui::COptionUI*>(pm.FindControl(OptionName(i)));
        if (!option || !ui::EqualsNoCase(option->GetUserData(), *chosen)) continue;
        option->Selected(true, false);
        Apply(option);
        break;
    }
}

bool LanguageSwitcher::OnOptionClick(ui::CControlUI* sender) {
    if (!sender) return false;
    const int count = OptionCount();
    for (int i = 1; i <= count; ++i) {
        if (!ui::EqualsNoCase(sender->GetName(), OptionName(i))) continue;
        Apply(sender);
        // Only a click on an option is saved, so Startup restores it next time.
        WriteUserSetting(setting::kLanguage, sender->GetUserData());
        return true;
    }
    return false;
}

void LanguageSwitcher::Apply(ui::CControlUI* sender) {
    ui::CPaintManagerUI& pm = window_.GetPaintManager();
    SetLanguage(sender->GetUserData());
    SetCurrentName(ui::CResourceManager::Instance().Resolve(sender->GetDisplayText()));
    // The option's own font becomes the face of every font that is not itself the
    // font of a language option.
    const ui::FontSpec face = pm.HasFont(sender->GetFont()) ? pm.GetFontLogical(sender->GetFont()) : pm.GetDefaultFont();
    pm.SetDefaultFont(face);
    // Windows opened from now on (dialogs) draw their texts in the language's face too.
    ui::CPaintManagerUI::SetLanguageFace(face.face);
    for (int id : pm.GetFontIds()) {
        if (Language().optionFonts.count(id)) continue;
        ui::FontSpec f = pm.GetFontLogical(id);
        f.face = face.face;
        pm.AddFont(id, f);
    }
    pm.NeedUpdate();
    pm.SendNotify(nullptr, "Change_Language_Profile", 0, 0, true);
}

void LanguageSwitcher::OnComboSelect() {
    auto* combo = dynamic_cast<ui::CComboUI*>(window_.GetPaintManager().FindControl("language_combo"));
    if (!combo) return;
    // Unlike Apply, only the texts and the name change here; the shared texts, the title and the
    // fonts stay. The item's text is used as it is, not resolved.
    ui::CControlUI* item = combo->GetItemAt(combo->GetCurSel());
    if (!item) return;
    ui::CResourceManager& rm = ui::CResourceManager::Instance();
    rm.LoadLanguage(ui::JoinPath(rm.GetResourcePath(), "Languages\\" + item->GetUserData()));
    SetCurrentName(item->GetText());
    window_.GetPaintManager().NeedUpdate();
}

} // namespace halvoren
