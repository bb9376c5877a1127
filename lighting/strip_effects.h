// The Tern's LED strip as the strip editor sees it: eight modes, each playing one of 32
// effects, and three parameter bytes A, B, C per effect whose bit fields the editor shows.
// Pure functions over plain values, no toolkit; the editor maps controls onto them.
//
// Every setter takes what a control hands it (a skin may hold anything) and clamps it into
// its field, so a value out of range never spills into a neighbouring field, and every
// lookup by effect number checks the table first.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lighting/colour_model.h"

namespace lighting {

inline constexpr int kStripModeCount = 8;
inline constexpr int kStripEffectCount = 32;
// The effects that follow the colour of the current sensitivity stage: one plays it as
// step levels, the other as a plain colour.
inline constexpr int kStageLevelEffect = 16;
inline constexpr int kStageColourEffect = 21;

struct EffectBytes {
    std::uint8_t a = 0, b = 0, c = 0;
    bool operator==(const EffectBytes&) const = default;
};

// Byte m: the effect mode m (0-based) plays.
using ModeBlock = std::array<std::uint8_t, kStripModeCount>;

// The effect mode `mode` plays, or nothing when the mode is out of range or the block
// names an effect the table does not have.
std::optional<int> EffectOfMode(const ModeBlock& block, int mode, int effectCount);
inline bool IsEffect(int effect, int effectCount) { return effect >= 0 && effect < effectCount; }

// --- A: direction (bits 0-2), sound type (bit 3), speed (bits 4-6) ---
inline constexpr int kDirectionCount = 7; // left-right, right-left, up-down, down-up, loop, l/r, d/u
inline constexpr int kSpeedSteps = 8;     // slider 0..7; the device stores 7 - slider
int DirectionOf(EffectBytes e);
EffectBytes WithDirection(EffectBytes e, int direction); // clamped to 0..6
int SpeedSliderOf(EffectBytes e);
EffectBytes WithSpeedSlider(EffectBytes e, int slider); // clamped to 0..7
bool IsRhythm(EffectBytes e);
EffectBytes WithRhythm(EffectBytes e, bool rhythm);

// --- B: transition colour (bits 0-2), colour pair on (bit 3), background (bits 4-6) ---
inline constexpr int kPairColourCount = 8; // red, green, blue, yellow, cyan, purple, white, orange
int TransitionColourOf(EffectBytes e);
int BackgroundColourOf(EffectBytes e);
bool IsColourPairOn(EffectBytes e);
EffectBytes WithColourPair(EffectBytes e, bool on);

// Choosing one colour of the pair. The two may not be equal while the other colour's group
// is in use; a colour number outside 0..7 is refused too. On refusal e is left alone and the
// editor selects the stored option again.
enum class PairChoice { Stored, RefusedEqual, RefusedInvalid };
PairChoice ChooseTransitionColour(EffectBytes& e, int colour, bool backgroundInUse);
PairChoice ChooseBackgroundColour(EffectBytes& e, int colour, bool transitionInUse);

// --- C: loop count of the colour (bits 0-2, 1..8) and of the direction (bits 3-7, 1..32) ---
inline constexpr int kLoopColourMax = 8;
inline constexpr int kLoopDirectionMax = 32;
int LoopCountColourOf(EffectBytes e);
int LoopCountDirectionOf(EffectBytes e);
EffectBytes WithLoopCountColour(EffectBytes e, int count);    // clamped to 1..8
EffectBytes WithLoopCountDirection(EffectBytes e, int count); // clamped to 1..32

// What a loop count edit shows while the user types: 0 becomes "1", anything past the
// maximum (or negative, or too long to be a number) becomes the maximum; text that needs no
// correction (empty included, the user may still be typing) gives nothing.
std::optional<std::string> CorrectLoopText(std::string_view text, int max);
// The count a loop edit holds when it loses focus, corrected as above; nothing when it
// holds no number (the stored count stays).
std::optional<int> LoopCountOfText(std::string_view text, int max);

// --- colours ---
inline Rgb PlainColourOf(EffectBytes e) { return {e.a, e.b, e.c}; }
inline EffectBytes WithPlainColour(EffectBytes, Rgb c) { return {c.r, c.g, c.b}; }

// Step colours keep a level 0..4 per channel in the low three bits of A, B and C.
inline constexpr int kStepLevelMax = 4;
// A colour byte as a level: 0 -> 0, 1..63 -> 1, 64..127 -> 2, 128..191 -> 3, 192..255 -> 4.
int StepLevelOf(int byte);
// A level as a colour byte: k * 64, the top level 255. Levels the three bits can hold past
// the top (5..7) show as the top.
std::uint8_t StepLevelByte(int level);
Rgb StepColourOf(EffectBytes e);
// The low three bits of A, B, C become the levels of c; every other bit is kept.
EffectBytes WithStepColour(EffectBytes e, Rgb c);

// A new colour of the current sensitivity stage: the level effect takes it as levels (its
// direction bits of A replaced, the rest of A kept; B and C become levels), the colour
// effect as a plain colour. False, and nothing changed, when the table is too short.
bool FollowStageColour(std::vector<EffectBytes>& effects, Rgb stage);

// --- which parameter controls an effect shows ---
// The seven groups, in the order of the visibility text's parts.
enum class StripGroup { Direction, Speed, LoopCount, Rgb, StepRgb, ColourPair, SoundType };
inline constexpr int kStripGroupCount = 7;

// One part of an effect's visibility text: the group hidden; all its children shown or
// hidden; or the children named (by their user data) shown and hidden, others left alone.
struct GroupVisibility {
    enum class Kind { HideGroup, ShowAll, HideAll, Listed };
    Kind kind = Kind::HideGroup;
    std::vector<std::string> show, hide;
};
// The text has one part per group separated by ";". Any other number of parts gives
// nothing: then every child of every group is hidden.
std::optional<std::array<GroupVisibility, kStripGroupCount>> ParseVisibility(std::string_view text);

} // namespace lighting
