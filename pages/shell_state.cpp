/*
 * Keeps the process-wide shell state in one function-local static, gives the skin configuration
 * its defaults, and derives the macro folder from the temp folder or local application data.
 */
#include "pages/shell_state.h"

#include <cstdlib>

#include "device/device_variant.h"
#include "ui/core/markup.h"

namespace halvoren {

SkinConfig::SkinConfig()
    : pidTern(kDefaultMouseProductId), vidTern(kMakerVendorId), pidPlover(kDefaultMouseProductId), vidPlover(kMakerVendorId),
      pidAvocet(kDefaultMouseProductId), vidAvocet(kMakerVendorId) {}

ShellState& Shell() {
    static ShellState state;
    return state;
}

std::string MacroFolderFor(const std::string& temp, const std::string& localAppData) {
    std::string t = temp;
    while (!t.empty() && (t.back() == '\\' || t.back() == '/')) t.pop_back();
    // Trailing separators are stripped first, so "Temp\" and "Temp" both pass this
    // case-insensitive check.
    if (t.size() >= 4 && ui::EqualsNoCase(std::string_view(t).substr(t.size() - 4), "Temp")) {
        // The usual per-user temp folder: the macro folder goes beside it.
        return t.substr(0, t.size() - 4) + "CorVant_MacroBin";
    }
    if (localAppData.empty()) return {};
    std::string base = localAppData;
    // Adds one backslash unless either separator already ends it; the empty case returned above,
    // so back() has a character to read.
    if (base.back() != '\\' && base.back() != '/') base.push_back('\\');
    return base + "CorVant_MacroBin";
}

// atoi gives 0 for text without leading digits, such as an empty string.
int SkinInt(const std::string& text) { return std::atoi(text.c_str()); }

} // namespace halvoren
