#include "platform/file_dialog.h"
#include "platform/native/file_dialog_native.h"

namespace platform {

namespace {

std::string Answer(const char* kind) {
    ScriptedFileDialogs& script = FileDialogScript();
    script.shown.emplace_back(kind);
    if (script.answers.empty()) return {};
    std::string answer = std::move(script.answers.front());
    script.answers.pop_front();
    return answer;
}

} // namespace

ScriptedFileDialogs& FileDialogScript() {
    static ScriptedFileDialogs script;
    return script;
}

std::string AskSaveFile(const FileDialogOptions&) { return Answer("save"); }
std::string AskOpenFile(const FileDialogOptions&) { return Answer("open"); }

} // namespace platform
