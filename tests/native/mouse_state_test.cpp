// The mouse state against the emulated Tern, Plover and Avocet: what a full read fills,
// in which order it calls the library, where it stops, what it does with a device that
// lost its configuration, and the exact calls of every block write.
#include "mouse_test_support.h"

#include <functional>

#include "device/device_backups.h"
#include "mouse/dpi_value_list.h"

namespace mousetest {
namespace {

using mouse::MouseDeviceState;
using mouse::TernFamilyDevice;

// ---- the skin's DPI value list ----

TEST(DpiValueList, ParsesCommaTerminatedValuesAndPadsWithZeros) {
    // Each case pairs skin text with the exact entries Parse must give, and a note printed on
    // failure. Only pieces followed by a comma become values, and the list is then padded with as
    // many "0" entries as there were values. For example, "400,800,1600" keeps two values and
    // gains two zeros, giving four entries.
    struct Case {
        const char* text;
        std::vector<std::string> entries;
        const char* guards;
    };
    const Case cases[] = {
        {"400,800,1600,", {"400", "800", "1600", "0", "0", "0"}, "every value followed by a comma"},
        {"400,800,1600", {"400", "800", "0", "0"}, "text after the last comma is dropped"},
        {"1600", {}, "a single value without its comma gives nothing"},
        {"", {}, "empty skin text"},
        {"400,,800,", {"400", "", "800", "0", "0", "0"}, "an empty piece is still a value"},
        {",", {"", "0"}, "a lone comma"},
    };
    for (const Case& c : cases) {
        const mouse::DpiValueList list = mouse::DpiValueList::Parse(c.text);
        EXPECT_EQ(list.entries(), c.entries) << c.guards;
    }
    // "400,800," parses to {"400","800","0","0"}, so positions 0 to 3 are valid. Entry returns a
    // pointer that is null for 4 and for -1 rather than clamping.
    const mouse::DpiValueList list = mouse::DpiValueList::Parse("400,800,");
    ASSERT_NE(list.Entry(1), nullptr);
    EXPECT_EQ(*list.Entry(1), "800");
    EXPECT_EQ(*list.Entry(3), "0");
    EXPECT_EQ(list.Entry(4), nullptr) << "a position at the list's length keeps the edit's text";
    EXPECT_EQ(list.Entry(-1), nullptr);
}

// Only the variants IsMouse accepts are checked. For each one, MouseState must hand back a
// reference to the same object on every call, already set to the shared vendor id and not
// connected.
TEST(MouseDeviceState, EachMouseHasOneProcessWideStateWithItsDefaults) {
    for (const halvoren::VariantInfo& t : halvoren::kVariants) {
        if (!halvoren::IsMouse(t.variant)) continue;
        MouseDeviceState& s = mouse::MouseState(t.variant);
        // Comparing addresses rather than values proves that both calls reach one stored state and
        // not two equal copies.
        EXPECT_EQ(&s, &mouse::MouseState(t.variant));
        EXPECT_EQ(s.variant(), t.variant);
        EXPECT_EQ(s.vendorId, 0x2F1A);
        EXPECT_FALSE(s.connected);
    }
    EXPECT_EQ(mouse::MouseState(Variant::Tern).productId, 0xA801);
    EXPECT_EQ(mouse::MouseState(Variant::Heron).productId, 0xC301);
    EXPECT_NE(&mouse::MouseState(Variant::Tern), &mouse::MouseState(Variant::Plover));
}

// ---- the emulator's memory, decoded independently of the code under test ----

struct Memory {
    // Raw emulator flash, read by fixed offsets so that a decoding fault in the code under test
    // cannot hide in the check. at() throws on an offset past the image instead of reading beyond
    // it.
    Bytes m;
    int u8(int at) const { return m.at(at); }
    // Big-endian: the byte at `at` is the high byte. For example, 0x0C then 0x8A gives 3210.
    int u16(int at) const { return m.at(at) << 8 | m.at(at + 1); }
    mouse::KeySlot Key(int profile, int key) const {
        // Each profile holds 12 four-byte key slots starting at 152. For profile 2, key 6: 152 +
        // (24 + 6) * 4 = 272. The key index is not stored and is appended as the fifth field.
        const int at = 152 + (profile * 12 + key) * 4;
        return {m[at], m[at + 1], m[at + 2], m[at + 3], key};
    }
    // Stage i occupies 40 + 4i to 43 + 4i. Byte 0 is the value index and goes last in DpiStage,
    // after the three colour bytes. Stage 6 therefore reads 65, 66, 67, then 64.
    mouse::DpiStage Stage(int i) const { return {u8(40 + 4 * i + 1), u8(40 + 4 * i + 2), u8(40 + 4 * i + 3), u8(40 + 4 * i)}; }
};

// Checks every block of the state against the memory the emulator holds.
void ExpectStateMatches(const MouseDeviceState& s, const Memory& mem, int profiles, int fireSlots) {
    // The single-byte settings sit at offsets 12 to 18, one per field, in the order listed.
    EXPECT_EQ(s.activeProfile, mem.u8(12));
    EXPECT_EQ(s.currentStage, mem.u8(13));
    EXPECT_EQ(s.stageCount, mem.u8(14));
    EXPECT_EQ(s.reportRate, mem.u8(15));
    EXPECT_EQ(s.ledMode, mem.u8(16));
    EXPECT_EQ(s.ledSpeed, mem.u8(17));
    EXPECT_EQ(s.brightness, mem.u8(18));
    for (int i = 0; i < mouse::kStageCount; ++i) EXPECT_EQ(s.stages[i], mem.Stage(i)) << "stage " << i;
    // Presets are 4 bytes each from offset 68: the count in byte 0 and a big-endian interval in
    // bytes 2 and 3. Preset 2 has its count at 76 and its interval at 78 and 79.
    for (int i = 0; i < mouse::kFirePresetCount; ++i) {
        EXPECT_EQ(s.firePresets[i].count, mem.u8(68 + 4 * i)) << "preset " << i;
        EXPECT_EQ(s.firePresets[i].interval, mem.u16(70 + 4 * i)) << "preset " << i;
    }
    for (int p = 0; p < mouse::kMaxProfiles; ++p) {
        // A profile the mouse does not have must stay empty, not hold 12 default slots. ASSERT
        // stops before the key loop indexes a table of the wrong size.
        ASSERT_EQ(s.keyTables[p].size(), p < profiles ? 12u : 0u) << "profile " << p;
        for (int k = 0; k < static_cast<int>(s.keyTables[p].size()); ++k)
            EXPECT_EQ(s.keyTables[p][k], mem.Key(p, k)) << "profile " << p << " key " << k;
    }
    // Each fire macro slot is 32 bytes from offset 392: 24 step bytes, then the five parameters at
    // bytes 24 to 28. Slot 8 starts at 648, so its parameter e is at 676.
    ASSERT_EQ(static_cast<int>(s.fireMacros.size()), fireSlots);
    for (int i = 0; i < fireSlots; ++i) {
        const int at = 392 + 32 * i;
        const mouse::FireMacroEntry& e = s.fireMacros[i];
        EXPECT_TRUE(std::equal(e.steps.begin(), e.steps.end(), mem.m.begin() + at)) << "fire macro " << i;
        EXPECT_EQ((std::vector<int>{e.a, e.b, e.c, e.d, e.e}),
                  (std::vector<int>{mem.u8(at + 24), mem.u8(at + 25), mem.u8(at + 26), mem.u8(at + 27), mem.u8(at + 28)}))
            << "fire macro " << i;
    }
}

TEST_F(EmulatedMouseTest, FullReadFillsEveryBlockAsTheDeviceHoldsIt) {
    // The setup writes go straight through the library, so the device memory differs from what
    // FreshState starts with.
    device::DLLFunctionManager& m = *manager_;
    // Values no factory configuration has, so a block that is not read cannot pass.
    ASSERT_EQ(m.Devcie_Set_Macro_Key_Tern(3, 7, 4, 0x11, 0x22, 0x33), 0);
    // Stage 6 gets colour 201, 202, 203 and value index 17. The read must place them as
    // DpiStage{201,202,203,17}.
    ASSERT_EQ(m.Device_Set_CPI_Color_Tern(6, 201, 202, 203), 0);
    ASSERT_EQ(m.Device_Set_CPI_Value_Tern(6, 17), 0);
    // The interval 3210 needs both bytes, so a read that takes only one byte of the big-endian
    // field fails here.
    ASSERT_EQ(m.Device_Set_Fire_Key_Data_Tern(2, 9, 3210), 0);
    const Bytes steps(24, 0x5A);
    ASSERT_EQ(m.Device_Set_Fire_Macro_Data_Tern(8, steps.data(), 3, 4, 50, 60, 70), 0);
    const Bytes ledBlock{1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(m.Devcie_Set_Led_Mode_Data_Tern(ledBlock.data()), 0);
    // The name is stored as two bytes per character, zero byte first, and zero-terminated. These
    // bytes must come back as u"Abc".
    const Bytes macroName{0, 'A', 0, 'b', 0, 'c', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes macroData(256, 0);
    macroData[0] = 0x04, macroData[1] = 0x11, macroData[2] = 0x22, macroData[3] = 0x00;
    // The macro is stored with id -1 and 4 bytes of data. After the read, only its name, its data
    // and a non-negative id are checked.
    ASSERT_EQ(m.Device_Set_Macro_Data_Tern(-1, macroName.data(), macroData.data(), 4), 0);

    MouseDeviceState s = FreshState(Variant::Tern);
    s.fireMacroSupport = 1;
    s.stripModel = 1; // stale: the read must take the device's answer
    ASSERT_TRUE(TernFamilyDevice(s, m).ReadAll());
    EXPECT_TRUE(s.connected);
    EXPECT_EQ(s.stripModel, 0);
    // The Tern without the strip has three key profiles and ten fire macro slots.
    ExpectStateMatches(s, Memory{Flash(Variant::Tern)}, 3, 10);
    EXPECT_EQ(s.keyTables[2][6], (mouse::KeySlot{4, 0x11, 0x22, 0x33, 6}));
    EXPECT_EQ(s.stages[6], (mouse::DpiStage{201, 202, 203, 17}));
    EXPECT_EQ(s.firePresets[2].interval, 3210);
    EXPECT_EQ(s.fireMacros[8].e, 70);
    EXPECT_EQ(std::vector<unsigned char>(s.ledModeData.begin(), s.ledModeData.end()), ledBlock);
    ASSERT_EQ(s.macros.size(), 1u);
    EXPECT_EQ(s.macros[0].name, u"Abc");
    EXPECT_EQ(s.macros[0].data, (Bytes{0x04, 0x11, 0x22, 0x00}));
    EXPECT_GE(s.macros[0].id, 0);
}

// Each case pairs a mouse, and whether the emulator acts as the strip model, with the number of
// key profiles and fire macro slots a read must fill. The strip Tern and the Avocet have 2 and 7;
// the Plover has 3 and 10.
TEST_F(EmulatedMouseTest, FullReadOfEachMouseFillsItsOwnBlocks) {
    struct Case {
        Variant v;
        bool strip;
        int profiles, fireSlots;
    };
    for (Case c : {Case{Variant::Tern, true, 2, 7}, Case{Variant::Plover, false, 3, 10}, Case{Variant::Avocet, false, 2, 7}}) {
        SCOPED_TRACE(std::string(mouse::TraitsOf(c.v).name));
        SetStrip(c.strip);
        MouseDeviceState s = FreshState(c.v);
        s.fireMacroSupport = 1;
        ASSERT_TRUE(TernFamilyDevice(s, *manager_).ReadAll());
        const Memory mem{Flash(c.v)};
        ExpectStateMatches(s, mem, c.profiles, c.fireSlots);
        if (c.v == Variant::Tern) {
            EXPECT_EQ(s.stripModel, 1);
            // The strip holds 32 colours of three bytes each from offset 296. Every entry read
            // gets 1 in its first field.
            ASSERT_EQ(s.stripColours.size(), 32u);
            for (int i = 0; i < 32; ++i)
                EXPECT_EQ(s.stripColours[i], (mouse::StripLedEntry{1, static_cast<unsigned char>(mem.u8(296 + 3 * i)),
                                                                   static_cast<unsigned char>(mem.u8(297 + 3 * i)),
                                                                   static_cast<unsigned char>(mem.u8(298 + 3 * i))}));
            EXPECT_EQ(s.voiceControl, (std::array<unsigned char, 3>{static_cast<unsigned char>(mem.u8(27)),
                                                                    static_cast<unsigned char>(mem.u8(28)),
                                                                    static_cast<unsigned char>(mem.u8(29))}));
            // The power flag is the inverse of byte 26: 0 in memory reads as flag 1, and any other
            // value reads as 0.
            EXPECT_EQ(s.ledPowerFlag, mem.u8(26) == 0 ? 1 : 0);
        }
        if (c.v == Variant::Avocet) {
            // The two combo keys are four bytes each, at 80 and at 84. The random time is the
            // single byte at 25.
            EXPECT_TRUE(std::equal(s.comboA.begin(), s.comboA.end(), mem.m.begin() + 80));
            EXPECT_TRUE(std::equal(s.comboB.begin(), s.comboB.end(), mem.m.begin() + 84));
            EXPECT_EQ(s.randomTime, mem.u8(25));
        }
    }
}

// The order of a full read, per mouse (two keys per profile to keep the lists short).
std::vector<std::string> ExpectedReadOrder(Variant v, bool strip, int storedMacros) {
    // Every entry point carries the mouse's name as a suffix, except the voice control, strip
    // colour and LED power calls, which exist only for the Tern. The random time call has no
    // suffix at all.
    const std::string sfx = "_" + std::string(mouse::TraitsOf(v).name);
    std::vector<std::string> calls{"InitMCUDevice" + sfx, "ReadDeviceData" + sfx, "Devcie_Get_Key_Mode" + sfx};
    auto add = [&](const std::string& name, int times = 1) { calls.insert(calls.end(), times, name); };
    // One macro data call per stored macro, plus one more, so an empty store still costs one call.
    add("Device_Get_Macro_Data" + sfx, storedMacros + 1);
    add("Device_Get_Fire_Key_Data" + sfx, 3);
    add("Devcie_Get_Macro_Key" + sfx, 4);
    if (strip) {
        add("Device_Get_Fire_Macro_Data" + sfx, 7);
        add("Device_Get_Uart_Led_Voice_Control_Tern");
    } else {
        if (v != Variant::Avocet) add("Devcie_Get_Macro_Key" + sfx, 2);
        add("Device_Get_Fire_Macro_Data" + sfx, v == Variant::Avocet ? 7 : 10);
    }
    add("Device_Get_Current_CPI_Gear" + sfx);
    add("Device_Get_Number_CPI" + sfx);
    for (int i = 0; i < 7; ++i) add("Device_Get_CPI_Value" + sfx), add("Device_Get_CPI_Color" + sfx);
    add("Devcie_Get_Report_Rate" + sfx);
    add("Device_Get_LED_Breath_Rate" + sfx);
    add("Device_Get_LED_Breath_Mode" + sfx);
    if (strip) add("Devcie_Get_Uart_Led_Data_Tern", 32), add("Devcie_Get_LED_Power_Tern");
    if (v == Variant::Avocet) add("Devcie_Get_Combo_Key_Avocet", 2), add("Device_Get_Increased_Random_Time");
    if (v == Variant::Tern) add("Devcie_Get_Led_Mode_Data_Tern");
    // The callback registration comes last, after every block has been read.
    add("Device_SetCallBack" + sfx);
    return calls;
}

// A no-op change callback, passed to ReadAll so that the trace includes the callback registration.
void IgnoreChange(int*, int*, void*) {}

TEST_F(EmulatedMouseTest, FullReadCallsTheLibraryInItsOrder) {
    struct Case {
        Variant v;
        bool strip;
    };
    for (Case c : {Case{Variant::Tern, false}, Case{Variant::Tern, true}, Case{Variant::Plover, false},
                   Case{Variant::Avocet, false}}) {
        SCOPED_TRACE(std::string(mouse::TraitsOf(c.v).name) + (c.strip ? " strip" : ""));
        SetStrip(c.strip);
        MouseDeviceState s = FreshState(c.v);
        s.fireMacroSupport = 1;
        // keyCount 2 keeps the key calls to two per profile. The made-up ids show that the open
        // call takes its ids from the state.
        s.keyCount = 2;
        s.vendorId = 1234;
        s.productId = 5678;
        StartTrace();
        ASSERT_TRUE(TernFamilyDevice(s, *manager_).ReadAll(&IgnoreChange, this));
        const std::vector<std::string> trace = TakeTrace();
        EXPECT_EQ(Names(trace), ExpectedReadOrder(c.v, c.strip, 0));
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace[0], "InitMCUDevice_" + std::string(mouse::TraitsOf(c.v).name) + "(1234,5678,1) -> 0");
        // Profile and key numbers are 1-based on the device.
        std::vector<std::string> keyArgs;
        for (const auto& line : trace)
            if (NameOf(line).starts_with("Devcie_Get_Macro_Key")) keyArgs.push_back(line.substr(line.find('('), 4));
        std::vector<std::string> expectedKeys{"(1,1", "(1,2", "(2,1", "(2,2"};
        // Only the Tern without the strip and the Plover have a third profile, and its keys are
        // read after the first two profiles.
        if (!c.strip && c.v != Variant::Avocet) expectedKeys.insert(expectedKeys.end(), {"(3,1", "(3,2"});
        EXPECT_EQ(keyArgs, expectedKeys);
    }
}

// fireMacroSupport is left at its FreshState value, and the read then neither calls the fire macro
// entry point nor fills the list.
TEST_F(EmulatedMouseTest, FullReadWithoutFireMacroSupportSkipsTheFireMacros) {
    MouseDeviceState s = FreshState(Variant::Plover);
    s.keyCount = 1;
    StartTrace();
    ASSERT_TRUE(TernFamilyDevice(s, *manager_).ReadAll());
    for (const auto& name : Names(TakeTrace())) EXPECT_NE(name, "Device_Get_Fire_Macro_Data_Plover");
    EXPECT_TRUE(s.fireMacros.empty());
}

TEST_F(EmulatedMouseTest, KeyTableStopsAtTheFirstFailingKeyAndTheReadGoesOn) {
    MouseDeviceState s = FreshState(Variant::Tern);
    // Asking for 14 keys on a 12-key device makes key 13 fail. Key 14 must then never be asked
    // for, and that profile keeps the 12 keys already read.
    s.keyCount = 14; // the device has 12 keys: key 13 fails
    StartTrace();
    ASSERT_TRUE(TernFamilyDevice(s, *manager_).ReadAll());
    std::vector<std::string> profile1;
    for (const auto& line : TakeTrace())
        if (line.starts_with("Devcie_Get_Macro_Key_Tern(1,")) profile1.push_back(line);
    // 13 calls means keys 1 to 12 succeeded, key 13 failed, and nothing was asked after it.
    ASSERT_EQ(profile1.size(), 13u) << "no call after the failing key";
    EXPECT_TRUE(profile1.back().starts_with("Devcie_Get_Macro_Key_Tern(1,13,")) << profile1.back();
    EXPECT_TRUE(profile1.back().ends_with("-> 1"));
    // Profiles 2 and 3 are still read in full after profile 1 stopped early.
    for (int p = 0; p < 3; ++p) EXPECT_EQ(s.keyTables[p].size(), 12u) << "profile " << p << " keeps the keys read";
    EXPECT_TRUE(s.connected);
}

// A failing block read leaves that block and does not stop the full read.
TEST_F(EmulatedMouseTest, AFailingBlockReadDoesNotAbortTheFullRead) {
    // Each case makes one entry point fail, passing its count to Fail. It then checks what the
    // state kept, what reads as 0, and that later blocks were still read. A count of 1 fails only
    // the first call.
    struct Case {
        const char* entryPoint;
        int count;
        std::function<void(const MouseDeviceState&, const Memory&)> check;
        const char* guards;
    };
    const Case cases[] = {
        {"Device_Get_CPI_Color_Tern", 1,
         [](const MouseDeviceState& s, const Memory& mem) {
             // The value is read before the colour, so stage 0 keeps its value while its colour
             // stays at the 99 sentinel.
             EXPECT_EQ(s.stages[0].valueIndex, mem.Stage(0).valueIndex) << "the value before the failure is kept";
             EXPECT_EQ(s.stages[0].red, 99) << "the failing colour is not taken";
             EXPECT_EQ(s.stages[1].valueIndex, 99) << "the stage read stops at the first failing stage";
             EXPECT_EQ(s.reportRate, mem.u8(15)) << "the report rate is still read";
         },
         "stage read stops"},
        {"Device_Get_LED_Breath_Rate_Tern", 1,
         [](const MouseDeviceState& s, const Memory& mem) {
             // A failed rate read writes 0 into both fields instead of leaving their earlier
             // values.
             EXPECT_EQ(s.ledSpeed, 0);
             EXPECT_EQ(s.brightness, 0);
             EXPECT_EQ(s.ledMode, mem.u8(16));
         },
         "failed breath rate reads as 0"},
        {"Device_Get_LED_Breath_Mode_Tern", 1,
         [](const MouseDeviceState& s, const Memory& mem) {
             EXPECT_EQ(s.ledMode, 0);
             EXPECT_EQ(s.ledSpeed, mem.u8(17));
         },
         "failed breath mode reads as 0"},
        {"Devcie_Get_Key_Mode_Tern", -1,
         [](const MouseDeviceState& s, const Memory& mem) {
             // Unlike the LED fields, a failed profile read keeps the old value, here the sentinel
             // 99, and the key tables are still read.
             EXPECT_EQ(s.activeProfile, 99);
             EXPECT_EQ(s.keyTables[0][0], mem.Key(0, 0));
         },
         "active profile kept"},
        {"Devcie_Get_Macro_Key_Tern", 1,
         [](const MouseDeviceState& s, const Memory&) {
             // With a count of 1 only the very first key call fails, which ends profile 1 with no
             // keys. Profile 2 then reads all 12.
             EXPECT_TRUE(s.keyTables[0].empty()) << "profile 1 stops at its first key";
             EXPECT_EQ(s.keyTables[1].size(), 12u);
         },
         "one table does not stop the next"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guards);
        // Each case starts from a fresh emulator so that the memory and failures of one case do
        // not carry into the next.
        control_->reset(devsim::Variant::tern);
        Fail(Variant::Tern, c.entryPoint, c.count);
        MouseDeviceState s = FreshState(Variant::Tern);
        // The sentinel 99 is a value no read produces here, so a field that still holds 99 was not
        // overwritten.
        s.activeProfile = 99;
        s.stages.fill({99, 99, 99, 99});
        EXPECT_TRUE(TernFamilyDevice(s, *manager_).ReadAll());
        EXPECT_TRUE(s.connected);
        // The injected failure is removed before the memory is taken for the check.
        control_->clearFailures(devsim::Variant::tern);
        c.check(s, Memory{Flash(Variant::Tern)});
    }
}

// When the open returns 1, the read makes no further call and sets connected to false, even though
// it was true before.
TEST_F(EmulatedMouseTest, FullReadOfAnAbsentDeviceOnlyTriesToOpenIt) {
    control_->setPresent(devsim::Variant::tern, false);
    MouseDeviceState s = FreshState(Variant::Tern);
    s.connected = true;
    StartTrace();
    EXPECT_FALSE(TernFamilyDevice(s, *manager_).ReadAll());
    // 12058 and 43009 are the Tern's default ids 0x2F1A and 0xA801 written in decimal.
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"InitMCUDevice_Tern(12058,43009,0) -> 1"}));
    EXPECT_FALSE(s.connected);
}

// For each mouse, a failing configuration read leads to a reopen, a saved copy of the memory, and
// factory image 1 written whole. ReadAll still returns false and leaves the state disconnected.
TEST_F(EmulatedMouseTest, DeviceWithoutConfigurationGetsFactoryImageOneAndTheReadFails) {
    for (Variant v : {Variant::Tern, Variant::Plover, Variant::Avocet}) {
        const std::string sfx = "_" + std::string(mouse::TraitsOf(v).name);
        SCOPED_TRACE(sfx);
        control_->reset(EmulatorVariant(v));
        // A memory that differs from image 1, so only the restore can make them equal.
        ASSERT_EQ(mouse::TernFamilyLibraryOf(v, *manager_).Device_Set_Number_CPI(2), 0);
        control_->corrupt(EmulatorVariant(v));
        const Bytes corrupted = Flash(v);
        ASSERT_NE(corrupted, FactoryImage(v, 1));
        MouseDeviceState s = FreshState(v);
        StartTrace();
        EXPECT_FALSE(TernFamilyDevice(s, *manager_).ReadAll());
        const std::vector<std::string> trace = TakeTrace();
        // Whatever the mouse still held is kept among its backups before the repair.
        const std::string imageRead = v == Variant::Avocet ? "Devcie_Get_Device_Data_Avocet([2048 bytes],2048) -> 0"
                                                           : "EEPROM_Save_Configuration" + sfx + "([2048 bytes]) -> 0";
        EXPECT_EQ(trace, (std::vector<std::string>{
                             "InitMCUDevice" + sfx + "(12058,43009,0) -> 0",
                             "ReadDeviceData" + sfx + "(0,0) -> -2147418113",
                             "InitMCUDevice" + sfx + "(12058,43009,0) -> 0",
                             imageRead,
                             "EEPROM_Write_Configuration" + sfx + "([2048 bytes],1) -> 0",
                         }));
        // The whole 2048-byte memory must equal image 1, not just the blocks the read touches.
        EXPECT_EQ(Flash(v), FactoryImage(v, 1)) << "factory image 1, whole";
        const auto backups = halvoren::BackupFolderOf(v).List();
        ASSERT_FALSE(backups.empty());
        // The first backup listed must be the repair backup, holding the bytes the mouse had
        // before image 1 replaced them.
        EXPECT_EQ(backups[0].cause.reason, halvoren::BackupReason::Repair);
        EXPECT_EQ(halvoren::BackupFolderOf(v).Read(backups[0].id, 2048), corrupted);
        EXPECT_FALSE(s.connected);
    }
}

// ---- block writes: the exact calls of each ----

struct WriteCase {
    const char* what;
    Variant v;
    bool strip;
    std::function<void(MouseDeviceState&)> prepare;
    std::function<bool(TernFamilyDevice&)> write;
    std::vector<std::string> calls; // after the open call
    bool ok = true;
};

TEST_F(EmulatedMouseTest, EachBlockWriteSendsExactlyItsCalls) {
    // 24 step bytes, matching the 24-byte step block a fire macro slot holds.
    const Bytes steps(24, 0x21);
    const WriteCase cases[] = {
        {"1 active profile", Variant::Tern, false, [](MouseDeviceState& s) { s.activeProfile = 1; },
         [](TernFamilyDevice& d) { return d.WriteActiveProfile(); }, {"Devcie_Set_Key_Mode_Tern(1) -> 0"}},
        {"2 stages with a pending stage", Variant::Tern, false,
         [](MouseDeviceState& s) {
             // The current stage and the stage count are sent first, on every stage write.
             s.currentStage = 2, s.stageCount = 5;
             // WriteStages takes a 1-based stage number: 3 sends index 2, stages[2], as its value
             // 9 followed by its colour. With -1 no stage is sent.
             s.stages[2] = {10, 20, 30, 9};
         },
         [](TernFamilyDevice& d) { return d.WriteStages(3); },
         {"Device_Set_Current_CPI_Gear_Tern(2) -> 0", "Device_Set_Number_CPI_Tern(5) -> 0",
          "Device_Set_CPI_Value_Tern(2,9) -> 0", "Device_Set_CPI_Color_Tern(2,10,20,30) -> 0"}},
        {"2 stages without a pending stage", Variant::Plover, false,
         [](MouseDeviceState& s) { s.currentStage = 4, s.stageCount = 6; },
         [](TernFamilyDevice& d) { return d.WriteStages(-1); },
         {"Device_Set_Current_CPI_Gear_Plover(4) -> 0", "Device_Set_Number_CPI_Plover(6) -> 0"}},
        {"3 key slot", Variant::Avocet, false,
         [](MouseDeviceState& s) { s.keyTables[1].assign(5, {}), s.keyTables[1][4] = {2, 0x10, 0x20, 0x30, 4}; },
         [](TernFamilyDevice& d) { return d.WriteKeySlot(1, 4); }, {"Devcie_Set_Macro_Key_Avocet(2,5,2,16,32,48) -> 0"}},
        {"4 fire preset: matching fire keys first", Variant::Tern, false,
         [](MouseDeviceState& s) {
             // The key slot {6, count byte, interval high, interval low} matches this preset when
             // the low bits of the count byte equal 3 and the interval equals 100. Both 0x13 and
             // 0x03 match; 0x14 does not.
             s.firePresets[0] = {3, 100, 0};
             for (auto& t : s.keyTables) t.assign(3, {});
             for (int p = 0; p < 3; ++p)
                 for (int k = 0; k < 3; ++k) s.keyTables[p][k].keyIndex = k;
             s.keyTables[0][1] = {6, 0x13, 0x00, 0x64, 1}; // points at preset count 3
             s.keyTables[2][1] = {6, 0x03, 0x00, 0x64, 1}; // third table in use on the standard model
             s.keyTables[1][2] = {6, 0x14, 0x00, 0x64, 2}; // another count: untouched
             s.keyTables[0][0] = {6, 0x13, 0x00, 0x00, 0}; // interval 0: untouched
         },
         [](TernFamilyDevice& d) { return d.WriteFirePreset(0, 7, 0x1F4, true); },
         {"Devcie_Set_Macro_Key_Tern(1,2,6,151,1,244) -> 0", "Devcie_Set_Macro_Key_Tern(3,2,6,151,1,244) -> 0",
          "Device_Set_Fire_Key_Data_Tern(0,7,500) -> 0"}},
        {"7 report rate", Variant::Tern, false, [](MouseDeviceState& s) { s.reportRate = 3; },
         [](TernFamilyDevice& d) { return d.WriteReportRate(); }, {"Devcie_Set_Report_Rate_Tern(3) -> 0"}},
        {"8 LED", Variant::Tern, false, [](MouseDeviceState& s) { s.ledSpeed = 3, s.brightness = 1, s.ledMode = 4; },
         [](TernFamilyDevice& d) { return d.WriteLed(); },
         {"Device_Set_LED_Breath_Rate_Tern(3,1) -> 0", "Device_Set_LED_Breath_Mode_Tern(4) -> 0"}},
        {"8 LED on the strip model: mode only", Variant::Tern, true,
         [](MouseDeviceState& s) { s.stripModel = 1, s.ledSpeed = 3, s.brightness = 1, s.ledMode = 4; },
         [](TernFamilyDevice& d) { return d.WriteLed(); }, {"Device_Set_LED_Breath_Mode_Tern(4) -> 0"}},
        {"8 LED of the Avocet: third argument", Variant::Avocet, false,
         [](MouseDeviceState& s) { s.ledSpeed = 2, s.brightness = 0, s.ledMode = 6, s.ledRateFlag = 0; },
         [](TernFamilyDevice& d) { return d.WriteLed(); },
         {"Device_Set_LED_Breath_Rate_Avocet(2,0,0) -> 0", "Device_Set_LED_Breath_Mode_Avocet(6) -> 0"}},
        {"12 strip colour", Variant::Tern, true,
         [](MouseDeviceState& s) { s.stripModel = 1, s.stripColours.assign(32, {}), s.stripColours[31] = {1, 7, 8, 9}; },
         [](TernFamilyDevice& d) { return d.WriteStripColour(31); }, {"Devcie_Set_Uart_Led_Data_Tern(31,7,8,9) -> 0"}},
        {"13 voice control", Variant::Tern, true, [](MouseDeviceState& s) { s.voiceControl = {5, 1, 0}; },
         [](TernFamilyDevice& d) { return d.WriteVoiceControl(); },
         {"Device_Set_Uart_Led_Voice_Control_Tern(5,1,0) -> 0"}},
        {"14 LED power sends 1 for the flag", Variant::Tern, true, [](MouseDeviceState& s) { s.ledPowerFlag = 1; },
         [](TernFamilyDevice& d) { return d.WriteLedPower(); }, {"Devcie_Set_LED_Power_Tern(1) -> 0"}},
        {"fire macro", Variant::Plover, false,
         [&](MouseDeviceState& s) {
             // Slot 9 is the last of the Plover's ten. The steps are sent as a 24-byte block ahead
             // of the five parameters, in order.
             s.fireMacros.assign(10, {});
             s.fireMacros[9] = {1, 2, 3, 4, 5, {}};
             std::copy(steps.begin(), steps.end(), s.fireMacros[9].steps.begin());
         },
         [](TernFamilyDevice& d) { return d.WriteFireMacro(9); },
         {"Device_Set_Fire_Macro_Data_Plover(9,[24 bytes],1,2,3,4,5) -> 0"}},
        {"Avocet 12 combo keys", Variant::Avocet, false,
         [](MouseDeviceState& s) { s.comboA = {0x0E, 0, 0, 0}, s.comboB = {0x07, 0xD1, 0xF0, 0x18}; },
         [](TernFamilyDevice& d) { return d.WriteComboKeys(); },
         {"Devcie_Set_Combo_Key_Avocet(2,[0E 00 00 00]) -> 0", "Devcie_Set_Combo_Key_Avocet(4,[07 D1 F0 18]) -> 0"}},
        {"Avocet 13 random time", Variant::Avocet, false, [](MouseDeviceState& s) { s.randomTime = 40; },
         [](TernFamilyDevice& d) { return d.WriteRandomTime(); }, {"Device_Set_Increased_Random_Time(40) -> 0"}},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh emulator and sets the strip mode, so no case sees what an
        // earlier write left behind.
        control_->reset(EmulatorVariant(c.v));
        SetStrip(c.strip);
        MouseDeviceState s = FreshState(c.v);
        c.prepare(s);
        TernFamilyDevice d(s, *manager_);
        StartTrace();
        // Every write opens the device first with 0 as its third argument. The expected trace is
        // that open call followed by the case's own calls, with nothing in between or after.
        EXPECT_EQ(c.write(d), c.ok);
        std::vector<std::string> expected{"InitMCUDevice_" + std::string(mouse::TraitsOf(c.v).name) +
                                          "(12058,43009,0) -> 0"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(TakeTrace(), expected);
    }
}

// The write must also store the new preset in the state and rewrite each matching key slot there.
// Count 2 and interval 50 match the slot's 0x02 and 0x32.
TEST_F(EmulatedMouseTest, FirePresetWriteUpdatesTheStateItWrote) {
    MouseDeviceState s = FreshState(Variant::Tern);
    s.firePresets[1] = {2, 50, 0};
    s.keyTables[0] = {{6, 0x02, 0x00, 0x32, 0}};
    ASSERT_TRUE(TernFamilyDevice(s, *manager_).WriteFirePreset(1, 5, 4096, false));
    EXPECT_EQ(s.firePresets[1], (mouse::FireKeySetting{5, 4096, 0}));
    // 0x10 | 5 = 0x15, and 4096 = 0x1000 splits into 0x10 and 0x00. With the last argument false,
    // 0x80 is not added.
    EXPECT_EQ(s.keyTables[0][0], (mouse::KeySlot{6, 0x15, 0x10, 0x00, 0})) << "continue bit cleared";
}

TEST_F(EmulatedMouseTest, WritesThatCannotApplySendNothing) {
    struct Case {
        const char* what;
        bool strip;
        std::function<bool(TernFamilyDevice&)> write;
    };
    // The strip model has two key tables, so table 2 does not exist. Key 12 lies past keys 0 to
    // 11. A non-strip read leaves the strip colours empty. Stage 8 is past the seven stages.
    const Case cases[] = {
        {"third key table of the strip model", true, [](TernFamilyDevice& d) { return d.WriteKeySlot(2, 0); }},
        {"key past the table", false, [](TernFamilyDevice& d) { return d.WriteKeySlot(0, 12); }},
        {"strip colour never read", false, [](TernFamilyDevice& d) { return d.WriteStripColour(0); }},
        {"stage 8", false, [](TernFamilyDevice& d) { return d.WriteStages(8); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetStrip(c.strip);
        MouseDeviceState s = FreshState(Variant::Tern);
        s.fireMacroSupport = 1;
        // The state comes from a real read, so the refusals depend on what the device reported and
        // not on FreshState defaults.
        ASSERT_TRUE(TernFamilyDevice(s, *manager_).ReadAll());
        TernFamilyDevice d(s, *manager_);
        StartTrace();
        EXPECT_FALSE(c.write(d));
        // These writes are refused from the state alone, before the device is opened.
        EXPECT_EQ(TakeTrace(), std::vector<std::string>{}) << "not even the open call";
    }
}

// A write to an absent device makes only the open call, which returns 1, and the write reports
// failure.
TEST_F(EmulatedMouseTest, AWriteToAnAbsentDeviceFailsAtTheOpen) {
    control_->setPresent(devsim::Variant::plover, false);
    MouseDeviceState s = FreshState(Variant::Plover);
    StartTrace();
    EXPECT_FALSE(TernFamilyDevice(s, *manager_).WriteStages(1));
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"InitMCUDevice_Plover(12058,43009,0) -> 1"}));
}

} // namespace
} // namespace mousetest
