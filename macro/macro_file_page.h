// The macro editor over the variant's macro file: one list of macro names.
#pragma once

#include "macro/macro_collections.h"
#include "macro/macro_editor_page.h"

namespace halvoren {

class MacroFilePage : public MacroEditorPage {
public:
    MacroFilePage(ui::CPaintManagerUI* pm, Variant variant, MacroEditorHost& host);
    MacroRecord* SelectedMacro() override;

protected:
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

    MacroCollections& macros_;
};

} // namespace halvoren
