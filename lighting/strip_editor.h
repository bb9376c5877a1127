// The LED strip editor embedded in the Tern page on the strip model: which effect each of
// the eight modes plays, the active mode, the edited effect's parameters, sound reaction
// and power. It changes the mouse state through StripEditorModel and hands every write to
// its host, the page, which runs it as a device job; the editor never calls the device.
//
// The effects, their names and which parameter controls each shows (its visibility text,
// the row's user data) come from the skin's first mode list; the other seven lists get the
// same rows.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "lighting/strip_editor_model.h"
#include "ui/core/container.h"
#include "ui/core/notify.h"
#include "ui/core/window.h"

namespace ui {
class CComboUI;
class CCheckBoxUI;
class CEditUI;
class CLabelUI;
class COptionUI;
class CPaintManagerUI;
class CSliderUI;
} // namespace ui

namespace lighting {

class StripEditorHost {
public:
    virtual ~StripEditorHost() = default;
    // Runs the write as a device job (or drops it as the page drops writes while one runs).
    virtual void RequestStripWrite(const StripWrite& write) = 0;
    // The window colour pickers are owned by.
    virtual ui::NativeHandle PickerOwner() const = 0;
    // Shows the user the text of a text id (a refused change).
    virtual void TellUser(std::string_view textId) = 0;
};

class StripEditor : public ui::CVerticalLayoutUI, public ui::INotifyUI, public ui::IDialogBuilderCallback {
public:
    // The skin class the page's strip section names.
    static constexpr std::string_view kClassName = "UartLedSettingPage_Tern";
    static constexpr std::string_view kSkinFile = "XML\\strip_editor.xml";
    // Sent by the page when the current stage or its colour changed.
    static constexpr std::string_view kStageColourNotify = "Change_DPIColor_Tern_Data";

    StripEditor(ui::CPaintManagerUI* pm, mouse::MouseDeviceState& state, StripEditorHost& host);
    ~StripEditor() override;

    // Everything from the state (after a read, when the strip section is shown).
    void Refresh();
    // The modes' effects may have changed outside the editor (a button's lighting switch):
    // the mode lists show them, and the edited effect follows only when the active mode now
    // plays another one; what the user is typing elsewhere stays.
    void FollowModes();
    // The effect the active mode plays, which write 12 sends; -1 when none.
    int EditedEffect() const { return model_.EditedEffect(); }
    StripEditorModel& Model() { return model_; }
    int EffectCount() const { return static_cast<int>(visibility_.size()); }

    void Notify(ui::TNotifyUI& msg) override;
    ui::CControlUI* CreateControl(const std::string&) override { return nullptr; }

private:
    void Build();
    void FillSwitchLists();
    void ShowModeEffects();
    void ShowEdited();
    void ApplyVisibility(int effect);
    void ShowPairGroups(bool on, EffectBytes e);
    void ShowSoundType();
    void Send(const std::optional<StripWrite>& write);
    bool OnOption(const std::string& name, ui::CControlUI* sender);
    void OnLoopEdit(ui::CEditUI* edit, bool leaving);
    void PickColour(bool stepColour);
    ui::CControlUI* Find(std::string_view name) const;

    ui::CPaintManagerUI* pm_;
    StripEditorHost& host_;
    StripEditorModel model_;
    std::vector<std::string> visibility_; // by effect number
    std::array<ui::COptionUI*, kStripModeCount> modeOptions_{};
    std::array<ui::CComboUI*, kStripModeCount> switchLists_{};
    std::array<ui::CControlUI*, kStripGroupCount> groups_{};
    bool showing_ = false; // controls are being set from the state: their events are not edits
};

// The strip editor when the skin names its class, else null.
StripEditor* CreateStripEditor(std::string_view className, ui::CPaintManagerUI* pm, mouse::MouseDeviceState& state,
                               StripEditorHost& host);

} // namespace lighting
