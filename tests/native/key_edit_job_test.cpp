// A key change from the key dialog on the emulated Tern: the exact calls it sends, a macro
// stored only when the mouse lacks it, and a macro no key plays any more leaving the mouse
// while the other macro keys follow their macros' new ids.
#include "mouse_test_support.h"

#include <cstdio>

#include "keys/key_edit_result.h"
#include "mouse/key_edit_job.h"
#include "mouse/tern_family_library.h"

namespace mousetest {
namespace {

using mouse::KeyEditJob;
using mouse::KeySlot;
using mouse::MouseDeviceState;
using mouse::TernFamilyDevice;
using Lines = std::vector<std::string>;

// Two different eight-byte macro bodies. The tests only need them to differ and to have a known
// length, and that length, 8, is the last argument in the expected store line.
const Bytes kShort{0xFD, 0x01, 0x82, 0x04, 0x02, 0x04, 0xFC, 0x00};
const Bytes kOther{0xFD, 0x01, 0x82, 0x05, 0x02, 0x05, 0xFC, 0x00};

// The helpers write straight to the emulated mouse through the library, read it back into a state
// built from scratch, and format the exact trace lines a job is expected to send.
class KeyEditJobTest : public EmulatedMouseTest {
protected:
    static constexpr Variant v = Variant::Tern;
    void StoreOnDevice(std::u16string_view name, const Bytes& data) {
        Bytes field(16, 0), buffer(256, 0);
        // The name is packed as big-endian UTF-16 into a 16-byte field, at most 8 characters, with
        // the rest left zero: u"Beta" gives 00 42 00 65 00 74 00 61 followed by eight zero bytes,
        // the same field the job's own store shows in its trace.
        for (std::size_t i = 0; i < name.size() && i < 8; ++i) field[2 * i] = name[i] >> 8, field[2 * i + 1] = name[i] & 0xFF;
        std::copy(data.begin(), data.end(), buffer.begin());
        auto lib = mouse::TernFamilyLibraryOf(v, *manager_);
        ASSERT_EQ(lib.Device_Set_Macro_Data(-1, field.data(), buffer.data(), static_cast<int>(data.size())), 0);
    }
    void KeyOnDevice(int profile, int key, std::array<int, 4> b) {
        auto lib = mouse::TernFamilyLibraryOf(v, *manager_);
        // The helpers take zero-based profile and key, but the library counts from one, so profile
        // 0 key 3 is sent as (1,4).
        ASSERT_EQ(lib.Devcie_Set_Macro_Key(profile + 1, key + 1, b[0], b[1], b[2], b[3]), 0);
    }
    // A macro key is kind 16 with the macro id split into its high and low byte. For example, id
    // 0x0102 gives {16, 1, 2, 0}.
    void MacroKeyOnDevice(int profile, int key, int id) { KeyOnDevice(profile, key, {16, id >> 8, id & 0xFF, 0}); }
    MouseDeviceState Read() {
        // Each read uses a fresh state and a new device object, so a comparison shows what the
        // mouse really holds and not what a job left in memory. The order is open, macro list,
        // then every profile's key table.
        MouseDeviceState s = FreshState(v);
        TernFamilyDevice d(s, *manager_);
        EXPECT_TRUE(d.Open());
        d.ReadDeviceMacroList();
        for (int p = 0; p < s.Profiles(); ++p) EXPECT_TRUE(d.ReadKeyTable(p));
        return s;
    }
    // Proves the job's in-memory result matches the mouse by reading everything again and
    // comparing the macros and each profile's table.
    void ExpectDeviceHolds(const MouseDeviceState& s) {
        const MouseDeviceState again = Read();
        EXPECT_EQ(again.macros, s.macros);
        for (int p = 0; p < s.Profiles(); ++p) EXPECT_EQ(again.keyTables[p], s.keyTables[p]) << "profile " << p + 1;
    }
    Lines Run(MouseDeviceState& s, const KeyEditJob& job, bool expectOk = true) {
        TernFamilyDevice d(s, *manager_);
        // Tracing starts only after the device object exists, so the returned lines are exactly
        // the calls RunKeyEdit makes, and expectOk checks its boolean result.
        StartTrace();
        EXPECT_EQ(mouse::RunKeyEdit(d, s, job), expectOk);
        return TakeTrace();
    }
    static std::string Open() { return "InitMCUDevice_Tern(12058,43009,0) -> 0"; }
    static std::string Key(int profile, int key, int t, int p1, int p2, int p3) {
        char line[96];
        std::snprintf(line, sizeof line, "Devcie_Set_Macro_Key_Tern(%d,%d,%d,%d,%d,%d) -> 0", profile, key, t, p1, p2, p3);
        return line;
    }
    static std::string MacroKey(int profile, int key, int id) { return Key(profile, key, 16, id >> 8, id & 0xFF, 0); }
    // The expected read-back of one stored macro. The buffers are shown by size only, followed by
    // the macro's id and data length.
    static std::string Get(int index, const mouse::DeviceMacro& m) {
        return "Device_Get_Macro_Data_Tern(" + std::to_string(index) + ",[32 bytes],[256 bytes]," + std::to_string(m.id) +
               "," + std::to_string(m.data.size()) + ") -> 0";
    }
    // Passing deviceId -1 makes the job store the macro first, as
    // ANewMacroIsStoredAtTheEndBeforeTheKeyNamesIt shows. A known id only names it, as
    // AMacroTheMouseHasIsOnlyNamedByTheKey shows.
    static KeyEditJob MacroJob(int profile, int key, std::u16string name, const Bytes& data, int deviceId) {
        KeyEditJob job{profile, key, {}, KeyEditJob::Macro{std::move(name), data, deviceId}};
        return job;
    }
};

// A button switch takes the keys as they are when the job runs: a function given to a key
// before it stands, and a key that no longer plays what the switch governs is left alone.
TEST_F(KeyEditJobTest, AButtonSwitchKeepsTheFunctionTheKeyHasWhenItRuns) {
    MouseDeviceState s = Read();
    KeyEditJob middleOn{0, 0, {}, std::nullopt, std::nullopt};
    middleOn.buttonSwitch = KeyEditJob::Switch{1, 4, 3}; // the middle button's switch
    struct Case {
        const char* what;
        KeySlot now;
        Lines calls;
        KeySlot after;
    } cases[] = {
        {"the middle button", {1, 4, 0, 0, 2}, {Open(), Key(1, 3, 1, 4, 0, 3)}, {1, 4, 0, 3, 2}},
        {"a key that follows every switch", {14, 7, 0, 0, 2}, {Open(), Key(1, 3, 14, 7, 0, 3)}, {14, 7, 0, 3, 2}},
        {"a key given another function since", {3, 0, 0xE9, 0, 2}, {}, {3, 0, 0xE9, 0, 2}},
    };
    // In both governed cases the switch's last value, 3, lands in the fourth byte while the key
    // keeps its first two bytes. A key now playing something else gets no call at all, not even
    // the open.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every slot is reset for each case so an earlier case cannot leak in. keyIndex is kept
        // because it is the slot's position.
        for (KeySlot& slot : s.keyTables[0]) slot = {2, 4, 0, 0, slot.keyIndex}; // keys no switch governs
        // Index 2 is the third key, which the trace shows as key 3.
        s.keyTables[0][2] = c.now;
        EXPECT_EQ(Run(s, middleOn), c.calls);
        EXPECT_EQ(s.keyTables[0][2], c.after);
    }
}

TEST_F(KeyEditJobTest, AMacroTheMouseHasIsOnlyNamedByTheKey) {
    StoreOnDevice(u"Alpha", kShort);
    MouseDeviceState s = Read();
    const int a = s.macros[0].id;
    const Lines calls = Run(s, MacroJob(0, 3, u"Alpha", kShort, a));
    // Only the open and the key write are sent, with no store, because the macro's id is already
    // known.
    EXPECT_EQ(calls, (Lines{Open(), MacroKey(1, 4, a)}));
    EXPECT_EQ(s.macros.size(), 1u);
    ExpectDeviceHolds(s);
}

TEST_F(KeyEditJobTest, ANewMacroIsStoredAtTheEndBeforeTheKeyNamesIt) {
    StoreOnDevice(u"Alpha", kShort);
    MouseDeviceState s = Read();
    const Lines calls = Run(s, MacroJob(1, 2, u"Beta", kOther, -1));
    ASSERT_EQ(s.macros.size(), 2u);
    EXPECT_EQ(s.macros[1].name, u"Beta");
    const int b = s.macros[1].id;
    EXPECT_NE(b, -1);
    // The store uses -1 as its index. Every macro is then read back to learn the new id, the
    // device is opened again, and only then is the key written with that id.
    EXPECT_EQ(calls, (Lines{Open(),
                            "Device_Set_Macro_Data_Tern(-1,[00 42 00 65 00 74 00 61 00 00 00 00 00 00 00 00],[256 bytes],8) -> 0",
                            Get(0, s.macros[0]), Get(1, s.macros[1]), Open(), MacroKey(2, 3, b)}));
    // The key's index stays 2 while its kind and bytes take the new macro's id.
    EXPECT_EQ(s.keyTables[1][2], (KeySlot{16, mouse::Byte(b >> 8), mouse::Byte(b & 0xFF), 0, 2}));
    ExpectDeviceHolds(s);
}

TEST_F(KeyEditJobTest, AMacroThatCannotBeStoredLeavesTheKeyAlone) {
    MouseDeviceState s = Read();
    const MouseDeviceState before = s;
    // Makes the emulated store call fail, so the job must stop before any key write.
    Fail(v, "Device_Set_Macro_Data_Tern", 1);
    const Lines calls = Run(s, MacroJob(0, 0, u"Beta", kOther, -1), false);
    EXPECT_EQ(calls.size(), 2u) << "the open and the refused store, no key write";
    EXPECT_EQ(s.keyTables, before.keyTables);
    // A store that failed adds nothing to the state's macro list.
    EXPECT_TRUE(s.macros.empty());
    ExpectDeviceHolds(s);
}

TEST_F(KeyEditJobTest, ReplacingTheOnlyKeyOfAMacroRemovesItAndRenumbersTheOthers) {
    StoreOnDevice(u"Alpha", kShort);
    StoreOnDevice(u"Beta", kOther);
    StoreOnDevice(u"Gamma", kShort);
    MouseDeviceState s = Read();
    const int a = s.macros[0].id, b = s.macros[1].id, c = s.macros[2].id;
    MacroKeyOnDevice(0, 0, a); // the key being changed: the only one playing Alpha
    MacroKeyOnDevice(0, 1, b);
    MacroKeyOnDevice(2, 4, c);
    // Read again so s holds the three macro keys just written.
    s = Read();

    // KeyResult(0x03, 0x04) is written as kind 2 with bytes 3, 0, 4, as the expected trace shows.
    KeyEditJob job{0, 0, halvoren::keyedit::KeyResult(0x03, 0x04), std::nullopt};
    const Lines calls = Run(s, job);

    ASSERT_EQ(s.macros.size(), 2u);
    EXPECT_EQ(s.macros[0].name, u"Beta");
    EXPECT_EQ(s.macros[1].name, u"Gamma");
    const int b2 = s.macros[0].id, c2 = s.macros[1].id;
    // The order is: key write, a second open, removal of the macro at index 0 through
    // Set_Macro_Data with null buffers, then a read-back of the remaining macros to learn their
    // ids.
    Lines want{Open(), Key(1, 1, 2, 3, 0, 4), Open(), "Device_Set_Macro_Data_Tern(0,null,null,0) -> 0",
               Get(0, s.macros[0]), Get(1, s.macros[1])};
    // Only keys whose macro changed its id are written again.
    if (b2 != b) want.push_back(MacroKey(1, 2, b2));
    if (c2 != c) want.push_back(MacroKey(3, 5, c2));
    EXPECT_EQ(calls, want);
    EXPECT_EQ(s.keyTables[0][0], (KeySlot{2, 3, 0, 4, 0}));
    // The id is rebuilt from the slot's two bytes, high then low.
    EXPECT_EQ(s.keyTables[0][1].b1 << 8 | s.keyTables[0][1].b2, b2);
    EXPECT_EQ(s.keyTables[2][4].b1 << 8 | s.keyTables[2][4].b2, c2);
    ExpectDeviceHolds(s);
}

TEST_F(KeyEditJobTest, AMacroAnotherKeyStillPlaysStays) {
    StoreOnDevice(u"Alpha", kShort);
    MouseDeviceState s = Read();
    const int a = s.macros[0].id;
    // Alpha is played by two keys in different profiles, so replacing one of them leaves it in
    // use.
    MacroKeyOnDevice(0, 0, a);
    MacroKeyOnDevice(1, 5, a);
    s = Read();
    const Lines calls = Run(s, KeyEditJob{0, 0, halvoren::keyedit::MouseButtonResult(0x0100), std::nullopt});
    // No removal follows the key write. MouseButtonResult(0x0100) is traced as kind 1 with bytes
    // 1, 0, 0.
    EXPECT_EQ(calls, (Lines{Open(), Key(1, 1, 1, 1, 0, 0)}));
    EXPECT_EQ(s.macros.size(), 1u);
    ExpectDeviceHolds(s);
}

TEST_F(KeyEditJobTest, ChoosingAnotherMacroForTheOnlyKeyOfOneSwapsThem) {
    StoreOnDevice(u"Alpha", kShort);
    MouseDeviceState s = Read();
    MacroKeyOnDevice(0, 0, s.macros[0].id);
    s = Read();
    // Beta is stored, the key moves to it, and Alpha loses its only key and is removed, so one
    // macro remains.
    Run(s, MacroJob(0, 0, u"Beta", kOther, -1));
    ASSERT_EQ(s.macros.size(), 1u);
    EXPECT_EQ(s.macros[0].name, u"Beta");
    const int b = s.macros[0].id;
    EXPECT_EQ(s.keyTables[0][0].b1 << 8 | s.keyTables[0][0].b2, b) << "the key follows its new macro's id";
    ExpectDeviceHolds(s);
}

TEST_F(KeyEditJobTest, AKeyWriteTheMouseRefusesIsAFailureAndKeepsTheOldMacro) {
    StoreOnDevice(u"Alpha", kShort);
    MouseDeviceState s = Read();
    MacroKeyOnDevice(0, 0, s.macros[0].id);
    s = Read();
    Fail(v, "Devcie_Set_Macro_Key_Tern", 1);
    // Removal comes after the key write, so a refused write must leave Alpha in place.
    const Lines calls = Run(s, KeyEditJob{0, 0, halvoren::keyedit::KeyResult(0, 0x04), std::nullopt}, false);
    EXPECT_EQ(calls.size(), 2u) << "the open and the refused key write, nothing removed";
    EXPECT_EQ(s.macros.size(), 1u);
}

TEST_F(KeyEditJobTest, AKeyOutsideTheTablesSendsNothing) {
    MouseDeviceState s = Read();
    // Key -1, key 99 and profile 7 fall outside the tables. Each must fail before anything is
    // sent, including the open.
    for (KeyEditJob job : {KeyEditJob{0, -1, {1, 1, 0, 0}, {}}, KeyEditJob{0, 99, {1, 1, 0, 0}, {}},
                           KeyEditJob{7, 0, {1, 1, 0, 0}, {}}})
        EXPECT_TRUE(Run(s, job, false).empty()) << job.profile << "/" << job.keyIndex;
}

TEST_F(KeyEditJobTest, TheLightingSwitchSendsItsBlockOnTheStripModelOnly) {
    const std::array<mouse::Byte, 8> block{1, 0, 1, 0, 0, 1, 1, 0};
    // Kind 7 carries the eight-byte block, one value per mode.
    const KeyEditJob job{0, 2, {7, 0x82, 0, 0}, std::nullopt, block};
    {
        MouseDeviceState s = Read();
        const MouseDeviceState before = s;
        // Without the strip model the job refuses, sends nothing and leaves every table as it was.
        EXPECT_TRUE(Run(s, job, false).empty()) << "the standard model has no strip";
        EXPECT_EQ(s.keyTables, before.keyTables);
    }
    SetStrip(true);
    MouseDeviceState s = FreshState(v);
    s.stripModel = 1;
    // Only the first profile's table is read, since the job changes profile 0.
    ASSERT_TRUE(TernFamilyDevice(s, *manager_).ReadKeyTable(0));
    const Lines calls = Run(s, job);
    ASSERT_EQ(calls.size(), 4u);
    // The block is written right after the open. The key write is the last of the four calls.
    EXPECT_EQ(NameOf(calls[1]), "Devcie_Set_Led_Mode_Data_Tern");
    EXPECT_EQ(calls[3], Key(1, 3, 7, 0x82, 0, 0));
    EXPECT_EQ(s.ledModeData, block);
    // Turns the strip model off again.
    SetStrip(false);
}

} // namespace
} // namespace mousetest
