// The bytes of macro files: name fields, trimming of read streams, whole lists of records
// and single imports. Pure functions over bytes; the file system is in macro_store.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "macro/macro_record.h"

namespace halvoren {

// Macro files are read into a buffer of this size; a longer file is read up to it only.
inline constexpr std::size_t kMacroFileBufferBytes = 204800;

// Writes the name into the field: UTF-16 units high byte first, zero padded. A name longer
// than the field is cut to whole units of the field (never written past it); a field that
// the name fills has no terminating zero unit.
void EncodeMacroName(std::u16string_view name, std::span<std::uint8_t> field);
// The name of a field: its units up to the first zero unit (all of them when none is zero).
// An odd last byte is no unit and is ignored.
std::u16string DecodeMacroName(std::span<const std::uint8_t> field);

// What a stream read from a file keeps (bytes past it are the field's zero padding).
// Tern family: the step walk up to and including the 0x00 terminator, nothing when the walk
// passes the end; Heron: byte 1 (the length) + 2 bytes, at most the whole field;
// Heron_Driver: everything.
std::vector<std::uint8_t> TrimMacroData(MacroFamily family, std::span<const std::uint8_t> field);

// The records of a file's bytes: whole records only (a trailing part is ignored), records
// with an empty name skipped, device id -1, data trimmed.
MacroList ParseMacroRecords(const MacroLayout& layout, std::span<const std::uint8_t> bytes);

// The file's bytes of a list. Refuses the whole list (ok false, naming the first macro whose
// stream does not fit) when a stream is longer than the data field, instead of cutting it.
struct SerializedMacros {
    bool ok = false;
    std::string bytes;
    std::size_t tooLongIndex = 0; // when !ok: the position of that macro in the list
    std::u16string tooLongName;   // and its name
};
SerializedMacros SerializeMacroRecords(const MacroLayout& layout, std::span<const MacroRecord> list);

// The record an import of a single macro takes from a file's bytes: the first record only
// (nothing when the bytes hold no whole record), an empty name becomes u" ", device id -1,
// data trimmed by the layout's family.
std::optional<MacroRecord> ParseSingleImport(const MacroLayout& layout, std::span<const std::uint8_t> bytes);

// A user-typed file or macro file name that would not stay a plain file name inside the
// macro folder: path separators, "..", ":", characters Windows refuses, control characters,
// a trailing dot or space, reserved device names (also with an extension), an empty or
// overlong name, or text that is no valid UTF-16. Returns the text id of the reason
// ("macro.file.<word>"), nothing when the name is fine.
std::optional<std::string> MacroFileNameProblem(std::u16string_view name);

// Whether two file names (UTF-8) name the same file where names ignore case, as on
// Windows: letters of the Latin, Greek and Cyrillic alphabets match in either case, other
// characters only themselves.
bool SameFileName(std::string_view a, std::string_view b);
// The key a file imported into the macro folder is kept under: its name with ".hex" in
// place of its own extension (the folder lists only ".hex" files, in any case).
std::string MacroFolderKeyFor(std::string_view fileName);
// A key as the folder tree shows it: without its ".hex", whatever its case.
std::string MacroFolderShownName(std::string_view key);

// UTF-16 <-> UTF-8 for names and paths; nothing when the text is not valid (unpaired
// surrogates, bad UTF-8).
std::optional<std::string> MacroUtf8(std::u16string_view text);
std::optional<std::u16string> MacroUtf16(std::string_view utf8);

} // namespace halvoren
