// What the strip editor does with the mouse state, without controls: which effect is being
// edited, each change of the user applied to the state in one step, and which device write
// the change needs. The embedded control maps its controls onto these calls and hands the
// returned write to its host (the mouse page), which runs it as a device job.
//
// Each change builds the whole new value first and stores it with one assignment, so a
// write never sees an effect half changed, and nothing is stored when a change is refused.
#pragma once

#include <optional>

#include "lighting/strip_effects.h"
#include "mouse/mouse_device_state.h"

namespace lighting {

// A device write a change of the strip editor needs.
struct StripWrite {
    enum class Kind {
        ActiveMode,   // the LED block: the mode the strip plays
        Effect,       // one effect's A, B, C (`effect`)
        SoundControl, // level, reaction, test
        Power,
        ModeBlock,    // which effect each mode plays
        StageEffects, // the two effects that follow the stage colour
    };
    Kind kind;
    int effect = -1;
    bool operator==(const StripWrite&) const = default;
};

class StripEditorModel {
public:
    explicit StripEditorModel(mouse::MouseDeviceState& state) : s_(state) {}

    // After a read: the edited effect is the one the active mode plays; -1 when the device
    // named none the table has (the parameter groups then stay empty).
    void Refresh();
    int EditedEffect() const { return edited_; }
    int ActiveMode() const;
    // The edited effect's bytes; nothing while no effect is edited.
    std::optional<EffectBytes> Edited() const;
    EffectBytes EffectAt(int effect) const; // zero for a number the table lacks
    // The effect mode m plays; nothing when the device named one the table lacks.
    std::optional<int> EffectOf(int mode) const;
    int EffectCount() const;

    // Mode m (0..7) chosen: it becomes the active mode and its effect the edited one.
    std::optional<StripWrite> ChooseMode(int mode);
    // Mode m now plays `effect`; the mode block is written. Out of range: nothing.
    std::optional<StripWrite> SetModeEffect(int mode, int effect);

    // A change of the edited effect's bytes. Nothing is written when no effect is edited
    // or when `onlyIfChanged` and the bytes stay the same.
    std::optional<StripWrite> ChangeEdited(EffectBytes next, bool onlyIfChanged = false);
    // The colour pair rule on the edited effect; `write` gets the write when stored.
    PairChoice ChooseTransition(int colour, bool backgroundInUse, std::optional<StripWrite>* write);
    PairChoice ChooseBackground(int colour, bool transitionInUse, std::optional<StripWrite>* write);

    // Sound control: level (clamped to 0..255), reaction and test flags.
    std::optional<StripWrite> SetSoundLevel(int level);
    std::optional<StripWrite> SetReaction(bool on);
    std::optional<StripWrite> SetTest(bool on);
    bool ReactionOn() const { return s_.voiceControl[1] != 0; }
    bool TestOn() const { return s_.voiceControl[2] != 0; }
    int SoundLevel() const { return s_.voiceControl[0]; }

    std::optional<StripWrite> SetPower(bool on);
    bool PowerOn() const { return s_.ledPowerFlag != 0; }

    // The current stage's colour changed: its two effects follow; nothing when the strip
    // table is not there (not read, or not the strip model).
    std::optional<StripWrite> FollowStage(Rgb stage);
    // The current sensitivity stage; null when its number is out of range.
    const mouse::DpiStage* CurrentStage() const;

private:
    void StoreEffect(int effect, EffectBytes e);
    mouse::MouseDeviceState& s_;
    int edited_ = -1;
};

// The strip state's effect table as bytes and back.
inline EffectBytes BytesOf(const mouse::StripLedEntry& e) { return {e.red, e.green, e.blue}; }

} // namespace lighting
