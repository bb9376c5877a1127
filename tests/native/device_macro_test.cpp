// The macro list a Tern, Plover or Avocet stores, kept in step by the program: the exact
// calls each change sends (the emulator's trace), what the device holds afterwards, and
// the key slots that play macros following them. Also the Heron family's slot packing.
#include "mouse_test_support.h"

#include <cstdio>
#include <functional>

#include "macro/heron_slots.h"
#include "mouse/tern_family_library.h"

namespace mousetest {
namespace {

using mouse::KeySlot;
using mouse::MouseDeviceState;
using mouse::TernFamilyDevice;
using Lines = std::vector<std::string>;

// Builds the suffix that the trace puts on each call name, for example the "_Plover" in
// "Device_Get_Macro_Data_Plover".
std::string Suffix(Variant v) { return "_" + std::string(mouse::TraitsOf(v).name); }

// "[00 41 00 62 ...]": a name field as the trace shows it (16 bytes, not abbreviated).
std::string FieldText(std::u16string_view name) {
    // Each of the eight UTF-16 units is written as two bytes, high byte first. Missing units are
    // zeros and units past the eighth are dropped, so u"Ab" starts "[00 41 00 62 00 00".
    std::string out = "[";
    for (int i = 0; i < 8; ++i) {
        const char16_t unit = i < static_cast<int>(name.size()) ? name[i] : 0;
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X %02X", unit >> 8, unit & 0xFF);
        out += (i ? " " : "") + std::string(hex);
    }
    return out + "]";
}

// These split a macro id into the two decimal key bytes the trace shows: id 0x0123 gives "1" and
// "35".
std::string Hi(int id) { return std::to_string(id >> 8); }
std::string Lo(int id) { return std::to_string(id & 0xFF); }

class DeviceMacroTest : public EmulatedMouseTest {
protected:
    // What the device holds from an earlier session, stored straight through its library.
    void StoreOnDevice(Variant v, std::u16string_view name, const Bytes& data) {
        Bytes field(16, 0), buffer(512, 0);
        // The 16-byte name field is filled big-endian, and the 512-byte buffer is large enough for
        // any variant's stream. Index -1 stores the macro as a new entry.
        for (std::size_t i = 0; i < name.size() && i < 8; ++i) field[2 * i] = name[i] >> 8, field[2 * i + 1] = name[i] & 0xFF;
        std::copy(data.begin(), data.end(), buffer.begin());
        auto lib = mouse::TernFamilyLibraryOf(v, *manager_);
        ASSERT_EQ(lib.Device_Set_Macro_Data(-1, field.data(), buffer.data(), static_cast<int>(data.size())), 0);
    }
    // Profile and key are zero-based here and are passed to the library one-based.
    void KeyOnDevice(Variant v, int profile, int key, std::array<int, 4> bytes) {
        auto lib = mouse::TernFamilyLibraryOf(v, *manager_);
        ASSERT_EQ(lib.Devcie_Set_Macro_Key(profile + 1, key + 1, bytes[0], bytes[1], bytes[2], bytes[3]), 0);
    }
    // The macro list and the key tables, as a full read fills them (without the Plover's
    // wait before it).
    MouseDeviceState Read(Variant v) {
        // A fresh state filled the same way a full read fills it: open, read the macro list, then
        // one key table per profile.
        MouseDeviceState s = FreshState(v);
        TernFamilyDevice d(s, *manager_);
        EXPECT_TRUE(d.Open());
        d.ReadDeviceMacroList();
        for (int p = 0; p < s.Profiles(); ++p) EXPECT_TRUE(d.ReadKeyTable(p));
        return s;
    }
    // The state must say what the device holds: read it again and compare the macros and
    // every key table.
    void ExpectDeviceHolds(const MouseDeviceState& s) {
        const MouseDeviceState again = Read(s.variant());
        EXPECT_EQ(again.macros, s.macros);
        for (int p = 0; p < s.Profiles(); ++p) EXPECT_EQ(again.keyTables[p], s.keyTables[p]) << "profile " << p + 1;
    }
    // Every traced device operation in these tests begins with this open call.
    static std::string OpenLine(Variant v) { return "InitMCUDevice" + Suffix(v) + "(12058,43009,0) -> 0"; }
    static std::string GetLine(Variant v, int index, const mouse::DeviceMacro& m) {
        // The buffer is 512 bytes on the Avocet and 256 on the others. The line also reports the
        // macro's id and its stream length.
        const int buffer = v == Variant::Avocet ? 512 : 256;
        return "Device_Get_Macro_Data" + Suffix(v) + "(" + std::to_string(index) + ",[32 bytes],[" +
               std::to_string(buffer) + " bytes]," + std::to_string(m.id) + "," + std::to_string(m.data.size()) + ") -> 0";
    }
    // Profile and key are passed already one-based, so keyTables[0][1] is KeyLine(v, 1, 2, ...).
    static std::string KeyLine(Variant v, int profile, int key, std::array<std::string, 4> b) {
        return "Devcie_Set_Macro_Key" + Suffix(v) + "(" + std::to_string(profile) + "," + std::to_string(key) + "," +
               b[0] + "," + b[1] + "," + b[2] + "," + b[3] + ") -> 0";
    }
};

// Three streams of different lengths (8, 11 and 7 bytes). kLonger's 11 bytes appear as the length
// in the update traces.
const Bytes kShort{0xFD, 0x01, 0x82, 0x04, 0x02, 0x04, 0xFC, 0x00};
const Bytes kLonger{0xFD, 0x02, 0x82, 0x05, 0xFE, 0x00, 0x32, 0x02, 0x05, 0xFC, 0x00};
const Bytes kMove{0xFD, 0x00, 0x04, 0x05, 0xFD, 0xFC, 0x00};

// ---- reading the list ----

TEST_F(DeviceMacroTest, ReadsEveryStoredMacroUntilTheDeviceHasNoMore) {
    StoreOnDevice(Variant::Plover, u"Alpha", kShort);
    StoreOnDevice(Variant::Plover, u"Eight ch", kLonger); // fills the name field: no terminator
    MouseDeviceState s = FreshState(Variant::Plover);
    TernFamilyDevice d(s, *manager_);
    // A stale entry that is not on the device must be replaced, not kept, by the read.
    s.macros.push_back({u"stale", {1}, 99});
    StartTrace();
    ASSERT_TRUE(d.ReadDeviceMacroList());
    const Lines calls = TakeTrace();

    ASSERT_EQ(s.macros.size(), 2u);
    EXPECT_EQ(s.macros[0].name, u"Alpha");
    EXPECT_EQ(s.macros[0].data, kShort);
    EXPECT_EQ(s.macros[1].name, u"Eight ch");
    EXPECT_EQ(s.macros[1].data, kLonger);
    EXPECT_NE(s.macros[0].id, s.macros[1].id);
    // The read stops at the first index the device refuses: index 2 returns 1 after the two stored
    // macros.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], GetLine(Variant::Plover, 0, s.macros[0]));
    EXPECT_EQ(calls[1], GetLine(Variant::Plover, 1, s.macros[1]));
    EXPECT_TRUE(calls[2].starts_with("Device_Get_Macro_Data_Plover(2,")) << calls[2];
    EXPECT_TRUE(calls[2].ends_with("-> 1")) << calls[2];
}

// ---- renaming ----

TEST_F(DeviceMacroTest, RenameSendsTheNameFieldAndRenamesTheListEntry) {
    struct Case {
        const char16_t* newName;
        const char16_t* held; // what the device and the list hold afterwards
    };
    // The field holds eight UTF-16 units. "Seven" plus the emoji's surrogate pair fills seven, so
    // "x" is the eighth. In "SevenXY" only the pair's first half would fit, so the whole pair is
    // dropped.
    const Case cases[] = {
        {u"Gamma", u"Gamma"},
        {u"LongerName", u"LongerNa"},         // cut to the field's eight units
        {u"Seven\U0001F600xy", u"Seven\U0001F600x"}, // the pair fits whole at units 6 and 7
        {u"SevenXY\U0001F600", u"SevenXY"},   // half a surrogate pair is not kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        // The emulator is reset for each case so that earlier renames do not change the stored
        // list.
        control_->reset(EmulatorVariant(Variant::Tern));
        StoreOnDevice(Variant::Tern, u"Alpha", kShort);
        StoreOnDevice(Variant::Tern, u"Beta", kLonger);
        MouseDeviceState s = Read(Variant::Tern);
        const int id = s.macros[1].id;
        TernFamilyDevice d(s, *manager_);
        StartTrace();
        EXPECT_TRUE(d.RenameDeviceMacro(id, c.newName));
        EXPECT_EQ(TakeTrace(), (Lines{OpenLine(Variant::Tern),
                                      "Device_Set_Macro_Name_Tern(" + std::to_string(id) + "," + FieldText(c.held) + ") -> 0"}));
        EXPECT_EQ(s.macros[1].name, c.held);
        EXPECT_EQ(s.macros[0].name, u"Alpha");
        ExpectDeviceHolds(s);
    }
}

TEST_F(DeviceMacroTest, ARenameTheDeviceRefusesKeepsTheOldName) {
    StoreOnDevice(Variant::Tern, u"Alpha", kShort);
    MouseDeviceState s = Read(Variant::Tern);
    TernFamilyDevice d(s, *manager_);
    // An id that matches no listed macro is refused.
    EXPECT_FALSE(d.RenameDeviceMacro(s.macros[0].id + 1, u"Ghost")) << "no macro has that id";
    // Once the device refuses the name call, neither the list entry nor the device may change.
    Fail(Variant::Tern, "Device_Set_Macro_Name_Tern", 1);
    EXPECT_FALSE(d.RenameDeviceMacro(s.macros[0].id, u"Gamma"));
    EXPECT_EQ(s.macros[0].name, u"Alpha");
    ExpectDeviceHolds(s);
}

// ---- removing ----

TEST_F(DeviceMacroTest, RemoveClearsTheKeysOfTheMacroAndRepointsTheOthers) {
    const Variant v = Variant::Tern;
    StoreOnDevice(v, u"Alpha", kShort);
    StoreOnDevice(v, u"Beta", kLonger);
    StoreOnDevice(v, u"Gamma", kMove);
    MouseDeviceState s = Read(v);
    const int a = s.macros[0].id, b = s.macros[1].id, c = s.macros[2].id;
    // A kind-16 key carrying the macro id as high byte, low byte, and then a third byte.
    auto macroKey = [](int id, int p3) { return std::array<int, 4>{16, id >> 8, id & 0xFF, p3}; };
    KeyOnDevice(v, 0, 0, macroKey(b, 0));          // Beta on profile 1
    KeyOnDevice(v, 1, 2, macroKey(b, 0));          // Beta on profile 2
    KeyOnDevice(v, 2, 1, macroKey(b, 0));          // Beta on profile 3
    KeyOnDevice(v, 0, 1, macroKey(c, 5));          // Gamma, with a stray third byte
    KeyOnDevice(v, 1, 0, macroKey(a, 0));          // Alpha, already as re-pointing leaves it
    KeyOnDevice(v, 2, 3, {16, 0x07, 0x10, 0xFF});  // the firmware's own macro
    KeyOnDevice(v, 2, 4, {2, b >> 8, b & 0xFF, 0}); // a key whose bytes happen to equal Beta's id
    s = Read(v);
    // The firmware macro key and the kind-2 key whose bytes look like Beta's id are both expected
    // to stay untouched.
    const std::vector<KeySlot> untouchedP3 = {s.keyTables[2][3], s.keyTables[2][4]};

    TernFamilyDevice d(s, *manager_);
    StartTrace();
    ASSERT_TRUE(d.RemoveDeviceMacro(b));
    const Lines calls = TakeTrace();

    ASSERT_EQ(s.macros.size(), 2u);
    EXPECT_EQ(s.macros[0].name, u"Alpha");
    EXPECT_EQ(s.macros[1].name, u"Gamma");
    // The call order is: remove by index 1, read the two remaining macros back, then write only
    // the keys that change. Profile 1 key 1 (Beta) becomes 0,0,0,0, and Gamma's key gets its
    // current id with the stray byte cleared. Beta's keys on profiles 2 and 3 become 0,1,1,0,
    // while Alpha's key, already right, is not written.
    EXPECT_EQ(calls, (Lines{OpenLine(v), "Device_Set_Macro_Data_Tern(1,null,null,0) -> 0", GetLine(v, 0, s.macros[0]),
                            GetLine(v, 1, s.macros[1]), KeyLine(v, 1, 1, {"0", "0", "0", "0"}),
                            KeyLine(v, 1, 2, {"16", Hi(c), Lo(c), "0"}), KeyLine(v, 2, 3, {"0", "1", "1", "0"}),
                            KeyLine(v, 3, 2, {"0", "1", "1", "0"})}));
    EXPECT_EQ(s.keyTables[0][0], (KeySlot{0, 0, 0, 0, 0}));
    EXPECT_EQ(s.keyTables[1][2], (KeySlot{0, 1, 1, 0, 2}));
    EXPECT_EQ(s.keyTables[2][1], (KeySlot{0, 1, 1, 0, 1}));
    EXPECT_EQ(s.keyTables[0][1], (KeySlot{16, static_cast<mouse::Byte>(c >> 8), static_cast<mouse::Byte>(c & 0xFF), 0, 1}));
    EXPECT_EQ((std::vector<KeySlot>{s.keyTables[2][3], s.keyTables[2][4]}), untouchedP3);
    ExpectDeviceHolds(s);
}

TEST_F(DeviceMacroTest, RemoveOnTheAvocetRepairsOnlyTheProfilesItHas) {
    const Variant v = Variant::Avocet;
    StoreOnDevice(v, u"Alpha", kShort);
    MouseDeviceState s = Read(v);
    const int a = s.macros[0].id;
    KeyOnDevice(v, 1, 5, {16, a >> 8, a & 0xFF, 0});
    s = Read(v);
    // The state is given a third key table pointing at the macro. The trace below shows no key
    // call for it, only profile 2 key 6.
    s.keyTables[2] = {KeySlot{16, static_cast<mouse::Byte>(a >> 8), static_cast<mouse::Byte>(a & 0xFF), 0, 0}};
    TernFamilyDevice d(s, *manager_);
    StartTrace();
    ASSERT_TRUE(d.RemoveDeviceMacro(a));
    EXPECT_EQ(TakeTrace(), (Lines{OpenLine(v), "Device_Set_Macro_Data_Avocet(0,null,null,0) -> 0",
                                  KeyLine(v, 2, 6, {"0", "1", "1", "0"})}));
    EXPECT_TRUE(s.macros.empty());
}

TEST_F(DeviceMacroTest, ARemovalTheDeviceRefusesChangesNothing) {
    const Variant v = Variant::Tern;
    StoreOnDevice(v, u"Alpha", kShort);
    MouseDeviceState s = Read(v);
    const int a = s.macros[0].id;
    KeyOnDevice(v, 0, 0, {16, a >> 8, a & 0xFF, 0});
    s = Read(v);
    const MouseDeviceState before = s;
    Fail(v, "Device_Set_Macro_Data_Tern", 1);
    TernFamilyDevice d(s, *manager_);
    StartTrace();
    EXPECT_FALSE(d.RemoveDeviceMacro(a));
    // After the refused removal, the only call sent is the removal itself: no list read and no key
    // writes follow.
    EXPECT_EQ(TakeTrace(), (Lines{OpenLine(v), "Device_Set_Macro_Data_Tern(0,null,null,0) -> 1"}));
    EXPECT_EQ(s.macros, before.macros);
    EXPECT_EQ(s.keyTables, before.keyTables);
    ExpectDeviceHolds(s);
}

// ---- replacing ----

struct UpdateCase {
    const char* what;
    std::u16string firstName, secondName; // the two stored macros
    std::u16string newName;               // the second one is stored again under this name
};

TEST_F(DeviceMacroTest, UpdateStoresTheMacroAgainAndItsKeysFollowItsNewId) {
    // In the third case, DeviceMacroIdForName would treat the two names as one. Only the second
    // macro's keys must follow it, which shows the update goes by id.
    const UpdateCase cases[] = {
        {"distinct names", u"Alpha", u"Beta", u"Beta"},
        {"stored again under another name", u"Alpha", u"Beta", u"Delta"},
        {"names that differ only in case", u"twin", u"TWIN", u"TWIN"},
    };
    const Variant v = Variant::Tern;
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.what);
        control_->reset(EmulatorVariant(v));
        StoreOnDevice(v, c.firstName, kShort);
        StoreOnDevice(v, c.secondName, kShort);
        StoreOnDevice(v, u"Gamma", kMove);
        MouseDeviceState s = Read(v);
        const int first = s.macros[0].id, second = s.macros[1].id, gamma = s.macros[2].id;
        KeyOnDevice(v, 0, 0, {16, second >> 8, second & 0xFF, 0});
        KeyOnDevice(v, 2, 3, {16, second >> 8, second & 0xFF, 0});
        KeyOnDevice(v, 1, 1, {16, first >> 8, first & 0xFF, 0});
        KeyOnDevice(v, 1, 2, {16, gamma >> 8, gamma & 0xFF, 0});
        s = Read(v);

        TernFamilyDevice d(s, *manager_);
        // -2 is neither a macro id nor -1, so the test can tell whether the call wrote newId.
        int newId = -2;
        StartTrace();
        ASSERT_TRUE(d.UpdateDeviceMacro(second, c.newName, kLonger, &newId));
        const Lines calls = TakeTrace();

        ASSERT_EQ(s.macros.size(), 3u);
        EXPECT_EQ(s.macros[2].name, c.newName);
        EXPECT_EQ(s.macros[2].data, kLonger);
        EXPECT_EQ(newId, s.macros[2].id);
        EXPECT_NE(newId, second) << "the device gives a macro stored again a new id";
        const std::string len = std::to_string(kLonger.size());
        // The update runs in this order: check the new length at the macro's index, remove it,
        // append it under the new name, and read back all three. It then points the keys on
        // profile 1 key 1 and profile 3 key 4 at the new id, since the re-stored macro lands last
        // in the list.
        EXPECT_EQ(calls, (Lines{OpenLine(v), "Device_Check_Change_Macro_Length_Tern(1," + len + ") -> 0",
                                "Device_Set_Macro_Data_Tern(1,null,null,0) -> 0",
                                "Device_Set_Macro_Data_Tern(-1," + FieldText(c.newName) + ",[256 bytes]," + len + ") -> 0",
                                GetLine(v, 0, s.macros[0]), GetLine(v, 1, s.macros[1]), GetLine(v, 2, s.macros[2]),
                                KeyLine(v, 1, 1, {"16", Hi(newId), Lo(newId), "0"}),
                                KeyLine(v, 3, 4, {"16", Hi(newId), Lo(newId), "0"})}));
        // A key's macro id is rebuilt from its two bytes as b1 << 8 | b2.
        EXPECT_EQ(s.keyTables[1][1].b1 << 8 | s.keyTables[1][1].b2, first) << "the other macro keeps its keys";
        EXPECT_EQ(s.keyTables[1][2].b1 << 8 | s.keyTables[1][2].b2, gamma);
        ExpectDeviceHolds(s);
    }
}

TEST_F(DeviceMacroTest, AnUpdateTheDeviceHasNoRoomForLeavesTheDeviceUntouched) {
    const Variant v = Variant::Tern;
    // Five macros of the whole field and a short one fill all but 86 bytes of the memory.
    for (int i = 0; i < 5; ++i) StoreOnDevice(v, u"Full" + std::u16string(1, u'0' + i), Bytes(224, 0x02));
    StoreOnDevice(v, u"Short", Bytes(10, 0x02));
    MouseDeviceState s = Read(v);
    const int shortId = s.macros[5].id;
    KeyOnDevice(v, 0, 0, {16, shortId >> 8, shortId & 0xFF, 0});
    s = Read(v);
    const MouseDeviceState before = s;
    const Bytes flash = Flash(v);

    TernFamilyDevice d(s, *manager_);
    int newId = -2;
    StartTrace();
    EXPECT_FALSE(d.UpdateDeviceMacro(shortId, u"Short", Bytes(224, 0x02), &newId));
    const Lines calls = TakeTrace();
    // The length check at index 5 for 224 bytes is refused, and nothing follows it.
    EXPECT_EQ(calls, (Lines{OpenLine(v), "Device_Check_Change_Macro_Length_Tern(5,224) -> 1"}));
    // A refused update leaves newId as the old id, not -1, and the flash stays the same byte for
    // byte.
    EXPECT_EQ(newId, shortId);
    EXPECT_EQ(s.macros, before.macros);
    EXPECT_EQ(s.keyTables, before.keyTables);
    EXPECT_EQ(Flash(v), flash);
}

TEST_F(DeviceMacroTest, AnUpdateWhoseRemovalFailsStopsThere) {
    const Variant v = Variant::Plover;
    StoreOnDevice(v, u"Alpha", kShort);
    MouseDeviceState s = Read(v);
    const MouseDeviceState before = s;
    const int id = s.macros[0].id;
    Fail(v, "Device_Set_Macro_Data_Plover", 1);
    TernFamilyDevice d(s, *manager_);
    int newId = -2;
    StartTrace();
    EXPECT_FALSE(d.UpdateDeviceMacro(id, u"Alpha", kLonger, &newId));
    // The length check passes, but the removal is refused, so no append is tried and the old entry
    // stays.
    EXPECT_EQ(TakeTrace(), (Lines{OpenLine(v), "Device_Check_Change_Macro_Length_Plover(0,11) -> 0",
                                  "Device_Set_Macro_Data_Plover(0,null,null,0) -> 1"}));
    EXPECT_EQ(newId, id);
    EXPECT_EQ(s.macros, before.macros);
    ExpectDeviceHolds(s);
}

// The library slot of the append, swapped for one that refuses every append (index -1)
// while the test runs; removals still reach the device.
decltype(device::DLLFunctionManager::Device_Set_Macro_Data_Tern) gRealSetMacroData = nullptr;
// Returns 1 for every append and passes every other index to the saved library function. The
// refused append never reaches the emulator, so it never shows in the trace.
int HV_STDCALL RefuseAppends(int index, const device::Byte* name, const device::Byte* data, int length) {
    return index == -1 ? 1 : gRealSetMacroData(index, name, data, length);
}

TEST_F(DeviceMacroTest, AMacroThatCannotBeStoredAgainLeavesNoKeyPointingAtItsOldId) {
    const Variant v = Variant::Tern;
    StoreOnDevice(v, u"Alpha", kShort);
    StoreOnDevice(v, u"Beta", kShort);
    MouseDeviceState s = Read(v);
    const int a = s.macros[0].id, b = s.macros[1].id;
    KeyOnDevice(v, 0, 0, {16, a >> 8, a & 0xFF, 0});
    KeyOnDevice(v, 1, 0, {16, a >> 8, a & 0xFF, 0});
    KeyOnDevice(v, 0, 1, {16, b >> 8, b & 0xFF, 0});
    s = Read(v);

    // The swap is in place only while the device is constructed. Because the update below still
    // fails after the slot is restored, the device must use the function it was built with.
    gRealSetMacroData = manager_->Device_Set_Macro_Data_Tern;
    manager_->Device_Set_Macro_Data_Tern = RefuseAppends;
    TernFamilyDevice d(s, *manager_);
    manager_->Device_Set_Macro_Data_Tern = gRealSetMacroData;

    int newId = -2;
    StartTrace();
    EXPECT_FALSE(d.UpdateDeviceMacro(a, u"Alpha", kLonger, &newId));
    const Lines calls = TakeTrace();
    // -1 reports that the old macro is gone and that no new id exists.
    EXPECT_EQ(newId, -1);
    ASSERT_EQ(s.macros.size(), 1u);
    EXPECT_EQ(s.macros[0].id, b);
    // After the removal, only Beta is read back, and the keys that pointed at Alpha are cleared as
    // on a plain removal.
    EXPECT_EQ(calls, (Lines{OpenLine(v), "Device_Check_Change_Macro_Length_Tern(0,11) -> 0",
                            "Device_Set_Macro_Data_Tern(0,null,null,0) -> 0", GetLine(v, 0, s.macros[0]),
                            KeyLine(v, 1, 1, {"0", "0", "0", "0"}), KeyLine(v, 2, 1, {"0", "1", "1", "0"})}));
    ExpectDeviceHolds(s);
}

// ---- streams and the data field ----

struct FieldCase {
    const char* what;
    Variant v;
    std::size_t length;
    bool stored;
};

TEST_F(DeviceMacroTest, AStreamIsStoredOnlyWhenItFitsTheDataField) {
    // The data field takes 224 bytes on the Tern and Avocet's larger field takes 488. The Plover
    // refuses 225 like the Tern, and an empty stream is always refused.
    const FieldCase cases[] = {
        {"Tern: the whole field", Variant::Tern, 224, true},
        {"Tern: one byte past the field", Variant::Tern, 225, false},
        {"Plover: one byte past the field", Variant::Plover, 225, false},
        {"Avocet: its larger field", Variant::Avocet, 488, true},
        {"Avocet: one byte past it", Variant::Avocet, 489, false},
        {"an empty stream", Variant::Plover, 0, false},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        control_->reset(EmulatorVariant(c.v));
        StoreOnDevice(c.v, u"Old", kShort);
        const Bytes stream(c.length, 0x02);
        const std::string length = std::to_string(c.length);
        const std::string buffer = c.v == Variant::Avocet ? "[512 bytes]" : "[256 bytes]";
        const std::string sfx = Suffix(c.v);

        // As a new macro.
        MouseDeviceState s = Read(c.v);
        const MouseDeviceState before = s;
        int newId = -2;
        StartTrace();
        EXPECT_EQ(TernFamilyDevice(s, *manager_).AddDeviceMacro(u"New", stream, &newId), c.stored);
        Lines calls = TakeTrace();
        if (c.stored) {
            ASSERT_EQ(s.macros.size(), 2u);
            EXPECT_EQ(s.macros[1], (mouse::DeviceMacro{u"New", stream, newId}));
            EXPECT_EQ(calls, (Lines{OpenLine(c.v),
                                    "Device_Set_Macro_Data" + sfx + "(-1," + FieldText(u"New") + "," + buffer + "," + length + ") -> 0",
                                    GetLine(c.v, 0, s.macros[0]), GetLine(c.v, 1, s.macros[1])}));
        } else {
            // A stream that does not fit is refused before anything is sent, not even the open.
            EXPECT_TRUE(calls.empty()) << calls.front();
            EXPECT_EQ(newId, -1);
            EXPECT_EQ(s.macros, before.macros);
        }
        ExpectDeviceHolds(s);

        // In place of the stored one.
        s = Read(c.v);
        const int oldId = s.macros[0].id;
        const Bytes flash = Flash(c.v);
        StartTrace();
        EXPECT_EQ(TernFamilyDevice(s, *manager_).UpdateDeviceMacro(oldId, u"Old", stream, &newId), c.stored);
        calls = TakeTrace();
        if (c.stored) {
            // The six calls are: open, length check, removal, append (the fourth call), and the
            // reads of the two macros.
            EXPECT_EQ(calls.size(), 6u);
            EXPECT_EQ(calls.at(3), "Device_Set_Macro_Data" + sfx + "(-1," + FieldText(u"Old") + "," + buffer + "," + length + ") -> 0");
            EXPECT_EQ(s.macros.back().data, stream);
            EXPECT_EQ(s.macros.back().id, newId);
        } else {
            EXPECT_TRUE(calls.empty()) << calls.front();
            EXPECT_EQ(newId, oldId);
            EXPECT_EQ(Flash(c.v), flash);
        }
        ExpectDeviceHolds(s);
    }
}

TEST_F(DeviceMacroTest, MacrosNotOnTheDeviceSendNothing) {
    StoreOnDevice(Variant::Tern, u"Alpha", kShort);
    MouseDeviceState s = Read(Variant::Tern);
    const MouseDeviceState before = s;
    const int unknown = s.macros[0].id + 1;
    TernFamilyDevice d(s, *manager_);
    int newId = -2;
    StartTrace();
    // Id -1 and an id that matches no listed macro both succeed without sending any call, and the
    // update reports newId -1.
    EXPECT_TRUE(d.RenameDeviceMacro(-1, u"X"));
    EXPECT_TRUE(d.RemoveDeviceMacro(-1));
    EXPECT_TRUE(d.RemoveDeviceMacro(unknown));
    EXPECT_TRUE(d.UpdateDeviceMacro(unknown, u"X", kShort, &newId));
    EXPECT_EQ(newId, -1);
    EXPECT_EQ(TakeTrace(), Lines{});
    EXPECT_EQ(s.macros, before.macros);
}

// ---- linking the program's macros to the device's ----

TEST(DeviceMacroIdForName, FindsTheMacroWithoutRegardToCase) {
    MouseDeviceState s(Variant::Tern);
    // The list holds "Alpha" and "alpha" with different ids. The lookups below expect the first
    // entry, id 3, for both spellings tried.
    s.macros = {{u"Alpha", {}, 3}, {u"\u00C4rger", {}, 7}, {u"\u0411\u043E\u0439", {}, 9}, {u"alpha", {}, 11}};
    struct Case {
        const char16_t* name;
        int id;
    };
    const Case cases[] = {
        {u"Alpha", 3},  {u"ALPHA", 3},  {u"\u00E4RGER", 7}, {u"\u0431\u041E\u0419", 9},
        {u"Alph", -1},  {u"Alphas", -1}, {u"", -1},        {u"\u00C4rges", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(mouse::DeviceMacroIdForName(s, c.name), c.id) << c.id;
    s.macros.clear();
    EXPECT_EQ(mouse::DeviceMacroIdForName(s, u"Alpha"), -1);
}

// ---- the Heron family's slots ----

using halvoren::HeronKey;
using halvoren::HeronSlotMacro;
using halvoren::HeronSlotMove;

TEST(HeronSlots, RemainingMacrosArePackedFromTheFirstSlot) {
    struct Case {
        const char* what;
        std::vector<HeronSlotMacro> remaining;
        int areaEnd;
        std::optional<std::vector<HeronSlotMove>> plan;
    };
    // Before the delete: A at 289 (10 bytes), B at 331 (20 bytes), C at 383 (5 bytes).
    const Case cases[] = {
        {"the middle one deleted", {{289, 10}, {383, 5}}, 1488, std::vector<HeronSlotMove>{{289, 289}, {383, 331}}},
        {"the first one deleted", {{331, 20}, {383, 5}}, 1488, std::vector<HeronSlotMove>{{331, 289}, {383, 341}}},
        {"the last one deleted: nothing moves", {{289, 10}, {331, 20}}, 1488,
         std::vector<HeronSlotMove>{{289, 289}, {331, 331}}},
        {"taken in address order, not list order", {{383, 5}, {331, 20}}, 1488,
         std::vector<HeronSlotMove>{{331, 289}, {383, 341}}},
        {"macros not on the device get no slot", {{-1, 50}, {383, 5}, {-1, 7}}, 1488,
         std::vector<HeronSlotMove>{{383, 289}}},
        {"two records of one slot are one slot", {{383, 5}, {331, 20}, {383, 5}}, 1488,
         std::vector<HeronSlotMove>{{331, 289}, {383, 341}}},
        {"exactly up to the end of the memory", {{331, 20}, {383, 5}}, 378, std::vector<HeronSlotMove>{{331, 289}, {383, 341}}},
        {"one byte past the end", {{331, 20}, {383, 5}}, 377, std::nullopt},
        {"nothing left", {}, 1488, std::vector<HeronSlotMove>{}},
    };
    // The plan is a list of from-to moves in address order. It is empty when nothing remains, and
    // there is no plan when the packed slots would pass areaEnd.
    for (const Case& c : cases) EXPECT_EQ(halvoren::PlanHeronSlots(c.remaining, c.areaEnd), c.plan) << c.what;
}

TEST(HeronSlots, MacroKeysFollowTheirMacrosAndKeysOfTheDeletedOneGetNoFunction) {
    // 331 deleted; 383 moves to 331, 500 to 420 (0x01F4 -> 0x01A4), 289 stays.
    const std::vector<HeronSlotMove> moves{{289, 289}, {383, 331}, {500, 420}};
    struct Case {
        const char* what;
        HeronKey before, after;
    };
    const Case cases[] = {
        {"kind 6 of a moved macro", {6, 0x01, 0x7F}, {6, 0x01, 0x4B}},
        {"kind 14 of a moved macro", {14, 0x01, 0xF4}, {14, 0x01, 0xA4}},
        {"a macro that stays", {6, 0x01, 0x21}, {6, 0x01, 0x21}},
        {"the deleted macro's slot", {14, 0x01, 0x4B}, {0, 0, 0}},
        {"the firmware's own macro", {6, 0x00, 0xF0}, {6, 0x00, 0xF0}},
        {"a key, not a macro, with the same bytes", {2, 0x01, 0x7F}, {2, 0x01, 0x7F}},
        {"an address no macro has", {6, 0x02, 0x00}, {6, 0x02, 0x00}},
    };
    std::vector<HeronKey> keys;
    for (const Case& c : cases) keys.push_back(c.before);
    // Only kind 6 and kind 14 keys are rewritten, reading their address as b1 << 8 | b2. For
    // example, 0x017F (383) moves to 0x014B (331). A key at the deleted address 331 becomes all
    // zeros, and addresses with no move stay as they are. The returned indices list only the keys
    // that changed, in order.
    const std::vector<std::size_t> changed = halvoren::RewriteHeronMacroKeys(keys, moves, 331);
    std::vector<std::size_t> expectedChanged;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(keys[i], cases[i].after) << cases[i].what;
        if (!(cases[i].before == cases[i].after)) expectedChanged.push_back(i);
    }
    EXPECT_EQ(changed, expectedChanged);
}

// What a stream takes in its slot comes from its own length field, never past what it or the
// device's data field holds; the next slot follows the one that ends last.
TEST(HeronSlots, AStreamsSlotLengthAndTheNextFreeSlot) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        bool twoByteLength;
        std::optional<std::size_t> length;
    };
    const Case cases[] = {
        {"one-byte length", {0x01, 0x05, 0xFD, 0xFF, 0xA1, 0xFC, 0xC4, 0, 0}, false, 7},
        {"two-byte length, high byte first", std::vector<std::uint8_t>(300, 0x01), true, 3 + 0x0101},
        {"a length of zero", {0x00, 0x00, 0xFC}, false, std::nullopt},
        {"longer than the data", {0x00, 0x09, 0xFD, 0xFF, 0xFC}, false, std::nullopt},
        {"too short for the length field", {0x00, 0x00}, true, std::nullopt},
        {"longer than the data field", std::vector<std::uint8_t>(260, 0xFF), false, std::nullopt},
    };
    // With a one-byte length, the slot is 2 plus the second byte, so 0x05 gives 7. With a two-byte
    // length, it is 3 plus bytes two and three read high byte first. A zero length, a length past
    // the data, or a length past the field (224, or 264 with a two-byte length) gives no value, as
    // does data too short to hold the field: 260 bytes of 0xFF make 257, which is past 224.
    for (const Case& c : cases) EXPECT_EQ(halvoren::HeronStreamLength(c.data, c.twoByteLength, 224 + 40 * c.twoByteLength), c.length) << c.what;

    const std::vector<HeronSlotMacro> inUse{{331, 20}, {289, 10}, {-1, 90}};
    EXPECT_EQ(halvoren::NextFreeHeronSlot({}, 10, 1488), 289);
    // The slot ending last is 331+20+32 = 383, and the -1 entry is ignored. A 10-byte stream there
    // needs up to 425, so an area ending at 424 has no room.
    EXPECT_EQ(halvoren::NextFreeHeronSlot(inUse, 10, 1488), 383) << "after the slot that ends last";
    EXPECT_EQ(halvoren::NextFreeHeronSlot(inUse, 10, 425), 383) << "up to the end of the memory";
    EXPECT_EQ(halvoren::NextFreeHeronSlot(inUse, 10, 424), std::nullopt);
    // The key kind comes from the stream's first byte: 0x01 gives kind 14 and 0x02 gives kind 6.
    EXPECT_EQ(halvoren::HeronMacroKeyKind(std::vector<std::uint8_t>{0x01, 0x05}), 14);
    EXPECT_EQ(halvoren::HeronMacroKeyKind(std::vector<std::uint8_t>{0x02, 0x05}), 6);
}

} // namespace
} // namespace mousetest
