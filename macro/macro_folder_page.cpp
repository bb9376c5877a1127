/*
 * Edits the variant's macro folder as a tree. Each key of macros_.folder becomes a top node
 * carrying the key as user data, and each of that file's macros becomes a child node added in list
 * order. A selection maps back to data through its parent's key and the child's position. Most
 * changes end in Refill, which rebuilds the whole tree and reselects by key and index, then in
 * SaveFile for the changed key, which refuses files listed in folderNotWhole. Typed file names
 * pass through AskFileKey before any file is made or renamed. collapsed_ keeps folded files folded
 * across refills.
 */
#include "macro/macro_folder_page.h"

#include <algorithm>

#include "macro/macro_edit_dialog.h"
#include "macro/macro_store.h"
#include "platform/file_dialog.h"
#include "ui/core/file_util.h"
#include "ui/core/markup.h"
#include "ui/core/tree.h"
#include "ui/core/utf8.h"

namespace halvoren {
namespace {

// Appended to the name the user types to form a file key, so "Games" becomes "Games.hex".
constexpr std::string_view kExtension = ".hex";

std::string ShownName(const std::string& key) { return MacroFolderShownName(key); }


} // namespace

// The text colour is taken from a sample control when there is one; a colour of 0 leaves node
// colours unset in Refill.
MacroFolderPage::MacroFolderPage(ui::CPaintManagerUI* pm, Variant variant, MacroEditorHost& host)
    : MacroEditorPage(pm, variant, host, true), macros_(MacroCollectionsOf(variant)) {
    macros_.folderMode = true;
    if (ui::CControlUI* sample = Find("Macro_Info_list_sample")) textColor_ = sample->GetTextColor();
    LoadCollectionsOnce();
    FillNames();
}

// Null when the name control is not a tree view.
ui::CTreeViewUI* MacroFolderPage::Tree() const { return dynamic_cast<ui::CTreeViewUI*>(Names()); }

// Null when there is no tree or the current item is not a tree node.
ui::CTreeNodeUI* MacroFolderPage::SelectedNode() const {
    ui::CTreeViewUI* tree = Tree();
    return tree ? dynamic_cast<ui::CTreeNodeUI*>(tree->GetItemAt(tree->GetCurSel())) : nullptr;
}

std::string MacroFolderPage::SelectedFileKey() const {
    ui::CTreeNodeUI* node = SelectedNode();
    if (!node) return {};
    // A macro node gives the key of its parent file node.
    if (node->GetParentNode()) node = node->GetParentNode();
    return node->GetUserData();
}

// A file node gives nullptr, as do a key missing from the folder and a child position past the
// file's list. The child's position is its list index because Refill adds children in list order.
MacroRecord* MacroFolderPage::SelectedMacro() {
    ui::CTreeNodeUI* node = SelectedNode();
    if (!node || !node->GetParentNode()) return nullptr;
    ui::CTreeNodeUI* file = node->GetParentNode();
    auto it = macros_.folder.find(file->GetUserData());
    if (it == macros_.folder.end()) return nullptr;
    for (int i = 0; i < file->GetChildNodeCount(); ++i)
        if (file->GetChildNode(i) == node)
            return i < static_cast<int>(it->second.size()) ? &it->second[static_cast<std::size_t>(i)] : nullptr;
    return nullptr;
}

void MacroFolderPage::FillNames() { Refill({}, -1); }

// Every file node counts as one item followed by its macros. With files A holding 2 macros and B
// holding 3, Refill("B", 1) puts A at 0, A's macros at 1 and 2, B at 3, and selects 3 + 1 + 1 = 5.
// macroIndex is clamped to the file's last macro. For an empty file, min(macroIndex, -1) is -1, so
// the file node itself is selected.
void MacroFolderPage::Refill(const std::string& key, int macroIndex) {
    ui::CTreeViewUI* tree = Tree();
    if (!tree) return;
    tree->RemoveAll();
    // The step list is cleared on every refill and shown again only when something is selected.
    ClearSteps();
    int select = -1;
    int index = 0;
    for (const auto& [fileKey, list] : macros_.folder) {
        auto* file = new ui::CTreeNodeUI();
        file->SetText(ShownName(fileKey));
        file->SetUserData(fileKey);
        if (textColor_) file->SetTextColor(textColor_);
        for (const MacroRecord& m : list) {
            auto* node = new ui::CTreeNodeUI();
            node->SetText(ui::utf8::FromUtf16(m.name));
            if (textColor_) node->SetTextColor(textColor_);
            file->AddChildNode(node);
        }
        // The file to be selected is shown expanded on this fill even when it is in collapsed_. It
        // stays in that set, so a later refill for another key folds it again.
        const bool folded = collapsed_.count(fileKey) != 0 && fileKey != key;
        file->SetExpanded(!folded, false);
        tree->AddNode(file);
        if (fileKey == key) select = index + (macroIndex >= 0 ? 1 + std::min(macroIndex, static_cast<int>(list.size()) - 1) : 0);
        index += 1 + static_cast<int>(list.size());
    }
    if (select >= 0) {
        tree->SelectItem(select, false);
        tree->EnsureVisible(select);
        ShowSteps();
    }
}

// Every file is searched, since macro names must be unique across the whole folder.
bool MacroFolderPage::NameTaken(const std::u16string& name) const {
    for (const auto& [key, list] : macros_.folder)
        for (const MacroRecord& m : list)
            if (m.name == name) return true;
    return false;
}

bool MacroFolderPage::SaveFile(const std::string& key) {
    if (macros_.folderNotWhole.count(key)) {
        // Only part of that file could be read: it keeps everything it holds.
        MacroFileResult refused;
        refused.status = MacroFileStatus::NotReadWhole;
        // This path only names the refused file in the message; nothing is written.
        refused.path = ui::JoinPath(Host().Store().UserSubfolder(Layout()), key);
        TellStoreProblem(refused);
        return false;
    }
    const MacroFileResult result = Host().Store().SaveMacroFolderFile(Layout(), macros_.folder, key);
    TellStoreProblem(result);
    return result.IsOk();
}

bool MacroFolderPage::SaveSelectedList() {
    const std::string key = SelectedFileKey();
    // With no selected file this is false and nothing is saved.
    return !key.empty() && SaveFile(key);
}

bool MacroFolderPage::OnNameCommand(std::string_view command) {
    const auto is = [&](const char* name) { return ui::EqualsNoCase(command, name); };
    if (is("menu_Name_New")) NewMacro();
    else if (is("menu_Name_New_File")) NewFile();
    else if (is("menu_Name_ChangeName")) Rename();
    else if (is("menu_Name_Delete")) Delete();
    else if (is("menu_Name_Export")) ExportFile();
    else if (is("menu_Name_Import")) ImportFile();
    else if (is("menu_Name_Export_Single")) ExportSelectedMacro();
    else if (is("menu_Name_Import_Single")) ImportMacro();
    else return false;
    return true;
}

// Only a rename shows the current name for editing. Empty text cancels without a message.
std::optional<std::string> MacroFolderPage::AskFileKey(StepDialogMode mode, const std::string& currentKey) {
    StepDialogResult initial, result;
    initial.text = ShownName(currentKey);
    if (!Ask(mode, result, mode == StepDialogMode::Rename ? &initial : nullptr)) return std::nullopt;
    if (result.text.empty()) return std::nullopt;
    if (const auto problem = MacroFileNameProblem(ui::utf8::ToUtf16(result.text))) {
        Host().Tell(*problem, result.text);
        return std::nullopt;
    }
    const std::string key = result.text + std::string(kExtension);
    // The key is compared exactly, so a rename that changes only the case passes this check.
    if (key == currentKey) return std::nullopt;
    // Windows names ignore case: "games" is the file "Games.hex". A new file or a rename
    // onto another file of that name would throw that file's macros away; a rename that
    // changes only the case of its own name is fine.
    const auto taken = Host().Store().FolderFileNamed(Layout(), macros_.folder, key);
    // Example: renaming "games.hex" to "Games" gives the key "Games.hex". If the store reports
    // that the taken file is "games.hex", SameFileName accepts it as the file's own name.
    if (taken && (currentKey.empty() || !SameFileName(*taken, currentKey))) {
        Host().Tell(MacroFileStatusTextId(MacroFileStatus::Exists), result.text);
        return std::nullopt;
    }
    return key;
}

void MacroFolderPage::NewFile() {
    const auto key = AskFileKey(StepDialogMode::Name, {});
    if (!key) return;
    // operator[] creates an empty list under the new key.
    macros_.folder[*key];
    Refill(*key, -1);
    SaveFile(*key);
}

void MacroFolderPage::NewMacro() {
    std::string key = SelectedFileKey();
    if (key.empty()) {
        // Without a selection the macro goes into the first file, or a new one.
        if (macros_.folder.empty()) return NewFile();
        key = macros_.folder.begin()->first;
    }
    const auto name = AskMacroName(StepDialogMode::Name, {});
    if (!name) return;
    MacroList& list = macros_.folder[key];
    MacroRecord m;
    // data and deviceId keep the MacroRecord defaults: the two-byte stream {0x00, 0x00} and -1.
    m.name = *name; // not on the device, whatever the device's macros are called
    list.push_back(std::move(m));
    // The file is unfolded for good, so the new macro stays visible.
    collapsed_.erase(key);
    Refill(key, static_cast<int>(list.size()) - 1);
    SaveFile(key);
}

void MacroFolderPage::Rename() {
    ui::CTreeNodeUI* node = SelectedNode();
    if (!node) return;
    if (node->GetParentNode()) {
        MacroRecord* macro = SelectedMacro();
        if (!macro) return;
        const std::u16string current = macro->name;
        const auto name = AskMacroName(StepDialogMode::Rename, current);
        // After the dialog, the macro is looked up again from the current selection; if it is
        // gone, nothing changes.
        if (!name || !(macro = SelectedMacro())) return;
        macro->name = *name;
        if ((node = SelectedNode())) node->SetText(ui::utf8::FromUtf16(*name));
        Host().RenameOnDevice(*macro);
        // Saves the file of the selected node, which holds the renamed macro.
        SaveSelectedList();
        return;
    }
    const std::string oldKey = node->GetUserData();
    const auto newKey = AskFileKey(StepDialogMode::Rename, oldKey);
    if (!newKey) return;
    const MacroFileResult renamed = Host().Store().RenameMacroFolderFile(Layout(), macros_.folder, oldKey, *newKey);
    if (!renamed.IsOk()) {
        TellStoreProblem(renamed);
        return;
    }
    // The fold state and the not-whole mark move to the new key only after the store reports
    // success.
    if (collapsed_.erase(oldKey)) collapsed_.insert(*newKey);
    if (macros_.folderNotWhole.erase(oldKey)) macros_.folderNotWhole.insert(*newKey); // the file moved whole
    Refill(*newKey, -1);
}

void MacroFolderPage::Delete() {
    ui::CTreeNodeUI* node = SelectedNode();
    if (!node) return;
    StepDialogResult result;
    if (!Ask(StepDialogMode::ConfirmDelete, result)) return;
    // The node is fetched again after the confirmation dialog.
    if (!(node = SelectedNode())) return;
    const std::string key = SelectedFileKey();
    auto it = macros_.folder.find(key);
    if (it == macros_.folder.end()) return;
    if (node->GetParentNode()) {
        MacroRecord* macro = SelectedMacro();
        if (!macro) return;
        // The macro's index is its offset from the start of its file's vector.
        const auto at = static_cast<std::size_t>(macro - it->second.data());
        Host().RemoveFromDevice(*macro);
        it->second.erase(it->second.begin() + static_cast<std::ptrdiff_t>(at));
        Refill(key, -1);
        SaveFile(key);
        return;
    }
    // The list is copied before the store call, which receives the map, so its macros can still be
    // removed from the device afterwards. The device removal happens only when the store
    // succeeded.
    const MacroList removed = it->second;
    const MacroFileResult deleted = Host().Store().DeleteMacroFolderFile(Layout(), macros_.folder, key);
    if (!deleted.IsOk()) {
        TellStoreProblem(deleted);
        return;
    }
    for (const MacroRecord& m : removed) Host().RemoveFromDevice(m);
    collapsed_.erase(key);
    macros_.folderNotWhole.erase(key);
    Refill({}, -1);
}

void MacroFolderPage::ExportFile() {
    const std::string key = SelectedFileKey();
    if (key.empty()) return;
    const std::string path = platform::AskSaveFile(OwnerWindow(), HexFileDialog());
    if (path.empty()) return;
    // The key comes from the selection, so operator[] finds an existing list.
    TellStoreProblem(Host().Store().SaveMacroFile(Layout(), macros_.folder[key], path, false));
}

void MacroFolderPage::ImportFile() {
    const std::string selected = SelectedFileKey();
    const std::string path = platform::AskOpenFile(OwnerWindow(), HexFileDialog());
    if (path.empty()) return;
    // Into the selected file, or into a file of the imported file's name, kept as ".hex"
    // so that the next start lists it.
    std::string key = selected;
    if (key.empty()) {
        // Example: importing a file named "Games.txt" gives the key "Games.hex" when nothing is
        // selected.
        key = MacroFolderKeyFor(ui::FileNameOf(path));
        if (const auto problem = MacroFileNameProblem(ui::utf8::ToUtf16(key))) {
            Host().Tell(*problem, key);
            return;
        }
        // A file of that name in another case is the same file on Windows: the records go
        // to its end, as into any file of that name. One the folder could not read is
        // never written over.
        if (const auto same = Host().Store().FolderFileNamed(Layout(), macros_.folder, key)) {
            if (!macros_.folder.count(*same)) {
                Host().Tell(MacroFileStatusTextId(MacroFileStatus::Exists), *same);
                return;
            }
            // The existing file's spelling is reused, so a folder file "games.hex" receives the
            // records under that key.
            key = *same;
        }
    }
    // The file is read into a separate map, so the folder changes only when the read succeeded and
    // produced records.
    MacroFolderMap read;
    const MacroFileResult result = Host().Store().ReadMacroFolderFile(Layout(), read, key, path);
    if (!result.Read()) {
        TellStoreProblem(result);
        return;
    }
    // operator[] yields an empty list when the read put nothing under key.
    MacroList& records = read[key];
    if (records.empty()) {
        // Nothing to import: no file is made or changed for it.
        Host().Tell(MacroFileStatusTextId(MacroFileStatus::NoRecord), path);
        return;
    }
    MacroList& entry = macros_.folder[key];
    // Imported records are moved onto the end of the file's list, after its existing macros.
    entry.insert(entry.end(), std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
    Refill(key, -1);
    SaveFile(key);
    TellStoreProblem(result);
}

void MacroFolderPage::ImportMacro() {
    const std::string key = SelectedFileKey();
    // Importing a single macro needs a selected file. Without one, the command does nothing.
    if (key.empty()) return;
    const std::string path = platform::AskOpenFile(OwnerWindow(), HexFileDialog());
    if (path.empty()) return;
    MacroList& list = macros_.folder[key];
    const std::size_t before = list.size();
    const MacroFileResult result = Host().Store().ImportMacro(Layout(), list, path);
    if (list.size() != before) {
        // The imported macro is the file's last one, so it is the one selected.
        Refill(key, static_cast<int>(list.size()) - 1);
        SaveFile(key);
    }
    TellStoreProblem(result);
}

} // namespace halvoren
