// The full read of a Heron-family mouse and its block reads, from the library's copy.
#include "mouse/heron_family_device.h"
#include "platform/system.h"
#include "ui/core/file_util.h"

namespace mouse {

// Joins the folder with a fixed file name. KeepBlock writes the Heron_Driver's four-byte block
// there, and ReadAll loads it from there on the next run.
std::string DriverBlockFilePath(const std::string& folder) {
    return ui::JoinPath(folder, "DriverTempCPIAndLedData.bin");
}

// Asks for at most block.size() bytes. A failed read, or a file of any other length (a three-byte
// file, say), returns false before the copy loop, so the block keeps its previous bytes.
bool LoadDriverBlock(const std::string& path, std::array<Byte, 4>& block) {
    std::string content;
    if (ui::ReadWholeFile(path, block.size(), content) != ui::ReadStatus::Ok || content.size() != block.size())
        return false;
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<Byte>(content[i]);
    return true;
}

// Returns whatever ui::WriteFileAtomically reports for the four raw bytes of the block.
bool SaveDriverBlock(const std::string& path, const std::array<Byte, 4>& block) {
    return ui::WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
}

// The library functions are picked by the state's variant, so Heron and Heron_Driver each get
// their own. An empty blockFolder turns off both loading and saving of the block file.
HeronFamilyDevice::HeronFamilyDevice(MouseDeviceState& state, device::DLLFunctionManager& manager,
                                     std::string blockFolder)
    : s_(state), lib_(HeronFamilyLibraryOf(state.variant(), manager)), blockFolder_(std::move(blockFolder)) {}

// Delegates to the full constructor with the manager's shared instance.
HeronFamilyDevice::HeronFamilyDevice(MouseDeviceState& state, std::string blockFolder)
    : HeronFamilyDevice(state, *device::DLLFunctionManager::GetInstance(), std::move(blockFolder)) {}

// The driver block travels with the vendor and product ids. The open counts as done only when the
// library returns 0.
bool HeronFamilyDevice::Open() {
    auto held = Hold();
    return lib_.Open(s_.vendorId, s_.productId, s_.heron.driverCpiLedBlock) == 0;
}

bool HeronFamilyDevice::ReadAll(device::ChangeHandler changeHandler, void* context) {
    auto held = Hold();
    // Cleared first, so LastReadFoundNoConfiguration describes this read alone and not an earlier
    // one.
    foundNoConfiguration_ = false;
    // The block the program kept at its last run opens the device; without one it stays
    // zero (LED on).
    if (IsDriver() && !s_.heron.driverBlockKnown && !blockFolder_.empty())
        s_.heron.driverBlockKnown = LoadDriverBlock(DriverBlockFilePath(blockFolder_), s_.heron.driverCpiLedBlock);
    // A device that cannot be opened is marked disconnected, and nothing of the state is touched.
    if (!Open()) {
        s_.connected = false;
        return false;
    }
    // Cleared before the read, so a failed read cannot leave fire macros from an earlier device in
    // the state.
    s_.fireMacros.clear();
    s_.heron.fireRecords.clear();
    const int readResult = lib_.ReadMCUDevice();
    if (readResult == kNoConfigurationResult) {
        // The device lost its configuration: give it factory configuration 1. It restarts
        // and comes back as a new device, whose read fills the state.
        s_.connected = false;
        // The image has the size the variant's traits give. Factory configuration 1 is sent only
        // if its file loads at that size and the device opens again. Before the write, the
        // device's current data is handed to KeepCopyOfDamagedImage.
        ConfigurationImage image(s_.traits().imageSize);
        if (ConfigurationImage::Load(DefaultConfigurationPath(s_.variant(), 1), image.size(), image) == ImageResult::Ok &&
            Open()) {
            KeepCopyOfDamagedImage(s_.variant(), [this](ConfigurationImage& current) {
                return lib_.Device_Get_Device_Data(current.data(), static_cast<int>(current.size())) == 0;
            });
            foundNoConfiguration_ =
                lib_.Device_Set_Device_Data(image.data(), static_cast<int>(image.size()), kDefaultImageMarker) == 0;
        }
        // ReadAll returns false in both branches: the restarted device is read later as a new
        // arrival.
        return false;
    }
    // Every getter answers from the copy this call fills: without it nothing was read.
    if (readResult != 0) {
        s_.connected = false;
        return false;
    }
    // All tables are emptied, not just the two read below, so no profile keeps entries from an
    // earlier read.
    for (auto& table : s_.keyTables) table.clear();
    ReadKeyTable(0);
    ReadKeyTable(1);
    ReadMacroSlots();
    // Fire macros are read only on the Heron; Heron_Driver has none, and SetFireMacro refuses them
    // there too.
    if (!IsDriver()) ReadFireMacros();
    ReadFirePreset();
    ReadStages();
    ReadLed();
    ReadPressTypes();
    ReadActiveProfile();
    // Heron_Driver reports nothing of its own accord.
    if (!IsDriver() && changeHandler) lib_.manager->Device_SetCallBack_Heron(changeHandler, context);
    s_.connected = true;
    return true;
}

// Stops at the first refused key and keeps what was read so far. With keyCount 6 and a refusal at
// key 3, the table holds keys 0 to 2 and the call returns false.
bool HeronFamilyDevice::ReadKeyTable(int profile) {
    auto held = Hold();
    std::vector<KeySlot>& table = s_.keyTables[profile];
    table.clear();
    for (int key = 0; key < s_.keyCount; ++key) {
        KeySlot slot;
        slot.keyIndex = key;
        if (lib_.Device_Get_Pro_File_Data(profile, key, &slot.kind, &slot.b1, &slot.b2) != 0) return false;
        table.push_back(slot);
    }
    return true;
}

bool HeronFamilyDevice::ReadFireMacros() {
    auto held = Hold();
    device::DLLFunctionManager& m = *lib_.manager;
    s_.fireMacros.clear();
    s_.heron.fireRecords.clear();
    // Each slot needs all four calls. The first refusal returns false, leaving fireMacros and
    // fireRecords with the earlier slots, one entry each per slot and in step.
    for (int slot = 0; slot < s_.traits().fireMacros; ++slot) {
        std::array<Byte, 32> record{};
        FireMacroEntry e;
        int yAxis = 0;
        if (m.Device_Get_Fire_Macro_Data_Heron(slot, record.data()) != 0 ||
            m.Device_Get_Fire_RGB_Heron(slot, &e.c, &e.d, &e.e) != 0 || m.Device_Get_Fire_YAxis_Heron(slot, &yAxis) != 0 ||
            m.Device_Get_Fire_Buffer_Heron(slot, e.steps.data()) != 0)
            return false;
        // The raw record is kept whole in fireRecords, so SetFireMacro can send it back with only
        // its changed fields rewritten.
        e.a = record[kFireRecordStopFlag];
        e.b = static_cast<Byte>(yAxis);
        s_.fireMacros.push_back(e);
        s_.heron.fireRecords.push_back(record);
    }
    return true;
}

bool HeronFamilyDevice::ReadFirePreset() {
    auto held = Hold();
    FireKeySetting& p = s_.firePresets[0];
    bool ok = lib_.Device_Get_Fire_Count(&p.count) == 0;
    // With &= both getters run even if the first fails; ok stays true only if both return 0.
    ok &= lib_.Device_Get_Fire_Time(&p.interval) == 0;
    return ok;
}

bool HeronFamilyDevice::ReadStages() {
    auto held = Hold();
    int step = 0, current = 0;
    if (lib_.Device_Get_CPI_Step(&step) != 0 || lib_.Device_Get_Current_CPI(&current) != 0) return false;
    s_.heron.stageStep = step;
    // The library counts one more than the state does: a step of 4 gives stageCount 3. SetInCopy
    // restores stageStep as stageCount + 1 before SetStages.
    s_.stageCount = step - 1;
    s_.currentStage = current;
    for (int i = 0; i < kStageCount; ++i) {
        DpiStage& st = s_.stages[i];
        // A stage's value is asked by index i, its colour by i + 1: stage 0's colour is colour 1.
        if (lib_.Device_Get_CPI_Value(&st.valueIndex, i) != 0 ||
            lib_.Device_Get_CPI_RGB(&st.blue, &st.green, &st.red, i + 1) != 0)
            return false;
    }
    return true;
}

bool HeronFamilyDevice::ReadLed() {
    auto held = Hold();
    if (IsDriver()) {
        // Heron_Driver has no LED getters: on/off is byte 1 of the block loaded or written for it.
        s_.heron.ledOnOff = s_.heron.driverCpiLedBlock[1];
        return true;
    }
    device::DLLFunctionManager& m = *lib_.manager;
    auto& k = s_.heron.specialKeys;
    bool ok = m.Device_Get_Led_On_Off_Heron(&s_.heron.ledOnOff) == 0;
    ok &= m.Device_Get_MCULED_Control_Heron(&s_.brightness) == 0;
    ok &= m.Device_Get_MCULED_Current_Mode_Heron(&s_.ledMode) == 0;
    ok &= m.Device_Get_MCULED_Current_Step_Heron(&s_.ledSpeed) == 0;
    ok &= m.Device_Get_LedSpecialKeys_Heron(&k[0], &k[1], &k[2], &k[3]) == 0;
    return ok;
}

bool HeronFamilyDevice::ReadPressTypes() {
    auto held = Hold();
    if (IsDriver()) {
        // Bit i of the block byte becomes press type i: bits 0b101 give 1, 0, 1 for three entries.
        const Byte bits = s_.heron.driverCpiLedBlock[kDriverPressTypeByte];
        for (std::size_t i = 0; i < s_.heron.driverPressTypes.size(); ++i) s_.heron.driverPressTypes[i] = bits >> i & 1;
        return true;
    }
    device::DLLFunctionManager& m = *lib_.manager;
    auto& t = s_.heron.pressTypes;
    bool ok = m.Device_Get_MiddleKey_Press_Type_Heron(&t[0]) == 0;
    ok &= m.Device_Get_CPIKey_Press_Type_Heron(&t[1]) == 0;
    ok &= m.Device_Get_GunKey_Press_Type_Heron(&t[2]) == 0;
    return ok;
}

bool HeronFamilyDevice::ReadActiveProfile() {
    auto held = Hold();
    return lib_.Device_Get_Key_Mode(&s_.activeProfile) == 0;
}

// Reads two bytes at kStageValueAddress; the second must be the bitwise complement of the first.
// The pair 3, 0xFC gives stage 3, and any other pair gives nothing. WriteDefaultStage writes the
// same kind of pair.
std::optional<int> HeronFamilyDevice::ReadRawStage() {
    auto held = Hold();
    if (IsDriver()) return std::nullopt;
    std::array<Byte, 2> raw{};
    if (lib_.manager->Device_Read_Value_Heron(raw.data(), kStageValueAddress, 2, raw.data()) != 0) return std::nullopt;
    if (raw[1] != static_cast<Byte>(~raw[0])) return std::nullopt;
    return raw[0];
}

} // namespace mouse
