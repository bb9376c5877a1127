// The macro editor over the variant's macro folder: a tree with one node per file and its
// macros below. Macro names are unique in the whole folder.
#pragma once

#include <set>
#include <string>

#include "macro/macro_collections.h"
#include "macro/macro_editor_page.h"

namespace ui {
class CTreeNodeUI;
class CTreeViewUI;
} // namespace ui

namespace halvoren {

class MacroFolderPage : public MacroEditorPage {
public:
    MacroFolderPage(ui::CPaintManagerUI* pm, Variant variant, MacroEditorHost& host);
    MacroRecord* SelectedMacro() override;
    // The file key ("Games.hex") of the selected node or of its file; empty when none.
    std::string SelectedFileKey() const;

protected:
    void FillNames() override;
    bool SaveSelectedList() override;
    bool OnNameCommand(std::string_view command) override;
    bool NameTaken(const std::u16string& name) const override;

private:
    ui::CTreeViewUI* Tree() const;
    ui::CTreeNodeUI* SelectedNode() const;
    // Rebuilds the tree and selects the file of key, at position macroIndex among its
    // macros (-1: the file node itself).
    void Refill(const std::string& key, int macroIndex);
    bool SaveFile(const std::string& key);
    // A file name the user typed: refused with a message when it could leave the macro
    // folder or already exists.
    std::optional<std::string> AskFileKey(StepDialogMode mode, const std::string& currentKey);
    void NewFile();
    void NewMacro();
    void Rename();
    void Delete();
    void ExportFile();
    void ImportFile();
    void ImportMacro();

    MacroCollections& macros_;
    std::set<std::string> collapsed_; // file keys the user folded
    ui::Color textColor_ = 0;
};

} // namespace halvoren
