// What a device write job does, typed per device family, so that one page's operation can
// never be taken for another's. A write notification carries the operation's code, which
// the main window turns back into the operation of the page's family.
#pragma once

#include <string_view>
#include <variant>

namespace halvoren {

// The mice's operations. Argument of the job: the stage a Stages write sends (below 1:
// none), the preset (1..3) of FirePreset, the factory configuration (1..3) of FactoryReset.
enum class MouseOp {
    // Every mouse: configuration files, factory configurations and backups.
    SaveImage,
    ImportImage,
    FactoryReset,
    RestoreBackup,
    // What the user changes on the page: the Tern family writes each change at once, the
    // Heron family puts it in its library's copy until Commit.
    ActiveProfile,
    Stages,
    FirePreset,
    ReportRate,
    Led,
    PressTypes, // Heron_Driver
    // The Tern family's own.
    ReadReportRate, // once the mouse is back from the restart a rate change made
    KeyEdits,       // the key changes the key dialog queued
    MacroSync,      // the macro changes the page queued
    StripEffect,    // the LED strip model's: the effect the strip editor edits
    VoiceControl,
    LedPower,
    StripModeBlock,
    StageEffects,   // the two effects that follow the stage colour
    KeySwitchModes, // the Avocet's
    RandomTime,     // the Avocet's
    // The Heron family's own.
    Commit,                   // the library's copy goes to the mouse
    DefaultStage,             // the stage the mouse starts in
    KeepShownProfileAndStage, // the copy takes the profile and stage the page shows again
    Count
};

// The keyboard's operations.
enum class KeyboardOp {
    WriteSettings, // the keyboard's state
    WriteImage,    // an image file (restore, load)
    SaveImage,     // the keyboard's image into a file
    Count
};

// Nothing (a read), or one family's operation.
using DeviceOperation = std::variant<std::monostate, MouseOp, KeyboardOp>;

// The operation's name, for the debugger output ("Stages"; "" for nothing).
std::string_view OperationName(const DeviceOperation& operation);

// The code a write notification carries.
inline constexpr int CodeOf(MouseOp op) { return static_cast<int>(op); }
inline constexpr int CodeOf(KeyboardOp op) { return static_cast<int>(op); }

// The operation of a code, in the keyboard's or the mice's operations; nothing for a code
// that names none.
inline DeviceOperation OperationOfCode(bool keyboard, long code) {
    if (code < 0) return {};
    if (keyboard) {
        if (code < static_cast<long>(KeyboardOp::Count)) return static_cast<KeyboardOp>(code);
        return {};
    }
    if (code < static_cast<long>(MouseOp::Count)) return static_cast<MouseOp>(code);
    return {};
}

} // namespace halvoren
