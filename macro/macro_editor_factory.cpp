/*
 * Picks the macro editor page for a skin class name. The name is compared, ignoring case, with the
 * file page and folder page names, each ending in the variant's name as suffix; any other class
 * name gives null.
 */
#include "macro/macro_editor_page.h"
#include "macro/macro_file_page.h"
#include "macro/macro_folder_page.h"
#include "ui/core/markup.h"

namespace halvoren {

MacroEditorPage* CreateMacroEditor(std::string_view className, ui::CPaintManagerUI* pm, Variant variant,
                                   MacroEditorHost& host) {
    const std::string suffix(InfoOf(variant).name);
    if (ui::EqualsNoCase(className, "MacroSettingFilePage_" + suffix)) return new MacroFilePage(pm, variant, host);
    if (ui::EqualsNoCase(className, "MacroSettingFolderPage_" + suffix)) return new MacroFolderPage(pm, variant, host);
    return nullptr;
}

} // namespace halvoren
