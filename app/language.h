// Languages: the text table filled from language files, switching through the language
// options or the language combo, the fonts that follow the language, and the few texts
// other parts keep ready.
#pragma once

#include <array>
#include <map>
#include <string>

#include "ui/core/window.h"

namespace halvoren {

struct LanguageState {
    std::string currentName;              // display name of the language in force
    std::array<std::string, 5> sharedTexts; // "*015", "*016", "*017", "*195", "*196"
    std::map<int, ui::FontSpec> optionFonts; // fonts of the language options keep their face
};

LanguageState& Language();

class LanguageSwitcher {
public:
    explicit LanguageSwitcher(ui::WindowImplBase& window) : window_(window) {}

    // Loads skin folder + "Languages\" + file; sets the title, the shared texts, and lays
    // the window out again so every resource text is resolved anew.
    void SetLanguage(const std::string& fileName);
    // At window initialisation: the first language option, or the one the user chose last
    // time, and the option fonts. A click on an option is remembered for the next start.
    void Startup();
    // A click on "language_N" (N within the option count): switch; false for other senders.
    bool OnOptionClick(ui::CControlUI* sender);
    // "itemselect" on "language_combo".
    void OnComboSelect();

private:
    int OptionCount();
    // Switches to the language of an option (its file in the user data, its font).
    void Apply(ui::CControlUI* option);
    ui::WindowImplBase& window_;
};

} // namespace halvoren
