// The Heron family's device model through its table rows: the library's copy against the
// device memory (set, commit, read), images, the raw stage value, macro slots, fire data
// and the change report of the device's buttons.
#include "devsim_test_support.h"

#include <condition_variable>
#include <fstream>

#include "devsim/core/device_model.h"
#include "devsim/models/heron_family/layout.h"
#include "devsim/models/heron_family/macro_slots.h"
#include "devsim/models/heron_family/traits.h"

namespace devsimtest {
namespace {

using devsim::Variant;
namespace heron = devsim::heron;
// The read call's result for memory that holds no valid configuration, in the int form calls
// return.
constexpr int kNoConfiguration = static_cast<int>(0x8000FFFFu);
// Passed as the first two arguments of every opening call in these tests.
constexpr int kVid = 0x2F1A, kPid = 0xC301;

// Joins a base name with the variant's suffix, so one base name serves both the Heron and
// Heron_Driver tables.
std::string Name(Variant v, std::string_view base) { return std::string(base) + std::string(devsim::Info(v).suffix); }
// The memory size as an int, the size the commit and image calls are checked against.
int Size(Variant v) { return static_cast<int>(devsim::Info(v).memorySize); }

Outcome Call(devsim::Library& lib, std::string_view base, std::vector<In> in = {}) {
    return CallRow(lib, Name(lib.variant(), base), std::move(in));
}

// What the program does before it works on the device: open, then read into the copy.
// The copy belongs to the process's library, so each test first closes what an earlier
// one left open.
int Open(devsim::Library& lib, std::array<int, 4> block = {0, 0, 0, 0}) {
    // The close result is ignored: there may be nothing open yet.
    Call(lib, "CloseMCUDevice");
    std::vector<In> init{kVid, kPid};
    // The Heron_Driver opening call takes four more values, the CPI LED block that a later commit
    // writes to the device.
    if (lib.variant() == Variant::heron_driver) init.insert(init.end(), block.begin(), block.end());
    EXPECT_EQ(Call(lib, "InitMCUDevice", init).result, 0);
    // Returns the read result: 0 when the copy was filled, or the no-configuration result for
    // damaged memory.
    return Call(lib, "ReadMCUDevice").result;
}

// Reads the committed device memory from the state folder, bypassing the library's copy.
Bytes DeviceMemory(const std::shared_ptr<devsim::StateFolder>& folder, Variant v) {
    return folder->read(v).memory.bytes();
}

// A missing file gives an empty vector, which the size checks of the callers catch.
Bytes FileBytes(const std::string& name) {
    std::ifstream in(fs::path(DEVSIM_OUT_DIR) / name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Widens bytes to ints and pads with zeros to the getter's fixed length; the eight fire steps, for
// example, come back as 24 values.
std::vector<int> Ints(const Bytes& b, std::size_t size) {
    std::vector<int> v(b.begin(), b.end());
    v.resize(size, 0);
    return v;
}

// The raw value calls take their buffer twice and declare it writable, so the table
// helper would hand them a scratch buffer: these build the call by hand.
int RawCall(devsim::Library& lib, std::string_view base, Bytes& buffer, int address) {
    const device::EntryPointRow* row = FindRow(lib.variant(), Name(lib.variant(), base));
    // The four words are the buffer pointer, the address, the buffer size and the buffer pointer
    // again, in that order.
    std::uintptr_t words[] = {reinterpret_cast<std::uintptr_t>(buffer.data()), static_cast<std::uintptr_t>(address),
                              buffer.size(), reinterpret_cast<std::uintptr_t>(buffer.data())};
    return lib.call(row->name, row->spec, words, 4);
}

// One setter and the getter that shows its effect; expected must differ from the factory state, or
// the row checks nothing.
struct RoundTrip {
    Variant variant;
    const char* set; // base names: the variant's suffix is added
    std::vector<In> setArgs;
    const char* get;
    std::vector<In> getArgs;
    std::vector<int> expected; // the getter's out values
};

// Eight step bytes; the getter reports them padded with zeros to 24.
Bytes FireSteps() { return {0xFD, 9, 0xFA, 0xF6, 0xFE, 40, 0xFD, 2}; }
// A 32-byte record in which only indexes 16 to 20 are set; 0xF0 read as a signed byte is 240 - 256
// = -16.
Bytes FireRecord() {
    Bytes r(32, 0);
    r[16] = 1;    // stop flag
    r[17] = 0xF0; // Y-axis offset -16
    r[18] = 10, r[19] = 20, r[20] = 30;
    return r;
}

// Every row starts from the factory state because the test resets the variant afterwards, so the
// four-flag results show the untouched factory flags beside the one that was set.
const RoundTrip kRoundTrips[] = {
    {Variant::heron, "Device_Set_Key_Mode", {1}, "Device_Get_Key_Mode", {}, {1}},
    {Variant::heron, "Device_Set_CPI_Step", {8}, "Device_Get_CPI_Step", {}, {8}},
    {Variant::heron, "Device_Set_Current_CPI", {7}, "Device_Get_Current_CPI", {}, {7}},
    {Variant::heron, "Device_Set_CPI_Value", {200, 6}, "Device_Get_CPI_Value", {6}, {200}},
    {Variant::heron, "Device_Set_CPI_RGB", {1, 2, 3, 7}, "Device_Get_CPI_RGB", {7}, {1, 2, 3}},
    {Variant::heron, "Device_Set_Pro_File_Data", {1, 8, 6, 0x01, 0x21}, "Device_Get_Pro_File_Data", {1, 8}, {6, 0x01, 0x21}},
    {Variant::heron, "Device_Set_Fire_Count", {255}, "Device_Get_Fire_Count", {}, {255}},
    {Variant::heron, "Device_Set_Fire_Time", {250}, "Device_Get_Fire_Time", {}, {250}},
    {Variant::heron, "Device_Set_Led_On_Off", {1}, "Device_Get_Led_On_Off", {}, {1}},
    {Variant::heron, "Device_Set_MCULED_Control", {0}, "Device_Get_MCULED_Control", {}, {0}},
    {Variant::heron, "Device_Set_MCULED_Current_Mode", {7}, "Device_Get_MCULED_Current_Mode", {}, {7}},
    {Variant::heron, "Device_Set_MCULED_Current_Step", {9}, "Device_Get_MCULED_Current_Step", {}, {9}},
    {Variant::heron, "Device_Set_LedSpecialKeys", {0, 1, 1, 0}, "Device_Get_LedSpecialKeys", {}, {0, 1, 1, 0}},
    // the single special-key calls are the same four flags
    {Variant::heron, "Device_Set_Led_B4CPI_On_Off", {0}, "Device_Get_LedSpecialKeys", {}, {0, 0, 0, 1}},
    {Variant::heron, "Device_Set_Led_FireFn_On_Off", {1}, "Device_Get_LedSpecialKeys", {}, {1, 0, 1, 1}},
    {Variant::heron, "Device_Set_LedSpecialKeys", {1, 1, 0, 0}, "Device_Get_Save_KeyMode_On_Off", {}, {0}},
    {Variant::heron, "Device_Set_LedSpecialKeys", {1, 1, 0, 1}, "Device_Get_Led_LCPI_On_Off", {}, {1}},
    {Variant::heron, "Device_Set_MiddleKey_Press_Type", {1}, "Device_Get_MiddleKey_Press_Type", {}, {1}},
    {Variant::heron, "Device_Set_CPIKey_Press_Type", {1}, "Device_Get_CPIKey_Press_Type", {}, {1}},
    {Variant::heron, "Device_Set_GunKey_Press_Type", {1}, "Device_Get_GunKey_Press_Type", {}, {1}},
    {Variant::heron, "Device_Set_Fire_YAxis", {3, -20}, "Device_Get_Fire_YAxis", {3}, {-20}},
    {Variant::heron, "Device_Set_Fire_RGB", {9, 1, 2, 3}, "Device_Get_Fire_RGB", {9}, {1, 2, 3}},
    {Variant::heron, "Device_Set_Fire_Buffer", {2, FireSteps()}, "Device_Get_Fire_Buffer", {2}, Ints(FireSteps(), 24)},
    {Variant::heron, "Device_Set_Fire_Macro_Data", {4, FireRecord()}, "Device_Get_Fire_Macro_Data", {4}, Ints(FireRecord(), 32)},
    // the record and the single fire calls are one slot
    {Variant::heron, "Device_Set_Fire_Macro_Data", {4, FireRecord()}, "Device_Get_Fire_YAxis", {4}, {-16}},
    {Variant::heron, "Device_Set_Fire_Macro_Data", {4, FireRecord()}, "Device_Get_Fire_RGB", {4}, {10, 20, 30}},
    {Variant::heron, "Device_Set_Sensor_Ori", {2}, "Device_Get_Sensor_Ori", {}, {2}},
    {Variant::heron, "Device_Set_DeviceVID", {0xBEEF}, "Device_Get_DeviceVID", {}, {0xBEEF}},
    {Variant::heron, "Device_Set_DevicePID", {0x1234}, "Device_Get_DevicePID", {}, {0x1234}},
    {Variant::heron, "Device_Set_Led_Type", {5}, "Device_Get_Led_Type", {}, {5}},
    {Variant::heron, "Device_Set_Key_Count", {12}, "Device_Get_Key_Count", {}, {12}},
    {Variant::heron, "Device_Set_MCULED_Count", {4}, "Device_Get_MCULED_Count", {}, {4}},
    {Variant::heron, "Device_Set_RB_Current_Mode", {3}, "Device_Get_RB_Current_Mode", {}, {3}},
    {Variant::heron, "Device_Set_MCU_LED_Source", {2}, "Device_Get_MCU_LED_Source", {}, {2}},
    {Variant::heron_driver, "Device_Set_Key_Mode", {1}, "Device_Get_Key_Mode", {}, {1}},
    {Variant::heron_driver, "Device_Set_CPI_Step", {2}, "Device_Get_CPI_Step", {}, {2}},
    {Variant::heron_driver, "Device_Set_Current_CPI", {5}, "Device_Get_Current_CPI", {}, {5}},
    {Variant::heron_driver, "Device_Set_CPI_Value", {77, 0}, "Device_Get_CPI_Value", {0}, {77}},
    {Variant::heron_driver, "Device_Set_CPI_RGB", {0, 128, 255, 1}, "Device_Get_CPI_RGB", {1}, {0, 128, 255}},
    {Variant::heron_driver, "Device_Set_Pro_File_Data", {0, 2, 2, 0x02, 0x1D}, "Device_Get_Pro_File_Data", {0, 2}, {2, 0x02, 0x1D}},
    {Variant::heron_driver, "Device_Set_Fire_Count", {0}, "Device_Get_Fire_Count", {}, {0}},
    {Variant::heron_driver, "Device_Set_Fire_Time", {1}, "Device_Get_Fire_Time", {}, {1}},
    {Variant::heron_driver, "Device_Set_Led_LCPI", {1}, "Device_Get_Led_LCPI", {}, {1}},
    {Variant::heron_driver, "Device_Set_Led_B4CPI", {0}, "Device_Get_Led_B4CPI", {}, {0}},
};

// Each row: the setter changes the copy only; the commit puts it on the device; a new
// library on the same folder reads it back from there.
TEST_F(DevsimTest, HeronSetChangesTheCopyAndTheCommitTheDevice) {
    // Each row runs on the library that the fixture keeps for its variant, reopened through Open
    // so that no earlier copy leaks in.
    for (const RoundTrip& t : kRoundTrips) {
        SCOPED_TRACE(Name(t.variant, t.set) + " -> " + t.get);
        devsim::Library& lib = Lib(t.variant);
        ASSERT_EQ(Open(lib), 0);
        Outcome before = Call(lib, t.get, t.getArgs);
        ASSERT_EQ(before.result, 0);
        EXPECT_NE(before.outs, t.expected) << "the factory state already holds the value: the row proves nothing";
        // Snapshot of committed memory, taken before the set, so the test can show the setter
        // leaves the device alone.
        const Bytes committed = DeviceMemory(folder_, t.variant);

        ASSERT_EQ(Call(lib, t.set, t.setArgs).result, 0);
        EXPECT_EQ(Call(lib, t.get, t.getArgs).outs, t.expected) << "the copy has it";
        EXPECT_EQ(DeviceMemory(folder_, t.variant), committed) << "the device does not, yet";

        // The commit needs the exact memory size; it is the only step that changes the device
        // here.
        ASSERT_EQ(Call(lib, "WriteMCUDevice", {Size(t.variant)}).result, 0);
        EXPECT_NE(DeviceMemory(folder_, t.variant), committed);
        EXPECT_TRUE(folder_->read(t.variant).memory.valid(t.variant));
        // A new library on the reopened folder has no copy of its own, so its read shows what the
        // device holds.
        devsim::Library fresh(t.variant, ReopenedFolder(), Quick());
        ASSERT_EQ(Open(fresh), 0);
        Outcome after = Call(fresh, t.get, t.getArgs);
        EXPECT_EQ(after.result, 0);
        EXPECT_EQ(after.outs, t.expected);
        // Restores the factory state so that the next row's before-check is meaningful.
        Ctl().reset(t.variant);
    }
}

// A value the setter must refuse, with a getter that shows the copy did not change.
struct Refused {
    Variant variant;
    const char* set;
    std::vector<In> args;
    const char* get; // shows the copy is unchanged
    std::vector<In> getArgs;
};

// Bounds sit next to accepted values: the CPI step takes 8 but refuses 1 and 9, and the current
// CPI takes 7 but refuses 0 and 8.
const Refused kRefused[] = {
    {Variant::heron, "Device_Set_Key_Mode", {2}, "Device_Get_Key_Mode", {}},
    {Variant::heron, "Device_Set_CPI_Step", {1}, "Device_Get_CPI_Step", {}},
    {Variant::heron, "Device_Set_CPI_Step", {9}, "Device_Get_CPI_Step", {}},
    {Variant::heron, "Device_Set_Current_CPI", {0}, "Device_Get_Current_CPI", {}},
    {Variant::heron, "Device_Set_Current_CPI", {8}, "Device_Get_Current_CPI", {}},
    {Variant::heron, "Device_Set_CPI_Value", {1, 7}, "Device_Get_CPI_Value", {6}},
    {Variant::heron, "Device_Set_CPI_Value", {256, 0}, "Device_Get_CPI_Value", {0}},
    {Variant::heron, "Device_Set_CPI_RGB", {0, 0, 0, 0}, "Device_Get_CPI_RGB", {1}},
    {Variant::heron, "Device_Set_CPI_RGB", {1, 1, 256, 1}, "Device_Get_CPI_RGB", {1}},
    {Variant::heron, "Device_Set_Pro_File_Data", {2, 0, 1, 1, 0}, "Device_Get_Pro_File_Data", {1, 0}},
    {Variant::heron, "Device_Set_Pro_File_Data", {0, 16, 1, 1, 0}, "Device_Get_Pro_File_Data", {0, 15}},
    {Variant::heron, "Device_Set_Pro_File_Data", {0, 0, 2, 300, 0}, "Device_Get_Pro_File_Data", {0, 0}},
    {Variant::heron, "Device_Set_Fire_Count", {256}, "Device_Get_Fire_Count", {}},
    {Variant::heron, "Device_Set_Led_On_Off", {2}, "Device_Get_Led_On_Off", {}},
    {Variant::heron, "Device_Set_MCULED_Current_Mode", {0}, "Device_Get_MCULED_Current_Mode", {}},
    {Variant::heron, "Device_Set_MCULED_Current_Mode", {8}, "Device_Get_MCULED_Current_Mode", {}},
    {Variant::heron, "Device_Set_LedSpecialKeys", {1, 1, 2, 1}, "Device_Get_LedSpecialKeys", {}},
    {Variant::heron, "Device_Set_Fire_YAxis", {10, 0}, "Device_Get_Fire_YAxis", {9}},
    {Variant::heron, "Device_Set_Fire_YAxis", {0, 128}, "Device_Get_Fire_YAxis", {0}},
    {Variant::heron, "Device_Set_Fire_RGB", {-1, 0, 0, 0}, "Device_Get_Fire_RGB", {0}},
    {Variant::heron, "Device_Set_Sensor_Ori", {4}, "Device_Get_Sensor_Ori", {}},
    {Variant::heron, "Device_Set_DeviceVID", {0x10000}, "Device_Get_DeviceVID", {}},
    {Variant::heron_driver, "Device_Set_Key_Mode", {-1}, "Device_Get_Key_Mode", {}},
    {Variant::heron_driver, "Device_Set_CPI_RGB", {0, 0, 0, 8}, "Device_Get_CPI_RGB", {7}},
    {Variant::heron_driver, "Device_Set_Led_LCPI", {3}, "Device_Get_Led_LCPI", {}},
};

TEST_F(DevsimTest, HeronRefusedValuesFailAndChangeNothing) {
    for (const Refused& t : kRefused) {
        SCOPED_TRACE(Name(t.variant, t.set));
        devsim::Library& lib = Lib(t.variant);
        ASSERT_EQ(Open(lib), 0);
        Outcome before = Call(lib, t.get, t.getArgs);
        ASSERT_EQ(before.result, 0);
        // Only a nonzero result is required; the getter then proves the copy still holds its
        // earlier values.
        EXPECT_NE(Call(lib, t.set, t.args).result, 0);
        EXPECT_EQ(Call(lib, t.get, t.getArgs).outs, before.outs);
    }
}

TEST_F(DevsimTest, HeronReadReplacesTheCopyWithWhatTheDeviceHolds) {
    for (Variant v : {Variant::heron, Variant::heron_driver}) {
        SCOPED_TRACE(devsim::Info(v).key);
        devsim::Library& lib = Lib(v);
        // After the close there is no copy, so both the getter and the commit fail.
        Call(lib, "CloseMCUDevice");
        EXPECT_NE(Call(lib, "Device_Get_Key_Mode").result, 0) << "nothing read yet";
        EXPECT_NE(Call(lib, "WriteMCUDevice", {Size(v)}).result, 0) << "nothing to commit";

        ASSERT_EQ(Open(lib), 0);
        ASSERT_EQ(Call(lib, "Device_Set_Key_Mode", {1}).result, 0);
        // A read replaces the whole copy with device memory, so the uncommitted key mode 1 goes
        // back to 0.
        ASSERT_EQ(Call(lib, "ReadMCUDevice").result, 0);
        EXPECT_EQ(Call(lib, "Device_Get_Key_Mode").outs, std::vector<int>{0}) << "the uncommitted change is gone";

        ASSERT_EQ(Call(lib, "Device_Set_Key_Mode", {1}).result, 0);
        // A commit whose size is one short of the memory is refused and writes nothing.
        EXPECT_NE(Call(lib, "WriteMCUDevice", {Size(v) - 1}).result, 0) << "a commit of another size";
        ASSERT_EQ(Call(lib, "WriteMCUDevice", {Size(v)}).result, 0);
        ASSERT_EQ(Call(lib, "ReadMCUDevice").result, 0);
        EXPECT_EQ(Call(lib, "Device_Get_Key_Mode").outs, std::vector<int>{1});
    }
}

struct ImageCase {
    Variant variant;
    const char* defaultFile;
    int stepOfImage2; // what the factory configuration 2 holds
};
// Configuration 2 files for both variants; both hold CPI step 5.
const ImageCase kImages[] = {
    {Variant::heron, "KVMXheronData_Cfg2.bin", 5},
    {Variant::heron_driver, "Driver_KVMXheronData_Cfg2.bin", 5},
};

TEST_F(DevsimTest, HeronNoConfigurationUntilAnImageIsWrittenThenTheDeviceRestarts) {
    // A short restart time keeps the waits in the loop brief.
    restartMs_ = 30;
    for (const ImageCase& t : kImages) {
        SCOPED_TRACE(t.defaultFile);
        // Resets first, so an image written in the previous iteration does not carry over.
        Ctl().reset(t.variant);
        devsim::Library& lib = Lib(t.variant);
        ASSERT_EQ(Open(lib), 0);
        // Damaging memory while the copy is open makes the next read report no configuration and
        // drop the copy.
        Ctl().corrupt(t.variant);
        EXPECT_EQ(Call(lib, "ReadMCUDevice").result, kNoConfiguration);
        EXPECT_NE(Call(lib, "Device_Get_CPI_Step").result, 0) << "the copy of the old device is gone";
        EXPECT_NE(Call(lib, "Device_Get_Device_Data", {Size(t.variant)}).result, 0) << "nothing worth saving";

        const Bytes image = FileBytes(t.defaultFile);
        ASSERT_EQ(image.size(), static_cast<std::size_t>(Size(t.variant))) << "the generated factory file";
        // Counting the changes first means only those caused by this image are checked.
        const std::size_t changesBefore = DeviceChanges().size();
        EXPECT_NE(Call(lib, "Device_Set_Device_Data", {image, 2047, 1}).result, 0) << "a short file is refused";
        // The right size with a third argument of 2 instead of 1 is refused as well.
        EXPECT_NE(Call(lib, "Device_Set_Device_Data", {image, Size(t.variant), 2}).result, 0);
        EXPECT_EQ(Call(lib, "ReadMCUDevice").result, kNoConfiguration) << "a refused image changes nothing";

        // An accepted image restarts the device, so the read just after it fails.
        ASSERT_EQ(Call(lib, "Device_Set_Device_Data", {image, Size(t.variant), 1}).result, 0);
        EXPECT_NE(Call(lib, "ReadMCUDevice").result, 0) << "restarting";
        // Waits up to 300 × 10 ms, three seconds, for the removal and the arrival.
        for (int i = 0; i < 300 && DeviceChanges().size() < changesBefore + 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto changes = DeviceChanges();
        ASSERT_EQ(changes.size(), changesBefore + 2);
        EXPECT_EQ(changes[changesBefore], false) << "removal first";
        EXPECT_EQ(changes[changesBefore + 1], true) << "then arrival";
        // After the restart the copy is read afresh, and it shows the image's step.
        ASSERT_EQ(Open(lib), 0);
        EXPECT_EQ(Call(lib, "Device_Get_CPI_Step").outs, std::vector<int>{t.stepOfImage2});
        EXPECT_EQ(DeviceMemory(folder_, t.variant), image);
    }
}

TEST_F(DevsimTest, HeronImageSaveReturnsTheCommittedMemoryNotTheCopy) {
    for (Variant v : {Variant::heron, Variant::heron_driver}) {
        SCOPED_TRACE(devsim::Info(v).key);
        devsim::Library& lib = Lib(v);
        ASSERT_EQ(Open(lib), 0);
        // Sets stage 3's value to 99 in the copy only.
        ASSERT_EQ(Call(lib, "Device_Set_CPI_Value", {99, 3}).result, 0);
        // Saving reads committed memory, so the image equals the folder bytes and lacks the 99.
        Outcome saved = Call(lib, "Device_Get_Device_Data", {Size(v)});
        ASSERT_EQ(saved.result, 0);
        ASSERT_EQ(saved.outs.size(), static_cast<std::size_t>(Size(v)));
        EXPECT_EQ(Bytes(saved.outs.begin(), saved.outs.end()), DeviceMemory(folder_, v));

        ASSERT_EQ(Call(lib, "WriteMCUDevice", {Size(v)}).result, 0);
        Outcome after = Call(lib, "Device_Get_Device_Data", {Size(v)});
        EXPECT_NE(after.outs, saved.outs);
        EXPECT_EQ(Bytes(after.outs.begin(), after.outs.end()), DeviceMemory(folder_, v));
        // The byte at kStages + 3 × kStageSize is stage 3's value, which now holds 99.
        EXPECT_EQ(after.outs[heron::kStages + 3 * heron::kStageSize], 99) << "the stage's value index in the layout";
        EXPECT_NE(Call(lib, "Device_Get_Device_Data", {Size(v) / 2}).result, 0) << "a smaller size than the image";
    }
}

TEST_F(DevsimTest, HeronDriverCommitCarriesTheCpiLedBlockOfTheOpenAndOfTheBlockWrite) {
    const Variant v = Variant::heron_driver;
    devsim::Library& lib = Lib(v);
    // Opens with the LED block {7, 1, 0, 9}; the block lives in the library until a commit.
    ASSERT_EQ(Open(lib, {7, 1, 0, 9}), 0);
    const Bytes committed = DeviceMemory(folder_, v);
    // Bytes 160 to 163 of device memory hold the block, and the open leaves them at zero.
    EXPECT_EQ(Bytes(committed.begin() + 160, committed.begin() + 164), (Bytes{0, 0, 0, 0})) << "the open changes nothing";
    ASSERT_EQ(Call(lib, "WriteMCUDevice", {40960}).result, 0);
    Bytes m = DeviceMemory(folder_, v);
    EXPECT_EQ(Bytes(m.begin() + 160, m.begin() + 164), (Bytes{7, 1, 0, 9}));

    // The block write reaches the device at once, with no separate commit.
    ASSERT_EQ(Call(lib, "Device_WriteLedCPIData", {0, 0, 2, 3}).result, 0);
    m = DeviceMemory(folder_, v);
    EXPECT_EQ(Bytes(m.begin() + 160, m.begin() + 164), (Bytes{0, 0, 2, 3})) << "the block write goes to the device";
    EXPECT_TRUE(folder_->read(v).memory.valid(v));
    // A block value of 256 does not fit in a byte and is refused.
    EXPECT_NE(Call(lib, "Device_WriteLedCPIData", {0, 256, 0, 0}).result, 0);
    // The opening call refuses a block value of 1000.
    EXPECT_NE(Call(lib, "InitMCUDevice", {kVid, kPid, 0, 0, 0, 1000}).result, 0);
}

TEST_F(DevsimTest, HeronRawValueAtTheStageAddressIsTheLiveStage) {
    devsim::Library& lib = Lib(Variant::heron);
    ASSERT_EQ(Open(lib), 0);
    Bytes pair(2, 0);
    // Address 48 holds the live stage and its complement; 0xFD is 0xFF - 2.
    ASSERT_EQ(RawCall(lib, "Device_Read_Value", pair, 48), 0);
    EXPECT_EQ(pair, (Bytes{2, 0xFD})) << "stage 2 and its complement";

    // The setter changes only the copy, so the raw value still reads stage 2.
    ASSERT_EQ(Call(lib, "Device_Set_Current_CPI", {4}).result, 0);
    ASSERT_EQ(RawCall(lib, "Device_Read_Value", pair, 48), 0);
    EXPECT_EQ(pair, (Bytes{2, 0xFD})) << "a setter does not reach the device";

    // Stage 3 with its complement, 0xFF - 3 = 0xFC.
    Bytes stage3{3, 0xFC};
    ASSERT_EQ(RawCall(lib, "Device_Write_Value", stage3, 48), 0);
    ASSERT_EQ(RawCall(lib, "Device_Read_Value", pair, 48), 0);
    EXPECT_EQ(pair, stage3);
    EXPECT_TRUE(folder_->read(Variant::heron).memory.valid(Variant::heron));
    // A raw write at the stage address also updates the copy's current CPI.
    EXPECT_EQ(Call(lib, "Device_Get_Current_CPI").outs, std::vector<int>{3}) << "the library keeps its copy in step";

    struct Bad { Bytes bytes; int address; const char* why; };
    const Bad bad[] = {
        {{3, 0x00}, 48, "a stage without its complement"},
        {{9, 0xF6}, 48, "a stage the device does not have"},
        {{5}, 49, "half of the pair"},
        {{0, 0}, 0, "the header"},
        {{1, 2}, 2047, "past the end"},
    };
    // Snapshot of device memory, so the test can show that none of the refused writes changed it.
    const Bytes memory = DeviceMemory(folder_, Variant::heron);
    for (const Bad& b : bad) {
        Bytes buffer = b.bytes;
        EXPECT_NE(RawCall(lib, "Device_Write_Value", buffer, b.address), 0) << b.why;
    }
    EXPECT_EQ(DeviceMemory(folder_, Variant::heron), memory);
    Bytes tooFar(2, 0);
    EXPECT_NE(RawCall(lib, "Device_Read_Value", tooFar, 2047), 0);
}

TEST_F(DevsimTest, HeronFireDataCommitWritesTheFireSlotsAlone) {
    devsim::Library& lib = Lib(Variant::heron);
    ASSERT_EQ(Open(lib), 0);
    ASSERT_EQ(Call(lib, "Device_Set_Fire_RGB", {0, 1, 2, 3}).result, 0);
    ASSERT_EQ(Call(lib, "Device_Set_Key_Mode", {1}).result, 0);
    // Commits the fire slots alone, and the reopen that follows reads them back with the key mode
    // still at factory 0.
    ASSERT_EQ(Call(lib, "WriteFireData").result, 0);
    ASSERT_EQ(Open(lib), 0);
    EXPECT_EQ(Call(lib, "Device_Get_Fire_RGB", {0}).outs, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Call(lib, "Device_Get_Key_Mode").outs, std::vector<int>{0}) << "the profile waits for the full commit";
}

// The Heron_Driver stream is the Heron stream with an extra 0x00 inserted after the first byte.
TEST(DevsimHeronStream, MatchesTheKnownEncodingOfALoopedClick) {
    const std::uint8_t steps[] = {0xA1};
    EXPECT_EQ(heron::MakeStream(heron::TraitsOf(Variant::heron), true, 0xFF, steps),
              (std::vector<std::uint8_t>{0x01, 0x05, 0xFD, 0xFF, 0xA1, 0xFC, 0xC4}));
    auto driver = heron::MakeStream(heron::TraitsOf(Variant::heron_driver), true, 0xFF, steps);
    EXPECT_EQ(driver, (std::vector<std::uint8_t>{0x01, 0x00, 0x05, 0xFD, 0xFF, 0xA1, 0xFC, 0xC4}));
}

// Slots packed back to back: rewriting one keeps its neighbour, because only the stream's
// own length is stored.
TEST_F(DevsimTest, HeronMacroSlotsHoldNameAndStreamAtTheirAddress) {
    for (Variant v : {Variant::heron, Variant::heron_driver}) {
        SCOPED_TRACE(devsim::Info(v).key);
        const heron::Traits& traits = heron::TraitsOf(v);
        // The size of the caller's data field, which the getter pads the stream to.
        const std::size_t field = traits.macroDataField;
        devsim::Library& lib = Lib(v);
        ASSERT_EQ(Open(lib), 0);
        const std::uint8_t stepsA[] = {0x82, 0x04, 0xFE, 0x06, 0x02, 0x04};
        const std::uint8_t stepsB[] = {0xA1, 0x21};
        const auto a = heron::MakeStream(traits, false, 0, stepsA);
        const auto b = heron::MakeStream(traits, true, 2, stepsB);
        Bytes nameA(32, 0), nameB(32, 0);
        nameA[1] = 'A';
        nameB[1] = 'B';
        // Address 288 is refused below, so 289 is where slot A starts; B follows right after A's
        // 32-byte name and its stream.
        const int first = 289, second = first + 32 + static_cast<int>(a.size());

        // B is written before A, so the later write of A, with its field padded by 0x77, would
        // overwrite B if it stored the whole field.
        ASSERT_EQ(Call(lib, "Device_Set_Macro_Buffer", {second, nameB, Bytes(b.begin(), b.end())}).result, 0);
        Bytes fieldA(a.begin(), a.end());
        fieldA.resize(field, 0x77); // whatever follows the stream in the caller's field is not stored
        ASSERT_EQ(Call(lib, "Device_Set_Macro_Buffer", {first, nameA, fieldA}).result, 0);

        // The getter returns the 32 name bytes followed by the stream padded with zeros to the
        // field size.
        std::vector<int> expectA = Ints(nameA, 32), expectB = Ints(nameB, 32);
        auto dataA = Ints(Bytes(a.begin(), a.end()), field), dataB = Ints(Bytes(b.begin(), b.end()), field);
        expectA.insert(expectA.end(), dataA.begin(), dataA.end());
        expectB.insert(expectB.end(), dataB.begin(), dataB.end());
        EXPECT_EQ(Call(lib, "Device_Get_Macro_Buffer", {first}).outs, expectA);
        EXPECT_EQ(Call(lib, "Device_Get_Macro_Buffer", {second}).outs, expectB);

        EXPECT_NE(Call(lib, "Device_Get_Macro_Buffer", {second + 200}).result, 0) << "no macro there";
        // Index 1, and index 2 when the length takes two bytes, are set to 0xFF so that the stream
        // claims a length longer than the field.
        Bytes tooLong(field, 0);
        tooLong[1] = 0xFF;
        if (traits.macroLengthBytes == 2) tooLong[2] = 0xFF;
        EXPECT_NE(Call(lib, "Device_Set_Macro_Buffer", {first, nameA, tooLong}).result, 0) << "longer than the field";
        EXPECT_NE(Call(lib, "Device_Set_Macro_Buffer", {288, nameA, fieldA}).result, 0) << "before the macro area";
        // A slot written here ends exactly where the fire slots begin; one byte further and it
        // would overlap them.
        const int lastFit = static_cast<int>(heron::FireArea(traits.memorySize)) - 32 - static_cast<int>(a.size());
        EXPECT_EQ(Call(lib, "Device_Set_Macro_Buffer", {lastFit, nameA, fieldA}).result, 0);
        EXPECT_NE(Call(lib, "Device_Set_Macro_Buffer", {lastFit + 1, nameA, fieldA}).result, 0) << "into the fire slots";
        EXPECT_EQ(Call(lib, "Device_Get_Macro_Buffer", {second}).outs, expectB) << "refusals changed nothing";
    }
}

// The factory configurations: all valid, all different, and configuration 3's macro key
// points at a macro that is really stored there.
TEST(DevsimHeronFactory, ConfigurationsDifferAndTheirMacroKeyFindsItsMacro) {
    for (Variant v : {Variant::heron, Variant::heron_driver}) {
        const devsim::DeviceModel& model = devsim::ModelOf(v);
        std::vector<Bytes> images;
        for (int n = 1; n <= 3; ++n) {
            devsim::ConfigMemory m = model.factoryImage(n);
            EXPECT_TRUE(m.valid(v));
            EXPECT_EQ(m.size(), devsim::Info(v).memorySize);
            images.push_back(m.bytes());
        }
        EXPECT_NE(images[0], images[1]);
        EXPECT_NE(images[1], images[2]);
        const Bytes& third = images[2];
        // Entry 6 of the key tables in configuration 3: byte 0 is the key's type, and the next two
        // bytes, high byte first, give the macro's address.
        std::size_t key = heron::kKeyTables + 6 * heron::kKeySize;
        ASSERT_EQ(third[key], 14) << "a macro that stops on release";
        long long address = third[key + 1] << 8 | third[key + 2];
        // A stored stream length is found only when a stream is really stored at that address.
        EXPECT_TRUE(heron::StoredStreamLength(heron::TraitsOf(v), model.factoryImage(3), address).has_value());
    }
    EXPECT_EQ(devsim::ModelOf(Variant::heron).factoryFileName(2), "KVMXheronData_Cfg2.bin");
    EXPECT_EQ(devsim::ModelOf(Variant::heron_driver).factoryFileName(3), "Driver_KVMXheronData_Cfg3.bin");
}

// ---- the change report of the device's buttons ----

struct Reports {
    // The mutex guards seen, and waiters sleep on arrived until enough reports are in.
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::pair<int, int>> seen;
    // Returns false when fewer than count reports arrive within ms milliseconds.
    bool waitFor(std::size_t count, int ms = 3000) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::milliseconds(ms), [&] { return seen.size() >= count; });
    }
};
// A global, because OnChange is a plain function and the pointer it receives is the page value,
// not these reports.
Reports* g_reports = nullptr;

// Runs on the library's report thread; it copies the profile and stage and wakes every waiter.
void OnChange(int* profile, int* stage, void*) {
    std::lock_guard lock(g_reports->mutex);
    g_reports->seen.push_back({*profile, *stage});
    g_reports->arrived.notify_all();
}

TEST_F(DevsimTest, HeronButtonPressReportsAndTheCopyFollows) {
    Reports reports;
    g_reports = &reports;
    devsim::Library& lib = Lib(Variant::heron);
    ASSERT_EQ(Open(lib), 0);
    int page = 0;
    // Registers the plain function and passes the address of page as the handler's pointer, which
    // OnChange ignores.
    ASSERT_EQ(Call(lib, "Device_SetCallBack", {reinterpret_cast<void*>(&OnChange), &page}).result, 0);
    std::string error;
    // Each accepted press sends one report; on refusal, press returns false and writes the reason
    // into error.
    ASSERT_TRUE(Ctl().press(Variant::heron, "profile", 2, error)) << error;
    ASSERT_TRUE(reports.waitFor(1));
    ASSERT_TRUE(Ctl().press(Variant::heron, "stage", 3, error)) << error;
    ASSERT_TRUE(reports.waitFor(2));
    // The refused presses send no reports, which the short wait for a third report confirms.
    EXPECT_FALSE(Ctl().press(Variant::heron, "profile", 3, error)) << "two profiles";
    EXPECT_FALSE(Ctl().press(Variant::heron, "stage", 4, error)) << "three stages in configuration 1";
    EXPECT_FALSE(reports.waitFor(3, 150));
    {
        std::lock_guard lock(reports.mutex);
        EXPECT_EQ(reports.seen, (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}})) << "profile 0-based, stage 1-based";
    }
    // Key mode 1 is the 0-based profile from the first report.
    EXPECT_EQ(Call(lib, "Device_Get_Key_Mode").outs, std::vector<int>{1}) << "the copy took the report";
    EXPECT_EQ(Call(lib, "Device_Get_Current_CPI").outs, std::vector<int>{3});
    // Reports the last profile and stage, as 1 and 3.
    EXPECT_EQ(Call(lib, "Device_Get_Change_Data").outs, (std::vector<int>{1, 3}));
    Bytes pair(2, 0);
    // The press also reached device memory: stage 3 and its complement sit at the stage address.
    ASSERT_EQ(RawCall(lib, "Device_Read_Value", pair, 48), 0);
    EXPECT_EQ(pair, (Bytes{3, 0xFC}));
    libs_.clear(); // the report thread ends before `reports` goes
    // Cleared only after the libraries are gone, so no late report can reach a dead object.
    g_reports = nullptr;
}

// Every name of both tables reaches a handler of the model (a name the model does not know
// would fail every call without a trace of why).
class NoDevice : public devsim::DeviceAccess {
public:
    // Keeps only the state, with factory configuration 1 as its memory; the handlers and restart
    // do nothing.
    explicit NoDevice(devsim::Variant v) { s.memory = devsim::ModelOf(v).factoryImage(1); }
    devsim::DeviceState& state() override { return s; }
    void setChangeHandler(devsim::ChangeHandlerFn, void*) override {}
    void setResetHandler(devsim::ResetHandlerFn, void*) override {}
    void restart() override {}
    devsim::DeviceState s;
};

TEST(DevsimHeronModel, EveryTableNameIsAnEntryPointOfTheModelAndNoOtherLibrarysIs) {
    for (Variant v : {Variant::heron, Variant::heron_driver}) {
        const devsim::DeviceModel& model = devsim::ModelOf(v);
        for (const auto& row : TableOf(v)) {
            std::vector<devsim::ArgType> types;
            // Each argument word is zero, so pointers arrive as null and values as zero.
            ASSERT_TRUE(devsim::ParseArgTypes(row.spec, types));
            std::vector<std::uintptr_t> words(types.size(), 0); // null pointers, zero values
            devsim::CallArgs args(types, words.data(), words.size());
            NoDevice device(v);
            // Only whether a handler was found is checked through has_value, not the result that
            // the handler returns.
            EXPECT_TRUE(model.call(devsim::EntryOf(v, row.name), args, device).has_value()) << row.name;
        }
        devsim::CallArgs none({}, nullptr, 0);
        NoDevice device(v);
        // A name that belongs to the Tern table finds no Heron handler.
        EXPECT_FALSE(model.call("Device_Get_Number_CPI", none, device).has_value()) << "a Tern name";
    }
    NoDevice device(Variant::heron_driver);
    devsim::CallArgs none({}, nullptr, 0);
    EXPECT_FALSE(devsim::ModelOf(Variant::heron_driver).call("WriteFireData", none, device).has_value())
        << "Heron_Driver has no fire macros";
    devsim::ModelOf(Variant::heron).call("CloseMCUDevice", none, device); // leave no copy behind
    devsim::ModelOf(Variant::heron_driver).call("CloseMCUDevice", none, device);
}

} // namespace
} // namespace devsimtest
