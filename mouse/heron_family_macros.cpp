// The macros a Heron-family mouse keeps in its macro memory: each at a slot address, a
// 32-byte name followed by its stream, played by keys of kinds 6 and 14 that hold the
// address. Like every setter of the family these change the library's copy only; the
// mouse gets them with the rest on the write button.
#include <algorithm>

#include "macro/heron_slots.h"
#include "macro/macro_file.h"
#include "macro/macro_record.h"
#include "mouse/heron_family_device.h"

namespace mouse {

namespace {

bool PlaysMacro(const KeySlot& k) {
    return (k.kind == 6 || k.kind == 14) && (k.b1 << 8 | k.b2) >= halvoren::kHeronFirstMacroSlot;
}

} // namespace

std::optional<std::size_t> HeronFamilyDevice::SlotLength(std::span<const Byte> data) const {
    return halvoren::HeronStreamLength(data, IsDriver(), halvoren::kHeronSlotStreamBytes);
}

// Why a stream has no slot length: a whole stream the file may keep but the mouse cannot
// take, or no whole stream at all.
MacroSlotResult HeronFamilyDevice::WhyNoSlot(std::span<const Byte> data) const {
    return halvoren::HeronStreamLength(data, IsDriver(), halvoren::MacroLayoutOf(s_.variant()).dataField)
               ? MacroSlotResult::TooLong
               : MacroSlotResult::NoRoom;
}

int HeronFamilyDevice::MacroAreaEnd() const { return halvoren::HeronMacroAreaEnd(s_.traits().imageSize); }

DeviceMacro* HeronFamilyDevice::MacroAt(int address) {
    for (DeviceMacro& m : s_.macros)
        if (m.id == address) return &m;
    return nullptr;
}

bool HeronFamilyDevice::ReadMacroSlots() {
    auto held = Hold();
    s_.macros.clear();
    const std::size_t field = halvoren::kHeronSlotStreamBytes;
    bool ok = true;
    for (const auto& table : s_.keyTables)
        for (const KeySlot& k : table) {
            const int address = k.b1 << 8 | k.b2;
            if (!PlaysMacro(k) || MacroAt(address)) continue;
            std::array<Byte, halvoren::kHeronSlotNameBytes> name{};
            std::vector<Byte> data(field, 0);
            const std::optional<std::size_t> length =
                lib_.Device_Get_Macro_Buffer(address, name.data(), data.data()) == 0 ? SlotLength(data) : std::nullopt;
            if (!length) {
                ok = false; // a key pointing at no macro plays nothing the program can name
                continue;
            }
            data.resize(*length);
            s_.macros.push_back({halvoren::DecodeMacroName(name), std::move(data), address});
        }
    return ok;
}

bool HeronFamilyDevice::WriteMacroSlot(int address, const std::u16string& name, std::span<const Byte> data) {
    auto held = Hold();
    std::array<Byte, halvoren::kHeronSlotNameBytes> nameField{};
    halvoren::EncodeMacroName(name, nameField);
    std::vector<Byte> field(halvoren::kHeronSlotStreamBytes, 0);
    std::copy_n(data.begin(), std::min(data.size(), field.size()), field.begin());
    return lib_.Device_Set_Macro_Buffer(address, nameField.data(), field.data()) == 0;
}

MacroSlotResult HeronFamilyDevice::PlaceMacro(const std::u16string& name, std::span<const Byte> data, int* address) {
    auto held = Hold();
    const std::optional<std::size_t> length = SlotLength(data);
    if (!length) return WhyNoSlot(data);
    std::vector<halvoren::HeronSlotMacro> inUse;
    for (const DeviceMacro& m : s_.macros) inUse.push_back({m.id, m.data.size()});
    const std::optional<int> slot = halvoren::NextFreeHeronSlot(inUse, *length, MacroAreaEnd());
    if (!slot) return MacroSlotResult::NoRoom;
    if (!WriteMacroSlot(*slot, name, data.first(*length))) return MacroSlotResult::Refused;
    s_.macros.push_back({name, std::vector<Byte>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(*length)), *slot});
    *address = *slot;
    return MacroSlotResult::Ok;
}

bool HeronFamilyDevice::RenameMacro(int address, const std::u16string& name) {
    auto held = Hold();
    DeviceMacro* m = MacroAt(address);
    if (!m) return false;
    // The slot is rewritten whole, with the stream it holds: a rename never moves a slot.
    if (!WriteMacroSlot(address, name, m->data)) return false;
    m->name = name;
    return true;
}

MacroSlotResult HeronFamilyDevice::Repack(std::vector<DeviceMacro> macros, int deletedAddress, int changedAddress) {
    std::vector<halvoren::HeronSlotMacro> slots;
    for (const DeviceMacro& m : macros) slots.push_back({m.id, m.data.size()});
    const auto moves = halvoren::PlanHeronSlots(slots, MacroAreaEnd());
    if (!moves) return MacroSlotResult::NoRoom;

    bool ok = true;
    for (DeviceMacro& m : macros) {
        auto move = std::find_if(moves->begin(), moves->end(), [&](const halvoren::HeronSlotMove& mv) { return mv.from == m.id; });
        if (move == moves->end()) continue;
        if (move->to != move->from || m.id == changedAddress) ok = WriteMacroSlot(move->to, m.name, m.data) && ok;
    }
    // The keys follow their macros; a changed macro's stop mode decides its keys' kind.
    std::uint8_t changedKind = 0;
    for (const DeviceMacro& m : macros)
        if (m.id == changedAddress) changedKind = halvoren::HeronMacroKeyKind(m.data);
    for (int profile = 0; profile < static_cast<int>(s_.keyTables.size()); ++profile) {
        std::vector<KeySlot>& table = s_.keyTables[static_cast<std::size_t>(profile)];
        std::vector<halvoren::HeronKey> keys;
        for (const KeySlot& k : table) {
            const bool changed = changedKind && PlaysMacro(k) && (k.b1 << 8 | k.b2) == changedAddress;
            keys.push_back({changed ? changedKind : k.kind, k.b1, k.b2});
        }
        std::vector<std::size_t> rewritten = halvoren::RewriteHeronMacroKeys(keys, *moves, deletedAddress);
        for (std::size_t i = 0; i < table.size(); ++i)
            if (keys[i].kind != table[i].kind && std::find(rewritten.begin(), rewritten.end(), i) == rewritten.end())
                rewritten.push_back(i);
        std::sort(rewritten.begin(), rewritten.end());
        for (std::size_t i : rewritten) {
            table[i].kind = keys[i].kind;
            table[i].b1 = keys[i].b1;
            table[i].b2 = keys[i].b2;
            ok = SetKeySlot(profile, static_cast<int>(i)) && ok;
        }
    }
    for (DeviceMacro& m : macros) {
        auto move = std::find_if(moves->begin(), moves->end(), [&](const halvoren::HeronSlotMove& mv) { return mv.from == m.id; });
        if (move != moves->end()) m.id = move->to;
    }
    s_.macros = std::move(macros);
    return ok ? MacroSlotResult::Ok : MacroSlotResult::Refused;
}

MacroSlotResult HeronFamilyDevice::RemoveMacro(int address) {
    auto held = Hold();
    if (!MacroAt(address)) return MacroSlotResult::Refused;
    std::vector<DeviceMacro> remaining;
    for (const DeviceMacro& m : s_.macros)
        if (m.id != address) remaining.push_back(m);
    return Repack(std::move(remaining), address, -1);
}

MacroSlotResult HeronFamilyDevice::UpdateMacro(int address, std::span<const Byte> data) {
    auto held = Hold();
    const DeviceMacro* old = MacroAt(address);
    if (!old) return MacroSlotResult::Refused;
    const std::optional<std::size_t> length = SlotLength(data);
    if (!length) return WhyNoSlot(data);
    std::vector<DeviceMacro> macros = s_.macros;
    for (DeviceMacro& m : macros)
        if (m.id == address) m.data.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(*length));
    // The slots after it move when its length changes; nothing changes when they would no
    // longer fit.
    return Repack(std::move(macros), -1, address);
}

} // namespace mouse
