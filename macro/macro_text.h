// Macro files as readable text, so a user can keep macros in version control, read them and
// edit them with any editor, and build the file a device's pages load again:
//
//   # Halvoren macros
//   layout tern
//
//   macro "Burst"
//     loop count 3
//     button-down left
//     delay 20
//     button-up left
//     key-down 0x04        # A
//     key-up 0x04          # A
//     move 10 -5
//   end
//
// One "layout" line names the device whose record layout the file has (tern, plover,
// avocet, heron, heron_driver, wren). Each macro lists its loop setting, the Heron family's
// release behaviour ("on-release stop" or "on-release continue") and its steps, one per
// line: key-down/key-up CODE, modifier-down/modifier-up MASK, button-down/button-up left,
// right, middle, button4 or button5, delay MS, move X Y (Tern family), move-x X and move-y Y
// (Heron family, keyboard). A stream the program cannot read as steps is kept byte for byte
// as "data" lines of hexadecimal bytes. "#" starts a comment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "macro/macro_record.h"

namespace halvoren {

// The text of a macro file's records; names gives the comments after key and button steps.
std::string MacroFileToText(const MacroLayout& layout, const MacroList& macros, const StepNames& names = {});

struct MacroText {
    Variant layout = Variant::Tern;
    MacroList macros;
};
struct MacroTextError {
    int line = 0; // 1-based; 0 for the text as a whole
    std::string message;
};

// The text of a file as UTF-8, whatever Windows tools wrote it as: UTF-8 with or without a
// byte-order mark, or UTF-16 (little or big endian) with its mark, as Notepad's "Unicode"
// and PowerShell's redirection write. Nothing when UTF-16 text is broken.
std::optional<std::string> MacroTextFromFileBytes(std::string_view bytes);

// Reads the text back; on an error, nothing is returned and error says which line and why.
// Each macro's steps are encoded for the layout's device and must fit its data field.
std::optional<MacroText> ParseMacroText(std::string_view text, MacroTextError& error);

} // namespace halvoren
