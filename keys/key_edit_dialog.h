// The key assignment dialog a mouse page opens for one of its buttons: the button's
// current function, a tab per kind of function, and OK, Reset and Cancel. The dialog only
// decides the key's new function (keys/key_edit_result.h); the page writes it to the
// device. One class for the mice; the variant's suffix picks the skin
// ("XML\KeyEdit_Tern.xml") and the control names ("btn_ok_Tern").
// The Heron family reads its three-byte lists, puts the key code right after the
// modifiers and leaves the fire-macro tab to its skin; its page places a chosen macro in
// the mouse's macro memory.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keys/fire_key_setting.h"
#include "keys/key_assignment.h"
#include "keys/key_edit_result.h"
#include "macro/macro_collections.h"
#include "ui/core/window.h"

namespace halvoren {

inline constexpr std::size_t kLedSwitchBlockSize = 8;

// What the page hands the dialog.
struct KeyEditContext {
    Variant variant = Variant::Tern;
    int activeProfile = 0;
    bool stripModel = false;
    bool fireMacroSection = false; // the page shows its fire-macro section
    keyedit::FireMacroOptions fireMacro;
    std::array<FireKeySetting, 3> fireKeys{};
    std::vector<KeyAssignment> table; // the active profile's keys
    int keyIndex = 0;
    std::string currentText;          // the key's function as its button shows it
    const MacroCollections* macros = nullptr;
    // The strip model: the effect each of the strip's eight modes plays now, where the
    // lighting-switch lists start.
    std::array<std::uint8_t, kLedSwitchBlockSize> stripModes{};
    // Shows a message (a text id) over the owner window.
    std::function<void(std::string_view textId)> tell;
};

// What the key is to get.
struct KeyEditChoice {
    KeyAssignment assignment;
    // A macro: the key's bytes follow the id (Heron family: the slot address) the device
    // gives it (the macro is stored first when the device does not have it).
    std::optional<MacroRecord> macro;
    // The LED strip's lighting-switch block: with a lighting-switch choice on the strip
    // model that gives a mode another effect (an unchanged block is not sent again).
    std::optional<std::array<std::uint8_t, kLedSwitchBlockSize>> ledSwitch;
};

class KeyEditDialog : public ui::WindowImplBase {
public:
    KeyEditDialog(ui::NativeHandle owner, KeyEditContext context);

    // Creates, runs and destroys the window. A choice when the user confirmed one (OK or
    // Reset, with the selected tab) that keeps the mouse a left click; nothing otherwise.
    std::optional<KeyEditChoice> Run();

    std::string_view GetWindowClassName() const override { return className_; }
    std::string GetSkinFile() override;
    void InitWindow() override;
    void Notify(ui::TNotifyUI& msg) override;
    ui::LResult MessageHandler(ui::MsgId msg, ui::WParam w, ui::LParam l, bool& handled) override;

    const std::string& Suffix() const { return suffix_; }
    // While the window is open: the control of a base name with this dialog's suffix.
    ui::CControlUI* Find(std::string_view baseName) const;
    ui::CControlUI* LedSwitchList(int n) const;
    keyedit::Tab SelectedTab() const { return tab_; }
    // While the window is open: what the selected tab would give the key now.
    std::optional<KeyEditChoice> Current() const;

private:
    bool HeronFamily() const;
    void FillMacroTab();
    void ShowTab(keyedit::Tab tab);
    void StartCapture();
    void StopCapture();
    void OnRawInput(ui::LParam l);
    void OnModifierBox(ui::CControlUI* box);
    std::uint8_t ModifierMask() const;
    void Confirm();
    std::optional<std::string_view> NothingToGive() const;
    std::optional<KeyAssignment> ListResult(keyedit::Tab tab, int* chosen) const;
    std::optional<MacroRecord> ChosenMacro() const;

    ui::NativeHandle owner_;
    KeyEditContext c_;
    std::string suffix_;
    std::string className_;
    keyedit::Tab tab_ = keyedit::Tab::Mouse;
    bool capturing_ = false;
    std::uint8_t capturedCode_ = 0;
    std::optional<KeyEditChoice> result_;
};

} // namespace halvoren
