// The three factory configurations of Heron and Heron_Driver, built from the same layout
// the model reads. They differ in stages, lighting, fire settings, key tables and stored
// macros, so a reset to configuration N can be told apart.
#include <algorithm>
#include <array>
#include <string>

#include "devsim/models/heron_family/heron_family_model.h"
#include "devsim/models/heron_family/layout.h"
#include "devsim/models/heron_family/macro_slots.h"

namespace devsim::heron {

namespace {

constexpr int kMakerVendorId = 0x2F1A;
constexpr int kHeronProductId = 0xC301;

void SetKey(ConfigMemory& m, std::size_t profile, std::size_t key, int kind, int p1, int p2) {
    std::size_t at = kKeyTables + (profile * kKeysPerProfile + key) * kKeySize;
    m.setU8(at, kind);
    m.setU8(at + 1, p1);
    m.setU8(at + 2, p2);
}

// "Burst" as UTF-16 big-endian units, zero padded to the 32-byte name.
std::array<std::uint8_t, kMacroName> Name(std::string_view ascii) {
    std::array<std::uint8_t, kMacroName> name{};
    for (std::size_t i = 0; i < std::min<std::size_t>(ascii.size(), 15); ++i)
        name[2 * i + 1] = static_cast<std::uint8_t>(ascii[i]);
    return name;
}

} // namespace

ConfigMemory HeronFamilyModel::factoryImage(int n) const {
    const Traits& t = traits_;
    n = std::clamp(n, 1, 3);
    const auto un = static_cast<std::size_t>(n);
    ConfigMemory m = ConfigMemory::Blank(t.variant);
    m.setU16(kVid, kMakerVendorId);
    m.setU16(kPid, kHeronProductId);
    m.setU8(kActiveProfile, 0);
    m.setU8(kStageStep, 3 + n);            // 3, 4, 5 stages
    m.setU8(kCurrentStage, 2);
    m.setU8(kCurrentStageCheck, ~2 & 0xFF);
    m.setU8(kLedOff, 0);
    m.setU8(kLedControl, n == 2 ? 0 : 1);
    m.setU8(kLedCount, 1);
    m.setU8(kLedMode, n);                  // rainbow, random leisure, random sleep
    m.setU8(kLedStep, 2 * n);
    m.setU8(kSpecialKeys, 1);
    m.setU8(kSpecialKeys + 1, n >= 2 ? 1 : 0);
    m.setU8(kSpecialKeys + 3, 1);
    m.setU8(kPressTypes + 1, n == 3 ? 1 : 0);
    m.setU8(kFireCount, 1 + n);            // 3, 4, 5 shots
    m.setU8(kFireTime, 30 * n);
    m.setU8(kKeyCount, 9);
    static const std::uint8_t palette[7][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},  {255, 255, 0},
                                               {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (std::size_t s = 0; s < kStageSlots; ++s) {
        std::size_t at = kStages + s * kStageSize;
        m.setU8(at, static_cast<int>(2 * s + un)); // value index
        const std::uint8_t* rgb = palette[(s + un - 1) % 7];
        for (std::size_t k = 0; k < 3; ++k) m.setU8(at + 1 + k, rgb[k]);
    }
    // Buttons: left, right, middle, back, forward, then keys; the second profile puts
    // other letters on the keys.
    for (std::size_t p = 0; p < kProfiles; ++p) {
        SetKey(m, p, 0, 1, 0x01, 0);
        SetKey(m, p, 1, 1, 0x02, 0);
        SetKey(m, p, 2, 1, 0x04, 0);
        SetKey(m, p, 3, 1, 0x10, 0);
        SetKey(m, p, 4, 1, 0x08, 0);
        for (std::size_t k = 5; k < 9; ++k) SetKey(m, p, k, 2, 0, static_cast<int>(0x04 + 4 * p + k + un));
    }
    if (n >= 2) SetKey(m, 0, 5, 12, 1, 0); // configuration 2 and 3: the fire key on button 6
    if (n == 3) {                          // configuration 3: a stored macro on button 7
        const std::uint8_t steps[] = {0x82, 0x04, 0xFE, 0x06, 0x02, 0x04};
        auto stream = MakeStream(t, true, 0x00, steps);
        auto name = Name("Burst");
        std::copy(name.begin(), name.end(), m.span(kMacroArea, kMacroName).begin());
        std::copy(stream.begin(), stream.end(), m.span(kMacroArea + kMacroName, stream.size()).begin());
        SetKey(m, 0, 6, 14, kMacroArea >> 8, kMacroArea & 0xFF);
    }
    if (t.hasFireMacros) {
        for (std::size_t slot = 0; slot < kFireSlots; ++slot) {
            std::size_t at = FireArea(t.memorySize) + slot * kFireSlotSize;
            m.setU8(at + kFireStopFlag, slot % 2);
            m.setU8(at + kFireYAxis, static_cast<int>(slot + un));
            for (std::size_t k = 0; k < 3; ++k) m.setU8(at + kFireColour + k, palette[(slot + un) % 7][k]);
            const std::uint8_t steps[] = {0xFD, static_cast<std::uint8_t>(slot + un), 0xFA,
                                          static_cast<std::uint8_t>(2 + slot), 0xFE, static_cast<std::uint8_t>(5 * n)};
            std::copy(std::begin(steps), std::end(steps), m.span(at + kFireRecord, kFireSteps).begin());
        }
    }
    if (t.hasCpiLedBlock) m.setU8(kCpiLedBlock + 1, n == 2 ? 1 : 0); // configuration 2: LED off
    m.seal();
    return m;
}

std::string HeronFamilyModel::factoryFileName(int n) const {
    return std::string(traits_.imageBaseName) + std::to_string(n) + ".bin";
}

} // namespace devsim::heron
