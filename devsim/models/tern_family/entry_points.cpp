// The Tern family's entry points, by name (the variant's suffix removed). Each works on
// the configuration memory; a refused value (out of range, null pointer) fails the call
// and changes nothing.
#include <algorithm>
#include <array>
#include <map>

#include "devsim/models/tern_family/layout.h"
#include "devsim/models/tern_family/macro_memory.h"
#include "devsim/models/tern_family/tern_family_model.h"

namespace devsim::tern {

namespace {

// Bundles what one entry point needs. The limits switch to the strip constants only when the
// variant allows a strip model and the device state reports one.
struct Call {
    const Traits& traits;
    const CallArgs& args;
    DeviceAccess& device;
    DeviceState& state;
    ConfigMemory& mem;

    bool strip() const { return traits.hasStripModel && state.stripModel; }
    int profiles() const { return strip() ? kStripProfiles : traits.profiles; }
    int fireSlots() const { return strip() ? kStripFireMacroSlots : traits.fireMacroSlots; }
    int ledModes() const { return strip() ? kStripLedModes : traits.ledModes; }
    std::uint16_t builtinId() const { return strip() ? kStripBuiltinMacroId : traits.builtinMacroId; }
    // in reads integer argument i, and put writes integer out-argument i.
    int in(std::size_t i) const { return args.integer(i); }
    bool put(std::size_t i, int v) const { return args.put(i, v); }
};

// Both bounds are inclusive.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// A byte the caller passed widened to 32 bits (signed or unsigned).
bool ByteArg(int v, std::uint8_t& out) {
    // Accepts either signedness, so -1 and 255 both store 0xFF, while 256 or -129 fails.
    if (!InRange(v, -128, 255)) return false;
    out = static_cast<std::uint8_t>(v);
    return true;
}

// n bytes from argument `first`: one buffer argument, or n byte arguments.
bool InBytes(const Call& c, std::size_t first, std::size_t n, std::uint8_t* out) {
    // A buffer argument takes precedence and only its first n bytes are used. A shorter buffer
    // fails.
    if (first < c.args.count() && c.args.type(first).kind == ArgKind::buffer) {
        auto b = c.args.buffer(first);
        if (b.size() < n) return false;
        std::copy_n(b.begin(), n, out);
        return true;
    }
    // Otherwise n consecutive integer arguments are needed, and each must pass ByteArg.
    if (first + n > c.args.count()) return false;
    for (std::size_t k = 0; k < n; ++k)
        if (!ByteArg(c.in(first + k), out[k])) return false;
    return true;
}

// n bytes to argument `first`: into one buffer argument, or through n out-arguments.
bool OutBytes(const Call& c, std::size_t first, const std::uint8_t* in, std::size_t n) {
    // The buffer path is taken only when the declared size holds n bytes. A smaller buffer falls
    // through to the per-argument path.
    if (first < c.args.count() && c.args.type(first).kind == ArgKind::buffer && c.args.type(first).size >= n) {
        auto b = c.args.buffer(first);
        if (b.empty()) return false;
        std::copy_n(in, n, b.begin());
        return true;
    }
    if (first + n > c.args.count()) return false;
    for (std::size_t k = 0; k < n; ++k)
        if (c.args.isNull(first + k)) return false;
    for (std::size_t k = 0; k < n; ++k) c.put(first + k, in[k]);
    return true;
}

int Store(Call& c) {
    // Setters return through here only after memory holds the new values.
    c.mem.seal();
    return kOk;
}

int PutAll(const Call& c, std::initializer_list<std::pair<std::size_t, int>> values) {
    // Nulls are checked first, so a failing call writes none of its out-arguments.
    for (auto [i, v] : values)
        if (c.args.isNull(i)) return kFailed;
    for (auto [i, v] : values) c.put(i, v);
    return kOk;
}

// ---- opening and whole-memory access ----

int Init(Call&) { return kOk; } // presence is checked before any entry point runs

int ReadDeviceData(Call& c) {
    // kNoConfiguration is a distinct result, and call() keeps memory unchanged for it as for
    // success. Both outputs get 1 on a strip model and 0 otherwise.
    if (!c.mem.valid(c.traits.variant)) return kNoConfiguration;
    int flag = c.strip() ? 1 : 0;
    return PutAll(c, {{0, flag}, {1, flag}});
}

int SaveImage(Call& c) { // (buffer) or (buffer, size)
    auto b = c.args.buffer(0);
    // The optional size argument, like the buffer, must cover the whole memory.
    if (c.args.count() > 1 && c.in(1) < static_cast<int>(kMemorySize)) return kFailed;
    if (b.size() < kMemorySize) return kFailed;
    std::copy(c.mem.bytes().begin(), c.mem.bytes().end(), b.begin());
    return kOk;
}

// The image replaces the memory as it is, valid or not; the device then restarts and
// reads it. An invalid image shows as "no valid configuration" on the next read.
int WriteImage(Call& c, std::size_t length) {
    auto b = c.args.buffer(0);
    // The length must equal the memory size exactly, so an import claiming 1000 bytes of a larger
    // memory fails.
    if (b.size() < kMemorySize || length != kMemorySize) return kFailed;
    // Memory is replaced before the restart, so the device restarts on the new image.
    c.mem = ConfigMemory(std::vector<std::uint8_t>(b.begin(), b.begin() + kMemorySize));
    c.device.restart();
    return kOk;
}
// The second argument is ignored and the fixed size is passed, so a large enough buffer always has
// the right length.
int WriteConfiguration(Call& c) { return WriteImage(c, kMemorySize); } // (image, default marker)
int ImportConfiguration(Call& c) { return WriteImage(c, static_cast<std::size_t>(c.in(1))); }
int AcceptUpload(Call&) { return kOk; } // firmware macro / patch upload: nothing to keep

int GetDataByAddr(Call& c) { // (address, length, buffer)
    int address = c.in(0), length = c.in(1);
    auto b = c.args.buffer(2);
    // Comparing address with kMemorySize - length keeps address + length from overflowing. With
    // length 16, the last accepted address is kMemorySize - 16.
    if (address < 0 || length <= 0 || address > static_cast<int>(kMemorySize) - length ||
        static_cast<std::size_t>(length) > b.size())
        return kFailed;
    auto src = c.mem.span(static_cast<std::size_t>(address), static_cast<std::size_t>(length));
    std::copy(src.begin(), src.end(), b.begin());
    return kOk;
}

// ---- handlers ----

int SetCallBack(Call& c) {
    // Argument 1 is the context pointer handed back with each change report. The table marks this
    // entry as library-only, so it runs without the device.
    c.device.setChangeHandler(c.args.pointer<ChangeHandlerFn>(0), c.args.pointer<void*>(1));
    return kOk;
}
int SetResetCallBack(Call& c) {
    c.device.setResetHandler(c.args.pointer<ResetHandlerFn>(0), c.args.pointer<void*>(1));
    return kOk;
}
// Output 0 gets the active profile and output 1 the current stage.
int GetChangeData(Call& c) { return PutAll(c, {{0, c.mem.u8(kActiveProfile)}, {1, c.mem.u8(kCurrentStage)}}); }

// ---- identity ----

int GetU16(Call& c, std::size_t at) { return PutAll(c, {{0, c.mem.u16(at)}}); }
int SetU16(Call& c, std::size_t at) {
    // Values above 0xFFFF or below 0 are refused rather than truncated.
    if (!InRange(c.in(0), 0, 0xFFFF)) return kFailed;
    c.mem.setU16(at, c.in(0));
    return Store(c);
}
int GetVid(Call& c) { return GetU16(c, kVid); }
int SetVid(Call& c) { return SetU16(c, kVid); }
int GetPid(Call& c) { return GetU16(c, kPid); }
int SetPid(Call& c) { return SetU16(c, kPid); }

int GetProductString(Call& c) { // (buffer, size)
    auto b = c.args.buffer(0);
    // Room is the smaller of the real buffer size and the declared size. A negative size counts as
    // 0, so the call fails.
    std::size_t room = std::min<std::size_t>(b.size(), static_cast<std::size_t>(std::max(0, c.in(1))));
    if (b.empty() || room == 0) return kFailed;
    // Clamping the stored length byte means a bad value can read no further than the string field.
    std::size_t n = std::min<std::size_t>(c.mem.u8(kProductStringLength), kProductStringMax);
    // The whole room is zeroed first, so any bytes past the copied string are zero.
    std::fill(b.begin(), b.begin() + room, 0);
    auto src = c.mem.span(kProductString, std::min(n, room));
    std::copy(src.begin(), src.end(), b.begin());
    return kOk;
}
int SetProductString(Call& c) { // (buffer, length)
    auto b = c.args.buffer(0);
    int n = c.in(1);
    // The buffer must actually hold the n bytes claimed.
    if (!InRange(n, 0, static_cast<int>(kProductStringMax)) || static_cast<std::size_t>(n) > b.size()) return kFailed;
    auto dst = c.mem.span(kProductString, kProductStringMax);
    // The whole field is cleared so that a shorter new string leaves no tail of the old one.
    std::fill(dst.begin(), dst.end(), 0);
    std::copy_n(b.begin(), n, dst.begin());
    c.mem.setU8(kProductStringLength, n);
    return Store(c);
}

// Stored as a 16-bit two's complement value: -30 is stored as 0xFFE2 and reads back through the
// int16 cast as -30.
int GetSensorRotation(Call& c) { return PutAll(c, {{0, static_cast<std::int16_t>(c.mem.u16(kSensorRotation))}}); }
int SetSensorRotation(Call& c) {
    if (!InRange(c.in(0), -32768, 32767)) return kFailed;
    // Masking keeps negative values within the 16-bit field.
    c.mem.setU16(kSensorRotation, c.in(0) & 0xFFFF);
    return Store(c);
}

// ---- sensitivity ----

int GetStageCount(Call& c) { return PutAll(c, {{0, c.mem.u8(kStageCount)}}); }
int SetStageCount(Call& c) {
    // The count runs from 1 to the number of stage slots; zero stages is refused.
    if (!InRange(c.in(0), 1, static_cast<int>(kStageSlots))) return kFailed;
    c.mem.setU8(kStageCount, c.in(0));
    return Store(c);
}
// The current stage is checked against the seven slots, not the count: the program sends
// the current stage before a larger count.
int GetCurrentStage(Call& c) { return PutAll(c, {{0, c.mem.u8(kCurrentStage)}}); }
int SetCurrentStage(Call& c) {
    if (!InRange(c.in(0), 1, static_cast<int>(kStageSlots))) return kFailed;
    c.mem.setU8(kCurrentStage, c.in(0));
    return Store(c);
}
// Stage i's record starts at kStages + i * kStageSize: byte 0 holds the value and bytes 1 to 3 the
// colour.
std::size_t StageAt(int i) { return kStages + static_cast<std::size_t>(i) * kStageSize; }
int GetStageValue(Call& c) {
    // Stage indexes here are 0-based, whereas SetCurrentStage takes a 1-based stage. The value
    // goes to argument 1.
    if (!InRange(c.in(0), 0, kStageSlots - 1)) return kFailed;
    return PutAll(c, {{1, c.mem.u8(StageAt(c.in(0)))}});
}
int SetStageValue(Call& c) {
    if (!InRange(c.in(0), 0, kStageSlots - 1) || !InRange(c.in(1), 0, 255)) return kFailed;
    c.mem.setU8(StageAt(c.in(0)), c.in(1));
    return Store(c);
}
int GetStageColour(Call& c) {
    if (!InRange(c.in(0), 0, kStageSlots - 1)) return kFailed;
    auto rgb = c.mem.span(StageAt(c.in(0)) + 1, 3);
    return OutBytes(c, 1, rgb.data(), 3) ? kOk : kFailed;
}
int SetStageColour(Call& c) {
    std::uint8_t rgb[3];
    if (!InRange(c.in(0), 0, kStageSlots - 1) || !InBytes(c, 1, 3, rgb)) return kFailed;
    std::copy_n(rgb, 3, c.mem.span(StageAt(c.in(0)) + 1, 3).begin());
    return Store(c);
}
int GetReportRate(Call& c) { return PutAll(c, {{0, c.mem.u8(kReportRate)}}); }
// Store's result is ignored, and the restart follows it so the device starts with the rate already
// in memory.
int SetReportRate(Call& c) { // the sensor restarts with the new rate
    if (!InRange(c.in(0), 0, 3)) return kFailed;
    c.mem.setU8(kReportRate, c.in(0));
    Store(c);
    c.device.restart();
    return kOk;
}

// ---- profiles and keys ----

int GetProfile(Call& c) { return PutAll(c, {{0, c.mem.u8(kActiveProfile)}}); }
int SetProfile(Call& c) {
    // Profiles are 0-based here. On a strip model the bound is kStripProfiles, not the trait
    // count.
    if (!InRange(c.in(0), 0, c.profiles() - 1)) return kFailed;
    c.mem.setU8(kActiveProfile, c.in(0));
    return Store(c);
}
// Both indexes are 1-based. Profile 2, key 3 gives kKeyTables + (1 * kKeysPerProfile + 2) *
// kKeySize.
bool KeyAt(const Call& c, std::size_t& at) { // (profile 1.., key 1..)
    if (!InRange(c.in(0), 1, c.profiles()) || !InRange(c.in(1), 1, kKeysPerProfile)) return false;
    at = kKeyTables + (static_cast<std::size_t>(c.in(0) - 1) * kKeysPerProfile + static_cast<std::size_t>(c.in(1) - 1)) * kKeySize;
    return true;
}
int GetKey(Call& c) {
    std::size_t at;
    if (!KeyAt(c, at)) return kFailed;
    return OutBytes(c, 2, c.mem.span(at, kKeySize).data(), kKeySize) ? kOk : kFailed;
}
int SetKey(Call& c) {
    std::size_t at;
    std::uint8_t key[kKeySize];
    if (!KeyAt(c, at) || !InBytes(c, 2, kKeySize, key)) return kFailed;
    std::copy_n(key, kKeySize, c.mem.span(at, kKeySize).begin());
    return Store(c);
}

// ---- rapid fire ----

std::size_t PresetAt(int i) { return kFirePresets + static_cast<std::size_t>(i) * kFirePresetSize; }
// A preset record holds its value in byte 0 (0 to 15) and a 16-bit value at offset 2 (0 to 4096).
int GetFirePreset(Call& c) {
    if (!InRange(c.in(0), 0, kFirePresetCount - 1)) return kFailed;
    return PutAll(c, {{1, c.mem.u8(PresetAt(c.in(0)))}, {2, c.mem.u16(PresetAt(c.in(0)) + 2)}});
}
int SetFirePreset(Call& c) {
    if (!InRange(c.in(0), 0, kFirePresetCount - 1) || !InRange(c.in(1), 0, 15) || !InRange(c.in(2), 0, 4096))
        return kFailed;
    c.mem.setU8(PresetAt(c.in(0)), c.in(1));
    c.mem.setU16(PresetAt(c.in(0)) + 2, c.in(2));
    return Store(c);
}

// A fire-macro record keeps the steps first, then bytes 24 and 25 as signed X and Y adjusts and
// bytes 26 to 28 as the colour.
std::size_t FireMacroAt(int slot) { return kFireMacros + static_cast<std::size_t>(slot) * kFireMacroSize; }
// (slot, steps[24], X adjust, Y adjust, red, green, blue)
int GetFireMacro(Call& c) {
    if (!InRange(c.in(0), 0, c.fireSlots() - 1)) return kFailed;
    std::size_t at = FireMacroAt(c.in(0));
    auto steps = c.args.buffer(1);
    if (steps.size() < kFireMacroSteps) return kFailed;
    // The adjusts go out sign-extended, so a stored 0xFB is reported as -5. If any out-pointer is
    // null, nothing is written, including the steps buffer.
    if (PutAll(c, {{2, static_cast<std::int8_t>(c.mem.u8(at + 24))},
                   {3, static_cast<std::int8_t>(c.mem.u8(at + 25))},
                   {4, c.mem.u8(at + 26)}, {5, c.mem.u8(at + 27)}, {6, c.mem.u8(at + 28)}}) != kOk)
        return kFailed;
    auto src = c.mem.span(at, kFireMacroSteps);
    std::copy(src.begin(), src.end(), steps.begin());
    return kOk;
}
int SetFireMacro(Call& c) {
    if (!InRange(c.in(0), 0, c.fireSlots() - 1)) return kFailed;
    auto steps = c.args.buffer(1);
    std::uint8_t adjust[2];
    // The adjusts go through ByteArg, so -5 is stored as 0xFB.
    if (steps.size() < kFireMacroSteps || !InBytes(c, 2, 2, adjust)) return kFailed;
    // The colour is checked before anything is written.
    for (std::size_t i = 4; i <= 6; ++i)
        if (!InRange(c.in(i), 0, 255)) return kFailed;
    std::size_t at = FireMacroAt(c.in(0));
    std::copy_n(steps.begin(), kFireMacroSteps, c.mem.span(at, kFireMacroSteps).begin());
    c.mem.setU8(at + 24, adjust[0]);
    c.mem.setU8(at + 25, adjust[1]);
    for (std::size_t i = 0; i < 3; ++i) c.mem.setU8(at + 26 + i, c.in(4 + i));
    return Store(c);
}

// ---- macros ----

// (index, name[32], data[256], out id, out length)
int GetMacro(Call& c) {
    // Macros are decoded from memory into a list, and the index counts positions in that list.
    auto list = ReadMacros(c.mem);
    int index = c.in(0);
    if (index < 0 || index >= static_cast<int>(list.size())) return kFailed;
    const StoredMacro& m = list[static_cast<std::size_t>(index)];
    auto name = c.args.buffer(1);
    auto data = c.args.buffer(2);
    // The name buffer must hold the full name field, and both out-pointers must be present.
    if (name.size() < kMacroName || data.empty() || c.args.isNull(3) || c.args.isNull(4)) return kFailed;
    std::fill(name.begin(), name.end(), 0);
    std::copy(m.name.begin(), m.name.end(), name.begin());
    std::fill(data.begin(), data.end(), 0);
    // Argument 4 reports the full stored length, even when the data buffer held only part of it.
    std::copy_n(m.data.begin(), std::min(m.data.size(), data.size()), data.begin()); // never past the caller's buffer
    c.put(3, m.id);
    c.put(4, static_cast<int>(m.data.size()));
    return kOk;
}

// (index, name[16] or null, data or null, length): index -1 appends; an index with no
// name, no data and length 0 removes that macro (later ones move down, ids stay); an
// index with a name and data replaces that macro in place.
int SetMacro(Call& c) {
    // Every change is made to the decoded list, and WriteMacros then lays the whole list back into
    // memory.
    auto list = ReadMacros(c.mem);
    int index = c.in(0), length = c.in(3);
    auto name = c.args.buffer(1);
    auto data = c.args.buffer(2);
    // The removal form needs all three of no name, no data and length 0. Anything else is treated
    // as a store.
    if (index >= 0 && name.empty() && data.empty() && length == 0) {
        if (index >= static_cast<int>(list.size())) return kFailed;
        list.erase(list.begin() + index);
    } else {
        // The name buffer must cover the full name field, and the length must run from 1 to the
        // variant's data field and fit in the data buffer.
        if (name.size() < kMacroName || !InRange(length, 1, c.traits.macroDataField) ||
            data.size() < static_cast<std::size_t>(length))
            return kFailed;
        StoredMacro m;
        std::copy_n(name.begin(), kMacroName, m.name.begin());
        m.data.assign(data.begin(), data.begin() + length);
        if (index == -1) {
            // A new macro takes an id from TakeMacroId, and finding none fails the call.
            auto id = TakeMacroId(c.mem, list, c.builtinId());
            if (!id) return kFailed;
            m.id = *id;
            list.push_back(std::move(m));
        } else if (index >= 0 && index < static_cast<int>(list.size())) {
            // Replacing a macro keeps its id, so references to that id stay valid.
            m.id = list[static_cast<std::size_t>(index)].id;
            list[static_cast<std::size_t>(index)] = std::move(m);
        } else {
            return kFailed;
        }
    }
    if (!WriteMacros(c.mem, list)) return kFailed; // the caller's memory copy is dropped on failure
    return Store(c);
}

// 0 when macro `index` can be stored again with the new data length.
int CheckMacroLength(Call& c) {
    auto list = ReadMacros(c.mem);
    int index = c.in(0), length = c.in(1);
    if (index < 0 || index >= static_cast<int>(list.size()) || !InRange(length, 1, c.traits.macroDataField))
        return kFailed;
    // The macro's current data is counted as free because the new data would replace it. With 100
    // bytes free and 50 held, lengths up to 150 pass and 151 fails.
    std::size_t free = MacroAreaSize() - BytesUsed(list);
    return free + list[static_cast<std::size_t>(index)].data.size() >= static_cast<std::size_t>(length) ? kOk : kFailed;
}

int SetMacroName(Call& c) { // (device id, name[16])
    auto list = ReadMacros(c.mem);
    auto name = c.args.buffer(1);
    if (name.size() < kMacroName) return kFailed;
    for (StoredMacro& m : list) {
        // Matches by device id rather than list position, and only the first matching macro is
        // renamed. WriteMacros' result is not checked here.
        if (m.id != c.in(0)) continue;
        std::copy_n(name.begin(), kMacroName, m.name.begin());
        WriteMacros(c.mem, list);
        return Store(c);
    }
    return kFailed;
}

// ---- lighting ----

int GetLedMode(Call& c) { return PutAll(c, {{0, c.mem.u8(kLedMode)}}); }
int SetLedMode(Call& c) {
    // On a strip model the bound is kStripLedModes.
    if (!InRange(c.in(0), 0, c.ledModes() - 1)) return kFailed;
    c.mem.setU8(kLedMode, c.in(0));
    return Store(c);
}
int GetLedRate(Call& c) { // (speed, brightness[, Avocet's third value])
    if (PutAll(c, {{0, c.mem.u8(kLedSpeed)}, {1, c.mem.u8(kLedBrightness)}}) != kOk) return kFailed;
    // The third value is optional: when it is absent or null, the call still succeeds with two
    // outputs.
    if (c.args.count() > 2 && !c.args.isNull(2)) c.put(2, c.mem.u8(kLedRgbFlag));
    return kOk;
}
int SetLedRate(Call& c) {
    // Brightness is limited to 0 or 1.
    if (!InRange(c.in(0), 0, 255) || !InRange(c.in(1), 0, 1)) return kFailed;
    // The optional third value is checked before any write, so a bad one changes nothing.
    if (c.args.count() > 2 && !InRange(c.in(2), 0, 1)) return kFailed;
    c.mem.setU8(kLedSpeed, c.in(0));
    c.mem.setU8(kLedBrightness, c.in(1));
    if (c.args.count() > 2) c.mem.setU8(kLedRgbFlag, c.in(2));
    return Store(c);
}
int GetUserColour(Call& c) { return OutBytes(c, 0, c.mem.span(kUserColour, 3).data(), 3) ? kOk : kFailed; }
int SetUserColour(Call& c) {
    std::uint8_t rgb[3];
    if (!InBytes(c, 0, 3, rgb)) return kFailed;
    std::copy_n(rgb, 3, c.mem.span(kUserColour, 3).begin());
    return Store(c);
}

// The LED strip (Tern strip model only, except the mode block every Tern has).
int GetStripEffect(Call& c) {
    if (!c.strip() || !InRange(c.in(0), 0, kStripEffectCount - 1)) return kFailed;
    // Effect i is a 3-byte record at kStripEffects + 3 * i.
    return OutBytes(c, 1, c.mem.span(kStripEffects + 3 * static_cast<std::size_t>(c.in(0)), 3).data(), 3) ? kOk : kFailed;
}
int SetStripEffect(Call& c) {
    std::uint8_t abc[3];
    if (!c.strip() || !InRange(c.in(0), 0, kStripEffectCount - 1) || !InBytes(c, 1, 3, abc)) return kFailed;
    std::copy_n(abc, 3, c.mem.span(kStripEffects + 3 * static_cast<std::size_t>(c.in(0)), 3).begin());
    return Store(c);
}
int GetLedModeBlock(Call& c) { return OutBytes(c, 0, c.mem.span(kLedModeBlock, 8).data(), 8) ? kOk : kFailed; }
int SetLedModeBlock(Call& c) {
    std::uint8_t block[8];
    if (!InBytes(c, 0, 8, block)) return kFailed;
    // Each of the 8 bytes must name an existing strip effect, so a value of kStripEffectCount or
    // more fails the whole block.
    for (std::uint8_t effect : block)
        if (effect >= kStripEffectCount) return kFailed;
    std::copy_n(block, 8, c.mem.span(kLedModeBlock, 8).begin());
    return Store(c);
}
int GetStripPower(Call& c) { return c.strip() ? PutAll(c, {{0, c.mem.u8(kStripPower)}}) : kFailed; }
int SetStripPower(Call& c) {
    if (!c.strip() || !InRange(c.in(0), 0, 1)) return kFailed;
    c.mem.setU8(kStripPower, c.in(0));
    return Store(c);
}
int GetVoice(Call& c) { return c.strip() && OutBytes(c, 0, c.mem.span(kVoice, 3).data(), 3) ? kOk : kFailed; }
int SetVoice(Call& c) {
    std::uint8_t v[3];
    // Bytes 1 and 2 must be 0 or 1, while byte 0 may be any value.
    if (!c.strip() || !InBytes(c, 0, 3, v) || v[1] > 1 || v[2] > 1) return kFailed;
    std::copy_n(v, 3, c.mem.span(kVoice, 3).begin());
    return Store(c);
}

// ---- Avocet ----

bool ComboAt(const Call& c, std::size_t& at) {
    // Only the keys 2 and 4 have combo slots: 2 maps to kCombos and 4 to kCombos + 4. Variants
    // without combos refuse both.
    if (!c.traits.hasCombos || (c.in(0) != 2 && c.in(0) != 4)) return false;
    at = kCombos + (c.in(0) == 2 ? 0 : 4);
    return true;
}
int GetCombo(Call& c) {
    std::size_t at;
    return ComboAt(c, at) && OutBytes(c, 1, c.mem.span(at, 4).data(), 4) ? kOk : kFailed;
}
int SetCombo(Call& c) {
    std::size_t at;
    std::uint8_t block[4];
    if (!ComboAt(c, at) || !InBytes(c, 1, 4, block)) return kFailed;
    std::copy_n(block, 4, c.mem.span(at, 4).begin());
    return Store(c);
}
// Variants without the random-time setting fail both the read and the write.
int GetRandomTime(Call& c) { return c.traits.hasRandomTime ? PutAll(c, {{0, c.mem.u8(kRandomTime)}}) : kFailed; }
int SetRandomTime(Call& c) {
    if (!c.traits.hasRandomTime || !InRange(c.in(0), 0, 255)) return kFailed;
    c.mem.setU8(kRandomTime, c.in(0));
    return Store(c);
}

// Each entry pairs a handler with flags that call() and libraryOnly() check before or instead of
// running it.
struct Entry {
    int (*run)(Call&);
    bool needsConfiguration; // refused while the memory holds no valid configuration
    bool libraryOnly;        // works without the device (handler registration)
};

// Lookup matches exported names exactly as listed. Two names share SaveImage, and the table is
// built once on first use as a function-local static.
const std::map<std::string_view, Entry>& Entries() {
    static const std::map<std::string_view, Entry> entries = {
        {"InitMCUDevice", {Init, false, false}},
        {"ReadDeviceData", {ReadDeviceData, false, false}},
        {"EEPROM_Save_Configuration", {SaveImage, false, false}},
        {"Devcie_Get_Device_Data", {SaveImage, false, false}},
        {"EEPROM_Write_Configuration", {WriteConfiguration, false, false}},
        {"Devcie_Import_Configuration", {ImportConfiguration, false, false}},
        {"Devcie_Import_Base_Macro", {AcceptUpload, false, false}},
        {"Devcie_Import_Patch_Code", {AcceptUpload, false, false}},
        {"Device_Get_Data_By_Addr", {GetDataByAddr, false, false}},
        {"Device_SetCallBack", {SetCallBack, false, true}},
        {"Device_SetResetCallBack", {SetResetCallBack, false, true}},
        {"Device_Get_Change_Data", {GetChangeData, true, false}},
        {"Device_Get_VID", {GetVid, true, false}},
        {"Device_Set_VID", {SetVid, true, false}},
        {"Device_Get_PID", {GetPid, true, false}},
        {"Device_Set_PID", {SetPid, true, false}},
        {"Devcie_Get_USB_Product_String", {GetProductString, true, false}},
        {"Devcie_Set_USB_Product_String", {SetProductString, true, false}},
        {"Devcie_Get_Sensor_Rotation", {GetSensorRotation, true, false}},
        {"Devcie_Set_Sensor_Rotation", {SetSensorRotation, true, false}},
        {"Device_Get_Number_CPI", {GetStageCount, true, false}},
        {"Device_Set_Number_CPI", {SetStageCount, true, false}},
        {"Device_Get_Current_CPI_Gear", {GetCurrentStage, true, false}},
        {"Device_Set_Current_CPI_Gear", {SetCurrentStage, true, false}},
        {"Device_Get_CPI_Value", {GetStageValue, true, false}},
        {"Device_Set_CPI_Value", {SetStageValue, true, false}},
        {"Device_Get_CPI_Color", {GetStageColour, true, false}},
        {"Device_Set_CPI_Color", {SetStageColour, true, false}},
        {"Devcie_Get_Report_Rate", {GetReportRate, true, false}},
        {"Devcie_Set_Report_Rate", {SetReportRate, true, false}},
        {"Devcie_Get_Key_Mode", {GetProfile, true, false}},
        {"Devcie_Set_Key_Mode", {SetProfile, true, false}},
        {"Devcie_Get_Macro_Key", {GetKey, true, false}},
        {"Devcie_Set_Macro_Key", {SetKey, true, false}},
        {"Device_Get_Fire_Key_Data", {GetFirePreset, true, false}},
        {"Device_Set_Fire_Key_Data", {SetFirePreset, true, false}},
        {"Device_Get_Fire_Macro_Data", {GetFireMacro, true, false}},
        {"Device_Set_Fire_Macro_Data", {SetFireMacro, true, false}},
        {"Device_Get_Macro_Data", {GetMacro, true, false}},
        {"Device_Set_Macro_Data", {SetMacro, true, false}},
        {"Device_Check_Change_Macro_Length", {CheckMacroLength, true, false}},
        {"Device_Set_Macro_Name", {SetMacroName, true, false}},
        {"Device_Get_LED_Breath_Mode", {GetLedMode, true, false}},
        {"Device_Set_LED_Breath_Mode", {SetLedMode, true, false}},
        {"Device_Get_LED_Breath_Rate", {GetLedRate, true, false}},
        {"Device_Set_LED_Breath_Rate", {SetLedRate, true, false}},
        {"Device_Get_User_Color", {GetUserColour, true, false}},
        {"Device_Set_User_Color", {SetUserColour, true, false}},
        {"Devcie_Get_Uart_Led_Data", {GetStripEffect, true, false}},
        {"Devcie_Set_Uart_Led_Data", {SetStripEffect, true, false}},
        {"Devcie_Get_Led_Mode_Data", {GetLedModeBlock, true, false}},
        {"Devcie_Set_Led_Mode_Data", {SetLedModeBlock, true, false}},
        {"Devcie_Get_LED_Power", {GetStripPower, true, false}},
        {"Devcie_Set_LED_Power", {SetStripPower, true, false}},
        {"Device_Get_Uart_Led_Voice_Control", {GetVoice, true, false}},
        {"Device_Set_Uart_Led_Voice_Control", {SetVoice, true, false}},
        {"Devcie_Get_Combo_Key", {GetCombo, true, false}},
        {"Devcie_Set_Combo_Key", {SetCombo, true, false}},
        {"Device_Get_Increased_Random_Time", {GetRandomTime, true, false}},
        {"Device_Set_Increased_Random_Time", {SetRandomTime, true, false}},
    };
    return entries;
}

} // namespace

std::optional<int> TernFamilyModel::call(std::string_view entry, const CallArgs& args, DeviceAccess& device) const {
    auto it = Entries().find(entry);
    // An unknown name gives nullopt, which is kept apart from a failure result.
    if (it == Entries().end()) return std::nullopt;
    DeviceState& state = device.state();
    // The configuration check happens before the handler runs, so such entries never see invalid
    // memory.
    if (it->second.needsConfiguration && !state.memory.valid(traits_.variant)) return kFailed;
    Call c{traits_, args, device, state, state.memory};
    // The whole memory is copied before the handler runs. Any result other than kOk or
    // kNoConfiguration puts that copy back.
    ConfigMemory before = state.memory;
    int result = it->second.run(c);
    // Device effects such as a restart are not undone by restoring memory.
    if (result != kOk && result != kNoConfiguration) state.memory = std::move(before); // a failed call changes nothing
    return result;
}

// Unknown names count as not library-only.
bool TernFamilyModel::libraryOnly(std::string_view entry) const {
    auto it = Entries().find(entry);
    return it != Entries().end() && it->second.libraryOnly;
}

// Names come out in the map's key order, sorted, not in table order.
std::vector<std::string_view> TernFamilyEntryNames() {
    std::vector<std::string_view> names;
    for (const auto& [name, entry] : Entries()) names.push_back(name);
    return names;
}

} // namespace devsim::tern
