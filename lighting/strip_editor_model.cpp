/*
 * Applies the strip editor's changes to the shared mouse state and reports which device write each
 * change needs. CountOf and BlockOf read the state defensively: the effect table is capped at 32
 * entries, and the mode bytes are copied into a fixed eight-byte block. edited_ caches the effect
 * the active mode plays. Refresh, ChooseMode and SetModeEffect keep it in step, and every change
 * of effect bytes goes through it. Until Refresh or ChooseMode has run after a read, edited_ stays
 * -1 and Edited returns nothing.
 */
#include "lighting/strip_editor_model.h"

#include <algorithm>

namespace lighting {
namespace {

using Kind = StripWrite::Kind;

// A longer stripColours never yields an effect number past 31.
int CountOf(const mouse::MouseDeviceState& s) {
    return std::min(static_cast<int>(s.stripColours.size()), kStripEffectCount);
}

// A shorter ledModeData leaves the missing modes at 0, so they read as playing effect 0.
ModeBlock BlockOf(const mouse::MouseDeviceState& s) {
    ModeBlock block{};
    std::copy_n(s.ledModeData.begin(), std::min(block.size(), s.ledModeData.size()), block.begin());
    return block;
}

} // namespace

void StripEditorModel::Refresh() {
    // -1 when the active mode names an effect the table lacks, e.g. byte 40 with 32 effects.
    edited_ = EffectOfMode(BlockOf(s_), ActiveMode(), CountOf(s_)).value_or(-1);
}

int StripEditorModel::EffectCount() const { return CountOf(s_); }

std::optional<int> StripEditorModel::EffectOf(int mode) const { return EffectOfMode(BlockOf(s_), mode, CountOf(s_)); }

// Clamped only for reading: a stored ledMode of 9 acts as mode 7 and stays 9 in the state.
int StripEditorModel::ActiveMode() const { return std::clamp(s_.ledMode, 0, kStripModeCount - 1); }

std::optional<EffectBytes> StripEditorModel::Edited() const {
    if (!IsEffect(edited_, CountOf(s_))) return std::nullopt;
    return EffectAt(edited_);
}

EffectBytes StripEditorModel::EffectAt(int effect) const {
    if (!IsEffect(effect, CountOf(s_))) return {};
    return BytesOf(s_.stripColours[static_cast<size_t>(effect)]);
}

void StripEditorModel::StoreEffect(int effect, EffectBytes e) {
    // There is no bounds check here. Callers pass edited_ (after Edited accepted it) or the two
    // stage effects (after FollowStageColour's size check). Only red, green and blue change; the
    // rest of the entry is kept, and it is stored with one assignment.
    mouse::StripLedEntry entry = s_.stripColours[static_cast<size_t>(effect)];
    entry.red = e.a;
    entry.green = e.b;
    entry.blue = e.c;
    s_.stripColours[static_cast<size_t>(effect)] = entry;
}

std::optional<StripWrite> StripEditorModel::ChooseMode(int mode) {
    if (mode < 0 || mode >= kStripModeCount) return std::nullopt;
    // Stored before Refresh so that edited_ follows the newly active mode.
    s_.ledMode = mode;
    Refresh();
    return StripWrite{Kind::ActiveMode};
}

std::optional<StripWrite> StripEditorModel::SetModeEffect(int mode, int effect) {
    // ledModeData may be shorter than eight, so its size is checked as well as the mode range.
    if (mode < 0 || mode >= kStripModeCount || mode >= static_cast<int>(s_.ledModeData.size())) return std::nullopt;
    if (!IsEffect(effect, CountOf(s_))) return std::nullopt;
    s_.ledModeData[static_cast<size_t>(mode)] = static_cast<mouse::Byte>(effect);
    // Only the active mode moves the edited effect; other modes' effects show only in the mode
    // lists.
    if (mode == ActiveMode()) edited_ = effect;
    return StripWrite{Kind::ModeBlock};
}

std::optional<StripWrite> StripEditorModel::ChangeEdited(EffectBytes next, bool onlyIfChanged) {
    const std::optional<EffectBytes> now = Edited();
    if (!now) return std::nullopt;
    // With onlyIfChanged, equal bytes store nothing and send nothing.
    if (onlyIfChanged && *now == next) return std::nullopt;
    StoreEffect(edited_, next);
    return StripWrite{Kind::Effect, edited_};
}

PairChoice StripEditorModel::ChooseTransition(int colour, bool backgroundInUse, std::optional<StripWrite>* write) {
    // Cleared first, so a refused choice leaves the caller with no write.
    if (write) *write = std::nullopt;
    std::optional<EffectBytes> e = Edited();
    if (!e) return PairChoice::RefusedInvalid;
    // Works on a copy; the state changes only through ChangeEdited when the rule stores the
    // colour.
    const PairChoice r = ChooseTransitionColour(*e, colour, backgroundInUse);
    if (r == PairChoice::Stored) {
        std::optional<StripWrite> w = ChangeEdited(*e);
        if (write) *write = w;
    }
    return r;
}

PairChoice StripEditorModel::ChooseBackground(int colour, bool transitionInUse, std::optional<StripWrite>* write) {
    if (write) *write = std::nullopt;
    std::optional<EffectBytes> e = Edited();
    if (!e) return PairChoice::RefusedInvalid;
    const PairChoice r = ChooseBackgroundColour(*e, colour, transitionInUse);
    if (r == PairChoice::Stored) {
        std::optional<StripWrite> w = ChangeEdited(*e);
        if (write) *write = w;
    }
    return r;
}

std::optional<StripWrite> StripEditorModel::SetSoundLevel(int level) {
    // E.g. 300 is stored as 255 and -5 as 0.
    s_.voiceControl[0] = static_cast<mouse::Byte>(std::clamp(level, 0, 255));
    return StripWrite{Kind::SoundControl};
}

std::optional<StripWrite> StripEditorModel::SetReaction(bool on) {
    s_.voiceControl[1] = on ? 1 : 0;
    return StripWrite{Kind::SoundControl};
}

std::optional<StripWrite> StripEditorModel::SetTest(bool on) {
    s_.voiceControl[2] = on ? 1 : 0;
    return StripWrite{Kind::SoundControl};
}

std::optional<StripWrite> StripEditorModel::SetPower(bool on) {
    s_.ledPowerFlag = on ? 1 : 0;
    return StripWrite{Kind::Power};
}

std::optional<StripWrite> StripEditorModel::FollowStage(Rgb stage) {
    // A state whose stripModel is 0 is left unchanged and gets no write.
    if (s_.stripModel == 0) return std::nullopt;
    std::vector<EffectBytes> effects;
    for (const auto& entry : s_.stripColours) effects.push_back(BytesOf(entry));
    if (!FollowStageColour(effects, stage)) return std::nullopt;
    // Only the two effects FollowStageColour changed are copied back; the rest of the vector is
    // discarded.
    StoreEffect(kStageLevelEffect, effects[kStageLevelEffect]);
    StoreEffect(kStageColourEffect, effects[kStageColourEffect]);
    return StripWrite{Kind::StageEffects};
}

const mouse::DpiStage* StripEditorModel::CurrentStage() const {
    // currentStage is 1-based: stage 1 is stages[0], and 0 gives null.
    if (s_.currentStage < 1 || s_.currentStage > static_cast<int>(s_.stages.size())) return nullptr;
    return &s_.stages[static_cast<size_t>(s_.currentStage - 1)];
}

} // namespace lighting
