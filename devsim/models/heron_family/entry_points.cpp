// The Heron family's entry points, by name (the variant's suffix removed). Settings calls
// work on the library's copy; a refused value (out of range, null pointer) fails the call
// and changes nothing, neither in the copy nor on the device.
#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "devsim/models/heron_family/heron_family_model.h"
#include "devsim/models/heron_family/layout.h"
#include "devsim/models/heron_family/macro_slots.h"

namespace devsim::heron {

namespace {

// Which of the two libraries exports a name.
enum Family : unsigned { kHeron = 1, kDriver = 2, kBoth = 3 };

enum class Needs {
    nothing,
    copy,   // a read must have filled the library's copy
    device, // the device must hold a valid configuration
};

struct Call {
    const Traits& traits;
    const CallArgs& args;
    DeviceAccess& device;
    DeviceState& state;
    LibraryCopy& library;

    ConfigMemory& copy() const { return *library.data; }
    int in(std::size_t i) const { return args.integer(i); }
};

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// A byte the caller passed widened to 32 bits (signed or unsigned).
bool ByteArg(int v) { return InRange(v, -128, 255); }

int PutAll(const Call& c, std::initializer_list<std::pair<std::size_t, int>> values) {
    for (auto [i, v] : values)
        if (c.args.isNull(i)) return kFailed;
    for (auto [i, v] : values) c.args.put(i, v);
    return kOk;
}

int StoreCopy(Call& c) {
    c.copy().seal();
    return kOk;
}

// Copies bytes into a caller's buffer argument; false when it is null or too small.
bool OutBuffer(const Call& c, std::size_t i, std::span<const std::uint8_t> bytes) {
    auto b = c.args.buffer(i);
    if (b.size() < bytes.size()) return false;
    std::copy(bytes.begin(), bytes.end(), b.begin());
    return true;
}

// Sets the current stage and the complement byte beside it.
void SetStage(ConfigMemory& m, int stage) {
    m.setU8(kCurrentStage, stage);
    m.setU8(kCurrentStageCheck, ~stage & 0xFF);
}

// ---- opening, reading, committing ----

int Init(Call& c) { // (vid, pid) or, on Heron_Driver, (vid, pid, block bytes 0..3)
    if (!c.traits.hasCpiLedBlock) return kOk; // presence is checked before any entry point runs
    std::array<std::uint8_t, kCpiLedBlockSize> block{};
    for (std::size_t k = 0; k < block.size(); ++k) {
        if (2 + k >= c.args.count() || !ByteArg(c.in(2 + k))) return kFailed;
        block[k] = static_cast<std::uint8_t>(c.in(2 + k));
    }
    c.library.block = block; // kept for the next commit; the open itself changes nothing
    return kOk;
}

int ReadDevice(Call& c) {
    if (!c.state.memory.valid(c.traits.variant)) {
        c.library.data.reset(); // nothing trustworthy to work on
        return kNoConfiguration;
    }
    c.library.data = c.state.memory;
    return kOk;
}

int WriteDevice(Call& c) { // (size of the configuration)
    if (c.in(0) != static_cast<int>(c.traits.memorySize)) return kFailed;
    ConfigMemory& m = c.copy();
    if (c.traits.hasCpiLedBlock && c.library.block)
        std::copy(c.library.block->begin(), c.library.block->end(), m.span(kCpiLedBlock, kCpiLedBlockSize).begin());
    m.seal();
    c.state.memory = m;
    return kOk;
}

// Only the fire-macro area of the copy goes to the device.
int WriteFireData(Call& c) {
    const std::size_t at = FireArea(c.traits.memorySize);
    auto src = c.copy().span(at, kFireAreaSize);
    std::copy(src.begin(), src.end(), c.state.memory.span(at, kFireAreaSize).begin());
    c.state.memory.seal();
    return kOk;
}

int Close(Call& c) { // the library forgets its copy; the next open and read start afresh
    c.library.data.reset();
    c.library.block.reset();
    return kOk;
}

// The device's memory, the committed configuration. A device whose memory is damaged has
// nothing worth saving: the save fails rather than hand back a file that cannot be used.
int GetImage(Call& c) { // (buffer, size)
    if (c.in(1) != static_cast<int>(c.traits.memorySize)) return kFailed;
    return OutBuffer(c, 0, c.state.memory.bytes()) ? kOk : kFailed;
}

// The image replaces the device memory as it is, valid or not, and the device restarts;
// an invalid image shows as "no valid configuration" on the next read. A length other
// than the configuration's (a short or long file) is refused: the device keeps its memory.
int SetImage(Call& c) { // (image, length, marker 0 user file / 1 default file)
    auto b = c.args.buffer(0);
    if (c.in(1) != static_cast<int>(c.traits.memorySize) || b.size() < c.traits.memorySize ||
        !InRange(c.in(2), 0, 1))
        return kFailed;
    c.state.memory = ConfigMemory(std::vector<std::uint8_t>(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(c.traits.memorySize)));
    c.library.data.reset(); // the device restarts: the program reads it again
    c.device.restart();
    return kOk;
}

int GetDataByAddr(Call& c) { // (address, length, buffer): from the copy
    int address = c.in(0), length = c.in(1);
    auto b = c.args.buffer(2);
    if (address < 0 || length <= 0 || address > static_cast<int>(c.traits.memorySize) - length ||
        static_cast<std::size_t>(length) > b.size())
        return kFailed;
    return OutBuffer(c, 2, c.copy().span(static_cast<std::size_t>(address), static_cast<std::size_t>(length))) ? kOk : kFailed;
}

// ---- raw device memory ----

bool RawRange(const Call& c, std::size_t& address, std::size_t& length) {
    int a = c.in(1), n = c.in(2);
    if (a < static_cast<int>(kHeaderSize) || n <= 0 || a > static_cast<int>(c.traits.memorySize) - n) return false;
    if (c.args.buffer(0).size() < static_cast<std::size_t>(n)) return false;
    address = static_cast<std::size_t>(a);
    length = static_cast<std::size_t>(n);
    return true;
}

// (buffer, address, length, the same buffer): from the device itself, not the copy.
int ReadValue(Call& c) {
    std::size_t address, length;
    if (!RawRange(c, address, length)) return kFailed;
    auto src = c.state.memory.span(address, length);
    OutBuffer(c, 0, src);
    if (!c.args.isNull(3) && c.args.buffer(3).data() != c.args.buffer(0).data()) OutBuffer(c, 3, src);
    return kOk;
}

// Straight to the device (the program follows it with no commit); the library keeps its
// copy in step. The header cannot be written, and the stage pair only as a pair that
// checks out, so a raw write can never leave the device with a stage it cannot show.
int WriteValue(Call& c) {
    std::size_t address, length;
    if (!RawRange(c, address, length)) return kFailed;
    auto src = c.args.buffer(0).first(length);
    std::copy(src.begin(), src.end(), c.state.memory.span(address, length).begin());
    if (address <= kCurrentStageCheck && address + length > kCurrentStage) {
        int stage = c.state.memory.u8(kCurrentStage);
        if (!InRange(stage, 1, kStageSlots) || c.state.memory.u8(kCurrentStageCheck) != (~stage & 0xFF)) return kFailed;
    }
    c.state.memory.seal();
    if (c.library.data) {
        std::copy(src.begin(), src.end(), c.copy().span(address, length).begin());
        c.copy().seal();
    }
    return kOk;
}

// Heron_Driver: the CPI/LED block goes to the device at once and is kept for the commit.
int WriteLedCpiData(Call& c) { // (block bytes 0..3)
    std::array<std::uint8_t, kCpiLedBlockSize> block{};
    for (std::size_t k = 0; k < block.size(); ++k) {
        if (!ByteArg(c.in(k))) return kFailed;
        block[k] = static_cast<std::uint8_t>(c.in(k));
    }
    c.library.block = block;
    std::copy(block.begin(), block.end(), c.state.memory.span(kCpiLedBlock, kCpiLedBlockSize).begin());
    c.state.memory.seal();
    if (c.library.data) {
        std::copy(block.begin(), block.end(), c.copy().span(kCpiLedBlock, kCpiLedBlockSize).begin());
        c.copy().seal();
    }
    return kOk;
}

// ---- reports ----

int SetCallBack(Call& c) {
    c.device.setChangeHandler(c.args.pointer<ChangeHandlerFn>(0), c.args.pointer<void*>(1));
    return kOk;
}
// What the device shows now (the polling twin of the change report).
int GetChangeData(Call& c) {
    return PutAll(c, {{0, c.state.memory.u8(kActiveProfile)}, {1, c.state.memory.u8(kCurrentStage)}});
}

// ---- stages ----

int GetCurrentStage(Call& c) { return PutAll(c, {{0, c.copy().u8(kCurrentStage)}}); }
// Checked against the seven slots, not the count: the program may send the stage first.
int SetCurrentStage(Call& c) {
    if (!InRange(c.in(0), 1, kStageSlots)) return kFailed;
    SetStage(c.copy(), c.in(0));
    return StoreCopy(c);
}
std::size_t StageAt(int i) { return kStages + static_cast<std::size_t>(i) * kStageSize; }
int GetStageValue(Call& c) { // (out value index, stage 0..6)
    if (!InRange(c.in(1), 0, kStageSlots - 1)) return kFailed;
    return PutAll(c, {{0, c.copy().u8(StageAt(c.in(1)))}});
}
int SetStageValue(Call& c) { // (value index, stage 0..6)
    if (!InRange(c.in(0), 0, 255) || !InRange(c.in(1), 0, kStageSlots - 1)) return kFailed;
    c.copy().setU8(StageAt(c.in(1)), c.in(0));
    return StoreCopy(c);
}
int GetStageColour(Call& c) { // (out blue, out green, out red, stage 1..7)
    if (!InRange(c.in(3), 1, kStageSlots)) return kFailed;
    std::size_t at = StageAt(c.in(3) - 1);
    const ConfigMemory& m = c.copy();
    return PutAll(c, {{0, m.u8(at + 3)}, {1, m.u8(at + 2)}, {2, m.u8(at + 1)}});
}
int SetStageColour(Call& c) { // (blue, green, red, stage 1..7)
    if (!InRange(c.in(3), 1, kStageSlots)) return kFailed;
    for (std::size_t i = 0; i < 3; ++i)
        if (!InRange(c.in(i), 0, 255)) return kFailed;
    std::size_t at = StageAt(c.in(3) - 1);
    c.copy().setU8(at + 1, c.in(2));
    c.copy().setU8(at + 2, c.in(1));
    c.copy().setU8(at + 3, c.in(0));
    return StoreCopy(c);
}

// ---- keys ----

bool KeyAt(const Call& c, std::size_t& at) { // (profile 0..1, key 0..)
    if (!InRange(c.in(0), 0, kProfiles - 1) || !InRange(c.in(1), 0, kKeysPerProfile - 1)) return false;
    at = kKeyTables + (static_cast<std::size_t>(c.in(0)) * kKeysPerProfile + static_cast<std::size_t>(c.in(1))) * kKeySize;
    return true;
}
int GetKey(Call& c) { // (profile, key, out kind, out P1, out P2)
    std::size_t at;
    if (!KeyAt(c, at)) return kFailed;
    const ConfigMemory& m = c.copy();
    return PutAll(c, {{2, m.u8(at)}, {3, m.u8(at + 1)}, {4, m.u8(at + 2)}});
}
int SetKey(Call& c) { // (profile, key, kind, P1, P2)
    std::size_t at;
    if (!KeyAt(c, at) || !ByteArg(c.in(2)) || !ByteArg(c.in(3)) || !ByteArg(c.in(4))) return kFailed;
    for (std::size_t k = 0; k < kKeySize; ++k) c.copy().setU8(at + k, c.in(2 + k) & 0xFF);
    return StoreCopy(c);
}

// ---- fire macros (Heron) ----

bool FireSlot(const Call& c, std::size_t& at) {
    if (!InRange(c.in(0), 0, kFireSlots - 1)) return false;
    at = FireArea(c.traits.memorySize) + static_cast<std::size_t>(c.in(0)) * kFireSlotSize;
    return true;
}
int GetFireRecord(Call& c) { // (slot, record[32])
    std::size_t at;
    if (!FireSlot(c, at)) return kFailed;
    return OutBuffer(c, 1, c.copy().span(at, kFireRecord)) ? kOk : kFailed;
}
int SetFireRecord(Call& c) {
    std::size_t at;
    auto b = c.args.buffer(1);
    if (!FireSlot(c, at) || b.size() < kFireRecord || !InRange(b[kFireStopFlag], 0, 1)) return kFailed;
    std::copy_n(b.begin(), kFireRecord, c.copy().span(at, kFireRecord).begin());
    return StoreCopy(c);
}
int GetFireYAxis(Call& c) { // (slot, out offset, signed)
    std::size_t at;
    if (!FireSlot(c, at)) return kFailed;
    return PutAll(c, {{1, static_cast<std::int8_t>(c.copy().u8(at + kFireYAxis))}});
}
int SetFireYAxis(Call& c) {
    std::size_t at;
    if (!FireSlot(c, at) || !InRange(c.in(1), -128, 127)) return kFailed;
    c.copy().setU8(at + kFireYAxis, c.in(1) & 0xFF);
    return StoreCopy(c);
}
int GetFireColour(Call& c) { // (slot, out red, out green, out blue)
    std::size_t at;
    if (!FireSlot(c, at)) return kFailed;
    const ConfigMemory& m = c.copy();
    return PutAll(c, {{1, m.u8(at + kFireColour)}, {2, m.u8(at + kFireColour + 1)}, {3, m.u8(at + kFireColour + 2)}});
}
int SetFireColour(Call& c) {
    std::size_t at;
    if (!FireSlot(c, at)) return kFailed;
    for (std::size_t i = 1; i <= 3; ++i)
        if (!InRange(c.in(i), 0, 255)) return kFailed;
    for (std::size_t i = 0; i < 3; ++i) c.copy().setU8(at + kFireColour + i, c.in(1 + i));
    return StoreCopy(c);
}
int GetFireSteps(Call& c) { // (slot, steps[24])
    std::size_t at;
    if (!FireSlot(c, at)) return kFailed;
    return OutBuffer(c, 1, c.copy().span(at + kFireRecord, kFireSteps)) ? kOk : kFailed;
}
int SetFireSteps(Call& c) {
    std::size_t at;
    auto b = c.args.buffer(1);
    if (!FireSlot(c, at) || b.size() < kFireSteps) return kFailed;
    std::copy_n(b.begin(), kFireSteps, c.copy().span(at + kFireRecord, kFireSteps).begin());
    return StoreCopy(c);
}

// ---- stored macros ----

// (address, name[32], data field): the name and the stream, the field zero-filled after
// it. Fails when no macro starts at that address.
int GetMacro(Call& c) {
    auto length = StoredStreamLength(c.traits, c.copy(), c.in(0));
    auto name = c.args.buffer(1);
    auto data = c.args.buffer(2);
    if (!length || name.size() < kMacroName || data.size() < *length) return kFailed;
    std::size_t at = static_cast<std::size_t>(c.in(0));
    std::fill(data.begin(), data.end(), 0);
    OutBuffer(c, 1, c.copy().span(at, kMacroName));
    OutBuffer(c, 2, c.copy().span(at + kMacroName, *length));
    return kOk;
}
// Stores exactly the stream's own length, never the whole field: the slot after it may
// start right behind.
int SetMacro(Call& c) {
    auto name = c.args.buffer(1);
    auto data = c.args.buffer(2);
    if (name.size() < kMacroName || data.empty()) return kFailed;
    auto length = StreamLength(c.traits, data.first(std::min(data.size(), c.traits.macroDataField)));
    if (!length || !SlotFits(c.traits, c.in(0), *length)) return kFailed;
    std::size_t at = static_cast<std::size_t>(c.in(0));
    std::copy_n(name.begin(), kMacroName, c.copy().span(at, kMacroName).begin());
    std::copy_n(data.begin(), *length, c.copy().span(at + kMacroName, *length).begin());
    return StoreCopy(c);
}

// ---- settings that are one byte or one 16-bit value of the copy ----

struct Field {
    std::string_view get, set;
    std::size_t offset;
    int lo, hi;
    unsigned family;
    bool word = false; // two bytes, high first
};

const Field kFields[] = {
    {"Device_Get_Key_Mode", "Device_Set_Key_Mode", kActiveProfile, 0, kProfiles - 1, kBoth},
    {"Device_Get_CPI_Step", "Device_Set_CPI_Step", kStageStep, 2, kStageSlots + 1, kBoth},
    {"Device_Get_Fire_Count", "Device_Set_Fire_Count", kFireCount, 0, 255, kBoth},
    {"Device_Get_Fire_Time", "Device_Set_Fire_Time", kFireTime, 0, 255, kBoth},
    {"Device_Get_Led_Type", "Device_Set_Led_Type", kLedType, 0, 255, kHeron},
    {"Device_Get_Led_On_Off", "Device_Set_Led_On_Off", kLedOff, 0, 1, kHeron},
    {"Device_Get_Led_B4CPI_On_Off", "Device_Set_Led_B4CPI_On_Off", kSpecialKeys, 0, 1, kHeron},
    {"Device_Get_Led_LCPI_On_Off", "Device_Set_Led_LCPI_On_Off", kSpecialKeys + 1, 0, 1, kHeron},
    {"Device_Get_Led_FireFn_On_Off", "Device_Set_Led_FireFn_On_Off", kSpecialKeys + 2, 0, 1, kHeron},
    {"Device_Get_Save_KeyMode_On_Off", "Device_Set_Save_KeyMode_On_Off", kSpecialKeys + 3, 0, 1, kHeron},
    {"Device_Get_Led_B4CPI", "Device_Set_Led_B4CPI", kSpecialKeys, 0, 1, kDriver},
    {"Device_Get_Led_LCPI", "Device_Set_Led_LCPI", kSpecialKeys + 1, 0, 1, kDriver},
    {"Device_Get_MCULED_Control", "Device_Set_MCULED_Control", kLedControl, 0, 1, kHeron},
    {"Device_Get_Key_Count", "Device_Set_Key_Count", kKeyCount, 1, kKeysPerProfile, kHeron},
    {"Device_Get_MCULED_Count", "Device_Set_MCULED_Count", kLedCount, 0, 255, kHeron},
    {"Device_Get_MCULED_Current_Mode", "Device_Set_MCULED_Current_Mode", kLedMode, 1, 7, kHeron},
    {"Device_Get_RB_Current_Mode", "Device_Set_RB_Current_Mode", kRbMode, 0, 255, kHeron},
    {"Device_Get_MCULED_Current_Step", "Device_Set_MCULED_Current_Step", kLedStep, 0, 255, kHeron},
    {"Device_Get_MiddleKey_Press_Type", "Device_Set_MiddleKey_Press_Type", kPressTypes, 0, 1, kHeron},
    {"Device_Get_CPIKey_Press_Type", "Device_Set_CPIKey_Press_Type", kPressTypes + 1, 0, 1, kHeron},
    {"Device_Get_GunKey_Press_Type", "Device_Set_GunKey_Press_Type", kPressTypes + 2, 0, 1, kHeron},
    {"Device_Get_Sensor_Ori", "Device_Set_Sensor_Ori", kSensorOrientation, 0, 3, kHeron},
    {"Device_Get_MCU_LED_Source", "Device_Set_MCU_LED_Source", kLedSource, 0, 255, kHeron},
    {"Device_Get_DeviceVID", "Device_Set_DeviceVID", kVid, 0, 0xFFFF, kHeron, true},
    {"Device_Get_DevicePID", "Device_Set_DevicePID", kPid, 0, 0xFFFF, kHeron, true},
};

int GetField(Call& c, const Field& f) {
    return PutAll(c, {{0, f.word ? c.copy().u16(f.offset) : c.copy().u8(f.offset)}});
}
int SetField(Call& c, const Field& f) {
    if (!InRange(c.in(0), f.lo, f.hi)) return kFailed;
    if (f.word) c.copy().setU16(f.offset, c.in(0));
    else c.copy().setU8(f.offset, c.in(0));
    return StoreCopy(c);
}

int GetSpecialKeys(Call& c) {
    const ConfigMemory& m = c.copy();
    return PutAll(c, {{0, m.u8(kSpecialKeys)}, {1, m.u8(kSpecialKeys + 1)}, {2, m.u8(kSpecialKeys + 2)},
                      {3, m.u8(kSpecialKeys + 3)}});
}
int SetSpecialKeys(Call& c) {
    for (std::size_t i = 0; i < 4; ++i)
        if (!InRange(c.in(i), 0, 1)) return kFailed;
    for (std::size_t i = 0; i < 4; ++i) c.copy().setU8(kSpecialKeys + i, c.in(i));
    return StoreCopy(c);
}

struct Entry {
    std::function<int(Call&)> run;
    Needs needs;
    unsigned family;
    bool libraryOnly = false; // works without the device (the library's own state)
};

std::map<std::string, Entry, std::less<>> MakeEntries() {
    std::map<std::string, Entry, std::less<>> e = {
        {"InitMCUDevice", {Init, Needs::nothing, kBoth}},
        {"ReadMCUDevice", {ReadDevice, Needs::nothing, kBoth}},
        {"WriteMCUDevice", {WriteDevice, Needs::copy, kBoth}},
        {"WriteFireData", {WriteFireData, Needs::copy, kHeron}},
        {"CloseMCUDevice", {Close, Needs::nothing, kBoth, true}},
        {"Device_Get_Device_Data", {GetImage, Needs::device, kBoth}},
        {"Device_Set_Device_Data", {SetImage, Needs::nothing, kBoth}},
        {"Device_Get_Data_By_Addr", {GetDataByAddr, Needs::copy, kHeron}},
        {"Device_Read_Value", {ReadValue, Needs::device, kHeron}},
        {"Device_Write_Value", {WriteValue, Needs::device, kHeron}},
        {"Device_WriteLedCPIData", {WriteLedCpiData, Needs::device, kDriver}},
        {"Device_SetCallBack", {SetCallBack, Needs::nothing, kHeron, true}},
        {"Device_Get_Change_Data", {GetChangeData, Needs::device, kHeron}},
        {"Device_Get_Current_CPI", {GetCurrentStage, Needs::copy, kBoth}},
        {"Device_Set_Current_CPI", {SetCurrentStage, Needs::copy, kBoth}},
        {"Device_Get_CPI_Value", {GetStageValue, Needs::copy, kBoth}},
        {"Device_Set_CPI_Value", {SetStageValue, Needs::copy, kBoth}},
        {"Device_Get_CPI_RGB", {GetStageColour, Needs::copy, kBoth}},
        {"Device_Set_CPI_RGB", {SetStageColour, Needs::copy, kBoth}},
        {"Device_Get_Pro_File_Data", {GetKey, Needs::copy, kBoth}},
        {"Device_Set_Pro_File_Data", {SetKey, Needs::copy, kBoth}},
        {"Device_Get_Fire_Macro_Data", {GetFireRecord, Needs::copy, kHeron}},
        {"Device_Set_Fire_Macro_Data", {SetFireRecord, Needs::copy, kHeron}},
        {"Device_Get_Fire_YAxis", {GetFireYAxis, Needs::copy, kHeron}},
        {"Device_Set_Fire_YAxis", {SetFireYAxis, Needs::copy, kHeron}},
        {"Device_Get_Fire_RGB", {GetFireColour, Needs::copy, kHeron}},
        {"Device_Set_Fire_RGB", {SetFireColour, Needs::copy, kHeron}},
        {"Device_Get_Fire_Buffer", {GetFireSteps, Needs::copy, kHeron}},
        {"Device_Set_Fire_Buffer", {SetFireSteps, Needs::copy, kHeron}},
        {"Device_Get_Macro_Buffer", {GetMacro, Needs::copy, kBoth}},
        {"Device_Set_Macro_Buffer", {SetMacro, Needs::copy, kBoth}},
        {"Device_Get_LedSpecialKeys", {GetSpecialKeys, Needs::copy, kHeron}},
        {"Device_Set_LedSpecialKeys", {SetSpecialKeys, Needs::copy, kHeron}},
    };
    for (const Field& f : kFields) {
        e.emplace(std::string(f.get), Entry{[&f](Call& c) { return GetField(c, f); }, Needs::copy, f.family});
        e.emplace(std::string(f.set), Entry{[&f](Call& c) { return SetField(c, f); }, Needs::copy, f.family});
    }
    return e;
}

const std::map<std::string, Entry, std::less<>>& Entries() {
    static const auto entries = MakeEntries();
    return entries;
}

unsigned FamilyOf(const Traits& t) { return t.variant == Variant::heron_driver ? kDriver : kHeron; }

const Entry* Find(const Traits& t, std::string_view name) {
    auto it = Entries().find(name);
    if (it == Entries().end() || !(it->second.family & FamilyOf(t))) return nullptr;
    return &it->second;
}

} // namespace

std::optional<int> HeronFamilyModel::call(std::string_view entry, const CallArgs& args, DeviceAccess& device) const {
    const Entry* e = Find(traits_, entry);
    if (!e) return std::nullopt;
    std::lock_guard lock(copy_.mutex);
    DeviceState& state = device.state();
    if (e->needs == Needs::device && !state.memory.valid(traits_.variant)) return kFailed;
    if (e->needs == Needs::copy && !copy_.data) return kFailed; // nothing read yet
    Call c{traits_, args, device, state, copy_};
    const ConfigMemory deviceBefore = state.memory;
    const auto copyBefore = copy_.data;
    const auto blockBefore = copy_.block;
    int result = e->run(c);
    if (result != kOk && result != kNoConfiguration) { // a failed call changes nothing
        state.memory = deviceBefore;
        copy_.data = copyBefore;
        copy_.block = blockBefore;
    }
    return result;
}

bool HeronFamilyModel::libraryOnly(std::string_view entry) const {
    const Entry* e = Find(traits_, entry);
    return e && e->libraryOnly;
}

bool HeronFamilyModel::changeReport(const DeviceState& state, int& profile, int& stage) const {
    if (!state.memory.valid(traits_.variant)) return false;
    profile = state.memory.u8(kActiveProfile);
    stage = state.memory.u8(kCurrentStage);
    std::lock_guard lock(copy_.mutex);
    if (copy_.data) {
        copy_.data->setU8(kActiveProfile, profile);
        SetStage(*copy_.data, stage);
        copy_.data->seal();
    }
    return true;
}

bool HeronFamilyModel::press(DeviceState& state, std::string_view button, int number) const {
    ConfigMemory& m = state.memory;
    if (!m.valid(traits_.variant)) return false;
    if (button == "profile") {
        if (!InRange(number, 1, kProfiles)) return false;
        m.setU8(kActiveProfile, number - 1);
    } else if (button == "stage") {
        if (!InRange(number, 1, m.u8(kStageStep) - 1)) return false;
        SetStage(m, number);
    } else {
        return false;
    }
    m.seal();
    ++state.pressSerial;
    return true;
}

} // namespace devsim::heron
