// The three factory configurations of each Tern-family variant, built from the same
// layout the model reads. They differ in stages, lighting, report rate, key tables, fire
// settings and stored macros, so a reset to configuration N can be told apart.
#include <algorithm>
#include <string>
#include <string_view>

#include "devsim/models/tern_family/layout.h"
#include "devsim/models/tern_family/macro_memory.h"
#include "devsim/models/tern_family/tern_family_model.h"

namespace devsim::tern {

namespace {

// Writes one 4-byte key entry, a type followed by three parameters. Profile 1, key 7 lands at 152
// + (1*12 + 7)*4 = 228.
void SetKey(ConfigMemory& m, int profile, int key, std::uint8_t t, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3) {
    std::size_t at = kKeyTables + (static_cast<std::size_t>(profile) * kKeysPerProfile + static_cast<std::size_t>(key)) * kKeySize;
    m.setU8(at, t);
    m.setU8(at + 1, p1);
    m.setU8(at + 2, p2);
    m.setU8(at + 3, p3);
}

// Packs up to 8 ASCII characters as big-endian UTF-16 units, each character on an odd byte after a
// zero. "Burst" fills bytes 1, 3, 5, 7 and 9 and leaves the rest zero; longer text is cut at 8
// characters.
std::array<std::uint8_t, 16> Name(std::string_view ascii) {
    std::array<std::uint8_t, 16> name{};
    for (std::size_t i = 0; i < std::min<std::size_t>(ascii.size(), 8); ++i)
        name[2 * i + 1] = static_cast<std::uint8_t>(ascii[i]);
    return name;
}

} // namespace

ConfigMemory TernFamilyModel::factoryImage(int n) const {
    const Traits& t = traits_;
    // An n outside 1..3 becomes the nearest configuration, so 0 builds configuration 1 and 7
    // builds configuration 3.
    n = std::clamp(n, 1, 3);
    ConfigMemory m = ConfigMemory::Blank(t.variant);
    m.setU16(kVid, 0x0000);
    m.setU16(kPid, t.defaultPid);
    m.setU8(kActiveProfile, 0);
    m.setU8(kStageCount, 3 + n);          // 4, 5, 6 stages
    m.setU8(kCurrentStage, 2);
    // Gives report rates 3, 2 and 1.
    m.setU8(kReportRate, 4 - n);          // fastest first
    // Wrapped to the variant's number of modes, so each variant gets modes 0, 1 and 2.
    m.setU8(kLedMode, (n - 1) % t.ledModes);
    m.setU8(kLedSpeed, static_cast<std::uint8_t>(2 * n));
    m.setU8(kLedBrightness, n == 2 ? 0 : 1);
    m.setU8(kLedRgbFlag, t.variant == Variant::avocet ? 1 : 0);
    m.setU16(kNextMacroId, 1);
    static const std::uint8_t palette[7][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},  {255, 255, 0},
                                               {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (std::size_t s = 0; s < kStageSlots; ++s) {
        std::size_t at = kStages + s * kStageSize;
        // Every stage slot gets a value, including slots past the stage count. Slot 6 of
        // configuration 3 holds 2*6 + 3 = 15. The colour index moves one palette entry further per
        // configuration.
        m.setU8(at, static_cast<int>(2 * s + static_cast<std::size_t>(n)));  // value index
        const std::uint8_t* rgb = palette[(s + static_cast<std::size_t>(n) - 1) % 7];
        for (int k = 0; k < 3; ++k) m.setU8(at + 1 + static_cast<std::size_t>(k), rgb[k]);
    }
    for (std::size_t p = 0; p < kFirePresetCount; ++p) {
        // Preset p gets count 2 + 3p + n and interval 40(p+1)n, so preset 2 of configuration 3
        // gets 11 and 360.
        m.setU8(kFirePresets + p * kFirePresetSize, static_cast<int>(2 + p * 3 + static_cast<std::size_t>(n)));
        m.setU16(kFirePresets + p * kFirePresetSize + 2, static_cast<int>(40 * (p + 1) * static_cast<std::size_t>(n)));
    }
    // Buttons: left, right, middle, back, forward, stage up, stage down, then keys.
    for (int profile = 0; profile < 3; ++profile) {
        SetKey(m, profile, 0, 1, 0x01, 0, 0);
        SetKey(m, profile, 1, 1, 0x02, 0, 0);
        SetKey(m, profile, 2, 1, 0x04, 0, 0);
        SetKey(m, profile, 3, 1, 0x10, 0, 0);
        SetKey(m, profile, 4, 1, 0x08, 0, 0);
        SetKey(m, profile, 5, 9, 1, 0, 0);
        SetKey(m, profile, 6, 9, 2, 0, 0);
        for (int k = 7; k < 12; ++k)
            SetKey(m, profile, k, 2, 0, static_cast<std::uint8_t>(0x04 + 5 * profile + k + n), 0); // letter keys
    }
    // This must follow both loops above, because it reads preset 0 back (count 3+n, interval 40n)
    // and overwrites key 7 of profile 0. In configuration 2, count 5 gives 0x15, and interval 80
    // splits into 0 and 80.
    if (n >= 2) { // configuration 2 and 3: a rapid-fire key on button 8 of profile 1
        int count = m.u8(kFirePresets);
        int interval = m.u16(kFirePresets + 2);
        SetKey(m, 0, 7, 6, static_cast<std::uint8_t>(count | 0x10), static_cast<std::uint8_t>(interval >> 8),
               static_cast<std::uint8_t>(interval));
    }
    for (int slot = 0; slot < t.fireMacroSlots; ++slot) {
        std::size_t at = kFireMacros + static_cast<std::size_t>(slot) * kFireMacroSize;
        // Only the first 8 of the 24 step bytes are written here; the others keep what Blank left.
        const std::uint8_t steps[] = {0xFD, static_cast<std::uint8_t>(4 + slot), 0x04, 0x00,
                                      static_cast<std::uint8_t>(slot + n), 0xFE, 0x00,
                                      static_cast<std::uint8_t>(20 * n)};
        std::copy(std::begin(steps), std::end(steps), m.span(at, kFireMacroSteps).begin());
        // Bytes 26..28 of a slot hold its colour; slots 7 to 9 reuse palette entries 0 to 2.
        m.setU8(at + 26, palette[slot % 7][0]);
        m.setU8(at + 27, palette[slot % 7][1]);
        m.setU8(at + 28, palette[slot % 7][2]);
    }
    if (t.hasStripModel) {
        for (std::size_t e = 0; e < kStripEffectCount; ++e) {
            // Masked to 7 bits, so effect 8 in configuration 1 (129) stores 1; the third byte
            // counts down from 31 to 0.
            m.setU8(kStripEffects + 3 * e, static_cast<int>((e * 16 + static_cast<std::size_t>(n)) & 0x7F));
            m.setU8(kStripEffects + 3 * e + 1, static_cast<int>(e & 0x7F));
            m.setU8(kStripEffects + 3 * e + 2, static_cast<int>((31 - e) & 0xFF));
        }
        m.setU8(kStripPower, 1);
        m.setU8(kVoice, 3 * n);
        m.setU8(kVoice + 1, 1);
    }
    // Written for every variant, not only the strip model. Mode m gets effect (4m + n - 1) mod 32,
    // so mode 7 in configuration 3 gets 30.
    for (std::size_t mode = 0; mode < 8; ++mode)
        m.setU8(kLedModeBlock + mode, static_cast<int>((mode * 4 + static_cast<std::size_t>(n) - 1) % kStripEffectCount));
    if (t.hasCombos) {
        m.setU8(kCombos, 0x0E);                               // combo A: the value 14
        // Only configuration 3 fills the second combo slot.
        if (n == 3) { m.setU8(kCombos + 4, 0x07); m.setU8(kCombos + 5, 0xD1); m.setU8(kCombos + 6, 0xF0); m.setU8(kCombos + 7, 0x18); }
    }
    if (t.hasRandomTime) m.setU8(kRandomTime, n == 3 ? 10 : 0);

    // Stored macros: none in configuration 1, one in 2, two in 3.
    std::vector<StoredMacro> macros;
    // Runs n - 1 times.
    for (int i = 1; i < n; ++i) {
        StoredMacro mac;
        // Ids are checked against the macros built so far. The counter was set to 1 above, and no
        // built-in id is 1 or 2, so the ids come out 1 and 2 and the counter ends at 3.
        auto id = TakeMacroId(m, macros, t.builtinMacroId);
        mac.id = id.value_or(1);
        mac.name = Name(i == 1 ? "Burst" : "Combo");
        // loop once: press A, 50 ms, release A, end
        mac.data = {0xFD, 0x01, 0x82, static_cast<std::uint8_t>(0x04 + i), 0xFE, 0x00, 0x32, 0x02,
                    static_cast<std::uint8_t>(0x04 + i), 0xFC, 0x00};
        macros.push_back(std::move(mac));
    }
    WriteMacros(m, macros);
    // Sealed once, after the macro list has been written, so the seal comes after every write
    // above.
    m.seal();
    return m;
}

std::string TernFamilyModel::factoryFileName(int n) const {
    // n is not clamped here as it is in factoryImage; Tern's configuration 2 is
    // "KVMXTernBData_Cfg2.bin".
    return std::string(traits_.imageBaseName) + std::to_string(n) + ".bin";
}

// When the memory is not valid for this variant, returns false and leaves profile and stage
// unchanged.
bool TernFamilyModel::changeReport(const DeviceState& state, int& profile, int& stage) const {
    if (!state.memory.valid(traits_.variant)) return false;
    profile = state.memory.u8(kActiveProfile);
    stage = state.memory.u8(kCurrentStage);
    return true;
}

bool TernFamilyModel::press(DeviceState& state, std::string_view button, int number) const {
    ConfigMemory& m = state.memory;
    if (!m.valid(traits_.variant)) return false;
    bool strip = traits_.hasStripModel && state.stripModel;
    if (button == "profile") {
        // Tern's strip model allows kStripProfiles profiles instead of the variant's count.
        if (number < 1 || number > (strip ? kStripProfiles : traits_.profiles)) return false;
        // Profiles are numbered from 1 and stored from 0; a stage is stored as given, limited by
        // the stage count held in memory.
        m.setU8(kActiveProfile, number - 1);
    } else if (button == "stage") {
        if (number < 1 || number > m.u8(kStageCount)) return false;
        m.setU8(kCurrentStage, number);
    } else {
        return false;
    }
    // Refused presses return before any write, so only a press that changed the memory reseals it
    // and advances pressSerial.
    m.seal();
    ++state.pressSerial;
    return true;
}

} // namespace devsim::tern
