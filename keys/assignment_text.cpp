#include "keys/assignment_text.h"

#include <array>

#include "keys/builtin_macro.h"
#include "keys/consumer_usages.h"
#include "keys/key_names.h"
#include "keys/mouse_buttons.h"
#include "ui/core/resource_manager.h"

namespace halvoren {

namespace {

std::string Resolved(std::string_view id) {
    return id.empty() ? std::string() : ui::CResourceManager::Instance().Resolve(id);
}

// Special functions named by a text id, chosen by the type and (P1 AND mask) = value; a
// mask of 0 means any P1.
struct SpecialFunction {
    std::uint8_t type, mask, value;
    std::string_view textId;
};

constexpr SpecialFunction kTernSpecials[] = {
    {4, 0xFF, 1, "*119"},    {4, 0xFF, 2, "*120"},    {4, 0xFF, 3, "*121"},
    {5, 0x00, 0, "*093"},
    {7, 0x87, 0x80, "*115"}, {7, 0x87, 0x81, "*116"}, {7, 0x87, 0x82, "*127"},
    {8, 0xFF, 0, "*092"},    {8, 0xFF, 1, "*129"},
    {9, 0xFF, 0, "*089"},    {9, 0xFF, 1, "*090"},    {9, 0xFF, 2, "*091"},
    {10, 0xFF, 0, "*125"},   {10, 0xFF, 1, "*126"},
    {12, 0x00, 0, "*128"},
    {14, 0x00, 0, "*094"},
};

constexpr SpecialFunction kHeronSpecials[] = {
    {5, 0, 0, "*089"},  {7, 0, 0, "*090"},  {8, 0, 0, "*091"},  {9, 0, 0, "*092"},
    {10, 0, 0, "*093"}, {13, 0, 0, "*098"}, {15, 0, 0, "*096"}, {16, 0, 0, "*094"},
};

template <std::size_t N>
std::string_view SpecialTextId(const SpecialFunction (&table)[N], const KeyAssignment& a) {
    for (const SpecialFunction& s : table)
        if (s.type == a.type && (a.p1 & s.mask) == s.value) return s.textId;
    return {};
}

constexpr std::string_view kNoFunction = "*095";
constexpr std::string_view kShowDesktop = "*099"; // Win+D
constexpr std::string_view kBuiltInMacro = "*130";
constexpr std::string_view kHeronBuiltInMacro = "*097";
constexpr std::array<std::string_view, 3> kFireKeyTexts{"*122", "*123", "*124"};
// The seven gun presets of a fire macro.
constexpr std::array<std::string_view, 7> kGunTexts{"*100", "*101", "*102", "*103", "*104", "*105", "*106"};
constexpr std::string_view kCurrentGun = "*131"; // Avocet only

std::string KeyText(int mask, int firstKey, int secondKey) {
    if (mask == modifier::kWin && firstKey == 0x07 && secondKey == 0) return Resolved(kShowDesktop);
    return JoinKeyParts(mask, KeyCodeName(firstKey), KeyCodeName(secondKey));
}

std::string MacroName(const AssignmentSources& sources, int id) {
    if (!sources.macroName) return {};
    return sources.macroName(id).value_or(std::string());
}

// P1 of a Tern-family fire macro: the first fire-macro slot of the preset, plus 0x10 for
// the keep-left flag. Slots 5 and beyond depend on how many slots each model's presets
// span: the seven-slot Avocet names its last preset by slot 6, the ten-slot Plover by
// slot 7, and the Tern (either model) by both.
std::string_view TernFireMacroTextId(Variant v, std::uint8_t p1) {
    if (v == Variant::Avocet && p1 == 0x8F) return kCurrentGun;
    if (p1 & 0xE0) return {};
    int slot = p1 & 0x0F;
    if (slot <= 5) return kGunTexts[slot];
    if ((slot == 6 && v != Variant::Plover) || (slot == 7 && v != Variant::Avocet)) return kGunTexts[6];
    return {};
}

// P1 of a Heron-family fire macro: the preset number 1 .. 10.
std::string_view HeronFireMacroTextId(std::uint8_t p1) {
    constexpr std::array<int, 11> kGunOfPreset{-1, 0, 1, 2, 3, 4, 5, 5, 6, 6, 6};
    if (p1 >= kGunOfPreset.size() || kGunOfPreset[p1] < 0) return {};
    return kGunTexts[kGunOfPreset[p1]];
}

// A fire key names one of the three rapid-fire presets by its stored count (low nibble of
// P1) and carries the fire time in P2, P3. Tern and Plover take the time and continue flag
// from the assignment into the first preset with that count; an assignment without a
// fire time matches no preset and leaves the presets alone. The Avocet matches count and
// time and takes only the continue flag.
std::string FireKeyText(Variant v, const KeyAssignment& a, FireKeyState* state) {
    if (!state) return {};
    const int count = a.p1 & 0x0F;
    const int time = a.p2 * 256 + a.p3;
    const bool avocet = v == Variant::Avocet;
    // The Plover keeps the flag in bit 7; the others count everything but a bare bit 4.
    const std::uint8_t continuous = v == Variant::Plover ? (a.p1 >> 7) : ((a.p1 & 0xF0) != 0x10);
    for (std::size_t i = 0; i < state->fireKeys.size(); ++i) {
        FireKeySetting& preset = state->fireKeys[i];
        if (preset.count != count) continue;
        if (avocet) {
            if (preset.interval != time) continue;
        } else {
            if (time == 0) continue;
            preset.interval = time;
        }
        preset.continuous = continuous;
        return Resolved(kFireKeyTexts[i]);
    }
    return {};
}

std::string TernFamilyText(Variant v, const KeyAssignment& a, const AssignmentSources& sources) {
    switch (a.type) {
    case assign::kNone: return Resolved(kNoFunction);
    case assign::kMouseButton: return Resolved(AssignmentButtonTextId(a.p1));
    case assign::kKey: return KeyText(a.p1, a.p2, a.p3);
    case assign::kConsumer: return Resolved(ConsumerUsageTextId(a.p1 * 256 + a.p2));
    case assign::kTernFireKey: return FireKeyText(v, a, sources.fire);
    case assign::kTernFireMacro:
        if (sources.fire) sources.fire->fireMacroParameter = a.p3;
        return Resolved(TernFireMacroTextId(v, a.p1));
    case assign::kTernMacro: {
        const int id = a.p1 * 256 + a.p2;
        if (IsBuiltInMacroId(v, id)) return Resolved(kBuiltInMacro);
        return MacroName(sources, id);
    }
    }
    return Resolved(SpecialTextId(kTernSpecials, a));
}

std::string HeronFamilyText(const KeyAssignment& a, const AssignmentSources& sources) {
    switch (a.type) {
    case assign::kNone: return Resolved(kNoFunction);
    case assign::kMouseButton: return Resolved(AssignmentButtonTextId(a.p1));
    case assign::kKey: return KeyText(a.p1, a.p2, 0);
    case assign::kConsumer: return Resolved(ConsumerUsageTextId(a.p1 * 256 + a.p2));
    case assign::kHeronFireMacro: return Resolved(HeronFireMacroTextId(a.p1));
    case assign::kHeronMacro:
    case assign::kHeronMacroAlt:
        if (a.p1 == 0 && a.p2 == 0xF0) return Resolved(kHeronBuiltInMacro);
        return MacroName(sources, a.p1 * 256 + a.p2);
    }
    return Resolved(SpecialTextId(kHeronSpecials, a));
}

} // namespace

std::string AssignmentText(Variant variant, const KeyAssignment& assignment, const AssignmentSources& sources) {
    switch (FamilyOf(variant)) {
    case Family::TernFamily: return TernFamilyText(variant, assignment, sources);
    case Family::HeronFamily: return HeronFamilyText(assignment, sources);
    case Family::Keyboard: break;
    }
    return {};
}

} // namespace halvoren
