/*
 * Reads and writes the bit fields of an effect's A, B and C bytes, converts loop count text and
 * step colour levels, and parses the skin's visibility text. Every field goes through SetBits and
 * Bits, which mask width bits at a shift, so a value can never reach a neighbouring field. Most
 * setters take an EffectBytes by value and return the changed copy. The pair choosers and
 * FollowStageColour change their argument in place, and only when they accept the change.
 */
#include "lighting/strip_effects.h"

#include <algorithm>
#include <cctype>

namespace lighting {
namespace {

using Byte = std::uint8_t;

// Replaces `width` bits at `shift` of `byte` with `value` (already in range).
Byte SetBits(Byte byte, int shift, int width, int value) {
    // E.g. width 3 at shift 4 gives mask 0x70; the value is masked too, so an oversized one is cut
    // to the field.
    const int mask = ((1 << width) - 1) << shift;
    return static_cast<Byte>((byte & ~mask) | ((value << shift) & mask));
}

// E.g. byte 0xB5, shift 4, width 3: 0xB5 >> 4 is 0xB, masked with 7 gives 3.
int Bits(Byte byte, int shift, int width) { return (byte >> shift) & ((1 << width) - 1); }

bool IsPairColour(int colour) { return colour >= 0 && colour < kPairColourCount; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A loop edit's text as a number: nothing when it holds no digits; a leading minus makes
// it negative; more digits than any count needs read as "too large".
struct TypedNumber {
    bool present = false;
    bool negative = false;
    long value = 0;
};
// Any non-digit, such as "1a" or "+3", gives present false. A lone "-" also gives present false,
// so callers check present first.
TypedNumber ReadTyped(std::string_view text) {
    TypedNumber n;
    text = Trim(text);
    if (!text.empty() && text.front() == '-') {
        n.negative = true;
        text.remove_prefix(1);
    }
    for (char ch : text) {
        if (ch < '0' || ch > '9') return {};
        n.present = true;
        // Saturates at 1000000 so long input cannot overflow; "99999999" reads above any count
        // maximum.
        n.value = std::min(n.value * 10 + (ch - '0'), 1000000L);
    }
    return n;
}

// Empty names, from ",," or a trailing comma, are skipped.
std::vector<std::string> SplitNames(std::string_view list) {
    std::vector<std::string> names;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        if (!name.empty()) names.emplace_back(name);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return names;
}

// Spaces are removed before parsing. Items are split by "." and names within an item by ","; an
// item ending in neither suffix is ignored. E.g. "a,b-true.c-false" shows a and b and hides c.
// "all-" anywhere makes a whole-group kind, which is ShowAll only if "-true" also appears.
GroupVisibility ParsePart(std::string_view part) {
    GroupVisibility g;
    if (part.empty()) return g; // HideGroup
    if (part.find("all-") != std::string_view::npos) {
        g.kind = part.find("-true") != std::string_view::npos ? GroupVisibility::Kind::ShowAll
                                                             : GroupVisibility::Kind::HideAll;
        return g;
    }
    g.kind = GroupVisibility::Kind::Listed;
    std::string compact;
    for (char ch : part)
        if (!std::isspace(static_cast<unsigned char>(ch))) compact += ch;
    std::string_view rest = compact;
    constexpr std::string_view kTrue = "-true", kFalse = "-false";
    while (!rest.empty()) {
        const size_t dot = rest.find('.');
        std::string_view item = rest.substr(0, dot);
        if (item.ends_with(kTrue)) {
            item.remove_suffix(kTrue.size());
            for (auto& n : SplitNames(item)) g.show.push_back(std::move(n));
        } else if (item.ends_with(kFalse)) {
            item.remove_suffix(kFalse.size());
            for (auto& n : SplitNames(item)) g.hide.push_back(std::move(n));
        }
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    return g;
}

} // namespace

std::optional<int> EffectOfMode(const ModeBlock& block, int mode, int effectCount) {
    if (mode < 0 || mode >= kStripModeCount) return std::nullopt;
    // Bytes are unsigned, so e.g. a stored 200 with 32 effects gives nothing.
    const int effect = block[static_cast<size_t>(mode)];
    if (!IsEffect(effect, effectCount)) return std::nullopt;
    return effect;
}

int DirectionOf(EffectBytes e) { return Bits(e.a, 0, 3); }
EffectBytes WithDirection(EffectBytes e, int direction) {
    e.a = SetBits(e.a, 0, 3, std::clamp(direction, 0, kDirectionCount - 1));
    return e;
}

// Stored inverted: slider 2 stores 5, and reading 5 back gives 2.
int SpeedSliderOf(EffectBytes e) { return kSpeedSteps - 1 - Bits(e.a, 4, 3); }
EffectBytes WithSpeedSlider(EffectBytes e, int slider) {
    e.a = SetBits(e.a, 4, 3, kSpeedSteps - 1 - std::clamp(slider, 0, kSpeedSteps - 1));
    return e;
}

bool IsRhythm(EffectBytes e) { return Bits(e.a, 3, 1) != 0; }
EffectBytes WithRhythm(EffectBytes e, bool rhythm) {
    e.a = SetBits(e.a, 3, 1, rhythm ? 1 : 0);
    return e;
}

int TransitionColourOf(EffectBytes e) { return Bits(e.b, 0, 3); }
int BackgroundColourOf(EffectBytes e) { return Bits(e.b, 4, 3); }
bool IsColourPairOn(EffectBytes e) { return Bits(e.b, 3, 1) != 0; }
EffectBytes WithColourPair(EffectBytes e, bool on) {
    e.b = SetBits(e.b, 3, 1, on ? 1 : 0);
    return e;
}

PairChoice ChooseTransitionColour(EffectBytes& e, int colour, bool backgroundInUse) {
    if (!IsPairColour(colour)) return PairChoice::RefusedInvalid;
    // An equal colour is refused only while the other colour's group is in use.
    if (backgroundInUse && colour == BackgroundColourOf(e)) return PairChoice::RefusedEqual;
    e.b = SetBits(e.b, 0, 3, colour);
    return PairChoice::Stored;
}

PairChoice ChooseBackgroundColour(EffectBytes& e, int colour, bool transitionInUse) {
    if (!IsPairColour(colour)) return PairChoice::RefusedInvalid;
    if (transitionInUse && colour == TransitionColourOf(e)) return PairChoice::RefusedEqual;
    e.b = SetBits(e.b, 4, 3, colour);
    return PairChoice::Stored;
}

// The fields hold the count minus one: colour bits 0..7 read as 1..8, direction bits 0..31 as
// 1..32.
int LoopCountColourOf(EffectBytes e) { return Bits(e.c, 0, 3) + 1; }
int LoopCountDirectionOf(EffectBytes e) { return Bits(e.c, 3, 5) + 1; }
EffectBytes WithLoopCountColour(EffectBytes e, int count) {
    e.c = SetBits(e.c, 0, 3, std::clamp(count, 1, kLoopColourMax) - 1);
    return e;
}
EffectBytes WithLoopCountDirection(EffectBytes e, int count) {
    e.c = SetBits(e.c, 3, 5, std::clamp(count, 1, kLoopDirectionMax) - 1);
    return e;
}

// With max 8: "12" and "-3" become "8", "0" becomes "1"; "5", "" and "x" give nothing.
std::optional<std::string> CorrectLoopText(std::string_view text, int max) {
    const TypedNumber n = ReadTyped(text);
    if (!n.present) return std::nullopt;
    if (n.negative || n.value > max) return std::to_string(max);
    if (n.value == 0) return std::string("1");
    return std::nullopt;
}

// Unlike CorrectLoopText, "0" gives the count 1 here, not nothing.
std::optional<int> LoopCountOfText(std::string_view text, int max) {
    const TypedNumber n = ReadTyped(text);
    if (!n.present) return std::nullopt;
    if (n.negative || n.value > max) return max;
    return std::max(1, static_cast<int>(n.value));
}

// E.g. 63 gives 1, 64 gives 2, 100 gives 100/64+1 = 2, and 255 gives 3+1 = 4.
int StepLevelOf(int byte) {
    byte = std::clamp(byte, 0, 255);
    if (byte == 0) return 0;
    if (byte < 64) return 1;
    return byte / 64 + 1;
}

std::uint8_t StepLevelByte(int level) {
    level = std::clamp(level, 0, kStepLevelMax);
    // Level 2 gives 128 and level 4 gives 255; levels 5..7 are clamped to 4 and give 255.
    return level == kStepLevelMax ? 255 : static_cast<std::uint8_t>(level * 64);
}

Rgb StepColourOf(EffectBytes e) {
    return {StepLevelByte(Bits(e.a, 0, 3)), StepLevelByte(Bits(e.b, 0, 3)), StepLevelByte(Bits(e.c, 0, 3))};
}

EffectBytes WithStepColour(EffectBytes e, Rgb c) {
    e.a = SetBits(e.a, 0, 3, StepLevelOf(c.r));
    e.b = SetBits(e.b, 0, 3, StepLevelOf(c.g));
    e.c = SetBits(e.c, 0, 3, StepLevelOf(c.b));
    return e;
}

bool FollowStageColour(std::vector<EffectBytes>& effects, Rgb stage) {
    // 22 entries are needed, to hold index 21.
    const int needed = std::max(kStageLevelEffect, kStageColourEffect) + 1;
    if (static_cast<int>(effects.size()) < needed) return false;
    EffectBytes& level = effects[kStageLevelEffect];
    level.a = SetBits(level.a, 0, 3, StepLevelOf(stage.r));
    // B and C are replaced whole by a level 0..4, dropping their other bits, while only A's low
    // three bits change.
    level.b = static_cast<Byte>(StepLevelOf(stage.g));
    level.c = static_cast<Byte>(StepLevelOf(stage.b));
    // The colour effect is replaced whole by the stage's r, g and b.
    effects[kStageColourEffect] = WithPlainColour({}, stage);
    return true;
}

std::optional<std::array<GroupVisibility, kStripGroupCount>> ParseVisibility(std::string_view text) {
    std::array<GroupVisibility, kStripGroupCount> groups;
    size_t part = 0;
    while (true) {
        const size_t semi = text.find(';');
        // Checked before parsing, so an eighth part, including an empty one after a trailing ";",
        // gives nothing.
        if (part >= groups.size()) return std::nullopt;
        groups[part++] = ParsePart(Trim(text.substr(0, semi)));
        if (semi == std::string_view::npos) break;
        text.remove_prefix(semi + 1);
    }
    // Fewer than seven parts also give nothing.
    if (part != groups.size()) return std::nullopt;
    return groups;
}

} // namespace lighting
