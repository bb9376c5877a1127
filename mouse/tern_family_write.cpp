// The block writes of a Tern-family mouse and its image transfers.
#include "mouse/tern_family_device.h"
#include "platform/system.h"

namespace mouse {
namespace {

// The device settles after handing over its image before the next call.
constexpr unsigned kAfterImageReadMs = 100;

} // namespace

// Converts the 0-based profile and key to the library's 1-based numbers; it does not open the
// device, so callers open first.
bool TernFamilyDevice::SendKeySlot(int profile, const KeySlot& slot) {
    return lib_.Devcie_Set_Macro_Key(profile + 1, slot.keyIndex + 1, slot.kind, slot.b1, slot.b2, slot.b3) == 0;
}

// Each write reopens the device first and reports false when that fails.
bool TernFamilyDevice::WriteActiveProfile() {
    if (!Open()) return false;
    return lib_.Devcie_Set_Key_Mode(s_.activeProfile) == 0;
}

// pendingStage is 1-based, or -1 to write only the current gear and stage count; any other value
// is refused before the device opens. The &= steps make every call run even after one fails.
bool TernFamilyDevice::WriteStages(int pendingStage) {
    if (pendingStage != -1 && (pendingStage < 1 || pendingStage > kStageCount)) return false;
    if (!Open()) return false;
    bool ok = lib_.Device_Set_Current_CPI_Gear(s_.currentStage) == 0;
    ok &= lib_.Device_Set_Number_CPI(s_.stageCount) == 0;
    if (pendingStage != -1) {
        const DpiStage& st = s_.stages[pendingStage - 1];
        ok &= lib_.Device_Set_CPI_Value(pendingStage - 1, st.valueIndex) == 0;
        ok &= lib_.Device_Set_CPI_Color(pendingStage - 1, st.red, st.green, st.blue) == 0;
    }
    return ok;
}

bool TernFamilyDevice::WriteKeySlot(int profile, int keyIndex) {
    // A table the device does not have (the strip model's third) is never written.
    if (!s_.HasKeyTable(profile)) return false;
    const std::vector<KeySlot>& table = s_.keyTables[profile];
    if (keyIndex < 0 || keyIndex >= static_cast<int>(table.size())) return false;
    if (!Open()) return false;
    return SendKeySlot(profile, table[keyIndex]);
}

// Slots are matched on the preset's old count, so p is updated only after the loop; updating it
// first would match no slot. A match is a kind 6 slot with the old count in b1's low nibble and a
// nonzero interval in b2:b3, high byte first.
bool TernFamilyDevice::WriteFirePreset(int preset, int newCount, int newInterval, bool continuous) {
    if (preset < 0 || preset >= kFirePresetCount) return false;
    if (!Open()) return false;
    FireKeySetting& p = s_.firePresets[preset];
    bool ok = true;
    // A fire key names its preset by the preset's count in the low four bits of b1.
    const int keys = static_cast<int>(s_.keyTables[0].size());
    // The key count comes from table 0; shorter tables skip the keys they lack.
    for (int i = 0; i < keys; ++i) {
        for (int profile = 0; profile < s_.Profiles(); ++profile) {
            std::vector<KeySlot>& table = s_.keyTables[profile];
            if (i >= static_cast<int>(table.size())) continue;
            KeySlot& slot = table[i];
            if (slot.kind != 6 || (slot.b1 & 0x0F) != p.count || (slot.b2 << 8 | slot.b3) == 0) continue;
            // Example: newCount 3, continuous, interval 300 give b1 0x93, b2 0x01, b3 0x2C; only
            // the low four bits of newCount reach the slot.
            slot.b1 = static_cast<Byte>((newCount & 0x0F) | 0x10 | (continuous ? 0x80 : 0));
            slot.b2 = static_cast<Byte>(newInterval >> 8);
            slot.b3 = static_cast<Byte>(newInterval & 0xFF);
            ok &= SendKeySlot(profile, slot);
        }
    }
    // The preset and its device record are updated even when some slot writes failed.
    p.count = newCount;
    p.interval = newInterval;
    p.continuous = continuous ? 1 : 0;
    ok &= lib_.Device_Set_Fire_Key_Data(preset, newCount, newInterval) == 0;
    return ok;
}

bool TernFamilyDevice::WriteReportRate() {
    if (!Open()) return false;
    return lib_.Devcie_Set_Report_Rate(s_.reportRate) == 0;
}

bool TernFamilyDevice::WriteLed() {
    if (!Open()) return false;
    bool ok = true;
    // The strip model takes its speed and brightness through the strip editor instead.
    if (s_.stripModel == 0) ok &= lib_.SetLedBreathRate(s_.ledSpeed, s_.brightness, s_.ledRateFlag) == 0;
    ok &= lib_.Device_Set_LED_Breath_Mode(s_.ledMode) == 0;
    return ok;
}

bool TernFamilyDevice::WriteStripColour(int index) {
    // The index is the list position, which ReadStripColours keeps equal to the effect number.
    if (index < 0 || index >= static_cast<int>(s_.stripColours.size())) return false;
    if (!Open()) return false;
    const StripLedEntry& e = s_.stripColours[index];
    return lib_.manager->Devcie_Set_Uart_Led_Data_Tern(index, e.red, e.green, e.blue) == 0;
}

bool TernFamilyDevice::WriteVoiceControl() {
    if (!Open()) return false;
    const auto& v = s_.voiceControl;
    return lib_.manager->Device_Set_Uart_Led_Voice_Control_Tern(v[0], v[1], v[2]) == 0;
}

bool TernFamilyDevice::WriteLedPower() {
    if (!Open()) return false;
    return lib_.manager->Devcie_Set_LED_Power_Tern(s_.ledPowerFlag ? 1 : 0) == 0;
}

bool TernFamilyDevice::WriteFireMacro(int slot) {
    if (slot < 0 || slot >= static_cast<int>(s_.fireMacros.size())) return false;
    if (!Open()) return false;
    const FireMacroEntry& e = s_.fireMacros[slot];
    return lib_.Device_Set_Fire_Macro_Data(slot, e.steps.data(), e.a, e.b, e.c, e.d, e.e) == 0;
}

bool TernFamilyDevice::WriteComboKeys() {
    if (!Open()) return false;
    // Both combo writes run even if the first fails.
    bool ok = lib_.manager->Devcie_Set_Combo_Key_Avocet(2, s_.comboA.data()) == 0;
    ok &= lib_.manager->Devcie_Set_Combo_Key_Avocet(4, s_.comboB.data()) == 0;
    return ok;
}

bool TernFamilyDevice::WriteRandomTime() {
    if (!Open()) return false;
    return lib_.manager->Device_Set_Increased_Random_Time(s_.randomTime) == 0;
}

// Unlike the writes, this does not open the device.
bool TernFamilyDevice::RegisterResetHandler(device::ResetHandler handler, void* context) {
    return lib_.manager->Device_SetResetCallBack_Tern(handler, context) == 0;
}

ImageResult TernFamilyDevice::ReadImage(ConfigurationImage& image) {
    if (!Open()) return ImageResult::DeviceOpenFailed;
    // The image is replaced by a fresh buffer of the variant's size before the read, and the pause
    // follows whether or not the read succeeded.
    image = ConfigurationImage(s_.traits().imageSize);
    const int result = lib_.ReadImage(image.data(), static_cast<int>(image.size()));
    platform::SleepMs(kAfterImageReadMs);
    return result == 0 ? ImageResult::Ok : ImageResult::DeviceReadFailed;
}

ImageResult TernFamilyDevice::SaveImage(const std::string& path) {
    ConfigurationImage image(s_.traits().imageSize);
    // Nothing is saved when the device read fails; its result is returned as it is.
    if (const ImageResult r = ReadImage(image); r != ImageResult::Ok) return r;
    return image.Save(path);
}

ImageResult TernFamilyDevice::WriteImage(const ConfigurationImage& image, int marker) {
    // The size must match the variant's image exactly: a file one byte short is FileTooShort, and
    // nothing reaches the device.
    if (image.size() != s_.traits().imageSize) return image.size() < s_.traits().imageSize ? ImageResult::FileTooShort : ImageResult::FileTooLong;
    // Plover and Avocet write only to a device their page has read; the Tern writes
    // whenever the device opens.
    if (s_.variant() != Variant::Tern && !s_.connected) return ImageResult::DeviceNotConnected;
    if (!Open()) return ImageResult::DeviceOpenFailed;
    return lib_.EEPROM_Write_Configuration(image.data(), marker) == 0 ? ImageResult::Ok : ImageResult::DeviceWriteFailed;
}

ImageResult TernFamilyDevice::WriteImageFile(const std::string& path, int marker) {
    ConfigurationImage image(s_.traits().imageSize);
    const ImageResult loaded = ConfigurationImage::Load(path, image.size(), image);
    // Load errors are returned unchanged and the device is not touched.
    if (loaded != ImageResult::Ok) return loaded;
    return WriteImage(image, marker);
}

ImageResult TernFamilyDevice::ResetToDefault(int n) {
    // Only defaults 1 to 3 exist; any other n is FileMissing without touching the device.
    if (n < 1 || n > 3) return ImageResult::FileMissing;
    return WriteImageFile(DefaultConfigurationPath(s_.variant(), n), kDefaultImageMarker);
}

} // namespace mouse
