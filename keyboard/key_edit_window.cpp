/*
 * Runs the modal dialog that changes one keyboard key in the shared KeyboardState. Run checks that
 * the key exists and shows the window; InitWindow fills the macro, media and function layer lists
 * and shows what the key does now, with no tab chosen. Choosing the Key tab installs a low-level
 * keyboard hook that feeds KeyboardCapture; the hook is removed on other tabs, on reset, on OK and
 * when the modal loop ends. Confirm builds an Assignment from the open tab, or the key's default,
 * and hands it to ApplyAssignment. The dialog closes with 1 only when that applied; a refusal
 * shows a warning and the dialog stays open.
 */
#include "keyboard/key_edit_window.h"

#include <charconv>

#include "pages/warrning_message.h"
#include "keyboard/keyboard_key_dialog.h"
#include "keys/key_names.h"
#include "keys/media_keys.h"
#include "platform/raw_input.h"
#include "ui/core/button.h"
#include "ui/core/combo.h"
#include "ui/core/list.h"
#include "ui/core/markup.h"
#include "ui/core/resource_manager.h"
#include "ui/core/utf8.h"

namespace keyboard {

namespace {

// Each tab: its button and the panel it shows (the others hide).
struct TabView {
    KeyEdit::Tab tab;
    const char* button;
    const char* panel;
};
// The None entry has no button: its panel shows while no tab is chosen.
constexpr TabView kTabs[] = {
    {KeyEdit::Tab::None, nullptr, "choose_hint"},
    {KeyEdit::Tab::Key, "key_setting", "key_panel"},
    {KeyEdit::Tab::Macro, "macro_setting", "macro_panel"},
    {KeyEdit::Tab::Media, "multimedia_setting", "multimedia_panel"},
};

struct ModifierBox {
    const char* name;
    int bit;
};
// ModifierMask ORs the bits of the ticked boxes.
constexpr ModifierBox kModifierBoxes[] = {
    {"ctrl_check", halvoren::modifier::kCtrl},
    {"alt_check", halvoren::modifier::kAlt},
    {"shift_check", halvoren::modifier::kShift},
    {"win_check", halvoren::modifier::kWin},
};

bool IsKeyMessage(ui::MsgId msg) {
    return msg == ui::msg::KeyDown || msg == ui::msg::KeyUp || msg == ui::msg::Char || msg == ui::msg::SysKeyDown ||
           msg == ui::msg::SysKeyUp || msg == ui::msg::SysChar;
}

// The chosen row of a list or combo; -1 when none (or the index is stale).
int Chosen(const ui::CContainerUI* box, int selection) {
    // Checking against GetCount keeps a selection left over from before a refill from indexing
    // past the rows.
    return box && selection >= 0 && selection < box->GetCount() ? selection : -1;
}

std::optional<int> DecimalValue(std::string_view text) {
    int v = 0;
    const char* end = text.data() + text.size();
    // The whole text must be a decimal number: "12x" and "" both give nothing.
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

} // namespace

KeyEdit::KeyEdit(ui::NativeHandle owner, KeyboardState& state, KeyRef key, Clock clock)
    : owner_(owner), state_(state), key_(std::move(key)), clock_(clock ? std::move(clock) : Clock(platform::MillisecondsNow)) {}

bool KeyEdit::Run() {
    // An unknown key is refused before any window is made.
    if (!FindKey(state_, key_)) return false;
    if (!Create(owner_, "KeyEdit", ui::style::Popup, ui::style::ExToolWindow)) return false;
    ShowModal();
    // However the window went, the desktop's keys are no longer watched.
    StopCapture();
    return confirmed_;
}

void KeyEdit::InitWindow() {
    // The macro list names each macro by its identity, whatever the library's order.
    GiveLibraryMacroIds(state_);
    FillLists();
    // The layer selector and its caption appear only for function layer keys.
    if (ui::CControlUI* fn = m_pm.FindControl("FN_key_setting")) fn->SetVisible(key_.fnLayer);
    if (ui::CControlUI* fnCaption = m_pm.FindControl("fn_caption")) fnCaption->SetVisible(key_.fnLayer);
    ShowCurrent();
    ShowTab(Tab::None);
    CenterWindow();
    if (ui::CControlUI* first = m_pm.FindControl("key_setting")) first->SetFocus();
}

void KeyEdit::FillLists() {
    if (auto* list = dynamic_cast<ui::CListUI*>(m_pm.FindControl("result_macro_value"))) {
        list->RemoveAll();
        for (const halvoren::MacroRecord& m : state_.library) {
            auto* item = new ui::CListLabelElementUI();
            item->SetResourceText(false);
            item->SetText(ui::utf8::FromUtf16(m.name));
            // The row carries the macro's library id as decimal text; Confirm parses it back, so
            // list order does not matter.
            item->SetUserData(std::to_string(LibraryMacroId(m)));
            list->Add(item);
        }
        if (ui::CControlUI* empty = m_pm.FindControl("macro_empty_hint")) empty->SetVisible(state_.library.empty());
        list->SetVisible(!state_.library.empty());
    }
    if (auto* combo = dynamic_cast<ui::CComboUI*>(m_pm.FindControl("result_mulitmedia_value"))) {
        combo->RemoveAll();
        for (int code = halvoren::kFirstMediaKey; code <= halvoren::kLastMediaKey; ++code) {
            auto* item = new ui::CListLabelElementUI();
            item->SetResourceText(false);
            item->SetText(halvoren::MediaKeyName(code));
            // Rows run from kFirstMediaKey upward, so a row's index is its code minus
            // kFirstMediaKey, which ShowCurrent relies on.
            item->SetUserData(std::to_string(code));
            combo->Add(item);
        }
    }
    if (auto* combo = dynamic_cast<ui::CComboUI*>(m_pm.FindControl("FN_key_setting"))) {
        combo->RemoveAll();
        int shown = 0;
        for (int n = 1; n <= halvoren::kFunctionLayerCount; ++n) {
            auto* item = new ui::CListLabelElementUI();
            item->SetResourceText(false);
            item->SetText(halvoren::FunctionLayerName(n));
            combo->Add(item);
            // The row whose layer name equals the key's name is preselected; otherwise row 0.
            if (halvoren::FunctionLayerName(n) == key_.name) shown = n - 1;
        }
        if (key_.fnLayer) combo->SelectItem(shown, false);
    }
}

void KeyEdit::ShowCurrent() {
    ui::CControlUI* label = m_pm.FindControl("current_value");
    const KeyboardKey* key = FindKey(state_, key_);
    if (!label || !key) return;
    const ui::CResourceManager& rm = ui::CResourceManager::Instance();
    std::string text = rm.Resolve("*009") + " ";
    if (key->kind == KeyKind::Macro) text += rm.Resolve("*039") + "--";
    label->SetText(text + key->name);
    // The macro and multimedia tabs start at what the key plays now.
    if (auto* list = dynamic_cast<ui::CListUI*>(m_pm.FindControl("result_macro_value"))) {
        int playing = -1;
        for (std::size_t i = 0; playing < 0 && i < state_.library.size() && key->kind == KeyKind::Macro && key->macro; ++i) {
            const halvoren::MacroRecord& m = state_.library[i];
            // A key tied to the library is matched by id, any other macro key by name; when
            // nothing matches, -1 selects no row.
            if (key->libraryMacro != 0 ? LibraryMacroId(m) == key->libraryMacro : m.name == key->macro->name)
                playing = static_cast<int>(i);
        }
        list->SelectItem(playing, false);
    }
    if (auto* combo = dynamic_cast<ui::CComboUI*>(m_pm.FindControl("result_mulitmedia_value")))
        combo->SelectItem(key->kind == KeyKind::Media ? key->code - halvoren::kFirstMediaKey : -1, false);
}

void KeyEdit::ShowTab(Tab tab) {
    tab_ = tab;
    for (const TabView& v : kTabs) {
        if (ui::CControlUI* panel = m_pm.FindControl(v.panel)) panel->SetVisible(v.tab == tab);
        if (!v.button || v.tab != tab) continue;
        if (auto* option = dynamic_cast<ui::COptionUI*>(m_pm.FindControl(v.button)); option && !option->IsSelected())
            option->Selected(true, false);
    }
    if (tab == Tab::Key) StartCapture();
    else StopCapture();
}

void KeyEdit::StartCapture() {
    // An installed hook is kept, so showing the Key tab again does not install a second one.
    if (hook_.Installed()) return;
    hook_ = platform::LowLevelHook::Keyboard([this](const platform::LowLevelKeyEvent& e) { OnHookKey(e); });
}

void KeyEdit::StopCapture() { hook_.Remove(); }

void KeyEdit::OnHookKey(const platform::LowLevelKeyEvent& e) {
    // Any ticked box turns pairing off, so each press starts a new capture; the label changes only
    // when the capture did.
    if (capture_.OnKey(e.virtualKey, e.message, clock_(), ModifierMask() == 0)) ShowCaptured();
}

int KeyEdit::ModifierMask() const {
    int mask = 0;
    for (const ModifierBox& b : kModifierBoxes)
        if (auto* box = dynamic_cast<ui::COptionUI*>(m_pm.FindControl(b.name)); box && box->IsSelected()) mask |= b.bit;
    return mask;
}

// The label always reads what OK would give the key.
void KeyEdit::ShowCaptured() {
    // For example, key A with the Ctrl box ticked shows the name of the combination OK would
    // store.
    const std::optional<Assignment> a = KeyTabAssignment(capture_.Code(), ModifierMask());
    if (ui::CControlUI* label = m_pm.FindControl("result_key_value")) label->SetText(a ? a->name : std::string());
}

void KeyEdit::Confirm(bool toDefault) {
    const KeyboardKey* key = FindKey(state_, key_);
    if (!key) {
        // The key is gone from the state: the dialog closes as cancelled.
        Close(2);
        return;
    }
    std::optional<Assignment> choice;
    if (toDefault) {
        // Reset ignores the open tab.
        choice = DefaultAssignment(*key);
    } else if (tab_ == Tab::Key) {
        choice = KeyTabAssignment(capture_.Code(), ModifierMask());
        if (!choice) {
            // Nothing to give yet: the user may still press a key.
            Tell("kbkey.nothing_captured");
            return;
        }
    } else if (tab_ == Tab::Macro) {
        const auto* list = dynamic_cast<const ui::CListUI*>(m_pm.FindControl("result_macro_value"));
        const int i = Chosen(list, list ? list->GetCurSel() : -1);
        // With no row chosen, or an id that is no longer in the library, choice stays empty;
        // ApplyAssignment then keeps the key's function and only renumbers.
        const std::optional<int> id = i >= 0 ? DecimalValue(list->GetItemAt(i)->GetUserData()) : std::nullopt;
        if (const halvoren::MacroRecord* macro = id ? FindLibraryMacro(state_, *id) : nullptr) {
            if (const MacroFit fit = CheckLibraryMacro(*macro); fit != MacroFit::Fits) {
                Tell(RefusalTextId(fit));
                return;
            }
            choice = MacroAssignment(*macro);
        }
    } else if (tab_ == Tab::Media) {
        const auto* combo = dynamic_cast<const ui::CComboUI*>(m_pm.FindControl("result_mulitmedia_value"));
        const int i = Chosen(combo, combo ? combo->GetCurSel() : -1);
        if (i >= 0)
            if (const std::optional<int> code = DecimalValue(combo->GetItemAt(i)->GetUserData())) choice = MediaAssignment(*code);
    }
    const ApplyOutcome outcome = ApplyAssignment(state_, key_, choice);
    // UnknownKey falls through and closes with 2, unconfirmed.
    if (outcome == ApplyOutcome::TooManyCombinations || outcome == ApplyOutcome::TooManyMacros) {
        // The key keeps its function; the user may choose another one.
        Tell(RefusalTextId(outcome));
        return;
    }
    StopCapture();
    confirmed_ = outcome == ApplyOutcome::Applied;
    Close(confirmed_ ? 1 : 2);
}

void KeyEdit::Tell(std::string_view textId) {
    halvoren::WarrningMessage::Show(this, ui::CResourceManager::Instance().Resolve(textId));
}

void KeyEdit::Notify(ui::TNotifyUI& msg) {
    ui::CControlUI* s = msg.pSender;
    if (!s) return;
    if (msg.sType == ui::notify::ItemSelect && s == m_pm.FindControl("FN_key_setting")) {
        const auto* combo = dynamic_cast<ui::CComboUI*>(s);
        KeyRef entry = key_;
        // Row n of the selector is layer n + 1; a name missing from the state leaves key_ as it
        // was, and the current value is shown again either way.
        entry.name = halvoren::FunctionLayerName(combo ? combo->GetCurSel() + 1 : 0);
        if (FindKey(state_, entry)) key_ = entry;
        ShowCurrent();
        return;
    }
    if (msg.sType != ui::notify::Click) return;
    if (s == m_pm.FindControl("btn_ok")) {
        Confirm(false);
    } else if (s == m_pm.FindControl("btn_reset")) {
        // The hook goes before the reset; if the reset is refused, the dialog stays open without
        // capturing until the Key tab is clicked again.
        StopCapture();
        Confirm(true);
    } else if (s == m_pm.FindControl("btn_cancel") || s == m_pm.FindControl("btn_colse")) {
        Close(2);
    } else {
        for (const TabView& v : kTabs)
            if (v.button && s == m_pm.FindControl(v.button)) return ShowTab(v.tab);
        for (const ModifierBox& b : kModifierBoxes)
            if (s == m_pm.FindControl(b.name)) return ShowCaptured();
    }
}

ui::LResult KeyEdit::MessageHandler(ui::MsgId msg, ui::WParam w, ui::LParam, bool& handled) {
    handled = false;
    // While the key tab captures, every key is a key to assign (Escape, Return, Tab and
    // Space too): none of them moves the focus, presses a button or closes the dialog.
    if (Capturing() && IsKeyMessage(msg)) {
        handled = true;
        return 0;
    }
    // Only key presses are handled past this point.
    if (msg != ui::msg::KeyDown) return 0;
    if (w == static_cast<ui::WParam>(ui::key::Escape)) {
        Close(2);
        handled = true;
    } else if (w == static_cast<ui::WParam>(ui::key::Return)) {
        // A focused button answers Return itself: Cancel stays Cancel.
        ui::CControlUI* focus = m_pm.GetFocus();
        // Returning with handled still false leaves Return to the focused button.
        if (focus && focus != m_pm.FindControl("btn_ok") && dynamic_cast<ui::CButtonUI*>(focus)) return 0;
        Confirm(false);
        handled = true;
    }
    return 0;
}

bool RunKeyboardKeyDialog(ui::NativeHandle owner, KeyboardState& state, const std::string& keyName, bool fnLayer) {
    // A function layer key always opens at layer 1, whatever keyName says; the profile is the
    // state's current one.
    KeyRef ref{state.currentProfile, fnLayer, fnLayer ? halvoren::FunctionLayerName(1) : keyName};
    KeyEdit dialog(owner, state, std::move(ref));
    return dialog.Run();
}

} // namespace keyboard
