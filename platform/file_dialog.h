// The system's open and save file dialogs, as the mouse pages use them for configuration
// files: "Bin File" (*.bin), a path of at most 260 characters. Each dialog belongs to the
// window it is asked for (its owner, an HWND), which it disables while it is open, as any
// dialog of the program does: the window cannot be closed or used under it.
#pragma once

#include <string>

namespace platform {

struct FileDialogOptions {
    std::string filterName = "Bin File";
    std::string pattern = "*.bin";
    std::string title = "Please Seleted File";
    // Added to a name typed without an extension in the save dialog.
    std::string defaultExtension = "bin";
};

// Save dialog (asks before overwriting, the folder must exist, default extension "bin").
// Returns the chosen path, or an empty text when the user cancels.
std::string AskSaveFile(void* owner, const FileDialogOptions& options = {});
// Open dialog (the file and its folder must exist). Empty when the user cancels.
std::string AskOpenFile(void* owner, const FileDialogOptions& options = {});

} // namespace platform
