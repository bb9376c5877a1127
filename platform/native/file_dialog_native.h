// Native stand-in for the file dialogs: tests set the answers the next dialogs give and
// read which dialogs were shown.
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace platform {

struct ScriptedFileDialogs {
    std::deque<std::string> answers; // taken one per dialog; none left: the user cancels
    std::vector<std::string> shown;  // "open" or "save", in order
    std::vector<void*> owners;       // the window each was asked for
};

ScriptedFileDialogs& FileDialogScript();

} // namespace platform
