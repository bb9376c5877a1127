// The keyboard's key dialog: the key's current function on top, a tab each for a key or
// combination, a keyboard macro of the library and a multimedia function, and OK, default
// and Cancel. OK checks the choice against what the keyboard can hold and, when it fits,
// gives it to the key (keyboard/key_assignment_rules.h); a refused choice is explained and
// the dialog stays open. Cancel, the close button and Escape change nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "keyboard/key_assignment_rules.h"
#include "keyboard/key_capture.h"
#include "keyboard/keyboard_state.h"
#include "platform/low_level_hooks.h"
#include "ui/core/window.h"

namespace keyboard {

class KeyEdit : public ui::WindowImplBase {
public:
    using Clock = std::function<std::int64_t()>;
    enum class Tab { None, Key, Macro, Media };

    // Edits the key ref names; fnLayer offers the function layer's twelve entries of the
    // key's profile to switch between. The clock times key presses in milliseconds.
    KeyEdit(ui::NativeHandle owner, KeyboardState& state, KeyRef key, Clock clock = {});

    // Creates, runs and destroys the window. True when the user confirmed (OK or default);
    // the state has the change then.
    bool Run();

    std::string_view GetWindowClassName() const override { return "KeyEdit"; }
    std::string GetSkinFile() override { return "XML\\KeyEdit.xml"; }
    void InitWindow() override;
    void Notify(ui::TNotifyUI& msg) override;
    ui::LResult MessageHandler(ui::MsgId msg, ui::WParam w, ui::LParam l, bool& handled) override;

    Tab SelectedTab() const { return tab_; }
    bool Capturing() const { return hook_.Installed(); }

private:
    void FillLists();
    void ShowCurrent();
    void ShowTab(Tab tab);
    void StartCapture();
    void StopCapture();
    void OnHookKey(const platform::LowLevelKeyEvent& event);
    int ModifierMask() const;
    void ShowCaptured();
    void Confirm(bool toDefault);
    void Tell(std::string_view textId);

    ui::NativeHandle owner_;
    KeyboardState& state_;
    KeyRef key_;
    Clock clock_;
    Tab tab_ = Tab::None;
    KeyboardCapture capture_;
    platform::LowLevelHook hook_;
    bool confirmed_ = false;
};

} // namespace keyboard
