// The Wren keyboard's model through its table rows: the default image with the default
// codes where the program looks for them, writes that the next read returns, macro names
// in and out, the EEPROM image and damaged memory.
#include "devsim_test_support.h"

#include <fstream>

#include "devsim/models/wren/layout.h"

namespace devsimtest {
namespace {

using devsim::Variant;
namespace wren = devsim::wren;

// Reads the default image from the build output folder; if the file cannot be opened the result is
// empty, which the 2048-byte size assertion in the test then reports.
Bytes DefaultImage() {
    std::ifstream in(fs::path(DEVSIM_OUT_DIR) / "DefaultData_1.bin", std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Narrows each int to one byte; CallRow's outs hold byte values for buffers, so nothing is lost
// there.
Bytes AsBytes(const std::vector<int>& v) { return Bytes(v.begin(), v.end()); }

// Copies n bytes starting at at; there is no bounds check, so at plus n must not exceed the size
// of b.
Bytes Slice(const Bytes& b, std::size_t at, std::size_t n) { return Bytes(b.begin() + at, b.begin() + at + n); }

struct DefaultOffsets {
    int profile;
    std::size_t keys; // where the program reads the profile's default key codes
    std::size_t fn;   // and its default function layer
};
// Profile 0 keeps its keys at 80 and its function layer at 488, profile 1 its keys at 304 and its
// function layer at 264, so the two function layers lie in the opposite order to the key blocks.
const DefaultOffsets kDefaultOffsets[] = {{0, 80, 488}, {1, 304, 264}};

// The program reads the default codes straight from the file; the keyboard, given that
// file as its image, must report the same codes for the same profile.
TEST_F(DevsimTest, WrenDefaultImageHoldsTheDefaultCodesWhereTheProgramReadsThem) {
    const Bytes image = DefaultImage();
    ASSERT_EQ(image.size(), 2048u);
    EXPECT_TRUE(devsim::ConfigMemory(image).valid(Variant::wren));
    EXPECT_EQ(image[80], 0x29) << "the first key is Esc";
    EXPECT_EQ(Slice(image, 488, 3), (Bytes{0xA0, 0xA1, 0xA2})) << "profile 0: the multimedia keys from the first";
    EXPECT_NE(Slice(image, 80, 152), Slice(image, 304, 152)) << "the profiles differ, so a swap would show";
    EXPECT_NE(Slice(image, 264, 12), Slice(image, 488, 12));

    devsim::Library& lib = Lib(Variant::wren);
    // Writing the file as the keyboard's image and then reloading makes the model answer from it.
    ASSERT_EQ(CallRow(lib, "Device_WriteEEpromData", {image}).result, 0);
    ASSERT_EQ(CallRow(lib, "Device_ReloadDevice", {}).result, 0);
    for (const DefaultOffsets& t : kDefaultOffsets) {
        SCOPED_TRACE(t.profile);
        Outcome block = CallRow(lib, "Device_GetProFileData", {t.profile});
        ASSERT_EQ(block.result, 0);
        Bytes b = AsBytes(block.outs);
        // A profile block is 216 bytes: the 152 key codes first, the 12-byte function layer at
        // 184, and a 20-byte tail at 196 that reads back as zeros.
        ASSERT_EQ(b.size(), 216u);
        EXPECT_EQ(Slice(b, 0, 152), Slice(image, t.keys, 152));
        EXPECT_EQ(Slice(b, 184, 12), Slice(image, t.fn, 12));
        EXPECT_EQ(Slice(b, 196, 20), Bytes(20, 0));
    }
    EXPECT_EQ(devsim::ModelOf(Variant::wren).factoryImageCount(), 1);
    EXPECT_EQ(devsim::ModelOf(Variant::wren).factoryFileName(1), "DefaultData_1.bin");
}

// Builds a recognisable 216-byte block: bytes 0 to 119 count up from seed, wrapping past 255 (seed
// 40 gives 40, 41, ... 159), the function layer at 184 counts down from 0xB7 to 0xAC, and the tail
// stays zero so it equals what a read returns.
Bytes ProfileBlock(std::uint8_t seed) {
    Bytes b(216, 0);
    for (std::size_t k = 0; k < 120; ++k) b[k] = static_cast<std::uint8_t>(seed + k);
    b[152] = 0x81, b[153] = 0x06; // combination 0: Ctrl+C
    b[182] = 0x05, b[183] = 0x07;
    for (std::size_t f = 0; f < 12; ++f) b[184 + f] = static_cast<std::uint8_t>(0xB7 - f);
    return b;
}

struct RoundTrip {
    const char* write;
    std::vector<In> writeArgs;
    const char* read;
    std::vector<In> readArgs;
    std::vector<int> expected;
};

// Widens bytes to ints so an expected value compares directly with Outcome::outs.
std::vector<int> Ints(const Bytes& b) { return std::vector<int>(b.begin(), b.end()); }

const RoundTrip kRoundTrips[] = {
    {"Device_WriteProFileData", {0, ProfileBlock(1)}, "Device_GetProFileData", {0}, Ints(ProfileBlock(1))},
    {"Device_WriteProFileData", {1, ProfileBlock(40)}, "Device_GetProFileData", {1}, Ints(ProfileBlock(40))},
    {"Device_WriteProFileIndex", {1}, "Device_GetProFileIndex", {}, {1}},
    {"Device_WriteLedData", {0, 7, 8, 9, 1}, "Device_GetLedData", {0}, {7, 8, 9, 1}},
    {"Device_WriteLedData", {1, 0, 255, 0, 0}, "Device_GetLedData", {1}, {0, 255, 0, 0}},
};

// Read back through a new library on the same folder: what the keyboard keeps.
TEST_F(DevsimTest, WrenEveryWriteIsWhatTheNextReadReturns) {
    for (const RoundTrip& t : kRoundTrips) {
        SCOPED_TRACE(t.write);
        // Each row starts from the reset device, so a write from an earlier row cannot make a
        // later read pass.
        Ctl().reset(Variant::wren);
        Outcome before = CallRow(Lib(Variant::wren), t.read, t.readArgs);
        ASSERT_EQ(before.result, 0);
        EXPECT_NE(before.outs, t.expected) << "the default already holds the value: the row proves nothing";
        ASSERT_EQ(CallRow(Lib(Variant::wren), t.write, t.writeArgs).result, 0);
        // A new library on a reopened folder has nothing cached, so the read below can only see
        // what the write stored in the folder.
        devsim::Library fresh(Variant::wren, ReopenedFolder(), Quick());
        Outcome after = CallRow(fresh, t.read, t.readArgs);
        EXPECT_EQ(after.result, 0);
        EXPECT_EQ(after.outs, t.expected);
    }
}

TEST_F(DevsimTest, WrenProfileBlockTailIsNotKeptAndProfilesStayApart) {
    devsim::Library& lib = Lib(Variant::wren);
    Bytes block = ProfileBlock(3);
    // The tail is filled with 0x5A so that a model which kept it would show up in the read.
    std::fill(block.begin() + 196, block.end(), 0x5A);
    const Bytes other = AsBytes(CallRow(lib, "Device_GetProFileData", {1}).outs);
    ASSERT_EQ(CallRow(lib, "Device_WriteProFileData", {0, block}).result, 0);
    Bytes back = AsBytes(CallRow(lib, "Device_GetProFileData", {0}).outs);
    EXPECT_EQ(Slice(back, 0, 196), Slice(block, 0, 196));
    EXPECT_EQ(Slice(back, 196, 20), Bytes(20, 0));
    EXPECT_EQ(AsBytes(CallRow(lib, "Device_GetProFileData", {1}).outs), other) << "profile 1 untouched";
}

struct Refused {
    const char* write;
    std::vector<In> args;
};
// Each write here is out of range: LED profile 2, a colour of 256, a last LED value of 2, profile
// indexes 2 and -1, profile 2's data, and an empty Bytes, which CallRow passes as a null pointer.
const Refused kRefused[] = {
    {"Device_WriteLedData", {2, 1, 1, 1, 0}},
    {"Device_WriteLedData", {0, 256, 1, 1, 0}},
    {"Device_WriteLedData", {0, 1, 1, 1, 2}},
    {"Device_WriteProFileIndex", {2}},
    {"Device_WriteProFileIndex", {-1}},
    {"Device_WriteProFileData", {2, ProfileBlock(9)}},
    {"Device_WriteProFileData", {0, Bytes{}}},
    {"Device_WriteMacroData", {0, Bytes{}, Bytes(144, 1)}},
};

TEST_F(DevsimTest, WrenRefusedWritesFailAndChangeNothing) {
    devsim::Library& lib = Lib(Variant::wren);
    // The memory is captured before the refused writes so that one comparison afterwards shows
    // that none of them changed a byte.
    const Bytes memory = folder_->read(Variant::wren).memory.bytes();
    for (const Refused& t : kRefused) {
        SCOPED_TRACE(t.write);
        EXPECT_NE(CallRow(lib, t.write, t.args).result, 0);
    }
    EXPECT_EQ(folder_->read(Variant::wren).memory.bytes(), memory);
    EXPECT_NE(CallRow(lib, "Device_GetProFileData", {2}).result, 0);
    EXPECT_NE(CallRow(lib, "Device_GetLedData", {-1}).result, 0);
}

// Names go in as big-endian units and come out in the platform's order, so the program
// finds the name it wrote.
TEST_F(DevsimTest, WrenMacroSlotsKeepNameAndStepsAndEndAtSix) {
    devsim::Library& lib = Lib(Variant::wren);
    Bytes nameBE(32, 0), steps(144, 0);
    // The name is written as big-endian 16-bit units: 0x4E2D, then 'b' as 0x00, 0x62.
    nameBE[0] = 0x4E, nameBE[1] = 0x2D; // U+4E2D
    nameBE[3] = 'b';
    steps[0] = 0x81, steps[1] = 0x04, steps[2] = 0x04, steps[3] = 0x00, steps[4] = 0x10, steps[5] = 0x01,
    steps[6] = 0x04, steps[7] = 0x06;
    EXPECT_NE(CallRow(lib, "Device_GetMacroData", {2}).result, 0) << "no macro stored yet";
    ASSERT_EQ(CallRow(lib, "Device_WriteMacroData", {2, nameBE, steps}).result, 0);

    Outcome got = CallRow(lib, "Device_GetMacroData", {2});
    ASSERT_EQ(got.result, 0);
    Bytes nameLE(32, 0);
    // Read back, each unit has its bytes swapped: 0x2D, 0x4E for the first and 'b', 0x00 for the
    // second.
    nameLE[0] = 0x2D, nameLE[1] = 0x4E, nameLE[2] = 'b';
    EXPECT_EQ(Slice(AsBytes(got.outs), 0, 32), nameLE);
    EXPECT_EQ(Slice(AsBytes(got.outs), 32, 144), steps);
    EXPECT_NE(CallRow(lib, "Device_GetMacroData", {3}).result, 0) << "its neighbour is still empty";

    // Slot 6 lies past the last slot, and the write returns exactly -1 rather than just any
    // failure.
    EXPECT_EQ(CallRow(lib, "Device_WriteMacroData", {6, nameBE, steps}).result, -1) << "no seventh slot: the writes stop";
    EXPECT_NE(CallRow(lib, "Device_GetMacroData", {6}).result, 0);
    ASSERT_EQ(CallRow(lib, "Device_WriteMacroData", {2, Bytes(32, 0), Bytes(144, 0)}).result, 0);
    EXPECT_NE(CallRow(lib, "Device_GetMacroData", {2}).result, 0) << "an empty macro clears the slot";
}

TEST_F(DevsimTest, WrenImageSaveLoadAndDamagedMemory) {
    devsim::Library& lib = Lib(Variant::wren);
    ASSERT_EQ(CallRow(lib, "Device_WriteProFileIndex", {1}).result, 0);
    Outcome saved = CallRow(lib, "Device_ReadEEPromData", {});
    ASSERT_EQ(saved.result, 0);
    EXPECT_EQ(AsBytes(saved.outs), folder_->read(Variant::wren).memory.bytes());
    // The saved image carries the active profile at wren::kActiveProfile, here 1 after the index
    // write above.
    EXPECT_EQ(saved.outs[wren::kActiveProfile], 1);

    Ctl().corrupt(Variant::wren);
    // Initialisation still succeeds on corrupted memory; the reads and writes that need a valid
    // configuration are the ones that fail.
    EXPECT_EQ(CallRow(lib, "InitMCUDevice", {0x2F1A, 0xB201}).result, 0) << "present, just not configured";
    for (const char* read : {"Device_GetProFileData", "Device_GetLedData"})
        EXPECT_NE(CallRow(lib, read, {0}).result, 0) << read;
    EXPECT_NE(CallRow(lib, "Device_GetProFileIndex", {}).result, 0);
    EXPECT_NE(CallRow(lib, "Device_ReadEEPromData", {}).result, 0) << "nothing worth saving";
    EXPECT_NE(CallRow(lib, "Device_WriteProFileIndex", {0}).result, 0) << "a setting cannot revive damaged memory";

    // Load image: write, reload, and the keyboard answers at once (the program reads it
    // again 100 ms later).
    ASSERT_EQ(CallRow(lib, "Device_WriteEEpromData", {AsBytes(saved.outs)}).result, 0);
    // The reload after writing the image is what makes the device take it back; the initialisation
    // and read that follow confirm the restored profile index.
    EXPECT_EQ(CallRow(lib, "Device_ReloadDevice", {}).result, 0);
    EXPECT_EQ(CallRow(lib, "InitMCUDevice", {0x2F1A, 0xB201}).result, 0);
    EXPECT_EQ(CallRow(lib, "Device_GetProFileIndex", {}).outs, std::vector<int>{1});
    EXPECT_EQ(folder_->read(Variant::wren).memory.bytes(), AsBytes(saved.outs));
    // Reloading does not remove and re-add the device, so the device change callback installed by
    // Lib must have recorded nothing.
    EXPECT_TRUE(DeviceChanges().empty()) << "no removal and arrival";
}

TEST_F(DevsimTest, WrenProfileButtonSwitchesTheActiveProfile) {
    devsim::Library& lib = Lib(Variant::wren);
    std::string error;
    // Profile buttons count from 1 and the reported index from 0: pressing profile 2 gives index
    // 1, and button 3 does not exist on this keyboard.
    ASSERT_TRUE(Ctl().press(Variant::wren, "profile", 2, error)) << error;
    EXPECT_EQ(CallRow(lib, "Device_GetProFileIndex", {}).outs, std::vector<int>{1});
    EXPECT_FALSE(Ctl().press(Variant::wren, "profile", 3, error));
    EXPECT_FALSE(Ctl().press(Variant::wren, "stage", 1, error)) << "a keyboard has no stages";
    EXPECT_EQ(CallRow(lib, "Device_GetProFileIndex", {}).outs, std::vector<int>{1});
}

} // namespace
} // namespace devsimtest
