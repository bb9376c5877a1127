// The full read of a Tern-family mouse and its block reads.
#include <algorithm>

#include "mouse/tern_family_device.h"
#include "platform/system.h"

namespace mouse {
namespace {

// More macros than the memory can hold: a library that never says "no more" stops here.
constexpr int kMaxDeviceMacros = 255;
// The name field of a stored macro: eight UTF-16 units, high byte first.
constexpr int kMacroNameField = 16;

// Reads at most eight UTF-16 units, each built high byte first, and stops at the first zero unit;
// only the first 16 bytes of the field are looked at. Example: bytes 00 41 00 42 00 00 give "AB".
std::u16string NameFromField(const unsigned char* field) {
    std::u16string name;
    for (int i = 0; i + 1 < kMacroNameField; i += 2) {
        const char16_t unit = static_cast<char16_t>(field[i] << 8 | field[i + 1]);
        if (unit == 0) break;
        name.push_back(unit);
    }
    return name;
}

} // namespace

TernFamilyDevice::TernFamilyDevice(MouseDeviceState& state)
    : TernFamilyDevice(state, *device::DLLFunctionManager::GetInstance()) {}

TernFamilyDevice::TernFamilyDevice(MouseDeviceState& state, device::DLLFunctionManager& manager)
    : s_(state), lib_(TernFamilyLibraryOf(state.variant(), manager)) {}

bool TernFamilyDevice::Open() { return lib_.InitMCUDevice(s_.vendorId, s_.productId, s_.fireMacroSupport) == 0; }

bool TernFamilyDevice::ReadAll(device::ChangeHandler changeHandler, void* context) {
    if (s_.traits().fullReadDelayMs) platform::SleepMs(s_.traits().fullReadDelayMs);
    if (!Open()) {
        s_.connected = false;
        return false;
    }
    // Fire macros and strip colours are refilled only on models that have them, so this clear
    // keeps a device that lacks them from showing entries of an earlier read; a failed open above
    // leaves the lists as they were.
    s_.macros.clear();
    s_.fireMacros.clear();
    s_.stripColours.clear();

    int strip = s_.stripModel;
    // strip starts as the stored model. Only when the call returns 0 is it kept, and then a
    // variant that cannot be the strip model gets 0 instead.
    const int result = lib_.ReadDeviceData(&strip, &strip);
    if (result == kNoConfigurationResult) {
        // The device lost its configuration: give it factory configuration 1. It restarts,
        // and the read after that fills the state.
        s_.connected = false;
        ConfigurationImage image(s_.traits().imageSize);
        if (ConfigurationImage::Load(DefaultConfigurationPath(s_.variant(), 1), image.size(), image) == ImageResult::Ok &&
            Open()) {
            // Runs before the factory image is written; the reader passed in fills the image it is
            // given from the device and succeeds only when the library read returns 0.
            KeepCopyOfDamagedImage(s_.variant(), [this](ConfigurationImage& current) {
                return lib_.ReadImage(current.data(), static_cast<int>(current.size())) == 0;
            });
            // The read still ends false with connected false. foundNoConfiguration_ only records
            // whether the factory write went through, and stays untouched when the load or the
            // open failed.
            foundNoConfiguration_ = lib_.EEPROM_Write_Configuration(image.data(), kDefaultImageMarker) == 0;
        }
        return false;
    }
    if (result == 0) s_.stripModel = s_.traits().canBeStripModel ? strip : 0;

    // Every table is emptied because the third is read only for a non-strip model with more than
    // two profiles; on the strip model it stays empty.
    for (auto& table : s_.keyTables) table.clear();
    ReadActiveProfile();
    ReadDeviceMacroList();
    ReadFirePresets();
    ReadKeyTable(0);
    ReadKeyTable(1);
    // The block reads' own results are ignored: once the device opened and no lost configuration
    // was reported, the whole read ends true even if some blocks failed.
    const bool onStrip = s_.traits().canBeStripModel && s_.stripModel != 0;
    if (onStrip) {
        if (s_.fireMacroSupport) ReadFireMacros();
        ReadVoiceControl();
    } else {
        if (s_.Profiles() > 2) ReadKeyTable(2);
        if (s_.fireMacroSupport) ReadFireMacros();
    }
    ReadStages();
    ReadReportRate();
    ReadLed();
    if (onStrip) {
        ReadStripColours();
        ReadLedPower();
    }
    if (s_.variant() == Variant::Avocet) ReadCombosAndRandomTime();
    if (s_.variant() == Variant::Tern) ReadLedModeData();

    s_.connected = true;
    // Registered only after the state is filled and marked connected, and only when a handler was
    // given.
    if (changeHandler) lib_.Device_SetCallBack(changeHandler, context);
    return true;
}

bool TernFamilyDevice::ReadActiveProfile() {
    int profile = 0;
    if (lib_.Devcie_Get_Key_Mode(&profile) != 0) return false;
    s_.activeProfile = profile;
    return true;
}

// Profiles and keys are 0-based here and 1-based for the library. A failed key read stops the
// table: with keyCount 8 and a failure at key 3, the table holds keys 0 to 2. at() throws for a
// profile outside keyTables.
bool TernFamilyDevice::ReadKeyTable(int profile) {
    std::vector<KeySlot>& table = s_.keyTables.at(profile);
    table.clear();
    for (int key = 0; key < s_.keyCount; ++key) {
        KeySlot slot;
        slot.keyIndex = key;
        if (lib_.Devcie_Get_Macro_Key(profile + 1, key + 1, &slot.kind, &slot.b1, &slot.b2, &slot.b3) != 0) return false;
        table.push_back(slot);
    }
    return true;
}

bool TernFamilyDevice::ReadFirePresets() {
    bool ok = true;
    for (int i = 0; i < kFirePresetCount; ++i) {
        int count = 0, interval = 0;
        // A preset that fails keeps its previous count and interval and the loop goes on; the
        // result is false if any preset failed.
        if (lib_.Device_Get_Fire_Key_Data(i, &count, &interval) != 0) {
            ok = false;
            continue;
        }
        s_.firePresets[i].count = count;
        s_.firePresets[i].interval = interval;
    }
    return ok;
}

bool TernFamilyDevice::ReadFireMacros() {
    // Only slots the device answered for are kept: a zeroed stand-in for a slot that
    // failed would be shown, and written back over the device's own pattern.
    s_.fireMacros.clear();
    // Stopping at the first failure keeps the list contiguous from slot 0, so a list position is
    // the slot number WriteFireMacro sends.
    for (int i = 0; i < s_.FireMacroSlots(); ++i) {
        FireMacroEntry e;
        if (lib_.Device_Get_Fire_Macro_Data(i, e.steps.data(), &e.a, &e.b, &e.c, &e.d, &e.e) != 0) return false;
        s_.fireMacros.push_back(e);
    }
    return true;
}

bool TernFamilyDevice::ReadStages() {
    int current = 0, count = 0;
    bool ok = true;
    if (lib_.Device_Get_Current_CPI_Gear(&current) == 0) s_.currentStage = current;
    else ok = false;
    if (lib_.Device_Get_Number_CPI(&count) == 0) s_.stageCount = count;
    else ok = false;
    for (int i = 0; i < kStageCount; ++i) {
        int value = 0;
        device::Byte r = 0, g = 0, b = 0;
        // Gear and count failures above do not stop this loop, but a failed value or colour read
        // ends it: earlier stages are updated, and a stage whose value was read but colour was not
        // keeps its old colour.
        if (lib_.Device_Get_CPI_Value(i, &value) != 0) return false;
        s_.stages[i].valueIndex = value;
        if (lib_.Device_Get_CPI_Color(i, &r, &g, &b) != 0) return false;
        s_.stages[i].red = r;
        s_.stages[i].green = g;
        s_.stages[i].blue = b;
    }
    return ok;
}

bool TernFamilyDevice::ReadReportRate() {
    int rate = 0;
    if (lib_.Devcie_Get_Report_Rate(&rate) != 0) return false;
    s_.reportRate = rate;
    return true;
}

bool TernFamilyDevice::ReadLed() {
    int speed = 0, brightness = 0, mode = 0;
    const bool rateOk = lib_.Device_Get_LED_Breath_Rate(&speed, &brightness) == 0;
    // Unlike most block reads, a failure here zeros the fields instead of keeping old values.
    s_.ledSpeed = rateOk ? speed : 0;
    s_.brightness = rateOk ? brightness : 0;
    const bool modeOk = lib_.Device_Get_LED_Breath_Mode(&mode) == 0;
    s_.ledMode = modeOk ? mode : 0;
    return rateOk && modeOk;
}

bool TernFamilyDevice::ReadDeviceMacroList() {
    s_.macros.clear();
    // Largest data buffer a macro read fills: the table's buffer of the variant.
    const int bufferSize = static_cast<int>(s_.traits().macroBufferBytes);
    std::vector<unsigned char> data(bufferSize);
    // The first failed read ends the list, so the result is always true, even with no macros.
    for (int index = 0; index < kMaxDeviceMacros; ++index) {
        unsigned char name[32] = {};
        std::fill(data.begin(), data.end(), 0);
        int id = 0, length = 0;
        if (lib_.Device_Get_Macro_Data(index, name, data.data(), &id, &length) != 0) break;
        DeviceMacro m;
        m.name = NameFromField(name);
        m.id = id;
        // The buffer is zeroed each pass so a short macro carries no bytes of the one before, and
        // the length is clamped to it: with a 256-byte buffer, length 300 keeps 256 bytes and a
        // negative length keeps none.
        m.data.assign(data.begin(), data.begin() + std::clamp(length, 0, bufferSize));
        s_.macros.push_back(std::move(m));
    }
    return true;
}

bool TernFamilyDevice::ReadLedModeData() {
    std::array<device::Byte, kLedModeDataSize> block{};
    if (lib_.manager->Devcie_Get_Led_Mode_Data_Tern(block.data()) != 0) return false;
    s_.ledModeData = block;
    return true;
}

bool TernFamilyDevice::ReadStripColours() {
    bool ok = true;
    s_.stripColours.clear();
    for (int i = 0; i < kStripColourCount; ++i) {
        StripLedEntry e;
        // A failed entry is kept as a value-initialised entry, so the list always has
        // kStripColourCount entries and a list position is the effect number WriteStripColour
        // sends.
        if (lib_.manager->Devcie_Get_Uart_Led_Data_Tern(i, &e.red, &e.green, &e.blue) != 0) {
            e = StripLedEntry{};
            ok = false;
        }
        s_.stripColours.push_back(e);
    }
    return ok;
}

bool TernFamilyDevice::ReadVoiceControl() {
    std::array<device::Byte, 3> v{};
    if (lib_.manager->Device_Get_Uart_Led_Voice_Control_Tern(&v[0], &v[1], &v[2]) != 0) return false;
    s_.voiceControl = v;
    return true;
}

// On failure the stored flag is left as it was; any nonzero device value, such as 3, becomes flag
// 0.
bool TernFamilyDevice::ReadLedPower() {
    int power = 0;
    if (lib_.manager->Devcie_Get_LED_Power_Tern(&power) != 0) return false;
    // The device's value 0 is kept as the flag 1, which the power write sends back.
    s_.ledPowerFlag = power == 0 ? 1 : 0;
    return true;
}

bool TernFamilyDevice::ReadCombosAndRandomTime() {
    device::DLLFunctionManager& m = *lib_.manager;
    std::array<device::Byte, 4> a{}, b{};
    int time = 0;
    bool ok = true;
    // The three reads are independent: each that succeeds updates its field, and any failure makes
    // the result false.
    if (m.Devcie_Get_Combo_Key_Avocet(2, a.data()) == 0) s_.comboA = a;
    else ok = false;
    if (m.Devcie_Get_Combo_Key_Avocet(4, b.data()) == 0) s_.comboB = b;
    else ok = false;
    if (m.Device_Get_Increased_Random_Time(&time) == 0) s_.randomTime = time;
    else ok = false;
    return ok;
}

} // namespace mouse
