/*
 * Moves the keyboard state to and from the Wren keyboard through the library, where each call
 * counts as success only when it answers kOk. The reads fill the shared state with profile blocks,
 * the macros they refer to, lighting records and the active profile. The writes send the blocks,
 * the active profile, the macros and the lighting, then reload the keyboard. Most failures are
 * folded into one result instead of stopping, so the remaining parts are still read or sent. Image
 * transfers wait kSettleMs after talking to the keyboard.
 */
#include "keyboard/keyboard_device.h"

#include "device/device_variant.h"
#include "keyboard/profile_block.h"
#include "platform/process.h"
#include "platform/system.h"
#include "ui/core/file_util.h"
#include "ui/core/debug_log.h"
#include "ui/core/utf8.h"

namespace keyboard {

namespace {

constexpr int kOk = 0;
// What the macro write answers for an index the keyboard has no place for.
constexpr int kNoMorePlaces = -1;
// The keyboard needs a moment after an image transfer before it answers again.
constexpr unsigned kSettleMs = 100;

} // namespace

std::string DefaultImagePath() {
    return ui::JoinPath(platform::ProgramFolder(), std::string(halvoren::InfoOf(halvoren::Variant::Wren).defaultFileBase) + "1.bin");
}

KeyboardDevice::KeyboardDevice(KeyboardState& state, device::DLLFunctionManager& library) : s_(state), lib_(library) {}

bool KeyboardDevice::Open() { return lib_.InitMCUDevice(halvoren::kMakerVendorId, halvoren::InfoOf(halvoren::Variant::Wren).productId) == kOk; }

bool KeyboardDevice::ReadProfile(int profile) {
    ProfileBlock block{};
    if (lib_.Device_GetProFileData(profile, block.data()) != kOk) return false;
    // The callback fetches a macro by its index from the keyboard and gives nullopt when that read
    // fails.
    ApplyProfileBlock(s_, profile, block, [this](int index) -> std::optional<DeviceMacro> {
        std::array<device::Byte, kMacroNameBytes> name{};
        std::vector<std::uint8_t> steps(kMacroStepBytes, 0);
        if (lib_.Device_GetMacroData(index, name.data(), steps.data()) != kOk) return std::nullopt;
        return DeviceMacro{DecodeMacroName(name), std::move(steps)};
    });
    return true;
}

bool KeyboardDevice::ReadLighting(int profile) {
    device::Byte type = 0, speed = 0, brightness = 0, sync = 0;
    if (lib_.Device_GetLedData(profile, &type, &speed, &brightness, &sync) != kOk) return false;
    s_.led[profile] = LedRecord{type, speed, brightness, sync};
    return true;
}

bool KeyboardDevice::ReadAll() {
    bool ok = true;
    // The call comes before `&& ok` so every profile is still read after one fails; `ok &&
    // ReadProfile(p)` would skip the rest.
    for (int p = 0; p < kProfiles; ++p) ok = ReadProfile(p) && ok;
    // It sits between the two loops, so it runs only after every profile's block has been applied.
    DropUnusedMacros(s_);
    for (int p = 0; p < kProfiles; ++p) ok = ReadLighting(p) && ok;
    int active = 0;
    // An index outside 0..kProfiles-1 leaves currentProfile unchanged and reports failure.
    if (lib_.Device_GetProFileIndex(&active) == kOk && active >= 0 && active < kProfiles)
        s_.currentProfile = active;
    else
        ok = false;
    return ok;
}

bool KeyboardDevice::WriteMacros() {
    bool ok = true;
    for (std::size_t i = 0; i < s_.deviceMacros.size(); ++i) {
        const DeviceMacro& m = s_.deviceMacros[i];
        const auto name = EncodeMacroName(m.name);
        const auto steps = PadMacroSteps(m.steps);
        if (!name || !steps) {
            // Cutting it would send another macro's name or half a step stream.
            ui::DebugLog("keyboard macro not written, too long for the keyboard: " + ui::utf8::FromUtf16(m.name));
            ok = false;
            continue;
        }
        const int r = lib_.Device_WriteMacroData(static_cast<int>(i), name->data(), steps->data());
        // Running out of places ends the loop without marking failure. With five macros and -1 at
        // index 3, indexes 3 and 4 are not sent, and the result depends only on indexes 0 to 2.
        if (r == kNoMorePlaces) break;
        ok = r == kOk && ok;
    }
    return ok;
}

bool KeyboardDevice::WriteActiveProfile() { return lib_.Device_WriteProFileIndex(s_.currentProfile) == kOk; }

bool KeyboardDevice::WriteAll() {
    bool ok = true;
    for (int p = 0; p < kProfiles; ++p) {
        if (s_.keys[p].empty()) {
            ui::DebugLog("keyboard profile " + std::to_string(p) + " not written: no key tables");
            ok = false;
            continue;
        }
        const ProfileBlock block = BuildProfileBlock(s_, p);
        ok = lib_.Device_WriteProFileData(p, block.data()) == kOk && ok;
    }
    ok = lib_.Device_WriteProFileIndex(s_.currentProfile) == kOk && ok;
    ok = WriteMacros() && ok;
    for (int p = 0; p < kProfiles; ++p) {
        const LedRecord& led = s_.led[p];
        ok = lib_.Device_WriteLedData(p, led.type, led.speed, led.brightness, led.sync) == kOk && ok;
    }
    // The reload comes last so the keyboard takes up everything written above.
    ok = lib_.Device_ReloadDevice() == kOk && ok;
    return ok;
}

ImageResult KeyboardDevice::WriteImage(const ConfigurationImage& image) {
    // A wrong size is refused before any call reaches the keyboard.
    if (image.size() != kImageSize) return ImageResult::FileTooShort;
    const int written = lib_.Device_WriteEEpromData(image.data());
    // The reload runs even when the write failed, and the result is Ok only when both calls answer
    // kOk.
    const int reloaded = lib_.Device_ReloadDevice();
    platform::SleepMs(kSettleMs);
    return written == kOk && reloaded == kOk ? ImageResult::Ok : ImageResult::DeviceWriteFailed;
}

ImageResult KeyboardDevice::ReadImage(ConfigurationImage& image) {
    // The buffer is sized to kImageSize first, so the library's read has room for the whole image.
    image = ConfigurationImage(kImageSize);
    const int read = lib_.Device_ReadEEPromData(image.data());
    platform::SleepMs(kSettleMs);
    return read == kOk ? ImageResult::Ok : ImageResult::DeviceReadFailed;
}

ImageResult KeyboardDevice::SaveImage(const std::string& path) {
    ConfigurationImage image(kImageSize);
    if (const ImageResult r = ReadImage(image); r != ImageResult::Ok) return r;
    return image.Save(path);
}

} // namespace keyboard
