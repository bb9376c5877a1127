/*
 * Edits one flat list of macro records held by reference, shows each macro's name as a row of the
 * name list, and writes the whole list back through the host's store after each change. One
 * constructor binds to the variant's shared collections (fileList and fileNotWhole); the other
 * binds to a list and flag handed in. Row i always shows list_[i] because FillNames rebuilds the
 * rows in list order, and SelectedMacro and DeleteMacro map the current row to a record by that
 * index. Commands from the name menu reach the actions through OnNameCommand. SaveList refuses
 * while notWhole_ is set, so a file that was only partly read is never overwritten.
 */
#include "macro/macro_file_page.h"

#include <algorithm>

#include "macro/macro_edit_dialog.h"
#include "macro/macro_store.h"
#include "platform/file_dialog.h"
#include "ui/core/markup.h"
#include "ui/core/list.h"
#include "ui/core/utf8.h"

namespace halvoren {

MacroFilePage::MacroFilePage(ui::CPaintManagerUI* pm, Variant variant, MacroEditorHost& host)
    : MacroEditorPage(pm, variant, host, false), list_(MacroCollectionsOf(variant).fileList),
      notWhole_(MacroCollectionsOf(variant).fileNotWhole) {
    // The shared collections are marked as in file mode before they are loaded; the folder page
    // sets the same flag to true.
    MacroCollectionsOf(variant).folderMode = false;
    LoadCollectionsOnce();
    FillNames();
}

MacroFilePage::MacroFilePage(ui::CPaintManagerUI* pm, const MacroLayout& layout, MacroEditorSkin skin,
                             MacroEditorHost& host, MacroList& list, const bool& notWhole)
    : MacroEditorPage(pm, layout, std::move(skin), host), list_(list), notWhole_(notWhole) {
    FillNames();
}

// Rows are rebuilt in list order, so a row's index is its record's index in list_. Without a name
// list this does nothing.
void MacroFilePage::FillNames() {
    ui::CListUI* list = Names();
    if (!list) return;
    list->RemoveAll();
    for (const MacroRecord& m : list_) {
        auto* row = new ui::CListLabelElementUI();
        row->SetText(ui::utf8::FromUtf16(m.name));
        list->Add(row);
    }
}

MacroRecord* MacroFilePage::SelectedMacro() {
    // A current selection of -1 (nothing selected) or an index past the list gives nullptr.
    const int i = Names() ? Names()->GetCurSel() : -1;
    return i >= 0 && i < static_cast<int>(list_.size()) ? &list_[static_cast<std::size_t>(i)]
                                                                    : nullptr;
}

bool MacroFilePage::NameTaken(const std::u16string& name) const {
    return std::any_of(list_.begin(), list_.end(),
                       [&](const MacroRecord& m) { return m.name == name; });
}

// Returns false when the save is refused or the store reports a failure. The store's result is
// passed to TellStoreProblem whatever its status.
bool MacroFilePage::SaveList() {
    if (notWhole_) {
        // The list holds only what could be read: the changes stay in memory (the user can
        // export them) and the file keeps everything it holds.
        MacroFileResult refused;
        refused.status = MacroFileStatus::NotReadWhole;
        refused.path = Host().Store().MacroFilePath(Layout());
        TellStoreProblem(refused);
        return false;
    }
    const MacroFileResult result = Host().Store().SaveMacroFile(Layout(), list_);
    TellStoreProblem(result);
    return result.IsOk();
}

bool MacroFilePage::SaveSelectedList() { return SaveList(); }

bool MacroFilePage::OnNameCommand(std::string_view command) {
    // Command names are compared ignoring case. A command not handled here returns false, leaving
    // it to the caller.
    const auto is = [&](const char* name) { return ui::EqualsNoCase(command, name); };
    if (is("menu_Name_New")) NewMacro();
    else if (is("menu_Name_ChangeName")) RenameMacro();
    else if (is("menu_Name_Delete")) DeleteMacro();
    else if (is("menu_Name_Export")) ExportList();
    else if (is("menu_Name_Import")) ImportList();
    else if (is("menu_Name_Export_Single")) ExportSelectedMacro();
    else if (is("menu_Name_Import_Single")) ImportMacro();
    else return false;
    return true;
}

void MacroFilePage::NewMacro() {
    const auto name = AskMacroName(StepDialogMode::Name, {});
    if (!name) return;
    MacroRecord m;
    m.name = *name;
    // deviceId keeps its default of -1.
    m.data = EmptyMacroData(Layout().family); // not on the device, whatever the device's macros are called
    list_.push_back(std::move(m));
    FillNames();
    // The new record is the last one, and FillNames just made it the last row.
    Names()->SelectItem(static_cast<int>(list_.size()) - 1);
    SaveList();
}

void MacroFilePage::RenameMacro() {
    MacroRecord* macro = SelectedMacro();
    if (!macro) return;
    const auto name = AskMacroName(StepDialogMode::Rename, macro->name);
    if (!name) return;
    // A selection that vanished while the dialog was open ends the rename with nothing changed.
    macro = SelectedMacro(); // the dialog ran a modal loop
    if (!macro) return;
    macro->name = *name;
    // Only the text of the selected row is changed, so the list is not rebuilt and the selection
    // stays.
    if (ui::CControlUI* row = Names()->GetItemAt(Names()->GetCurSel())) row->SetText(ui::utf8::FromUtf16(*name));
    Host().RenameOnDevice(*macro);
    SaveList();
}

void MacroFilePage::DeleteMacro() {
    if (!SelectedMacro()) return;
    StepDialogResult result;
    if (!Ask(StepDialogMode::ConfirmDelete, result)) return;
    // The index is read again after the confirmation dialog and checked against the list.
    const int i = Names()->GetCurSel();
    if (i < 0 || i >= static_cast<int>(list_.size())) return;
    // The device removal is given the record before it is erased from list_. Erasing the row at
    // the same index keeps rows and records aligned.
    Host().RemoveFromDevice(list_[static_cast<std::size_t>(i)]);
    list_.erase(list_.begin() + i);
    Names()->RemoveAt(i);
    Names()->SelectItem(-1, false);
    ClearSteps();
    SaveList();
}

void MacroFilePage::ExportList() {
    const std::string path = platform::AskSaveFile(OwnerWindow(), HexFileDialog());
    if (path.empty()) return;
    // Export is allowed even when notWhole_ is set; it writes only to the chosen path.
    TellStoreProblem(Host().Store().SaveMacroFile(Layout(), list_, path, false));
}

void MacroFilePage::ImportList() {
    const std::string path = platform::AskOpenFile(OwnerWindow(), HexFileDialog());
    if (path.empty()) return;
    MacroList loaded;
    const MacroFileResult result = Host().Store().LoadMacroFile(Layout(), path, true, loaded);
    if (!result.Read()) {
        TellStoreProblem(result);
        return;
    }
    // The whole list is replaced only when the read succeeded and yielded at least one record.
    if (loaded.empty()) {
        // A file without a whole record would empty the list and its file: refused.
        Host().Tell(MacroFileStatusTextId(MacroFileStatus::NoRecord), path);
        return;
    }
    list_ = std::move(loaded); // not on the device: the user links a macro by giving it to a key
    FillNames();
    ClearSteps();
    SaveList();
    // The load's result is told after the save, so any message from SaveList comes first.
    TellStoreProblem(result);
}

void MacroFilePage::ImportMacro() {
    const std::string path = platform::AskOpenFile(OwnerWindow(), HexFileDialog());
    if (path.empty()) return;
    // The store's import appends to list_, so a change in size shows whether a record was added.
    // The list is refilled and saved only then.
    const std::size_t before = list_.size();
    const MacroFileResult result = Host().Store().ImportMacro(Layout(), list_, path);
    if (list_.size() != before) {
        FillNames();
        SaveList();
    }
    TellStoreProblem(result);
}

} // namespace halvoren
