// The Tern family's device model through its table rows: what a write stores, a read
// returns; refused values leave the device as it was; the macro memory; the strip model.
#include "devsim_test_support.h"

#include "devsim/models/tern_family/layout.h"

namespace devsimtest {
namespace {

using devsim::Variant;

// One write-then-read check: writeArgs go to the write row, readArgs to the read row, and expected
// is compared with the read's out values.
struct RoundTrip {
    Variant variant;
    const char* write;
    std::vector<In> writeArgs;
    const char* read;
    std::vector<In> readArgs;
    std::vector<int> expected; // the read's out values
};

// Each row writes a value the factory configuration does not hold, then reads it back
// through a fresh library on the same folder (what the device keeps, not what a library
// remembers).
const RoundTrip kRoundTrips[] = {
    {Variant::tern, "Device_Set_Number_CPI_Tern", {7}, "Device_Get_Number_CPI_Tern", {}, {7}},
    // the current stage may exceed the count: the program writes it before the count
    {Variant::tern, "Device_Set_Current_CPI_Gear_Tern", {6}, "Device_Get_Current_CPI_Gear_Tern", {}, {6}},
    {Variant::tern, "Device_Set_CPI_Value_Tern", {6, 201}, "Device_Get_CPI_Value_Tern", {6}, {201}},
    {Variant::tern, "Device_Set_CPI_Color_Tern", {0, 1, 128, 255}, "Device_Get_CPI_Color_Tern", {0}, {1, 128, 255}},
    {Variant::tern, "Device_Set_User_Color_Tern", {9, 8, 7}, "Device_Get_User_Color_Tern", {}, {9, 8, 7}},
    {Variant::tern, "Devcie_Set_Macro_Key_Tern", {3, 12, 16, 0x01, 0x31, 0}, "Devcie_Get_Macro_Key_Tern", {3, 12}, {16, 0x01, 0x31, 0}},
    {Variant::tern, "Devcie_Set_Key_Mode_Tern", {2}, "Devcie_Get_Key_Mode_Tern", {}, {2}},
    {Variant::tern, "Devcie_Set_Sensor_Rotation_Tern", {-30}, "Devcie_Get_Sensor_Rotation_Tern", {}, {-30}},
    {Variant::tern, "Device_Set_VID_Tern", {0xBEEF}, "Device_Get_VID_Tern", {}, {0xBEEF}},
    {Variant::tern, "Device_Set_PID_Tern", {0x1234}, "Device_Get_PID_Tern", {}, {0x1234}},
    {Variant::tern, "Device_Set_LED_Breath_Rate_Tern", {9, 0}, "Device_Get_LED_Breath_Rate_Tern", {}, {9, 0}},
    {Variant::tern, "Device_Set_LED_Breath_Mode_Tern", {6}, "Device_Get_LED_Breath_Mode_Tern", {}, {6}},
    {Variant::tern, "Device_Set_Fire_Key_Data_Tern", {2, 14, 4096}, "Device_Get_Fire_Key_Data_Tern", {2}, {14, 4096}},
    {Variant::tern, "Devcie_Set_Led_Mode_Data_Tern", {Bytes{31, 0, 1, 2, 3, 4, 5, 6}}, "Devcie_Get_Led_Mode_Data_Tern", {}, {31, 0, 1, 2, 3, 4, 5, 6}},
    {Variant::tern, "Devcie_Set_USB_Product_String_Tern", {Bytes{0, 'M', 0, 'x'}, 4}, "Devcie_Get_USB_Product_String_Tern", {6}, {0, 'M', 0, 'x', 0, 0}},
    {Variant::plover, "Device_Set_LED_Breath_Mode_Plover", {5}, "Device_Get_LED_Breath_Mode_Plover", {}, {5}},
    {Variant::plover, "Devcie_Set_Macro_Key_Plover", {3, 1, 6, 0x9E, 0x01, 0x00}, "Devcie_Get_Macro_Key_Plover", {3, 1}, {6, 0x9E, 0x01, 0x00}},
    {Variant::avocet, "Device_Set_LED_Breath_Rate_Avocet", {200, 1, 0}, "Device_Get_LED_Breath_Rate_Avocet", {}, {200, 1}},
    {Variant::avocet, "Devcie_Set_Combo_Key_Avocet", {4, Bytes{0x07, 0xD1, 0xF0, 0x18}}, "Devcie_Get_Combo_Key_Avocet", {4}, {0x07, 0xD1, 0xF0, 0x18}},
    {Variant::avocet, "Device_Set_Increased_Random_Time", {255}, "Device_Get_Increased_Random_Time", {}, {255}},
    {Variant::avocet, "Devcie_Set_Key_Mode_Avocet", {1}, "Devcie_Get_Key_Mode_Avocet", {}, {1}},
};

// Each row first reads the factory value to show the write will change it, then writes through the
// shared library and reads through a new Library opened on ReopenedFolder, so the value must come
// from what was stored.
TEST_F(DevsimTest, EveryWriteIsWhatTheNextReadReturns) {
    for (const RoundTrip& t : kRoundTrips) {
        SCOPED_TRACE(t.write);
        Outcome before = CallRow(Lib(t.variant), t.read, t.readArgs);
        ASSERT_EQ(before.result, 0);
        EXPECT_NE(before.outs, t.expected) << "the factory state already holds the value: the row proves nothing";
        EXPECT_EQ(CallRow(Lib(t.variant), t.write, t.writeArgs).result, 0);
        devsim::Library fresh(t.variant, ReopenedFolder(), Quick());
        Outcome after = CallRow(fresh, t.read, t.readArgs);
        EXPECT_EQ(after.result, 0);
        EXPECT_EQ(after.outs, t.expected);
    }
}

// One write the device must refuse, plus a read whose outs must be the same before and after it.
struct Refused {
    Variant variant;
    const char* write;
    std::vector<In> args;
    const char* read;      // shows the value is unchanged
    std::vector<In> readArgs;
};

// Rows hold values just outside what the round trips accept: Number_CPI takes 7 there but neither
// 0 nor 8 here, a colour part of 256 does not fit a byte, macro key rows use profile 4, key 13 and
// key 0, fire key data refuses slot 3, 16 and 4097, and the product string is refused at 63 bytes.
const Refused kRefused[] = {
    {Variant::tern, "Device_Set_Number_CPI_Tern", {0}, "Device_Get_Number_CPI_Tern", {}},
    {Variant::tern, "Device_Set_Number_CPI_Tern", {8}, "Device_Get_Number_CPI_Tern", {}},
    {Variant::tern, "Device_Set_CPI_Value_Tern", {7, 1}, "Device_Get_CPI_Value_Tern", {6}},
    {Variant::tern, "Device_Set_CPI_Color_Tern", {1, 256, 0, 0}, "Device_Get_CPI_Color_Tern", {1}},
    {Variant::tern, "Devcie_Set_Macro_Key_Tern", {4, 1, 1, 1, 0, 0}, "Devcie_Get_Macro_Key_Tern", {1, 1}},
    {Variant::tern, "Devcie_Set_Macro_Key_Tern", {1, 13, 1, 1, 0, 0}, "Devcie_Get_Macro_Key_Tern", {1, 12}},
    {Variant::tern, "Devcie_Set_Macro_Key_Tern", {1, 0, 1, 1, 0, 0}, "Devcie_Get_Macro_Key_Tern", {1, 1}},
    {Variant::tern, "Devcie_Set_Key_Mode_Tern", {3}, "Devcie_Get_Key_Mode_Tern", {}},
    {Variant::tern, "Device_Set_Fire_Key_Data_Tern", {3, 1, 1}, "Device_Get_Fire_Key_Data_Tern", {2}},
    {Variant::tern, "Device_Set_Fire_Key_Data_Tern", {0, 16, 1}, "Device_Get_Fire_Key_Data_Tern", {0}},
    {Variant::tern, "Device_Set_Fire_Key_Data_Tern", {0, 1, 4097}, "Device_Get_Fire_Key_Data_Tern", {0}},
    {Variant::tern, "Device_Set_LED_Breath_Mode_Tern", {7}, "Device_Get_LED_Breath_Mode_Tern", {}}, // 0..6 unless strip
    {Variant::tern, "Device_Set_LED_Breath_Rate_Tern", {1, 2}, "Device_Get_LED_Breath_Rate_Tern", {}},
    {Variant::tern, "Devcie_Set_Led_Mode_Data_Tern", {Bytes{0, 0, 0, 0, 0, 0, 0, 32}}, "Devcie_Get_Led_Mode_Data_Tern", {}},
    {Variant::tern, "Devcie_Set_Uart_Led_Data_Tern", {0, 1, 2, 3}, "Devcie_Get_Led_Mode_Data_Tern", {}}, // no strip
    {Variant::tern, "Devcie_Set_USB_Product_String_Tern", {Bytes(63, 'x'), 63}, "Devcie_Get_USB_Product_String_Tern", {62}},
    {Variant::plover, "Device_Set_LED_Breath_Mode_Plover", {6}, "Device_Get_LED_Breath_Mode_Plover", {}},
    {Variant::avocet, "Devcie_Set_Key_Mode_Avocet", {2}, "Devcie_Get_Key_Mode_Avocet", {}},
    {Variant::avocet, "Devcie_Set_Macro_Key_Avocet", {3, 1, 1, 1, 0, 0}, "Devcie_Get_Macro_Key_Avocet", {2, 1}},
    {Variant::avocet, "Devcie_Set_Combo_Key_Avocet", {3, Bytes{1, 2, 3, 4}}, "Devcie_Get_Combo_Key_Avocet", {2}},
    {Variant::avocet, "Device_Set_Increased_Random_Time", {256}, "Device_Get_Increased_Random_Time", {}},
};

// For each refused write the result must be exactly 1, the read must return what it returned
// before, and the stored image must match byte for byte, so a refused write may not leave a
// partial change behind.
TEST_F(DevsimTest, RefusedValuesFailAndChangeNothing) {
    for (const Refused& t : kRefused) {
        SCOPED_TRACE(t.write);
        devsim::Library& lib = Lib(t.variant);
        // Snapshot of the stored image taken before the write, to catch changes the read row would
        // not show.
        auto memory = folder_->read(t.variant).memory.bytes();
        Outcome before = CallRow(lib, t.read, t.readArgs);
        EXPECT_EQ(CallRow(lib, t.write, t.args).result, 1);
        EXPECT_EQ(CallRow(lib, t.read, t.readArgs).outs, before.outs);
        EXPECT_EQ(folder_->read(t.variant).memory.bytes(), memory);
    }
}

// Builds a 16-byte name with each character in the second byte of a pair and the first byte left
// 0; characters past the eighth are dropped. Name16("first") puts f, i, r, s, t at bytes 1, 3, 5,
// 7 and 9.
Bytes Name16(const char* ascii) {
    Bytes name(16, 0);
    for (int i = 0; ascii[i] && i < 8; ++i) name[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint8_t>(ascii[i]);
    return name;
}

// One macro as GetMacro unpacks it; on a failed read only result is set, with empty bytes and id
// 0.
struct MacroView {
    int result;
    Bytes name;
    Bytes data;
    int id;
};

// Only the first 16 name bytes are kept, matching what Name16 builds, and the data is cut to the
// reported length rather than the full field.
MacroView GetMacro(devsim::Library& lib, int index) {
    Outcome o = CallRow(lib, "Device_Get_Macro_Data_Tern", {index});
    MacroView m{o.result, {}, {}, 0};
    if (o.result != 0) return m;
    // outs: 32 name bytes, 256 data bytes, id, length
    m.name.assign(o.outs.begin(), o.outs.begin() + 16);
    // Out 32 + 256 + 1 = 289 holds the length, read before the data so the slice stops at the
    // macro's real end.
    int length = o.outs[32 + 256 + 1];
    m.data.assign(o.outs.begin() + 32, o.outs.begin() + 32 + length);
    m.id = o.outs[32 + 256];
    return m;
}

TEST_F(DevsimTest, MacroListAppendsRemovesAndKeepsIdsApart) {
    devsim::Library& lib = Lib(Variant::tern);
    // With no stored macro, index 0 already fails, so the appends below start from an empty list.
    ASSERT_NE(GetMacro(lib, 0).result, 0) << "factory configuration 1 stores no macro";
    const Bytes a{0xFD, 0x01, 0x82, 0x04, 0xFC, 0x00}, b{0xFD, 0x02, 0x82, 0x05, 0xFE, 0x00, 0x32, 0xFC, 0x00};
    // Index -1 appends; the last argument gives how many data bytes count.
    ASSERT_EQ(CallRow(lib, "Device_Set_Macro_Data_Tern", {-1, Name16("first"), a, static_cast<int>(a.size())}).result, 0);
    ASSERT_EQ(CallRow(lib, "Device_Set_Macro_Data_Tern", {-1, Name16("second"), b, static_cast<int>(b.size())}).result, 0);
    MacroView first = GetMacro(lib, 0), second = GetMacro(lib, 1);
    EXPECT_EQ(first.name, Name16("first"));
    EXPECT_EQ(first.data, a);
    EXPECT_EQ(second.data, b);
    EXPECT_NE(first.id, second.id);
    // Each id must differ from the one the message names and stay within 1..0xFFFE.
    for (int id : {first.id, second.id}) {
        EXPECT_NE(id, 0x0710) << "the built-in macro's id";
        EXPECT_TRUE(id > 0 && id < 0xFFFF);
    }
    EXPECT_NE(GetMacro(lib, 2).result, 0) << "past the end: how the program finds the list's length";

    // Rename by id, then remove the first: the second moves down and keeps its id.
    EXPECT_EQ(CallRow(lib, "Device_Set_Macro_Name_Tern", {second.id, Name16("renamed")}).result, 0);
    // Index 0 with empty name, empty data and length 0 removes that entry.
    EXPECT_EQ(CallRow(lib, "Device_Set_Macro_Data_Tern", {0, Bytes{}, Bytes{}, 0}).result, 0);
    MacroView moved = GetMacro(lib, 0);
    EXPECT_EQ(moved.id, second.id);
    EXPECT_EQ(moved.name, Name16("renamed"));
    // Only one macro is left, so index 1 is past the end.
    EXPECT_NE(GetMacro(lib, 1).result, 0);
    // A new macro never takes the id a removed one had while others still exist.
    ASSERT_EQ(CallRow(lib, "Device_Set_Macro_Data_Tern", {-1, Name16("third"), a, static_cast<int>(a.size())}).result, 0);
    // The new macro appends at index 1; its id must differ from second.id, still in use at index
    // 0.
    EXPECT_NE(GetMacro(lib, 1).id, second.id);
    EXPECT_NE(CallRow(lib, "Device_Set_Macro_Name_Tern", {0x7777, Name16("x")}).result, 0) << "unknown id";
}

TEST_F(DevsimTest, MacroMemoryRefusesWhatDoesNotFit) {
    devsim::Library& lib = Lib(Variant::tern);
    // 224 bytes is the largest data length accepted here, since 225 below is refused.
    const Bytes big(224, 0x01);
    EXPECT_NE(CallRow(lib, "Device_Set_Macro_Data_Tern", {-1, Name16("long"), Bytes(256, 1), 225}).result, 0)
        << "longer than the data field";
    int stored = 0;
    while (CallRow(lib, "Device_Set_Macro_Data_Tern", {-1, Name16("fill"), big, 224}).result == 0) ++stored;
    const std::size_t area = devsim::tern::kMemorySize - devsim::tern::kMacroArea;
    // Each macro costs its data plus kMacroHeader, so the count is area divided by 224 +
    // kMacroHeader, rounded down, with area being kMemorySize less kMacroArea.
    EXPECT_EQ(stored, static_cast<int>(area / (224 + devsim::tern::kMacroHeader)));
    // The space left takes a macro of exactly its size, not a byte more.
    const int header = static_cast<int>(devsim::tern::kMacroHeader);
    // left is what the full 224-byte macros leave; since it exceeds one header, a last macro of
    // left - header data bytes fits exactly.
    const int left = static_cast<int>(area) - stored * (224 + header);
    ASSERT_GT(left, header);
    EXPECT_NE(CallRow(lib, "Device_Set_Macro_Data_Tern", {-1, Name16("rest"), big, left - header + 1}).result, 0);
    ASSERT_EQ(CallRow(lib, "Device_Set_Macro_Data_Tern", {-1, Name16("rest"), big, left - header}).result, 0);
    // Full: the last macro cannot grow, a macro keeps its own length, and shrinking one
    // makes room for growing it back.
    EXPECT_NE(CallRow(lib, "Device_Check_Change_Macro_Length_Tern", {stored, 224}).result, 0);
    EXPECT_EQ(CallRow(lib, "Device_Check_Change_Macro_Length_Tern", {stored, left - header}).result, 0);
    // Rewriting macro 0 with 10 bytes frees 214 bytes, enough for it to grow back to 224.
    EXPECT_EQ(CallRow(lib, "Device_Set_Macro_Data_Tern", {0, Name16("fill"), Bytes(10, 1), 10}).result, 0);
    EXPECT_EQ(CallRow(lib, "Device_Check_Change_Macro_Length_Tern", {0, 224}).result, 0);
    // Indices run 0..stored, so stored + 1 has no macro.
    EXPECT_NE(CallRow(lib, "Device_Check_Change_Macro_Length_Tern", {stored + 1, 1}).result, 0) << "no such index";
}

TEST_F(DevsimTest, AvocetMacroUsesItsLargerFieldWithinTheCallersBuffer) {
    devsim::Library& lib = Lib(Variant::avocet);
    // 488 bytes exceed the 224 the Tern accepts, showing the Avocet's field is larger.
    const Bytes data(488, 0x5A);
    ASSERT_EQ(CallRow(lib, "Device_Set_Macro_Data_Avocet", {-1, Name16("avocet"), data, 488}).result, 0);
    Outcome o = CallRow(lib, "Device_Get_Macro_Data_Avocet", {0});
    ASSERT_EQ(o.result, 0);
    // The last out is the length; data starts at out 32, so 32 + 487 is the last byte written and
    // 32 + 488 the first past it.
    EXPECT_EQ(o.outs.back(), 488);
    EXPECT_EQ(o.outs[32 + 487], 0x5A);
    EXPECT_EQ(o.outs[32 + 488], 0) << "the rest of the 512-byte buffer is cleared";
}

TEST_F(DevsimTest, StripModelChangesProfilesFireSlotsAndStripCalls) {
    devsim::Library& lib = Lib(Variant::tern);
    // Before the strip model is on, both flags read 0, profile 3 keys and fire slot 9 are
    // readable, and LED power is refused.
    Outcome standard = CallRow(lib, "ReadDeviceData_Tern", {});
    EXPECT_EQ(standard.outs, (std::vector<int>{0, 0}));
    EXPECT_EQ(CallRow(lib, "Devcie_Get_Macro_Key_Tern", {3, 1}).result, 0);
    EXPECT_EQ(CallRow(lib, "Device_Get_Fire_Macro_Data_Tern", {9}).result, 0);
    EXPECT_NE(CallRow(lib, "Devcie_Get_LED_Power_Tern", {}).result, 0);

    std::string error;
    // Switches the shared device to the strip model; the already open library sees the change on
    // its next calls.
    ASSERT_TRUE(Ctl().setStripModel(Variant::tern, true, error));
    Outcome strip = CallRow(lib, "ReadDeviceData_Tern", {});
    EXPECT_EQ(strip.result, 0);
    EXPECT_EQ(strip.outs, (std::vector<int>{1, 1})) << "both flags: the program may pass one address twice";
    EXPECT_NE(CallRow(lib, "Devcie_Get_Macro_Key_Tern", {3, 1}).result, 0) << "two profiles";
    EXPECT_NE(CallRow(lib, "Devcie_Set_Key_Mode_Tern", {2}).result, 0);
    EXPECT_NE(CallRow(lib, "Device_Get_Fire_Macro_Data_Tern", {7}).result, 0) << "seven fire-macro slots";
    EXPECT_EQ(CallRow(lib, "Device_Set_LED_Breath_Mode_Tern", {7}).result, 0) << "strip modes 0..7";
    // Strip calls now succeed: LED index 31 stores three values that read back unchanged.
    EXPECT_EQ(CallRow(lib, "Devcie_Set_Uart_Led_Data_Tern", {31, 0x70, 0x08, 0xFF}).result, 0);
    EXPECT_EQ(CallRow(lib, "Devcie_Get_Uart_Led_Data_Tern", {31}).outs, (std::vector<int>{0x70, 0x08, 0xFF}));
    EXPECT_EQ(CallRow(lib, "Devcie_Set_LED_Power_Tern", {0}).result, 0);
    EXPECT_EQ(CallRow(lib, "Devcie_Get_LED_Power_Tern", {}).outs, (std::vector<int>{0}));
    EXPECT_EQ(CallRow(lib, "Device_Set_Uart_Led_Voice_Control_Tern", {12, 0, 1}).result, 0);
    EXPECT_EQ(CallRow(lib, "Device_Get_Uart_Led_Voice_Control_Tern", {}).outs, (std::vector<int>{12, 0, 1}));
    // The second argument takes 0 or 1 here; 2 is refused.
    EXPECT_NE(CallRow(lib, "Device_Set_Uart_Led_Voice_Control_Tern", {12, 2, 0}).result, 0);
}

TEST_F(DevsimTest, FireMacroSlotKeepsStepsSignedAdjustmentsAndColour) {
    devsim::Library& lib = Lib(Variant::plover);
    Bytes steps(24, 0);
    // A 24-byte step block with only its first five bytes set; the rest stay 0 and must come back
    // as 0.
    steps[0] = 0xFD; steps[1] = 9; steps[2] = 0x04; steps[3] = 0xFB; steps[4] = 0x05;
    // Slot 9, the step block, two signed adjustments at the ends of the one-byte range, then the
    // colour 10, 20, 30.
    ASSERT_EQ(CallRow(lib, "Device_Set_Fire_Macro_Data_Plover", {9, steps, -128, 127, 10, 20, 30}).result, 0);
    Outcome o = CallRow(lib, "Device_Get_Fire_Macro_Data_Plover", {9});
    ASSERT_EQ(o.result, 0);
    std::vector<int> expected(steps.begin(), steps.end());
    expected.insert(expected.end(), {0x80, 0x7F, 10, 20, 30}); // adjustments are one-byte outs
    EXPECT_EQ(o.outs, expected);
    // Slot 10 is past slot 9, the highest accepted here, and a colour part of 300 does not fit a
    // byte; both writes are refused.
    EXPECT_NE(CallRow(lib, "Device_Set_Fire_Macro_Data_Plover", {10, steps, 0, 0, 0, 0, 0}).result, 0);
    EXPECT_NE(CallRow(lib, "Device_Set_Fire_Macro_Data_Plover", {0, steps, 0, 0, 0, 300, 0}).result, 0);
}

TEST_F(DevsimTest, FactoryConfigurationsDifferAndAreValid) {
    // For each variant the three factory images must be valid, 2048 bytes long, and pairwise
    // different.
    for (Variant v : {Variant::tern, Variant::plover, Variant::avocet}) {
        const devsim::DeviceModel& model = devsim::ModelOf(v);
        auto one = model.factoryImage(1), two = model.factoryImage(2), three = model.factoryImage(3);
        EXPECT_TRUE(one.valid(v) && two.valid(v) && three.valid(v));
        EXPECT_EQ(one.size(), 2048u);
        EXPECT_NE(one.bytes(), two.bytes());
        EXPECT_NE(two.bytes(), three.bytes());
        EXPECT_NE(one.bytes(), three.bytes());
        // A Tern image is checked against Plover and every other image against Tern, so validity
        // depends on the variant passed.
        EXPECT_FALSE(one.valid(v == Variant::tern ? Variant::plover : Variant::tern)) << "tells variants apart";
    }
    // Each variant and configuration number maps to its own factory file name.
    EXPECT_EQ(devsim::ModelOf(Variant::avocet).factoryFileName(2), "KVMXStiltData_Cfg2.bin");
    EXPECT_EQ(devsim::ModelOf(Variant::tern).factoryFileName(3), "KVMXTernBData_Cfg3.bin");
    EXPECT_EQ(devsim::ModelOf(Variant::plover).factoryFileName(1), "KVMXPloverBData_Cfg1.bin");
}

} // namespace
} // namespace devsimtest
