#include "macro/step_encoding.h"

#include <algorithm>
#include <cstdio>

#include "macro/keyboard_steps.h"

namespace halvoren {

namespace {

// What sets the families apart, as data.
struct FamilyTraits {
    bool heron;            // Heron framing (stop mode, length, checksum) and Heron step codes
    std::size_t lengthBytes; // Heron family: size of the big-endian length field
    int maxCount;          // largest repeat count the loop byte can carry
};

FamilyTraits Traits(MacroFamily family) {
    switch (family) {
    case MacroFamily::Tern: return {false, 0, 254};
    case MacroFamily::Avocet: return {false, 0, 126};
    case MacroFamily::Heron: return {true, 1, 254};
    case MacroFamily::HeronDriver: return {true, 2, 254};
    case MacroFamily::Keyboard: return {false, 0, 254};
    }
    return {false, 0, 254};
}

// Loop bytes of the Avocet modes other than a count.
constexpr std::uint8_t kAvocetAnyKeyStop = 0x7F, kAvocetStop = 0x80, kAllLoopByte = 0x00;
constexpr std::uint8_t kHeronAllLoopByte = 0xFF;

MacroLoop LoopFromByte(MacroFamily family, std::uint8_t b) {
    if (Traits(family).heron) return b == kHeronAllLoopByte ? MacroLoop{LoopMode::All, 1} : MacroLoop{LoopMode::Count, b + 1};
    if (b == kAllLoopByte) return {LoopMode::All, 1};
    if (family == MacroFamily::Avocet) {
        if (b == kAvocetAnyKeyStop) return {LoopMode::AnyKeyStop, 1};
        if (b == kAvocetStop) return {LoopMode::Stop, 1};
    }
    return {LoopMode::Count, b};
}

// The loop byte of a loop setting, or nothing when the family has no such mode. Counts
// outside what the byte can carry are clamped rather than wrapped into another mode.
std::optional<std::uint8_t> LoopByte(MacroFamily family, const MacroLoop& loop) {
    const FamilyTraits t = Traits(family);
    const int count = std::clamp(loop.count, 1, t.maxCount);
    switch (loop.mode) {
    case LoopMode::None: return std::nullopt;
    case LoopMode::Count: return static_cast<std::uint8_t>(t.heron ? count - 1 : count);
    case LoopMode::All: return t.heron ? kHeronAllLoopByte : kAllLoopByte;
    case LoopMode::AnyKeyStop:
        if (family == MacroFamily::Avocet) return kAvocetAnyKeyStop;
        return std::nullopt;
    case LoopMode::Stop:
        if (family == MacroFamily::Avocet) return kAvocetStop;
        return std::nullopt;
    }
    return std::nullopt;
}

bool IsButtonCode(std::uint8_t code) {
    switch (code & 0x7F) {
    case 0x21: case 0x22: case 0x24: case 0x28: case 0x30: return true;
    }
    return false;
}

bool IsKeyOrModifierCode(std::uint8_t code) {
    const std::uint8_t base = code & 0x7F;
    return base == stepcode::kModifierRelease || base == stepcode::kKeyRelease;
}

// Stream size of a row's step in the family, 0 for codes that are no rows.
std::size_t StepSize(bool heron, std::uint8_t code) {
    if (IsKeyOrModifierCode(code)) return 2;
    if (IsButtonCode(code)) return 1;
    if (code == stepcode::kDelay) return heron ? 2 : 3;
    if (!heron && code == stepcode::kMovement) return 3;
    if (heron && (code == stepcode::kHorizontalMovement || code == stepcode::kVerticalMovement)) return 2;
    return 0;
}

std::string Prefix(int icon) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "{x 4}{i Image\\macroicons.png 18 %d}{x 4}", icon);
    return buf;
}

int SignedByte(int b) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(b)); }

std::string Call(const std::function<std::string(int)>& f, int v) { return f ? f(v) : std::string(); }

} // namespace

std::string ModifierWord(int mask) {
    switch (mask) {
    case 0x01: return "Control";
    case 0x02: return "Shift";
    case 0x04: return "Alt";
    case 0x08: return "LWin";
    case 0x80: return "RWin";
    }
    return {};
}

int DelayUnitMs(MacroFamily family) { return family == MacroFamily::Keyboard ? keyboardsteps::kDelayUnitMs : 1; }

std::vector<std::uint8_t> EmptyMacroData(MacroFamily family) {
    if (family == MacroFamily::Keyboard) return *keyboardsteps::Encode({}, {LoopMode::Count, 1}, 0xFFFF);
    return {0x00, 0x00};
}

std::string StepRowText(MacroFamily family, std::uint8_t code, int value, const StepNames& names) {
    const bool keyboard = family == MacroFamily::Keyboard;
    // The keyboard's rows are the Heron family's, without modifiers: its movement shows as
    // an X row and a Y row.
    const bool heron = Traits(family).heron || keyboard;
    if (StepSize(heron, code) == 0) return {};
    if (keyboard && (code & 0x7F) == stepcode::kModifierRelease) return {};
    const int pressIcon = (code & stepcode::kPressBit) ? stepicon::kPress : stepicon::kRelease;
    const std::uint8_t base = code & 0x7F;
    if (base == stepcode::kModifierRelease) return Prefix(pressIcon) + ModifierWord(value);
    if (base == stepcode::kKeyRelease) return Prefix(pressIcon) + Call(names.key, value);
    if (IsButtonCode(code)) return Prefix(pressIcon) + Call(names.button, value);
    char buf[48];
    if (code == stepcode::kDelay) {
        std::snprintf(buf, sizeof buf, "%d ms", value * DelayUnitMs(family));
        return Prefix(stepicon::kDelay) + buf;
    }
    if (code == stepcode::kMovement)
        std::snprintf(buf, sizeof buf, "X: %d  Y: %d", SignedByte(value >> 8), SignedByte(value));
    else if (keyboard)
        std::snprintf(buf, sizeof buf, code == stepcode::kHorizontalMovement ? "X %d" : "Y %d", value);
    else
        std::snprintf(buf, sizeof buf, code == stepcode::kHorizontalMovement ? "X: %d" : "Y: %d", value);
    return Prefix(stepicon::kMovement) + buf;
}

DecodedSteps DecodeSteps(MacroFamily family, std::span<const std::uint8_t> bytes, const StepNames& names) {
    if (family == MacroFamily::Keyboard) return keyboardsteps::Decode(bytes, names);
    const FamilyTraits t = Traits(family);
    DecodedSteps out;
    std::size_t pos = 0, end = bytes.size();
    if (t.heron) {
        const std::size_t header = 1 + t.lengthBytes;
        if (bytes.size() < header) return out;
        out.stopMode = bytes[0] == 1 ? HeronStopMode::Stop : HeronStopMode::Continue;
        std::size_t length = 0;
        for (std::size_t i = 1; i < header; ++i) length = length * 256 + bytes[i];
        pos = header;
        // The length counts the bytes after its field; the walk stops at the end marker
        // within them, and never beyond the bytes given.
        end = std::min(header + length, bytes.size());
    } else if (bytes.size() < 2) {
        return out;
    }

    while (pos < end) {
        const std::uint8_t code = bytes[pos];
        if (!t.heron && code == stepcode::kTerminator) {
            out.complete = true;
            break;
        }
        if (t.heron && code == stepcode::kEndMarker) {
            out.complete = true;
            break;
        }
        if (code == stepcode::kLoopSetting) {
            if (pos + 2 > end) break;
            out.loop = LoopFromByte(family, bytes[pos + 1]);
            pos += 2;
            continue;
        }
        const std::size_t size = StepSize(t.heron, code);
        if (size == 0) { // unknown codes, and the Tern end marker, are stepped over
            ++pos;
            continue;
        }
        if (pos + size > end) break;
        int value = code;
        if (IsKeyOrModifierCode(code)) value = bytes[pos + 1];
        else if (code == stepcode::kDelay) value = t.heron ? bytes[pos + 1] * 8 : bytes[pos + 1] * 256 + bytes[pos + 2];
        else if (code == stepcode::kMovement) value = bytes[pos + 1] * 256 + bytes[pos + 2];
        else if (t.heron && !IsButtonCode(code)) value = SignedByte(bytes[pos + 1]);
        out.rows.push_back({code, value, StepRowText(family, code, value, names)});
        pos += size;
    }
    return out;
}

std::uint8_t HeronChecksum(std::span<const std::uint8_t> lengthToEndMarker) {
    unsigned sum = 0;
    for (std::uint8_t b : lengthToEndMarker) sum += b;
    return static_cast<std::uint8_t>((sum & 0xFF) ^ 0x5A);
}

std::optional<std::vector<std::uint8_t>> EncodeSteps(MacroFamily family, std::span<const MacroStep> rows,
                                                     const MacroLoop& loop, HeronStopMode stopMode,
                                                     std::size_t capacity) {
    if (family == MacroFamily::Keyboard) return keyboardsteps::Encode(rows, loop, capacity);
    const FamilyTraits t = Traits(family);
    std::vector<std::uint8_t> s;
    const auto byte = [&s](int v) { s.push_back(static_cast<std::uint8_t>(v & 0xFF)); };
    if (t.heron) {
        byte(static_cast<int>(stopMode));
        s.resize(1 + t.lengthBytes); // length filled in below
    }
    const std::optional<std::uint8_t> loopByte = LoopByte(family, loop);
    if (loopByte) {
        byte(stepcode::kLoopSetting);
        byte(*loopByte);
    }
    const std::size_t stepsStart = s.size();
    for (const MacroStep& row : rows) {
        const std::uint8_t code = row.code;
        if (StepSize(t.heron, code) == 0) continue;
        byte(code);
        if (IsKeyOrModifierCode(code)) {
            byte(row.value);
        } else if (code == stepcode::kDelay) {
            // Longer delays are clamped to the longest the field holds instead of wrapping.
            if (t.heron) {
                byte(std::clamp(row.value, 0, 255 * 8) / 8);
            } else {
                const int ms = std::clamp(row.value, 0, 0xFFFF);
                byte(ms >> 8);
                byte(ms);
            }
        } else if (code == stepcode::kMovement) {
            byte(row.value >> 8);
            byte(row.value);
        } else if (!IsButtonCode(code)) {
            byte(row.value); // Heron single-axis movement
        }
    }
    const std::size_t steps = s.size() - stepsStart;
    byte(stepcode::kEndMarker);
    if (t.heron) {
        // The length counts loop setting (3, as the device reckons it), steps and end marker.
        const std::size_t length = steps + 1 + (loopByte ? 3 : 0);
        if (length >= (std::size_t{1} << (8 * t.lengthBytes))) return std::nullopt;
        for (std::size_t i = 0; i < t.lengthBytes; ++i)
            s[t.lengthBytes - i] = static_cast<std::uint8_t>(length >> (8 * i));
        s.push_back(HeronChecksum(std::span(s).subspan(1)));
    } else {
        byte(stepcode::kTerminator);
    }
    if (s.size() > capacity) return std::nullopt;
    return s;
}

} // namespace halvoren

namespace halvoren {

namespace {

// Where the capacity estimate starts: the framing and loop setting as the pages reckon
// them, with and without a loop setting (Avocet always counts one).
struct EstimateStart {
    int withLoop, withoutLoop;
};

EstimateStart CapacityStart(MacroFamily family) {
    switch (family) {
    case MacroFamily::Tern: return {5, 3};
    case MacroFamily::Avocet: return {4, 4};
    case MacroFamily::Heron: return {13, 10};
    case MacroFamily::HeronDriver: return {5, 2};
    case MacroFamily::Keyboard: break; // counted exactly
    }
    return {5, 3};
}

// Bytes a row adds to the estimate. Modifier rows add nothing; a Heron loop setting is
// reckoned at 3 bytes, as its length field counts it.
int EstimatedRowBytes(bool heron, std::uint8_t code) {
    if (IsButtonCode(code)) return 1;
    switch (code) {
    case stepcode::kKeyPress:
    case stepcode::kKeyRelease: return 2;
    case stepcode::kLoopSetting: return heron ? 3 : 2;
    case stepcode::kDelay: return heron ? 2 : 3;
    case stepcode::kMovement: return heron ? 0 : 3;
    case stepcode::kHorizontalMovement:
    case stepcode::kVerticalMovement: return heron ? 2 : 0;
    }
    return 0;
}

} // namespace

bool CheckCapacity(MacroFamily family, std::span<const MacroStep> rows, const MacroLoop& loop,
                   std::size_t capacity, int bytesToAdd) {
    // The keyboard's stream is short enough to count exactly: the step fits when it does.
    if (family == MacroFamily::Keyboard)
        return keyboardsteps::EncodedSize(rows, loop) + static_cast<std::size_t>(std::max(bytesToAdd, 0)) <= capacity;
    const bool heron = Traits(family).heron;
    const EstimateStart start = CapacityStart(family);
    const bool hasLoop = loop.mode == LoopMode::Count || loop.mode == LoopMode::All;
    long long estimate = hasLoop ? start.withLoop : start.withoutLoop;
    for (const MacroStep& row : rows) estimate += EstimatedRowBytes(heron, row.code);
    return estimate + bytesToAdd < static_cast<long long>(capacity);
}

} // namespace halvoren
