/*
 * Answers the file dialogs from a process-wide script: each call logs its kind and owner, then
 * takes the next queued answer.
 */
#include "platform/file_dialog.h"
#include "platform/native/file_dialog_native.h"

namespace platform {

namespace {

std::string Answer(const char* kind, void* owner) {
    ScriptedFileDialogs& script = FileDialogScript();
    script.shown.emplace_back(kind);
    script.owners.push_back(owner);
    // With no answer queued, the dialog reports a cancel but is still logged as shown.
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

std::string AskSaveFile(void* owner, const FileDialogOptions&) { return Answer("save", owner); }
std::string AskOpenFile(void* owner, const FileDialogOptions&) { return Answer("open", owner); }

} // namespace platform
