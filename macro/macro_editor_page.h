// The macro editor a mouse page embeds: the macros on the left (the macro file as a list,
// or the macro folder as a tree of files), the selected macro's steps on the right, with
// recording, single-step editing and how the macro repeats. One implementation for every
// mouse; the variant's MacroLayout and suffix make the difference. The two arrangements
// differ only in how macros are listed, created, renamed, deleted, imported and exported
// (MacroFilePage, MacroFolderPage).
//
// Everything runs on the user-interface thread. Every change is saved to the macro files at
// once; a macro stored in the device is followed there through the host.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "macro/macro_editor_host.h"
#include "macro/macro_store.h"
#include "platform/file_dialog.h"
#include "macro/macro_list_ui.h"
#include "macro/macro_record.h"
#include "macro/macro_recorder.h"
#include "ui/core/container.h"
#include "ui/core/notify.h"

namespace ui {
class CPaintManagerUI;
class CButtonUI;
class CEditUI;
class CComboUI;
} // namespace ui

namespace halvoren {

struct StepDialogResult;
enum class StepDialogMode;

// Where an editor's controls come from: its skin, the suffix of its control names (none for
// the keyboard's manager) and the base names of its two lists and of its names menu.
struct MacroEditorSkin {
    std::string file;        // "XML\\MacroManagerFile_Tern.xml"
    std::string suffix;      // "Tern"; empty: the names stand alone
    std::string namesList = "Macro_Info_list";
    std::string stepsList = "Macro_Content_list";
    std::string nameMenu;    // the names list's popup menu
    std::string fullMessage = "macro.full"; // text id: the macro has no room for a step
};

class MacroEditorPage : public ui::CVerticalLayoutUI,
                        public ui::INotifyUI,
                        public ui::IDialogBuilderCallback,
                        public ui::IMessageFilterUI {
public:
    ~MacroEditorPage() override;

    void Notify(ui::TNotifyUI& msg) override;
    ui::CControlUI* CreateControl(const std::string& className) override;
    ui::LResult MessageHandler(ui::MsgId msg, ui::WParam w, ui::LParam l, bool& handled) override;

    const MacroLayout& Layout() const { return layout_; }
    const std::string& Suffix() const { return suffix_; }
    MacroRecorder& Recorder() { return recorder_; }
    MacroListUI* Steps() const { return steps_; }
    // A control of the editor by its base name ("recordButton" -> "recordButton_Tern").
    ui::CControlUI* Find(std::string_view baseName) const;
    // The macro the editor shows (null when none is selected).
    virtual MacroRecord* SelectedMacro() = 0;
    // The macro's steps as the list shows them, with the loop controls set from its stream.
    void ShowSteps();
    // The recorder's window: the device sync and the tests look at it.
    bool Recording() const { return recorder_.Recording(); }
    // Ends the recording: what was recorded becomes the macro's steps and is saved.
    void StopRecording();

protected:
    MacroEditorPage(ui::CPaintManagerUI* pm, Variant variant, MacroEditorHost& host, bool folder);
    MacroEditorPage(ui::CPaintManagerUI* pm, const MacroLayout& layout, MacroEditorSkin skin, MacroEditorHost& host);

    // Where recorded events come from while the editor records: the default asks the system
    // for raw input and takes it in MessageHandler. False when the system refused it (the
    // recording does not start).
    virtual bool BeginCapture();
    virtual void EndCapture();
    // Shows the rows the recorder added since it held `before` rows; when the recorder
    // found the macro full, the recording ends (soon after, outside the event) and the
    // user is told.
    void ShowRecordedRows(std::size_t before);

    // --- what the arrangements add ---
    virtual void FillNames() = 0;
    // Saves the list that holds the selected macro; false (after telling the user) when
    // the file could not be written.
    virtual bool SaveSelectedList() = 0;
    // Name commands (new, rename, delete, import, export); true when the command was one.
    virtual bool OnNameCommand(std::string_view command) = 0;
    // The name list or tree.
    ui::CListUI* Names() const { return names_; }

    MacroEditorHost& Host() { return host_; }
    ui::CPaintManagerUI* Manager() const { return pm_; }
    // Asks the step dialog; the editing area is disabled meanwhile.
    bool Ask(StepDialogMode mode, StepDialogResult& out, const StepDialogResult* initial = nullptr);
    // A name typed for a new or renamed macro: empty names are ignored, a name that another
    // macro has is refused with a message. Returns the name to use.
    std::optional<std::u16string> AskMacroName(StepDialogMode mode, const std::u16string& current);
    // Tells the user about a failed save or load (nothing for Ok).
    void TellStoreProblem(const MacroFileResult& result);
    virtual bool NameTaken(const std::u16string& name) const = 0;
    // Whether the sender is the names list or one of its rows.
    bool FromNames(ui::CControlUI* sender) const;
    bool FromSteps(ui::CControlUI* sender) const;
    // Reads the variant's macro file and folder the first time any editor of the variant
    // is built, telling the user what could not be read.
    void LoadCollectionsOnce();
    // Links every macro of the variant to the device macro of the same name (when the files
    // are first read).
    void LinkToDevice();
    // The window the editor's dialogs belong to.
    void* OwnerWindow() const; // an HWND
    // The open and save dialogs of macro files ("*.hex").
    static platform::FileDialogOptions HexFileDialog();
    // Writes the selected macro alone to a file the user chooses.
    void ExportSelectedMacro();
    // Empties the step list (after a delete or when nothing is selected).
    void ClearSteps();

private:
    void Build();
    bool SplitMovement() const;
    bool OnClick(const std::string& base);
    void OnLoopControl(const std::string& base);
    void OnTextChanged(const std::string& base, ui::CControlUI* sender);
    void OpenMenu(ui::CControlUI* sender, ui::Point at);

    // Steps
    void EditStep();
    void DeleteStep();
    void InsertStep(int kind);
    // Writes rows as the selected macro's stream; refuses (telling the user) a stream that
    // does not fit the data field. On success the list shows rows, the device follows and
    // the list is saved.
    bool CommitRows(std::vector<MacroStep> rows);
    // The loop setting changed: the stream is written again with it.
    void StoreLoopSetting();
    MacroLoop CurrentLoop() const;
    void ShowLoop(const MacroLoop& loop, HeronStopMode stopMode);
    MacroStep MakeStep(std::uint8_t code, int value) const;

    // Recording
    void StartRecording();
    void ShowRecordButton(bool recording);

    ui::CPaintManagerUI* pm_;
    MacroEditorHost& host_;
    const MacroLayout& layout_;
    MacroEditorSkin skin_;
    std::string suffix_;
    StepNames names_for_rows_;
    bool rawInputTaken_ = false;
    bool fullReported_ = false;
    MacroRecorder recorder_;
    ui::CListUI* names_ = nullptr;
    MacroListUI* steps_ = nullptr;
    LoopMode loopMode_ = LoopMode::Count;
    HeronStopMode stopMode_ = HeronStopMode::Continue;
};

// Creates the editor of an arrangement ("MacroSettingFilePage_<suffix>" or
// "MacroSettingFolderPage_<suffix>"); null for other class names.
MacroEditorPage* CreateMacroEditor(std::string_view className, ui::CPaintManagerUI* pm, Variant variant,
                                   MacroEditorHost& host);

} // namespace halvoren
