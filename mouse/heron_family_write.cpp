// The setters (library copy), the commit and the image transfers of a Heron-family mouse.
#include <algorithm>

#include "mouse/heron_family_device.h"
#include "platform/system.h"
#include "ui/core/debug_log.h"

namespace mouse {
namespace {

// The device settles after handing over its image before the next call.
constexpr unsigned kAfterImageReadMs = 100;
// After an image write, before the first read: Heron takes longer than Heron_Driver.
constexpr unsigned kAfterImageWriteHeronMs = 500;
// Heron_Driver waits 100 ms after an image write against the Heron's 500.
constexpr unsigned kAfterImageWriteDriverMs = 100;

} // namespace

void HeronFamilyDevice::KeepBlock() {
    // Only Heron_Driver with a folder keeps the block file. A failed write is only logged and
    // changes no caller's result.
    if (!IsDriver() || blockFolder_.empty()) return;
    if (!SaveDriverBlock(DriverBlockFilePath(blockFolder_), s_.heron.driverCpiLedBlock))
        ui::DebugLog("the LED block file could not be written");
}

bool HeronFamilyDevice::SetActiveProfile() {
    auto held = Hold();
    return lib_.Device_Set_Key_Mode(s_.activeProfile) == 0;
}

// Both indexes are checked against the state's tables. Only kind, b1 and b2 go to the library; b3
// is not sent.
bool HeronFamilyDevice::SetKeySlot(int profile, int keyIndex) {
    auto held = Hold();
    if (!s_.HasKeyTable(profile)) return false;
    const std::vector<KeySlot>& table = s_.keyTables[profile];
    if (keyIndex < 0 || keyIndex >= static_cast<int>(table.size())) return false;
    const KeySlot& k = table[keyIndex];
    return lib_.Device_Set_Pro_File_Data(profile, keyIndex, k.kind, k.b1, k.b2) == 0;
}

bool HeronFamilyDevice::SetStages() {
    auto held = Hold();
    // Order is step, current stage, then each stage's value and colour (colour index i + 1, as in
    // ReadStages). The first refusal returns false, and calls made before it stay in the copy.
    if (lib_.Device_Set_CPI_Step(s_.heron.stageStep) != 0) return false;
    if (lib_.Device_Set_Current_CPI(s_.currentStage) != 0) return false;
    for (int i = 0; i < kStageCount; ++i) {
        const DpiStage& st = s_.stages[i];
        if (lib_.Device_Set_CPI_Value(st.valueIndex, i) != 0) return false;
        if (lib_.Device_Set_CPI_RGB(st.blue, st.green, st.red, i + 1) != 0) return false;
    }
    return true;
}

bool HeronFamilyDevice::SetFirePreset() {
    auto held = Hold();
    const FireKeySetting& p = s_.firePresets[0];
    // With &= both setters run; the result is true only if both return 0.
    bool ok = lib_.Device_Set_Fire_Count(p.count) == 0;
    ok &= lib_.Device_Set_Fire_Time(p.interval) == 0;
    return ok;
}

bool HeronFamilyDevice::SetFireMacro(int slot) {
    auto held = Hold();
    // The slot must lie within both fireMacros and fireRecords, which ReadFireMacros fills
    // together. Heron_Driver is always refused.
    if (IsDriver() || slot < 0 || slot >= static_cast<int>(s_.fireMacros.size()) ||
        slot >= static_cast<int>(s_.heron.fireRecords.size()))
        return false;
    const FireMacroEntry& e = s_.fireMacros[static_cast<std::size_t>(slot)];
    std::array<Byte, 32>& record = s_.heron.fireRecords[static_cast<std::size_t>(slot)];
    // The record repeats the offset and the colour: it must not undo the calls after it.
    record[kFireRecordStopFlag] = e.a;
    record[kFireRecordYAxis] = e.b;
    record[kFireRecordColour] = static_cast<Byte>(e.c);
    record[kFireRecordColour + 1] = static_cast<Byte>(e.d);
    record[kFireRecordColour + 2] = static_cast<Byte>(e.e);
    device::DLLFunctionManager& m = *lib_.manager;
    // The && stops at the first refused call, so later parts are not sent. The y axis byte is
    // passed as signed char: byte 0xFF arrives as -1.
    return m.Device_Set_Fire_Macro_Data_Heron(slot, record.data()) == 0 &&
           m.Device_Set_Fire_YAxis_Heron(slot, static_cast<signed char>(e.b)) == 0 &&
           m.Device_Set_Fire_RGB_Heron(slot, e.c, e.d, e.e) == 0 &&
           m.Device_Set_Fire_Buffer_Heron(slot, e.steps.data()) == 0;
}

bool HeronFamilyDevice::SetLed() {
    auto held = Hold();
    if (IsDriver()) {
        // Heron_Driver keeps on/off in block byte 1, which reaches the mouse only through Commit.
        s_.heron.driverCpiLedBlock[1] = static_cast<Byte>(s_.heron.ledOnOff);
        return true;
    }
    device::DLLFunctionManager& m = *lib_.manager;
    const auto& k = s_.heron.specialKeys;
    bool ok = m.Device_Set_Led_On_Off_Heron(s_.heron.ledOnOff) == 0;
    ok &= m.Device_Set_MCULED_Control_Heron(s_.brightness) == 0;
    ok &= m.Device_Set_MCULED_Current_Mode_Heron(s_.ledMode) == 0;
    ok &= m.Device_Set_MCULED_Current_Step_Heron(s_.ledSpeed) == 0;
    ok &= m.Device_Set_LedSpecialKeys_Heron(k[0], k[1], k[2], k[3]) == 0;
    return ok;
}

bool HeronFamilyDevice::SetPressTypes() {
    auto held = Hold();
    if (IsDriver()) {
        // The reverse of ReadPressTypes: entries 1, 0, 1 pack into bits 0b101, which is 5.
        Byte bits = 0;
        for (std::size_t i = 0; i < s_.heron.driverPressTypes.size(); ++i)
            if (s_.heron.driverPressTypes[i]) bits |= static_cast<Byte>(1u << i);
        s_.heron.driverCpiLedBlock[kDriverPressTypeByte] = bits;
        return true;
    }
    device::DLLFunctionManager& m = *lib_.manager;
    const auto& t = s_.heron.pressTypes;
    bool ok = m.Device_Set_MiddleKey_Press_Type_Heron(t[0]) == 0;
    ok &= m.Device_Set_CPIKey_Press_Type_Heron(t[1]) == 0;
    ok &= m.Device_Set_GunKey_Press_Type_Heron(t[2]) == 0;
    return ok;
}

bool HeronFamilyDevice::Commit() {
    auto held = Hold();
    if (!Open()) return false;
    const int size = static_cast<int>(s_.traits().imageSize);
    // Heron sends the whole copy, sized by the traits' image size. Heron_Driver first sends its
    // four block bytes and sends the copy only if that succeeded.
    if (!IsDriver()) return lib_.WriteMCUDevice(size) == 0;
    const auto& b = s_.heron.driverCpiLedBlock;
    bool ok = lib_.manager->Device_WriteLedCPIData_Heron_Driver(b[0], b[1], b[2], b[3]) == 0;
    ok = ok && lib_.WriteMCUDevice(size) == 0;
    // The block file is written whatever the commit's result.
    KeepBlock();
    return ok;
}

bool HeronFamilyDevice::WriteDefaultStage(int stage) {
    auto held = Hold();
    // Only Heron and only stages 1 to kStageCount. Stage 0 or a stage past the last returns false
    // without opening the device.
    if (IsDriver() || stage < 1 || stage > kStageCount) return false;
    if (!Open()) return false;
    s_.currentStage = stage;
    bool ok = SetStages();
    // The pair ReadRawStage checks: stage 2 is written as 2, 0xFD.
    std::array<Byte, 2> raw{static_cast<Byte>(stage), static_cast<Byte>(~stage)};
    ok &= lib_.manager->Device_Write_Value_Heron(raw.data(), kStageValueAddress, 2, raw.data()) == 0;
    // Refreshes the stage fields from the copy after the writes; its own result does not change
    // ok.
    ReadStages();
    return ok;
}

ImageResult HeronFamilyDevice::ReadImage(ConfigurationImage& image) {
    auto held = Hold();
    // Heron_Driver gives only what a read of this run has shown (its block included).
    if (IsDriver() && !s_.connected) return ImageResult::DeviceNotConnected;
    if (!Open()) return ImageResult::DeviceOpenFailed;
    image = ConfigurationImage(s_.traits().imageSize);
    const int result = lib_.Device_Get_Device_Data(image.data(), static_cast<int>(image.size()));
    // The wait runs before the result is checked, so it follows a failed read as well.
    platform::SleepMs(kAfterImageReadMs);
    if (result != 0) return ImageResult::DeviceReadFailed;
    // The Heron_Driver image carries its block at kDriverBlockOffset, which WriteImage takes back
    // out.
    if (IsDriver())
        std::copy(s_.heron.driverCpiLedBlock.begin(), s_.heron.driverCpiLedBlock.end(),
                  image.data() + kDriverBlockOffset);
    return ImageResult::Ok;
}

ImageResult HeronFamilyDevice::SaveImage(const std::string& path) {
    ConfigurationImage image(s_.traits().imageSize);
    // The image is filled by ReadImage and saved only if that read succeeded; its error is
    // returned otherwise.
    if (const ImageResult r = ReadImage(image); r != ImageResult::Ok) return r;
    return image.Save(path);
}

ImageResult HeronFamilyDevice::WriteImageFile(const std::string& path, int marker, device::ChangeHandler changeHandler,
                                              void* context) {
    // The whole file is checked before anything reaches the device: a file of another
    // length is no configuration of this mouse, and its block bytes would be guesses.
    ConfigurationImage image(s_.traits().imageSize);
    // Load is given the expected size, and a failure to load returns before the device is opened.
    const ImageResult loaded = ConfigurationImage::Load(path, image.size(), image);
    if (loaded != ImageResult::Ok) return loaded;
    return WriteImage(image, marker, changeHandler, context);
}

ImageResult HeronFamilyDevice::WriteImage(const ConfigurationImage& image, int marker, device::ChangeHandler changeHandler,
                                          void* context) {
    // A wrong size is reported as too short or too long, and nothing is sent to the device.
    if (image.size() != s_.traits().imageSize) return image.size() < s_.traits().imageSize ? ImageResult::FileTooShort : ImageResult::FileTooLong;
    if (IsDriver()) {
        // The block is taken from the image first and marked known, so the ReadAll below opens
        // with it instead of loading the file, and KeepBlock saves it.
        std::copy_n(image.data() + kDriverBlockOffset, kDriverBlockSize, s_.heron.driverCpiLedBlock.begin());
        s_.heron.driverBlockKnown = true;
        s_.heron.ledOnOff = s_.heron.driverCpiLedBlock[1];
    }
    {
        auto held = Hold();
        if (!Open()) return ImageResult::DeviceOpenFailed;
        if (lib_.Device_Set_Device_Data(image.data(), static_cast<int>(image.size()), marker) != 0)
            return ImageResult::DeviceWriteFailed;
        platform::SleepMs(IsDriver() ? kAfterImageWriteDriverMs : kAfterImageWriteHeronMs);
    }
    // The device restarts with the new image: read it as soon as it answers again (the
    // library is free between the attempts).
    bool read = false;
    // Up to kReadAttemptsAfterImage reads, with readRetryMs_ before every attempt but the first.
    // The first successful read ends the loop.
    for (int attempt = 0; attempt < kReadAttemptsAfterImage && !read; ++attempt) {
        if (attempt > 0) platform::SleepMs(readRetryMs_);
        read = ReadAll(changeHandler, context);
    }
    // The block file is kept even when no read succeeded.
    KeepBlock();
    if (!read) ui::DebugLog("the mouse did not answer after its new configuration");
    return read ? ImageResult::Ok : ImageResult::DeviceReadFailed;
}

ImageResult HeronFamilyDevice::ResetToDefault(int n, device::ChangeHandler changeHandler, void* context) {
    // Only default configurations 1 to 3 exist. Any other number is reported as a missing file
    // without touching the device.
    if (n < 1 || n > 3) return ImageResult::FileMissing;
    return WriteImageFile(DefaultConfigurationPath(s_.variant(), n), kDefaultImageMarker, changeHandler, context);
}

} // namespace mouse
