// The keyboard's default configuration, installed as "DefaultData_1.bin": a full-size
// keyboard in row order on both profiles (the second one with the Windows key off), the
// multimedia keys on the function layers, a lighting record per profile, no macros.
#include <algorithm>
#include <memory>

#include "devsim/models/wren/layout.h"
#include "devsim/models/wren/wren_model.h"

namespace devsim::wren {

namespace {

constexpr std::uint8_t kWinKey = 0x88;

// Key codes in the order of the keyboard's keys, row by row.
constexpr std::uint8_t kDefaultKeys[] = {
    0x29, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48,
    0x35, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x2D, 0x2E, 0x2A, 0x49, 0x4A, 0x4B,
    0x53, 0x54, 0x55, 0x56,
    0x2B, 0x14, 0x1A, 0x08, 0x15, 0x17, 0x1C, 0x18, 0x0C, 0x12, 0x13, 0x2F, 0x30, 0x31, 0x4C, 0x4D, 0x4E,
    0x5F, 0x60, 0x61, 0x57,
    0x39, 0x04, 0x16, 0x07, 0x09, 0x0A, 0x0B, 0x0D, 0x0E, 0x0F, 0x33, 0x34, 0x28, 0x5C, 0x5D, 0x5E,
    0x82, 0x1D, 0x1B, 0x06, 0x19, 0x05, 0x11, 0x10, 0x36, 0x37, 0x38, 0x92, 0x52, 0x59, 0x5A, 0x5B, 0x58,
    0x81, kWinKey, 0x84, 0x2C, 0x94, 0x7E, 0x65, 0x91, 0x50, 0x51, 0x4F, 0x62, 0x63, 0x7F,
};
static_assert(std::size(kDefaultKeys) <= kKeyBytes - 32);

constexpr std::uint8_t kLed[kProfiles][kLedRecordSize] = {{1, 3, 4, 0}, {2, 1, 2, 1}};

} // namespace

ConfigMemory WrenModel::factoryImage(int) const {
    ConfigMemory m = ConfigMemory::Blank(Variant::wren);
    for (int p = 0; p < kProfiles; ++p) {
        const auto up = static_cast<std::size_t>(p);
        for (std::size_t k = 0; k < std::size(kDefaultKeys); ++k) {
            std::uint8_t code = kDefaultKeys[k];
            m.setU8(kKeys[up] + k, p == 1 && code == kWinKey ? 0 : code);
        }
        for (std::size_t f = 0; f < kFnKeys; ++f) m.setU8(kFnLayer[up] + f, static_cast<int>(0xA0 + kFnKeys * up + f));
        for (std::size_t i = 0; i < kLedRecordSize; ++i) m.setU8(kLedRecords + kLedRecordSize * up + i, kLed[p][i]);
    }
    m.seal();
    return m;
}

std::string WrenModel::factoryFileName(int) const { return "DefaultData_1.bin"; }

bool WrenModel::press(DeviceState& state, std::string_view button, int number) const {
    ConfigMemory& m = state.memory;
    if (button != "profile" || number < 1 || number > kProfiles || !m.valid(Variant::wren)) return false;
    m.setU8(kActiveProfile, number - 1);
    m.seal();
    ++state.pressSerial;
    return true;
}

void RegisterWren() { RegisterModel(std::make_unique<WrenModel>()); }

} // namespace devsim::wren
