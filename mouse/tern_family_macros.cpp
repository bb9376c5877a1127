// The device's macro list of a Tern-family mouse: renaming, removing, replacing and adding
// stored macros, with the key slots that play them kept pointing at the right ones.
//
// The device names a stored macro by an id it chooses; a key slot of kind 16 holds that
// id in b1, b2 (high byte first). Removing or storing a macro again may give the others
// new ids, so after every change the ids are read back and the slots follow their macros:
// the macro a slot played is found by its former id in the list as it was before, and
// found again by its name in the list as it is now.
#include <algorithm>
#include <array>
#include <cstdint>

#include "macro/macro_record.h"
#include "mouse/tern_family_device.h"

namespace mouse {
namespace {

// The name field of a stored macro: eight UTF-16 units, high byte first.
constexpr std::size_t kNameField = 16;
constexpr std::size_t kNameUnits = kNameField / 2;
// What the macro read hands back as the name: the field and room for a terminator.
constexpr std::size_t kNameReadBuffer = 32;

// The device's data field (the variant's macro layout), and the buffer its macro calls
// take: the entry-point tables promise the library the variant's macro buffer (256 bytes,
// Avocet 512).
struct MacroSizes {
    std::size_t field;
    std::size_t buffer;
};
MacroSizes MacroSizesOf(Variant v) {
    const std::size_t field = halvoren::MacroLayoutOf(v).dataField;
    return {field, std::max(field, TraitsOf(v).macroBufferBytes)};
}

constexpr Byte kMacroKind = 16;
// A slot whose macro is gone: profile 1 gets no function as 0,0,0,0, the other profiles
// as 0,1,1,0, the forms the firmware keeps for them.
KeySlot NoFunction(int profile, int keyIndex) {
    return profile == 0 ? KeySlot{0, 0, 0, 0, keyIndex} : KeySlot{0, 1, 1, 0, keyIndex};
}

int SlotMacroId(const KeySlot& slot) { return slot.b1 << 8 | slot.b2; }

// The name as the device keeps it: at most the field's units, never half a surrogate pair.
std::u16string FittedName(std::u16string_view name) {
    std::size_t n = std::min(name.size(), kNameUnits);
    if (n < name.size() && n > 0 && name[n - 1] >= 0xD800 && name[n - 1] <= 0xDBFF) --n;
    return std::u16string(name.substr(0, n));
}

std::array<Byte, kNameField> NameField(std::u16string_view fitted) {
    std::array<Byte, kNameField> field{};
    for (std::size_t i = 0; i < fitted.size() && i < kNameUnits; ++i) {
        field[2 * i] = static_cast<Byte>(fitted[i] >> 8);
        field[2 * i + 1] = static_cast<Byte>(fitted[i] & 0xFF);
    }
    return field;
}

// Case folding for names a user types: ASCII, Latin-1, Greek and Cyrillic letters.
char16_t FoldCase(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return static_cast<char16_t>(c + 0x20);
    if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 0x20);
    if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 0x50);
    return c;
}


int IndexOfId(const std::vector<DeviceMacro>& list, int id) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return static_cast<int>(i);
    return -1;
}

// Where each entry went when entry k was taken out (and, when `appended`, stored again at
// the end).
std::vector<int> MovesAfterRemoving(std::size_t count, int k, bool appended) {
    std::vector<int> movedTo(count);
    for (int i = 0; i < static_cast<int>(count); ++i) movedTo[i] = i < k ? i : i - 1;
    movedTo[k] = appended ? static_cast<int>(count) - 1 : -1;
    return movedTo;
}

bool Storable(std::span<const std::uint8_t> data, const MacroSizes& sizes) {
    return !data.empty() && data.size() <= sizes.field;
}

} // namespace

bool SameMacroName(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}

int DeviceMacroIdForName(const MouseDeviceState& state, std::u16string_view name) {
    for (const DeviceMacro& m : state.macros)
        if (SameMacroName(m.name, name)) return m.id;
    return -1;
}

bool TernFamilyDevice::RefreshMacroIds() {
    const MacroSizes sizes = MacroSizesOf(s_.variant());
    std::vector<Byte> data(sizes.buffer);
    bool ok = true;
    for (std::size_t i = 0; i < s_.macros.size(); ++i) {
        std::array<Byte, kNameReadBuffer> name{};
        int id = 0, length = 0;
        if (lib_.Device_Get_Macro_Data(static_cast<int>(i), name.data(), data.data(), &id, &length) == 0)
            s_.macros[i].id = id;
        else
            ok = false;
    }
    return ok;
}

bool TernFamilyDevice::RepairMacroKeys(const std::vector<DeviceMacro>& before, const std::vector<int>& movedTo,
                                       int replaced, int goneId) {
    // The macro a former id names now: found by its name; among several of that name the
    // one it became, and a macro stored again under a new name still the one it became.
    auto currentId = [&](int formerId) -> int {
        const int i = IndexOfId(before, formerId);
        if (i < 0) return -1; // not a stored macro (the firmware's own, or unknown)
        const int became = movedTo[i];
        if (became >= 0 && (i == replaced || SameMacroName(s_.macros[became].name, before[i].name)))
            return s_.macros[became].id;
        int found = -1;
        for (const DeviceMacro& m : s_.macros)
            if (SameMacroName(m.name, before[i].name)) found = m.id;
        return found;
    };

    bool ok = true;
    for (int profile = 0; profile < s_.Profiles() && profile < kMaxProfiles; ++profile) {
        for (KeySlot& slot : s_.keyTables[profile]) {
            if (slot.kind != kMacroKind) continue;
            KeySlot repaired = slot;
            const int formerId = SlotMacroId(slot);
            if (goneId >= 0 && formerId == goneId) {
                repaired = NoFunction(profile, slot.keyIndex);
            } else {
                const int id = currentId(formerId);
                if (id < 0) continue;
                repaired.b1 = static_cast<Byte>(id >> 8 & 0xFF);
                repaired.b2 = static_cast<Byte>(id & 0xFF);
                repaired.b3 = 0;
            }
            if (repaired == slot) continue;
            slot = repaired;
            ok &= SendKeySlot(profile, slot);
        }
    }
    return ok;
}

bool TernFamilyDevice::RenameDeviceMacro(int deviceId, std::u16string_view newName) {
    if (deviceId == -1) return true;
    const std::u16string fitted = FittedName(newName);
    const auto field = NameField(fitted);
    if (!Open()) return false;
    if (lib_.Device_Set_Macro_Name(deviceId, field.data()) != 0) return false;
    for (DeviceMacro& m : s_.macros)
        if (m.id == deviceId) m.name = fitted;
    return true;
}

bool TernFamilyDevice::RemoveDeviceMacro(int deviceId) {
    const int k = deviceId == -1 ? -1 : IndexOfId(s_.macros, deviceId);
    if (k < 0) return true;
    if (!Open()) return false;
    if (lib_.Device_Set_Macro_Data(k, nullptr, nullptr, 0) != 0) return false;

    const std::vector<DeviceMacro> before = s_.macros;
    s_.macros.erase(s_.macros.begin() + k);
    bool ok = RefreshMacroIds();
    ok &= RepairMacroKeys(before, MovesAfterRemoving(before.size(), k, false), -1, deviceId);
    return ok;
}

bool TernFamilyDevice::UpdateDeviceMacro(int deviceId, std::u16string_view name, std::span<const std::uint8_t> data,
                                         int* newId) {
    int unused = 0;
    int& result = newId ? *newId : unused;
    const int k = deviceId == -1 ? -1 : IndexOfId(s_.macros, deviceId);
    result = k < 0 ? -1 : deviceId;
    if (k < 0) return true;
    const MacroSizes sizes = MacroSizesOf(s_.variant());
    if (!Storable(data, sizes)) return false;
    if (!Open()) return false;
    const int length = static_cast<int>(data.size());
    if (lib_.Device_Check_Change_Macro_Length(k, length) != 0) return false;
    if (lib_.Device_Set_Macro_Data(k, nullptr, nullptr, 0) != 0) return false;

    const std::vector<DeviceMacro> before = s_.macros;
    s_.macros.erase(s_.macros.begin() + k);
    result = -1;

    DeviceMacro stored{FittedName(name), std::vector<Byte>(data.begin(), data.end()), -1};
    const auto field = NameField(stored.name);
    std::vector<Byte> buffer(sizes.buffer, 0);
    std::copy(data.begin(), data.end(), buffer.begin());
    const bool appended = lib_.Device_Set_Macro_Data(-1, field.data(), buffer.data(), length) == 0;
    if (appended) s_.macros.push_back(std::move(stored));

    bool ok = appended;
    ok &= RefreshMacroIds();
    // A macro that could not be stored again is gone: its slots get no function rather
    // than an id the device may give to another macro later.
    ok &= RepairMacroKeys(before, MovesAfterRemoving(before.size(), k, appended), appended ? k : -1,
                          appended ? -1 : deviceId);
    if (appended) result = s_.macros.back().id;
    return ok && result != -1;
}

bool TernFamilyDevice::AddDeviceMacro(std::u16string_view name, std::span<const std::uint8_t> data, int* newId) {
    int unused = 0;
    int& result = newId ? *newId : unused;
    result = -1;
    const MacroSizes sizes = MacroSizesOf(s_.variant());
    if (!Storable(data, sizes)) return false;
    if (!Open()) return false;

    DeviceMacro stored{FittedName(name), std::vector<Byte>(data.begin(), data.end()), -1};
    const auto field = NameField(stored.name);
    std::vector<Byte> buffer(sizes.buffer, 0);
    std::copy(data.begin(), data.end(), buffer.begin());
    if (lib_.Device_Set_Macro_Data(-1, field.data(), buffer.data(), static_cast<int>(data.size())) != 0) return false;
    s_.macros.push_back(std::move(stored));
    const bool ok = RefreshMacroIds();
    result = s_.macros.back().id;
    return ok && result != -1;
}

} // namespace mouse
