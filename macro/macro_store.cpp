/*
 * Reads and writes the macro files of a layout on top of the ui file helpers. ReadMacroBytes reads
 * a bounded prefix of a file and turns the read status into a MacroFileStatus, the parse functions
 * turn those bytes into records, and WriteList serializes a list before writing it atomically.
 * Single files of the user's subfolder are held in a MacroFolderMap keyed by file name, and load,
 * save, delete and rename keep that map in step with the disk. Any key that comes from the user is
 * checked with CheckKey before a path is built from it.
 */
#include "macro/macro_store.h"

#include <utility>

#include "platform/process.h"
#include "platform/system.h"
#include "ui/core/file_util.h"

namespace halvoren {

// Each status maps to its own text id. The final return is reached only by a value outside the
// enumerators.
std::string MacroFileStatusTextId(MacroFileStatus status) {
    switch (status) {
    case MacroFileStatus::Ok: return {};
    case MacroFileStatus::Missing: return "macro.file.missing";
    case MacroFileStatus::Unreadable: return "macro.file.unreadable";
    case MacroFileStatus::Truncated: return "macro.file.truncated";
    case MacroFileStatus::NoRecord: return "macro.file.norecord";
    case MacroFileStatus::StreamTooLong: return "macro.file.toolong";
    case MacroFileStatus::WriteFailed: return "macro.file.writefailed";
    case MacroFileStatus::BadName: return "macro.file.badname";
    case MacroFileStatus::Exists: return "macro.file.exists";
    case MacroFileStatus::DeleteFailed: return "macro.file.deletefailed";
    case MacroFileStatus::FolderFailed: return "macro.file.folderfailed";
    case MacroFileStatus::NotReadWhole: return "macro.file.notwhole";
    }
    return {};
}

namespace {

constexpr std::string_view kMacroExtension = ".hex";

// Builds a result with only status and path set; macro and nameProblem stay empty.
MacroFileResult Result(MacroFileStatus status, std::string path) {
    MacroFileResult r;
    r.status = status;
    r.path = std::move(path);
    return r;
}

// The first kMacroFileBufferBytes of a file.
struct FileBytes {
    MacroFileResult result;
    std::string bytes;
    std::span<const std::uint8_t> span() const {
        return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    }
};

// The bytes read are kept even when the file is longer than the buffer, and the status becomes
// Truncated. Any read status other than Ok or Missing is reported as Unreadable.
FileBytes ReadMacroBytes(const std::string& path) {
    FileBytes f;
    bool more = false;
    switch (ui::ReadFilePrefix(path, kMacroFileBufferBytes, f.bytes, more)) {
    case ui::ReadStatus::Ok: f.result = Result(more ? MacroFileStatus::Truncated : MacroFileStatus::Ok, path); break;
    case ui::ReadStatus::Missing: f.result = Result(MacroFileStatus::Missing, path); break;
    default: f.result = Result(MacroFileStatus::Unreadable, path); break;
    }
    return f;
}

// Serialization runs first, so a stream that is too long stops the save before any file is
// touched; tooLongName tells the page which macro did not fit.
MacroFileResult WriteList(const MacroLayout& layout, std::span<const MacroRecord> list, const std::string& path) {
    const SerializedMacros s = SerializeMacroRecords(layout, list);
    if (!s.ok) {
        MacroFileResult r = Result(MacroFileStatus::StreamTooLong, path);
        r.macro = s.tooLongName;
        return r;
    }
    // Through a temporary file renamed over the target: the previous file stays whole
    // when anything fails.
    if (!ui::WriteFileAtomically(path, s.bytes)) return Result(MacroFileStatus::WriteFailed, path);
    return Result(MacroFileStatus::Ok, path);
}

// BadName when a key the user may have typed is no plain file name of the folder.
std::optional<MacroFileResult> CheckKey(const std::string& key) {
    // A key that does not convert to UTF-16 is refused as "macro.file.badchar". Otherwise
    // MacroFileNameProblem decides, and nullopt means the key is accepted. The result's path is
    // the key itself, not a full path.
    const std::optional<std::u16string> wide = MacroUtf16(key);
    std::optional<std::string> problem = wide ? MacroFileNameProblem(*wide) : std::optional<std::string>("macro.file.badchar");
    if (!problem) return std::nullopt;
    MacroFileResult r = Result(MacroFileStatus::BadName, key);
    r.nameProblem = std::move(*problem);
    return r;
}

// first starts as a default result, which is Ok, so only the first failing result is kept. Later
// problems and later successes leave it as it is.
void KeepFirstProblem(MacroFileResult& first, const MacroFileResult& r) {
    if (first.IsOk() && !r.IsOk()) first = r;
}

} // namespace

MacroStore::MacroStore(std::string macroFolder, std::string programFolder)
    : macroFolder_(std::move(macroFolder)), programFolder_(std::move(programFolder)) {}

std::string MacroStore::MacroFilePath(const MacroLayout& layout) const {
    return ui::JoinPath(macroFolder_, layout.fileName);
}

std::string MacroStore::UserSubfolder(const MacroLayout& layout) const {
    return ui::JoinPath(macroFolder_, layout.subfolder);
}

std::string MacroStore::DefaultSubfolder(const MacroLayout& layout) const {
    return ui::JoinPath(programFolder_, layout.subfolder);
}

MacroFileResult MacroStore::LoadMacroFile(const MacroLayout& layout, const std::string& name, bool fullPath,
                                          MacroList& list) const {
    // When both files are missing, the result returned is the Missing of the program folder's
    // path. list is replaced only on Ok or Truncated.
    FileBytes f = ReadMacroBytes(fullPath ? name : ui::JoinPath(macroFolder_, name));
    // Only when nothing is there: a user file that cannot be read is no reason to take the
    // defaults (a save would then replace it).
    if (!fullPath && f.result.status == MacroFileStatus::Missing) f = ReadMacroBytes(ui::JoinPath(programFolder_, name));
    if (!f.result.Read()) return f.result;
    list = ParseMacroRecords(layout, f.span());
    return f.result;
}

MacroFileResult MacroStore::LoadMacroFile(const MacroLayout& layout, MacroList& list) const {
    return LoadMacroFile(layout, layout.fileName, false, list);
}

MacroFileResult MacroStore::SaveMacroFile(const MacroLayout& layout, const MacroList& list, const std::string& path,
                                          bool inMacroFolder) const {
    if (!inMacroFolder) return WriteList(layout, list, path);
    platform::CreateFolders(macroFolder_); // made at start; a write into a missing one fails below
    return WriteList(layout, list, ui::JoinPath(macroFolder_, path));
}

MacroFileResult MacroStore::SaveMacroFile(const MacroLayout& layout, const MacroList& list) const {
    return SaveMacroFile(layout, list, layout.fileName, true);
}

MacroFileResult MacroStore::ExportMacro(const MacroLayout& layout, const MacroRecord& macro,
                                        const std::string& fullPath) const {
    // An export is a list of exactly one record, serialized and written the same way as a whole
    // macro file.
    return WriteList(layout, std::span(&macro, 1), fullPath);
}

MacroFileResult MacroStore::ImportMacro(const MacroLayout& layout, MacroList& list, const std::string& fullPath) const {
    FileBytes f = ReadMacroBytes(fullPath);
    if (!f.result.Read()) return f.result;
    // A Truncated read still imports its first record and reports Ok.
    std::optional<MacroRecord> record = ParseSingleImport(layout, f.span());
    if (!record) return Result(MacroFileStatus::NoRecord, fullPath);
    list.push_back(std::move(*record));
    // Only the first record is taken by design: a long file is nothing to report here.
    return Result(MacroFileStatus::Ok, fullPath);
}

MacroFileResult MacroStore::ReadMacroFolderFile(const MacroLayout& layout, MacroFolderMap& map, const std::string& key,
                                                const std::string& fullPath) const {
    const FileBytes f = ReadMacroBytes(fullPath);
    // A file that cannot be read makes no entry: an empty entry saved later would replace it.
    if (!f.result.Read()) return f.result;
    // The entry is created only after a successful read. Records are appended, so reading a second
    // file under the same key adds to what is already there.
    MacroList& entry = map[key];
    MacroList records = ParseMacroRecords(layout, f.span());
    entry.insert(entry.end(), std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
    return f.result;
}

MacroFileResult MacroStore::LoadMacroFolder(const MacroLayout& layout, MacroFolderMap& map,
                                            std::set<std::string>* notWhole) const {
    // The map is emptied even when every read then fails. The lambda records each file that was
    // not read whole and keeps the first problem.
    map.clear();
    MacroFileResult first;
    const auto read = [&](const std::string& name, const std::string& path) {
        const MacroFileResult r = ReadMacroFolderFile(layout, map, name, path);
        if (notWhole && r.NotWhole()) notWhole->insert(name);
        KeepFirstProblem(first, r);
    };
    const std::string user = UserSubfolder(layout);
    // Once the user's subfolder exists, the defaults are never read again, even for names missing
    // from it.
    if (ui::FolderExists(user)) {
        for (const std::string& name : ListMacroFiles(user)) read(name, ui::JoinPath(user, name));
        return first;
    }
    // First use: the user's folder starts as a copy of the defaults beside the program.
    const std::string defaults = DefaultSubfolder(layout);
    const bool created = platform::CreateFolders(user);
    if (!created) KeepFirstProblem(first, Result(MacroFileStatus::FolderFailed, user));
    // If the folder could not be created, each default is read straight from the program folder. A
    // copy refused because the user file already exists still counts as copied, and that user file
    // is read. A failed copy is reported as WriteFailed, and the default is read in its place.
    for (const std::string& name : ListMacroFiles(defaults)) {
        const std::string from = ui::JoinPath(defaults, name);
        const std::string to = ui::JoinPath(user, name);
        const bool copied = created && ui::CopyFileIfAbsent(from, to) != ui::CopyResult::Failed;
        if (created && !copied) KeepFirstProblem(first, Result(MacroFileStatus::WriteFailed, to));
        read(name, copied ? to : from);
    }
    return first;
}

MacroFileResult MacroStore::SaveMacroFolderFile(const MacroLayout& layout, const MacroFolderMap& map,
                                                const std::string& key) const {
    // The key is checked before the map lookup. A key with no entry gives Missing, with the key as
    // the path. The result of CreateFolders is ignored; a folder that still does not exist makes
    // WriteList fail.
    if (auto bad = CheckKey(key)) return *bad;
    const auto it = map.find(key);
    if (it == map.end()) return Result(MacroFileStatus::Missing, key);
    const std::string user = UserSubfolder(layout);
    platform::CreateFolders(user);
    return WriteList(layout, it->second, ui::JoinPath(user, key));
}

MacroFileResult MacroStore::DeleteMacroFolderFile(const MacroLayout& layout, MacroFolderMap& map,
                                                  const std::string& key) const {
    if (auto bad = CheckKey(key)) return *bad;
    const std::string path = ui::JoinPath(UserSubfolder(layout), key);
    // The map entry is kept when RemoveFile fails, so the map goes on matching the disk.
    if (!ui::RemoveFile(path)) return Result(MacroFileStatus::DeleteFailed, path);
    map.erase(key);
    return Result(MacroFileStatus::Ok, path);
}

MacroFileResult MacroStore::RenameMacroFolderFile(const MacroLayout& layout, MacroFolderMap& map,
                                                  const std::string& oldKey, const std::string& newKey) const {
    if (auto bad = CheckKey(oldKey)) return *bad;
    if (auto bad = CheckKey(newKey)) return *bad;
    const std::string user = UserSubfolder(layout);
    const std::string from = ui::JoinPath(user, oldKey);
    const std::string to = ui::JoinPath(user, newKey);
    // An unchanged name returns Ok without any disk access. This happens only after both keys have
    // been checked.
    if (oldKey == newKey) return Result(MacroFileStatus::Ok, to);
    // A change of case only is the same file; any other file of that name is not replaced.
    if (const auto taken = FolderFileNamed(layout, map, newKey); taken && !SameFileName(*taken, oldKey))
        return Result(MacroFileStatus::Exists, to);

    // A file on disk is renamed. A failed rename is reported as Exists when the target now exists,
    // and as WriteFailed otherwise.
    if (ui::FileExists(from)) {
        // RenameFile never replaces a file: a taken name is refused, not overwritten.
        if (!ui::RenameFile(from, to))
            return Result(ui::FileExists(to) ? MacroFileStatus::Exists : MacroFileStatus::WriteFailed, to);
    } else if (const auto it = map.find(oldKey); it != map.end()) {
        // The entry has no file (yet): it is written under its new name.
        if (ui::FileExists(to)) return Result(MacroFileStatus::Exists, to);
        platform::CreateFolders(user);
        const MacroFileResult written = WriteList(layout, it->second, to);
        if (!written.IsOk()) return written;
    } else {
        return Result(MacroFileStatus::Missing, from);
    }
    // Moving the node keeps the list without rebuilding it. When oldKey had a file but no map
    // entry, the map is left unchanged.
    if (auto node = map.extract(oldKey)) {
        node.key() = newKey;
        map.insert(std::move(node));
    }
    return Result(MacroFileStatus::Ok, to);
}

std::optional<std::string> MacroStore::FolderFileNamed(const MacroLayout& layout, const MacroFolderMap& map,
                                                       const std::string& key) const {
    // Map entries are searched before the files on disk. The stored spelling is returned, so the
    // caller sees the name as it is kept.
    for (const auto& [entry, list] : map)
        if (SameFileName(entry, key)) return entry;
    for (const std::string& file : ListMacroFiles(UserSubfolder(layout)))
        if (SameFileName(file, key)) return file;
    return std::nullopt;
}

std::vector<std::string> MacroStore::ListMacroFiles(const std::string& folder) const {
    return ui::ListFiles(folder, kMacroExtension);
}

// The defaults folder is the running program's folder, as reported by platform::ProgramFolder.
MacroStore ProgramMacroStore(const std::string& macroFolder) { return MacroStore(macroFolder, platform::ProgramFolder()); }

} // namespace halvoren
