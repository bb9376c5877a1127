// The macro editor over one macro file: one list of macro names. The mice edit their
// variant's macro file; the keyboard's macro manager its macro library.
#pragma once

#include "macro/macro_collections.h"
#include "macro/macro_editor_page.h"

namespace halvoren {

class MacroFilePage : public MacroEditorPage {
public:
    MacroFilePage(ui::CPaintManagerUI* pm, Variant variant, MacroEditorHost& host);
    MacroRecord* SelectedMacro() override;

protected:
    // An editor over a list kept elsewhere (read before, saved to the layout's macro file
    // unless notWhole says that file was not read whole).
    MacroFilePage(ui::CPaintManagerUI* pm, const MacroLayout& layout, MacroEditorSkin skin, MacroEditorHost& host,
                  MacroList& list, const bool& notWhole);

    void FillNames() override;
    bool SaveSelectedList() override;
    bool OnNameCommand(std::string_view command) override;
    bool NameTaken(const std::u16string& name) const override;

private:
    bool SaveList();
    void NewMacro();
    void RenameMacro();
    void DeleteMacro();
    void ExportList();
    void ImportList();
    void ImportMacro();


    MacroList& list_;
    const bool& notWhole_;
};

} // namespace halvoren
