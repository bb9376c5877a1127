#include "macro/macro_edit_dialog.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "keys/key_names.h"
#include "keys/virtual_keys.h"
#include "platform/low_level_hooks.h"
#include "platform/raw_input.h"
#include "ui/core/button.h"
#include "ui/core/combo.h"
#include "ui/core/debug_log.h"
#include "ui/core/edit.h"
#include "ui/core/markup.h"
#include "ui/core/resource_manager.h"
#include "ui/core/utf8.h"

namespace halvoren {

namespace {

// What each question shows; everything else of the skin's fields stays hidden.
struct ModeView {
    StepDialogMode mode;
    const char* title;
    const char* prompt; // null: no prompt line
    bool first, second, xLabel, yLabel, combo, warning;
};

constexpr ModeView kModeViews[] = {
    {StepDialogMode::Name, "macro.dialog.title.name", "macro.dialog.prompt.name", true, false, false, false, false, false},
    {StepDialogMode::Rename, "macro.dialog.title.rename", "macro.dialog.prompt.name", true, false, false, false, false, false},
    {StepDialogMode::ConfirmDelete, "macro.dialog.title.delete", nullptr, false, false, false, false, false, true},
    {StepDialogMode::CaptureKey, "macro.dialog.title.key", "macro.dialog.prompt.key", true, true, false, false, false, false},
    {StepDialogMode::Movement, "macro.dialog.title.movement", "macro.dialog.prompt.movement", true, true, true, true, false, false},
    {StepDialogMode::Delay, "macro.dialog.title.delay", "macro.dialog.prompt.delay", true, false, false, false, false, false},
    {StepDialogMode::XOnly, "macro.dialog.title.movement", "macro.dialog.prompt.movement", true, false, true, false, false, false},
    {StepDialogMode::YOnly, "macro.dialog.title.movement", "macro.dialog.prompt.movement", false, true, false, true, false, false},
    {StepDialogMode::MouseButton, "macro.dialog.title.button", "macro.dialog.prompt.button", false, false, false, false, true, false},
};

// The keyboard's own words where its dialog asks differently: names without files, delays
// in its 8 ms steps, movements whose 128 is kept as 127.
struct KeyboardPrompt {
    StepDialogMode mode;
    const char* prompt;
};
constexpr KeyboardPrompt kKeyboardPrompts[] = {
    {StepDialogMode::Name, "macro.dialog.prompt.keyboard_name"},
    {StepDialogMode::Rename, "macro.dialog.prompt.keyboard_name"},
    {StepDialogMode::Delay, "macro.dialog.prompt.keyboard_delay"},
    {StepDialogMode::Movement, "macro.dialog.prompt.keyboard_movement"},
    {StepDialogMode::XOnly, "macro.dialog.prompt.keyboard_movement"},
    {StepDialogMode::YOnly, "macro.dialog.prompt.keyboard_movement"},
};

const char* KeyboardPromptOf(StepDialogMode mode) {
    for (const KeyboardPrompt& p : kKeyboardPrompts)
        if (p.mode == mode) return p.prompt;
    return nullptr;
}

const ModeView* ViewOf(StepDialogMode mode) {
    for (const ModeView& v : kModeViews)
        if (v.mode == mode) return &v;
    return nullptr;
}

// A relative mouse movement is one signed byte per axis; the keyboard's dialog lets 128
// be typed (the step keeps 127, the most a byte holds).
constexpr int kMoveMin = -128, kMoveMax = 127, kKeyboardMoveMax = 128;
constexpr int kButtonCount = 3; // left, right, middle

struct Range {
    int lo, hi;
};

bool IsMovement(StepDialogMode m) {
    return m == StepDialogMode::Movement || m == StepDialogMode::XOnly || m == StepDialogMode::YOnly;
}
bool IsName(StepDialogMode m) { return m == StepDialogMode::Name || m == StepDialogMode::Rename; }

int Digits(int n) {
    int d = 1;
    for (; n >= 10; n /= 10) ++d;
    return d;
}

// The whole number a field holds: "" and a lone "-" count as 0, a number too large for the
// parse as one just past the nearer end.
long long WholeNumber(std::string_view text) {
    long long v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec == std::errc::result_out_of_range) return text.starts_with('-') ? LLONG_MIN : LLONG_MAX;
    return ec == std::errc() && ptr == end ? v : 0;
}

int NumberIn(std::string_view text, Range r) {
    return static_cast<int>(std::clamp<long long>(WholeNumber(text), r.lo, r.hi));
}

// Names are stored as UTF-16 units; a character outside the basic plane takes two.
std::size_t Utf16Units(std::string_view utf8) {
    std::size_t units = ui::utf8::CountCodePoints(utf8);
    for (const char ch : utf8)
        if (static_cast<unsigned char>(ch) >= 0xF0) ++units; // lead byte of a four-byte sequence
    return units;
}

// Modifier keys are captured as their modifier mask. The side-specific virtual keys are
// what the table names; the generic Shift, Control and Alt keys are taken too, as raw input
// may report those instead.
struct ModifierKey {
    int virtualKey;
    const char* name;
    int mask;
};

constexpr ModifierKey kModifierKeys[] = {
    {0x5B, "LWin", 0x08},    {0x5C, "RWin", 0x80},    {0xA0, "Shift", 0x02}, {0xA1, "Shift", 0x02},
    {0x10, "Shift", 0x02},   {0xA2, "Control", 0x01}, {0xA3, "Control", 0x01}, {0x11, "Control", 0x01},
    {0xA4, "Alt", 0x04},     {0xA5, "Alt", 0x04},     {0x12, "Alt", 0x04},
};

constexpr const char* kSpecial = "Special";

} // namespace

std::optional<CapturedKey> CaptureKeyboardKeyRelease(int virtualKey, unsigned keyMessage) {
    if (keyMessage != ui::msg::KeyUp && keyMessage != ui::msg::SysKeyUp) return std::nullopt;
    const std::uint8_t code = VirtualKeyToKeyCode(static_cast<unsigned>(virtualKey));
    if (code == 0) return std::nullopt;
    return CapturedKey{std::string(KeyCodeName(code)), std::string(), code};
}

std::optional<CapturedKey> CaptureKeyRelease(int virtualKey, unsigned keyMessage) {
    if (keyMessage != ui::msg::KeyUp && keyMessage != ui::msg::SysKeyUp) return std::nullopt;
    for (const ModifierKey& m : kModifierKeys)
        if (m.virtualKey == virtualKey) return CapturedKey{m.name, kSpecial, m.mask};
    const std::uint8_t code = VirtualKeyToKeyCode(static_cast<unsigned>(virtualKey));
    // A key that stands for no key code would leave an empty step behind.
    if (code == 0) return std::nullopt;
    return CapturedKey{std::string(KeyCodeName(code)), std::string(), code};
}

bool RunStepDialog(ui::NativeHandle owner, const MacroLayout& layout, StepDialogMode mode, StepDialogResult& out,
                   const StepDialogResult* initial) {
    MacroEditDialog dialog(owner, layout, mode);
    return dialog.Run(out, initial);
}

// The keyboard's dialog is the mice's with these differences: no suffix on its window class,
// skin and control names; keys captured through the low-level keyboard hook, modifiers as
// the keys they are; movements up to 128 typed; a name too long for the keyboard refused
// with a word of why rather than cut while typing.
MacroEditDialog::MacroEditDialog(ui::NativeHandle owner, const MacroLayout& layout, StepDialogMode mode)
    : owner_(owner), layout_(layout), mode_(mode), keyboard_(layout.family == MacroFamily::Keyboard),
      suffix_(keyboard_ ? std::string() : std::string(InfoOf(layout.variant).name)),
      className_(keyboard_ ? "MacroEdit" : "MacroEdit_" + suffix_) {}

std::string MacroEditDialog::GetSkinFile() { return "XML\\" + className_ + ".xml"; }

ui::CControlUI* MacroEditDialog::Find(std::string_view baseName) const {
    return m_pm.FindControl(suffix_.empty() ? std::string(baseName) : std::string(baseName) + "_" + suffix_);
}

int MacroEditDialog::MoveMax() const { return keyboard_ ? kKeyboardMoveMax : kMoveMax; }

bool MacroEditDialog::Run(StepDialogResult& out, const StepDialogResult* initial) {
    const ModeView* view = ViewOf(mode_);
    if (!view) return false;
    if (initial) initial_ = *initial;
    const std::string title = ui::CResourceManager::Instance().Resolve(view->title);
    if (!Create(owner_, title, ui::style::Popup, ui::style::ExToolWindow)) return false;
    // The modal run destroys the window when it ends; the keyboard's raw input it took goes
    // back to nobody.
    const bool confirmed = ShowModal() == 1;
    keyHook_.Remove();
    if (TakesKeyboard() && !keyboard_) platform::ReleaseRawInput(true, false);
    if (!confirmed) return false;
    out = result_;
    return true;
}

void MacroEditDialog::InitWindow() {
    first_ = dynamic_cast<ui::CEditUI*>(Find("result_value"));
    second_ = dynamic_cast<ui::CEditUI*>(Find("result_value2"));
    button_ = dynamic_cast<ui::CComboUI*>(Find("result_mouse_combo"));
    ok_ = Find("btn_ok");
    ShowMode();
    Prefill();
    CenterWindow();
    FocusFirstField();
    // Key releases reach the dialog from anywhere while it waits for one. The recorder
    // asks for the keyboard again when it starts recording.
    if (TakesKeyboard() && keyboard_)
        keyHook_ = platform::LowLevelHook::Keyboard([this](const platform::LowLevelKeyEvent& e) {
            if (const auto key = CaptureKeyboardKeyRelease(e.virtualKey, e.message)) {
                captured_ = *key;
                ShowCaptured();
            }
        });
    else if (TakesKeyboard()) platform::RegisterRawInput(GetHWND(), true, false);
}

void MacroEditDialog::ShowMode() {
    ModeView view = *ViewOf(mode_);
    if (keyboard_) {
        // The keyboard captures no modifiers: there is no "Special" to show.
        if (mode_ == StepDialogMode::CaptureKey) view.second = false;
        if (const char* prompt = KeyboardPromptOf(mode_)) view.prompt = prompt;
    }
    const auto show = [this](std::string_view base, bool on) {
        if (ui::CControlUI* c = Find(base)) c->SetVisible(on);
    };
    show("result_value", view.first);
    show("result_value2", view.second);
    show("x_value_message", view.xLabel);
    show("y_value_message", view.yLabel);
    show("result_mouse_combo", view.combo);
    show("waring_messgae", view.warning);
    show("step_fields", view.first || view.second || view.combo);
    show("step_prompt", view.prompt != nullptr);
    if (ui::CControlUI* title = Find("step_title")) title->SetText(view.title);
    if (ui::CControlUI* prompt = Find("step_prompt"); prompt && view.prompt) prompt->SetText(view.prompt);

    for (ui::CEditUI* edit : {first_, second_}) {
        if (!edit) continue;
        edit->SetNumberOnly(false);
        edit->SetSignedNumber(false);
        edit->SetReadOnly(false);
        if (IsName(mode_)) {
            // The keyboard's dialog takes a longer name to say why it is refused.
            edit->SetMaxChar(keyboard_ ? kTypedNameChars : layout_.nameChars);
        } else if (mode_ == StepDialogMode::Delay) {
            edit->SetNumberOnly(true);
            edit->SetMaxChar(Digits(layout_.delayLimit));
        } else if (IsMovement(mode_)) {
            edit->SetSignedNumber(true);
            edit->SetMaxChar(4); // "-128"
        } else if (mode_ == StepDialogMode::CaptureKey) {
            // Shows what was captured; the keyboard belongs to the capture.
            edit->SetReadOnly(true);
            edit->SetKeyboardEnabled(false);
        }
    }
}

void MacroEditDialog::Prefill() {
    const StepDialogResult none;
    const StepDialogResult& in = initial_ ? *initial_ : none;
    switch (mode_) {
    case StepDialogMode::Name:
    case StepDialogMode::Rename:
        if (first_) first_->SetText(in.text);
        lastName_ = in.text;
        break;
    case StepDialogMode::CaptureKey:
        captured_ = {in.text, in.text2, in.capturedCode};
        ShowCaptured();
        break;
    case StepDialogMode::MouseButton:
        if (button_) button_->SelectItem(in.index >= 0 && in.index < kButtonCount ? in.index : 0, false);
        break;
    case StepDialogMode::ConfirmDelete: break;
    default: // the number questions
        if (first_ && !in.text.empty()) {
            first_->SetText(in.text);
            ClampNumber(first_);
        }
        if (second_ && !in.text2.empty()) {
            second_->SetText(in.text2);
            ClampNumber(second_);
        }
        break;
    }
}

void MacroEditDialog::FocusFirstField() {
    ui::CControlUI* target = nullptr;
    switch (mode_) {
    case StepDialogMode::ConfirmDelete: target = ok_; break;
    case StepDialogMode::CaptureKey: break;
    case StepDialogMode::YOnly: target = second_; break;
    case StepDialogMode::MouseButton: target = button_; break;
    default: target = first_; break;
    }
    if (target) target->SetFocus();
}

void MacroEditDialog::ShowCaptured() {
    if (first_) first_->SetText(captured_.name);
    if (second_) second_->SetText(captured_.second);
    // OK means "this key": there is none until a key was captured.
    if (ok_) ok_->SetEnabled(captured_.code != 0);
}

void MacroEditDialog::ClampNumber(ui::CEditUI* edit) {
    const Range range = IsMovement(mode_) ? Range{kMoveMin, MoveMax()} : Range{0, layout_.delayLimit};
    const long long value = WholeNumber(edit->GetText());
    // Out of range: the field shows the end it went past ("" and "-" are still being typed).
    if (value < range.lo) edit->SetText(std::to_string(range.lo));
    else if (value > range.hi) edit->SetText(std::to_string(range.hi));
}

void MacroEditDialog::KeepNameInField() {
    if (!first_ || keyboard_) return;
    if (Utf16Units(first_->GetText()) > static_cast<std::size_t>(std::max(0, layout_.nameChars))) first_->SetText(lastName_);
    else lastName_ = first_->GetText();
}

StepDialogResult MacroEditDialog::Current() const {
    StepDialogResult r;
    const Range range = IsMovement(mode_) ? Range{kMoveMin, MoveMax()} : Range{0, layout_.delayLimit};
    const auto number = [&](const ui::CEditUI* e) { return e ? NumberIn(e->GetText(), range) : 0; };
    switch (mode_) {
    case StepDialogMode::Name:
    case StepDialogMode::Rename:
    case StepDialogMode::ConfirmDelete:
        r.text = first_ ? first_->GetText() : std::string();
        break;
    case StepDialogMode::CaptureKey:
        r.text = captured_.name;
        r.text2 = captured_.second;
        r.capturedCode = r.number = captured_.code;
        break;
    case StepDialogMode::Movement:
        r.number = number(first_);
        r.text = std::to_string(r.number);
        r.text2 = std::to_string(number(second_));
        break;
    case StepDialogMode::Delay:
    case StepDialogMode::XOnly:
        r.number = number(first_);
        r.text = std::to_string(r.number);
        break;
    case StepDialogMode::YOnly:
        r.number = number(second_);
        r.text2 = std::to_string(r.number);
        break;
    case StepDialogMode::MouseButton:
        r.index = button_ ? button_->GetCurSel() : -1;
        break;
    }
    return r;
}

bool MacroEditDialog::NameTooLong() const {
    return IsName(mode_) && first_ && Utf16Units(first_->GetText()) > static_cast<std::size_t>(layout_.nameChars);
}

void MacroEditDialog::Confirm() {
    if (ok_ && !ok_->IsEnabled()) return;
    if (NameTooLong()) {
        // It would not fit the keyboard's name field: say so and let the user shorten it.
        if (ui::CControlUI* prompt = Find("step_prompt")) {
            prompt->SetText("macro.dialog.name_too_long");
            prompt->SetAttribute("textcolor", "#F5B83D");
        }
        if (first_) first_->SetFocus();
        return;
    }
    result_ = Current();
    Close(1);
}

void MacroEditDialog::Cancel() { Close(2); }

void MacroEditDialog::OnRawInput(ui::LParam l) {
    const std::optional<platform::RawInputEvent> event = platform::ReadRawInput(l);
    if (!event || event->kind != platform::RawInputEvent::Kind::Keyboard) return;
    const std::optional<CapturedKey> key = CaptureKeyRelease(event->virtualKey, event->keyMessage);
    if (!key) return;
    captured_ = *key;
    ShowCaptured();
}

void MacroEditDialog::Notify(ui::TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::string& name = msg.pSender->GetName();
    ui::DebugLog(name + "-" + msg.sType + ";");
    if (msg.sType == ui::notify::Click) {
        if (msg.pSender == ok_) Confirm();
        else if (msg.pSender == Find("btn_cancel") || msg.pSender == Find("btn_colse")) Cancel();
        return;
    }
    if (msg.sType != ui::notify::TextChanged) return;
    if (msg.pSender != first_ && msg.pSender != second_) return;
    auto* edit = static_cast<ui::CEditUI*>(msg.pSender);
    if (IsName(mode_)) KeepNameInField();
    else if (IsMovement(mode_) || mode_ == StepDialogMode::Delay) ClampNumber(edit);
}

ui::LResult MacroEditDialog::MessageHandler(ui::MsgId msg, ui::WParam w, ui::LParam l, bool& handled) {
    handled = false;
    if (TakesKeyboard()) {
        switch (msg) {
        case ui::msg::Input:
            // Read here and passed on: the system's own handling of the message frees it.
            OnRawInput(l);
            return 0;
        case ui::msg::KeyDown:
        case ui::msg::KeyUp:
        case ui::msg::SysKeyDown:
        case ui::msg::SysKeyUp:
        case ui::msg::Char:
        case ui::msg::SysChar:
            // Every key is the answer, not a command: Tab, Return, Escape, Alt (the window
            // menu) and Alt+F4 do nothing but get captured.
            handled = true;
            return 0;
        default: return 0;
        }
    }
    if (msg != ui::msg::KeyDown) return 0;
    // An open drop-down list takes Return and Escape for itself.
    if (button_ && button_->IsDropped()) return 0;
    if (w == static_cast<ui::WParam>(ui::key::Escape)) {
        Cancel();
        handled = true;
    } else if (w == static_cast<ui::WParam>(ui::key::Return)) {
        // A focused button answers Return itself: Cancel stays Cancel.
        ui::CControlUI* focus = m_pm.GetFocus();
        if (focus && focus != ok_ && dynamic_cast<ui::CButtonUI*>(focus)) return 0;
        Confirm();
        handled = true;
    }
    return 0;
}

} // namespace halvoren
