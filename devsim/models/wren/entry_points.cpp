// The Wren keyboard's entry points. Every write goes to the keyboard's memory and reseals
// it; a refused value fails the call and changes nothing.
#include <algorithm>
#include <map>

#include "devsim/models/wren/layout.h"
#include "devsim/models/wren/wren_model.h"

namespace devsim::wren {

namespace {

// What the macro write answers when the keyboard has no slot for the index: the program
// stops writing macros there.
constexpr int kNoMoreSlots = -1;

struct Call {
    const CallArgs& args;
    DeviceAccess& device;
    ConfigMemory& mem;
    int in(std::size_t i) const { return args.integer(i); }
};

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

int Seal(Call& c) {
    c.mem.seal();
    return kOk;
}

bool Profile(const Call& c, std::size_t& p) {
    if (!InRange(c.in(0), 0, kProfiles - 1)) return false;
    p = static_cast<std::size_t>(c.in(0));
    return true;
}

int Init(Call&) { return kOk; } // presence is checked before any entry point runs

int GetProfileBlock(Call& c) { // (profile, block[216])
    std::size_t p;
    auto block = c.args.buffer(1);
    if (!Profile(c, p) || block.size() < kProfileBlock) return kFailed;
    std::fill(block.begin(), block.begin() + kProfileBlock, 0);
    auto keys = c.mem.span(kKeys[p], kKeyBytes);
    std::copy(keys.begin(), keys.end(), block.begin());
    auto fn = c.mem.span(kFnLayer[p], kFnKeys);
    std::copy(fn.begin(), fn.end(), block.begin() + kFnOffsetInBlock);
    return kOk;
}

int WriteProfileBlock(Call& c) { // bytes 196..215 carry nothing and are not kept
    std::size_t p;
    auto block = c.args.buffer(1);
    if (!Profile(c, p) || block.size() < kProfileBlock) return kFailed;
    std::copy_n(block.begin(), kKeyBytes, c.mem.span(kKeys[p], kKeyBytes).begin());
    std::copy_n(block.begin() + kFnOffsetInBlock, kFnKeys, c.mem.span(kFnLayer[p], kFnKeys).begin());
    return Seal(c);
}

std::size_t MacroAt(int index) { return kMacroArea + static_cast<std::size_t>(index) * kMacroSize; }

// (index, name[32], steps[144]): the name comes back in the platform's byte order
// (little-endian units), whatever order it was written in.
int GetMacro(Call& c) {
    int index = c.in(0);
    auto name = c.args.buffer(1);
    auto steps = c.args.buffer(2);
    if (!InRange(index, 0, kMacros - 1) || name.size() < kMacroName || steps.size() < kMacroSteps) return kFailed;
    if (c.mem.u8(kMacroPresent + static_cast<std::size_t>(index)) != 1) return kFailed;
    auto stored = c.mem.span(MacroAt(index), kMacroSize);
    for (std::size_t i = 0; i + 1 < kMacroName; i += 2) {
        name[i] = stored[i + 1];
        name[i + 1] = stored[i];
    }
    std::copy_n(stored.begin() + kMacroName, kMacroSteps, steps.begin());
    return kOk;
}

// (index, name[32] big-endian units, steps[144]). An all-zero name and step block clears
// the slot; an index past the last slot answers kNoMoreSlots.
int WriteMacro(Call& c) {
    int index = c.in(0);
    auto name = c.args.buffer(1);
    auto steps = c.args.buffer(2);
    if (!InRange(index, 0, kMacros - 1)) return kNoMoreSlots;
    if (name.size() < kMacroName || steps.size() < kMacroSteps) return kFailed;
    auto stored = c.mem.span(MacroAt(index), kMacroSize);
    std::copy_n(name.begin(), kMacroName, stored.begin());
    std::copy_n(steps.begin(), kMacroSteps, stored.begin() + kMacroName);
    bool empty = std::all_of(stored.begin(), stored.end(), [](std::uint8_t b) { return b == 0; });
    c.mem.setU8(kMacroPresent + static_cast<std::size_t>(index), empty ? 0 : 1);
    return Seal(c);
}

int GetProfileIndex(Call& c) {
    if (c.args.isNull(0)) return kFailed;
    c.args.put(0, c.mem.u8(kActiveProfile));
    return kOk;
}

int WriteProfileIndex(Call& c) {
    std::size_t p;
    if (!Profile(c, p)) return kFailed;
    c.mem.setU8(kActiveProfile, c.in(0));
    return Seal(c);
}

// The keyboard takes up what was written without dropping off the bus: the program reads
// it again 100 ms later and must find it there.
int Reload(Call&) { return kOk; }

// The image replaces the memory as it is, valid or not; an invalid one makes every read
// fail until a good image is written.
int WriteImage(Call& c) {
    auto image = c.args.buffer(0);
    if (image.size() < kMemorySize) return kFailed;
    c.mem = ConfigMemory(std::vector<std::uint8_t>(image.begin(), image.begin() + kMemorySize));
    return kOk;
}

// A keyboard whose memory is damaged has nothing worth saving: the save fails.
int ReadImage(Call& c) {
    auto image = c.args.buffer(0);
    if (image.size() < kMemorySize) return kFailed;
    std::copy(c.mem.bytes().begin(), c.mem.bytes().end(), image.begin());
    return kOk;
}

int GetLed(Call& c) { // (profile, type, speed, brightness, sync): four byte outs
    std::size_t p;
    if (!Profile(c, p)) return kFailed;
    for (std::size_t i = 1; i <= kLedRecordSize; ++i)
        if (c.args.isNull(i)) return kFailed;
    for (std::size_t i = 0; i < kLedRecordSize; ++i) c.args.put(1 + i, c.mem.u8(kLedRecords + kLedRecordSize * p + i));
    return kOk;
}

int WriteLed(Call& c) { // (profile, type, speed, brightness, sync 0/1)
    std::size_t p;
    if (!Profile(c, p) || !InRange(c.in(4), 0, 1)) return kFailed;
    for (std::size_t i = 1; i <= 3; ++i)
        if (!InRange(c.in(i), 0, 255)) return kFailed;
    for (std::size_t i = 0; i < kLedRecordSize; ++i) c.mem.setU8(kLedRecords + kLedRecordSize * p + i, c.in(1 + i));
    return Seal(c);
}

struct Entry {
    int (*run)(Call&);
    bool needsConfiguration; // refused while the memory holds no valid configuration
};

const std::map<std::string_view, Entry>& Entries() {
    static const std::map<std::string_view, Entry> entries = {
        {"InitMCUDevice", {Init, false}},
        {"Device_GetProFileData", {GetProfileBlock, true}},
        {"Device_GetMacroData", {GetMacro, true}},
        {"Device_WriteProFileData", {WriteProfileBlock, true}},
        {"Device_WriteMacroData", {WriteMacro, true}},
        {"Device_GetProFileIndex", {GetProfileIndex, true}},
        {"Device_WriteProFileIndex", {WriteProfileIndex, true}},
        {"Device_ReloadDevice", {Reload, false}},
        {"Device_WriteEEpromData", {WriteImage, false}},
        {"Device_ReadEEPromData", {ReadImage, true}},
        {"Device_GetLedData", {GetLed, true}},
        {"Device_WriteLedData", {WriteLed, true}},
    };
    return entries;
}

} // namespace

std::optional<int> WrenModel::call(std::string_view entry, const CallArgs& args, DeviceAccess& device) const {
    auto it = Entries().find(entry);
    if (it == Entries().end()) return std::nullopt;
    DeviceState& state = device.state();
    if (it->second.needsConfiguration && !state.memory.valid(Variant::wren)) return kFailed;
    Call c{args, device, state.memory};
    ConfigMemory before = state.memory;
    int result = it->second.run(c);
    if (result != kOk) state.memory = std::move(before); // a failed call changes nothing
    return result;
}

} // namespace devsim::wren
