// The small modal window the macro pages ask every step question with: a macro or file
// name, a delete confirmation, a key to capture, a delay, a mouse movement or a mouse
// button. One class serves every mouse and the keyboard; a mouse's suffix picks its skin
// ("XML\MacroEdit_Tern.xml") and its control names ("result_value_Tern"); the keyboard's
// dialog is "MacroEdit" ("XML\MacroEdit.xml", "result_value").
#pragma once

#include <optional>
#include <string>

#include "macro/macro_record.h"
#include "platform/low_level_hooks.h"
#include "ui/core/window.h"

namespace ui {
class CComboUI;
class CEditUI;
} // namespace ui

namespace halvoren {

// What the dialog asks for. The numbers are the ones the pages have always used.
enum class StepDialogMode {
    Name = 0,          // a new macro or file name
    Rename = 1,        // as Name, prefilled with the current name
    ConfirmDelete = 2, // OK or not
    CaptureKey = 3,    // the next key released anywhere
    Movement = 5,      // X and Y, -128..127 (keyboard: -128..128 typed)
    Delay = 6,         // milliseconds, 0..the layout's delay limit
    XOnly = 7,         // X alone (Heron family)
    YOnly = 8,         // Y alone (Heron family)
    MouseButton = 9,   // 0 left, 1 right, 2 middle
};

// What the dialog gives back on OK.
//   Name, Rename, ConfirmDelete: text (the name typed).
//   CaptureKey: text (the key's name), text2 ("Special" for a modifier, else empty),
//               capturedCode (the modifier mask or the key code; also in number).
//   Movement:   text (X), text2 (Y), number (X).
//   Delay, XOnly: text and number of the first field.
//   YOnly:      text2 and number of the second field.
//   MouseButton: index.
// Number fields are given back as the decimal text of their number ("" and "-" as "0").
struct StepDialogResult {
    std::string text, text2;
    int number = 0;
    int index = -1;
    int capturedCode = 0;
};

// A key the capture took: its name, "Special" for a modifier (else empty), and the modifier
// mask or the key code.
struct CapturedKey {
    std::string name, second;
    int code = 0;
    bool operator==(const CapturedKey&) const = default;
};

// What a raw keyboard event captures: only releases (key up 257, system key up 261) count;
// Windows, Shift, Control and Alt give their modifier mask, any other key its key code in
// the layout in force. Nothing for presses and for keys that stand for no key code.
std::optional<CapturedKey> CaptureKeyRelease(int virtualKey, unsigned keyMessage);
// The keyboard's capture: releases only, every key (modifiers too) by its key code.
std::optional<CapturedKey> CaptureKeyboardKeyRelease(int virtualKey, unsigned keyMessage);

// Runs the dialog modally over the owner window (a page's host window; may be null) and
// returns true when the user confirmed. `out` is written only then. `initial` prefills the
// fields (text, text2, index) for a rename or an edit of an existing step.
bool RunStepDialog(ui::NativeHandle owner, const MacroLayout& layout, StepDialogMode mode, StepDialogResult& out,
                   const StepDialogResult* initial = nullptr);

class MacroEditDialog : public ui::WindowImplBase {
public:
    MacroEditDialog(ui::NativeHandle owner, const MacroLayout& layout, StepDialogMode mode);

    // Creates, runs and destroys the window; true on OK, and then `out` holds the answer
    // (see StepDialogResult). One run per object.
    bool Run(StepDialogResult& out, const StepDialogResult* initial = nullptr);

    std::string_view GetWindowClassName() const override { return className_; }
    std::string GetSkinFile() override;
    void InitWindow() override;
    void Notify(ui::TNotifyUI& msg) override;
    ui::LResult MessageHandler(ui::MsgId msg, ui::WParam w, ui::LParam l, bool& handled) override;

    StepDialogMode Mode() const { return mode_; }
    const std::string& Suffix() const { return suffix_; }
    // While the window is open: what OK would give back now.
    StepDialogResult Current() const;
    // While the window is open: the control of a base name with this dialog's suffix
    // ("btn_ok" finds "btn_ok_Tern").
    ui::CControlUI* Find(std::string_view baseName) const;

protected:
    // The dialog chooses its focus itself when it opens (FocusFirstField): none while it
    // captures a key, so that no key the user records presses a button.
    void OnModalStart() override {}

private:
    void ShowMode();
    void Prefill();
    void FocusFirstField();
    void ClampNumber(ui::CEditUI* edit);
    void KeepNameInField();
    void OnRawInput(ui::LParam l);
    void ShowCaptured();
    void Confirm();
    bool NameTooLong() const;
    int MoveMax() const;
    void Cancel();
    bool TakesKeyboard() const { return mode_ == StepDialogMode::CaptureKey; }

    ui::NativeHandle owner_;
    MacroLayout layout_;
    StepDialogMode mode_;
    bool keyboard_;
    std::string suffix_;
    std::string className_;
    std::optional<StepDialogResult> initial_;
    StepDialogResult result_;

    ui::CEditUI* first_ = nullptr;
    ui::CEditUI* second_ = nullptr;
    ui::CComboUI* button_ = nullptr;
    ui::CControlUI* ok_ = nullptr;
    std::string lastName_; // the last name that fitted the record's name field
    CapturedKey captured_;
    platform::LowLevelHook keyHook_; // the keyboard's key capture, while the dialog waits

    // What the keyboard's name field lets a user type before OK says it is too long.
    static constexpr int kTypedNameChars = 64;
};

} // namespace halvoren
