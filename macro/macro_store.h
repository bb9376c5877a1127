// Macro files on disk: the macro file of each mouse variant in the macro folder, the
// variant's subfolder of single files, their defaults beside the program, and imports and
// exports of single macros. The store is handed its folders, so tests use temporary ones.
//
// Every operation returns a small status the page can show (MacroFileStatusTextId). Every
// write goes through a temporary file beside the target renamed over it: a failed write
// leaves the previous file as it was.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "macro/macro_file.h"
#include "macro/macro_record.h"

namespace halvoren {

enum class MacroFileStatus {
    Ok,
    Missing,       // the file (or, for a default, both files) does not exist
    Unreadable,    // exists but cannot be read (or is a folder)
    Truncated,     // read, but longer than the read buffer: the rest was ignored
    NoRecord,      // an import whose file holds no whole record: nothing was imported
    StreamTooLong, // a macro's stream does not fit the data field: nothing was written
    WriteFailed,   // the file could not be written; the previous file is unchanged
    BadName,       // a file name the user typed would not stay inside the folder
    Exists,        // a rename whose new name is taken: nothing was renamed
    DeleteFailed,  // the file could not be deleted
    FolderFailed,  // the subfolder could not be created
    NotReadWhole,  // a save over a file that was not read whole: refused, the file is unchanged
};

struct MacroFileResult {
    MacroFileStatus status = MacroFileStatus::Ok;
    std::string path;       // the file concerned (UTF-8), when there is one
    std::u16string macro;   // StreamTooLong: the macro that does not fit
    std::string nameProblem; // BadName: the text id from MacroFileNameProblem
    // Ok and Truncated: the macros were read (Truncated: from the first part of the file).
    bool Read() const { return status == MacroFileStatus::Ok || status == MacroFileStatus::Truncated; }
    bool IsOk() const { return status == MacroFileStatus::Ok; }
    // A file cut at the read limit, or there but unreadable, was not read whole: saving what
    // was read over it would destroy the rest, so such a file is never saved over.
    bool NotWhole() const { return status == MacroFileStatus::Truncated || status == MacroFileStatus::Unreadable; }
};

// The text id of a status for the user ("macro.file.<word>"); empty for Ok.
std::string MacroFileStatusTextId(MacroFileStatus status);

class MacroStore {
public:
    // macroFolder without or with a trailing separator; programFolder holds the defaults
    // (platform::ProgramFolder() in the program).
    MacroStore(std::string macroFolder, std::string programFolder);

    const std::string& MacroFolder() const { return macroFolder_; }
    const std::string& ProgramFolder() const { return programFolder_; }
    // Macro folder + the layout's macro file / subfolder.
    std::string MacroFilePath(const MacroLayout& layout) const;
    std::string UserSubfolder(const MacroLayout& layout) const;
    std::string DefaultSubfolder(const MacroLayout& layout) const;

    // Replaces list with the macros of a file. fullPath false: name is a bare file name in
    // the macro folder; when nothing is there (a file there that cannot be read is reported,
    // not passed over), the program folder's file of that name is read. fullPath true: name
    // is the path. A missing or unreadable file leaves list as it was; a file longer than
    // kMacroFileBufferBytes is read up to it (Truncated).
    MacroFileResult LoadMacroFile(const MacroLayout& layout, const std::string& name, bool fullPath,
                                  MacroList& list) const;
    // The layout's own macro file (name = layout.fileName, in the macro folder).
    MacroFileResult LoadMacroFile(const MacroLayout& layout, MacroList& list) const;

    // Writes the whole list. inMacroFolder: path is relative to the macro folder (which is
    // created when missing); else path is the full path. Refused with StreamTooLong when a
    // stream does not fit; WriteFailed when the file cannot be written. In both cases the
    // previous file is left as it was.
    MacroFileResult SaveMacroFile(const MacroLayout& layout, const MacroList& list, const std::string& path,
                                  bool inMacroFolder) const;
    // The list to the layout's own macro file.
    MacroFileResult SaveMacroFile(const MacroLayout& layout, const MacroList& list) const;

    // One record to a file (replacing it).
    MacroFileResult ExportMacro(const MacroLayout& layout, const MacroRecord& macro, const std::string& fullPath) const;
    // Appends the first record of a file to list (NoRecord when it holds none).
    MacroFileResult ImportMacro(const MacroLayout& layout, MacroList& list, const std::string& fullPath) const;

    // Replaces map with the files of the user's subfolder (macro folder + layout.subfolder).
    // On first use (no such folder) the folder is created and the program folder's default
    // files of the subfolder are copied into it (never over an existing file) and read.
    // Returns the first problem met (the files that could be read are in the map); the keys
    // of files not read whole go into notWhole, when given.
    MacroFileResult LoadMacroFolder(const MacroLayout& layout, MacroFolderMap& map,
                                    std::set<std::string>* notWhole = nullptr) const;
    // Appends the macros of the file at fullPath to the entry key (creating it).
    MacroFileResult ReadMacroFolderFile(const MacroLayout& layout, MacroFolderMap& map, const std::string& key,
                                        const std::string& fullPath) const;
    // Writes the entry key of the map to its file in the user's subfolder (created when
    // missing). BadName when the key is no plain file name.
    MacroFileResult SaveMacroFolderFile(const MacroLayout& layout, const MacroFolderMap& map,
                                        const std::string& key) const;
    // Deletes the file of key from the user's subfolder and, when it is gone, the entry of
    // the map. A file already missing counts as deleted.
    MacroFileResult DeleteMacroFolderFile(const MacroLayout& layout, MacroFolderMap& map, const std::string& key) const;
    // Renames the file of oldKey to newKey and moves the map entry. Refused (Exists) when
    // newKey names another entry of the map or another file of the subfolder, ignoring case
    // as Windows does: nothing is replaced. Names are UTF-8 and stay so on disk (Windows
    // gets them as UTF-16).
    MacroFileResult RenameMacroFolderFile(const MacroLayout& layout, MacroFolderMap& map, const std::string& oldKey,
                                          const std::string& newKey) const;

    // The entry of the map, or else the file of the user's subfolder, that names the same
    // file as key where names ignore case (Windows): "Games.hex" for "games.hex".
    std::optional<std::string> FolderFileNamed(const MacroLayout& layout, const MacroFolderMap& map,
                                               const std::string& key) const;

    // The "*.hex" files of a folder (names only, sorted; the extension ignores case).
    std::vector<std::string> ListMacroFiles(const std::string& folder) const;

private:
    std::string macroFolder_;
    std::string programFolder_;
};

// A store over the program's folders: the macro folder given, the defaults beside the
// running program.
MacroStore ProgramMacroStore(const std::string& macroFolder);

} // namespace halvoren
