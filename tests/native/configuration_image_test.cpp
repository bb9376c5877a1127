// Configuration images: loading only whole images, saving through a temporary file, and
// the image transfers of save, import and reset against the emulated mice. A bad file
// never reaches the device; a failed save never harms the file already there.
#include "mouse_test_support.h"

#include "mouse/configuration_image.h"

namespace mousetest {
namespace {

using mouse::ConfigurationImage;
using mouse::ImageResult;
using mouse::MouseDeviceState;
using mouse::TernFamilyDevice;

// Fixture images are read from here, and every LoadCase file name is joined onto it.
const fs::path kFixtures = fs::path(HALVOREN_FIXTURES_DIR) / "mouse";

// One row per file shape. guards names what the row protects and becomes the trace text when a
// check fails.
struct LoadCase {
    const char* file; // under the fixture folder; "" for the folder itself
    std::size_t size;
    ImageResult expected;
    const char* guards;
};

// 2048 is the image size of the smaller variants. The last row reuses the whole 2048-byte file but
// asks for 40960, so that file must count as too short.
const LoadCase kLoadCases[] = {
    {"image_whole.bin", 2048, ImageResult::Ok, "a whole image"},
    {"image_short.bin", 2048, ImageResult::FileTooShort, "one byte missing: never padded with stale bytes"},
    {"image_long.bin", 2048, ImageResult::FileTooLong, "one byte over: never cut or overrun"},
    {"image_empty.bin", 2048, ImageResult::FileTooShort, "an empty file"},
    {"no_such_file.bin", 2048, ImageResult::FileMissing, "a missing file"},
    {"", 2048, ImageResult::NotAFile, "a folder"},
    {"image_whole.bin", 40960, ImageResult::FileTooShort, "a 2048-byte file is no Heron_Driver image"},
};

TEST(ConfigurationImage, LoadsOnlyAWholeImage) {
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.guards);
        ConfigurationImage image(c.size);
        // Marking a byte lets the test tell a refused load from one that wrote into the buffer
        // anyway.
        image.data()[0] = 0xAB; // a refused load leaves the buffer as it was
        EXPECT_EQ(ConfigurationImage::Load((kFixtures / c.file).string(), c.size, image), c.expected)
            << mouse::ImageResultName(c.expected);
        if (c.expected == ImageResult::Ok) {
            // On success the buffer must match the file byte for byte.
            EXPECT_EQ(image.bytes(), ReadBytes(kFixtures / c.file));
        } else {
            EXPECT_EQ(image.size(), c.size);
            EXPECT_EQ(image.data()[0], 0xAB);
        }
    }
}

TEST(ConfigurationImage, SaveWritesTheWholeImageAndKeepsTheOldFileOnFailure) {
    // The process id keeps parallel runs apart, and remove_all first clears files left by an
    // earlier run.
    const fs::path dir = fs::current_path() / ("image_save_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "a_folder");
    ConfigurationImage image(40960);
    // i >> 3 gives bytes 0 to 7 the value 0 and bytes 8 to 15 the value 1, and so on, so bytes
    // written at the wrong offset show up.
    for (std::size_t i = 0; i < image.size(); ++i) image.data()[i] = static_cast<unsigned char>(i >> 3);
    const fs::path file = dir / "saved.bin";
    // The old file is shorter, so if Save only overwrote its start, the file would not match the
    // 40960-byte image.
    WriteBytes(file, Bytes(100, 0x11)); // an older, shorter file is replaced whole
    EXPECT_EQ(image.Save(file.string()), ImageResult::Ok);
    EXPECT_EQ(ReadBytes(file), image.bytes());
    // Saving onto an existing folder must fail and leave that folder in place.
    EXPECT_EQ(image.Save((dir / "a_folder").string()), ImageResult::FileWriteFailed);
    EXPECT_TRUE(fs::is_directory(dir / "a_folder"));
    // A missing parent folder must also fail, not create the path.
    EXPECT_EQ(image.Save((dir / "missing" / "x.bin").string()), ImageResult::FileWriteFailed);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    // The names are sorted because directory_iterator has no fixed order. Only two entries means
    // neither failed save left a temporary file behind.
    EXPECT_EQ(left, (std::vector<std::string>{"a_folder", "saved.bin"})) << "no temporary file left behind";
    fs::remove_all(dir);
}

TEST(ConfigurationImage, DefaultFilesLieBesideTheProgram) {
    struct Case {
        Variant v;
        int n;
        const char* name;
    };
    for (Case c : {Case{Variant::Tern, 1, "KVMXTernBData_Cfg1.bin"}, Case{Variant::Plover, 2, "KVMXPloverBData_Cfg2.bin"},
                   Case{Variant::Avocet, 3, "KVMXStiltData_Cfg3.bin"}, Case{Variant::Heron, 1, "KVMXheronData_Cfg1.bin"},
                   Case{Variant::Heron_Driver, 3, "Driver_KVMXheronData_Cfg3.bin"}}) {
        const fs::path p = mouse::DefaultConfigurationPath(c.v, c.n);
        EXPECT_EQ(p.filename().string(), c.name);
        // Both sides are canonicalised so that a relative and an absolute spelling of the same
        // folder compare equal.
        EXPECT_EQ(fs::weakly_canonical(p.parent_path()), fs::weakly_canonical(fs::current_path()));
    }
    // The Heron_Driver image is 40960 bytes and Avocet's is 2048, which are the sizes the load
    // cases use.
    EXPECT_EQ(mouse::TraitsOf(Variant::Heron_Driver).imageSize, 40960u);
    EXPECT_EQ(mouse::TraitsOf(Variant::Avocet).imageSize, 2048u);
}

// ---- against the emulated mice ----

// A bad file: the result names the fault and the library is never called.
TEST_F(EmulatedMouseTest, ImportOfABadFileLeavesTheDeviceUntouched) {
    for (const LoadCase& c : kLoadCases) {
        // Only the refused rows at size 2048 apply here, the size a Tern image has.
        if (c.size != 2048 || c.expected == ImageResult::Ok) continue;
        SCOPED_TRACE(c.guards);
        const Bytes before = Flash(Variant::Tern);
        MouseDeviceState s = FreshState(Variant::Tern);
        // The trace holds library calls between StartTrace and TakeTrace, so an empty trace means
        // the library was never called.
        StartTrace();
        EXPECT_EQ(TernFamilyDevice(s, *manager_).WriteImageFile((kFixtures / c.file).string(), mouse::kUserImageMarker),
                  c.expected);
        EXPECT_EQ(TakeTrace(), std::vector<std::string>{});
        EXPECT_EQ(Flash(Variant::Tern), before);
    }
}

TEST_F(EmulatedMouseTest, ImportWritesTheFileWithTheUserMarker) {
    for (Variant v : {Variant::Tern, Variant::Plover, Variant::Avocet}) {
        const std::string sfx = "_" + std::string(mouse::TraitsOf(v).name);
        SCOPED_TRACE(sfx);
        const fs::path file = files_ / "user.bin";
        WriteBytes(file, FactoryImage(v, 2));
        MouseDeviceState s = FreshState(v);
        // Plover and Avocet refuse while not connected (see the test below), so the state is
        // marked connected for every variant.
        s.connected = true;
        StartTrace();
        EXPECT_EQ(TernFamilyDevice(s, *manager_).WriteImageFile(file.string(), mouse::kUserImageMarker), ImageResult::Ok);
        // The last argument of the write is 0 for the user marker here, while reset writes 1 with
        // the default marker.
        EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"InitMCUDevice" + sfx + "(12058,43009,0) -> 0",
                                                         "EEPROM_Write_Configuration" + sfx + "([2048 bytes],0) -> 0"}));
        EXPECT_EQ(Flash(v), FactoryImage(v, 2));
    }
}

TEST_F(EmulatedMouseTest, ResetWritesFactoryImageNWithTheDefaultMarker) {
    for (Variant v : {Variant::Tern, Variant::Plover, Variant::Avocet}) {
        for (int n = 1; n <= 3; ++n) {
            const std::string sfx = "_" + std::string(mouse::TraitsOf(v).name);
            SCOPED_TRACE(sfx + " " + std::to_string(n));
            // The emulator is reset before each n, so every run writes to fresh flash.
            control_->reset(EmulatorVariant(v));
            MouseDeviceState s = FreshState(v);
            s.connected = true;
            StartTrace();
            EXPECT_EQ(TernFamilyDevice(s, *manager_).ResetToDefault(n), ImageResult::Ok);
            const std::vector<std::string> trace = TakeTrace();
            // Only the write is checked exactly; the first entry is the device's init call.
            ASSERT_EQ(trace.size(), 2u);
            EXPECT_EQ(trace[1], "EEPROM_Write_Configuration" + sfx + "([2048 bytes],1) -> 0");
            EXPECT_EQ(Flash(v), FactoryImage(v, n));
        }
    }
}

TEST_F(EmulatedMouseTest, PloverAndAvocetImportNothingWhileNotConnected) {
    for (Variant v : {Variant::Plover, Variant::Avocet}) {
        const Bytes before = Flash(v);
        MouseDeviceState s = FreshState(v);
        StartTrace();
        EXPECT_EQ(TernFamilyDevice(s, *manager_).ResetToDefault(2), ImageResult::DeviceNotConnected);
        EXPECT_EQ(TakeTrace(), std::vector<std::string>{});
        EXPECT_EQ(Flash(v), before);
    }
}

TEST_F(EmulatedMouseTest, SaveWritesTheDevicesWholeImage) {
    struct Case {
        Variant v;
        const char* readCall;
    };
    for (Case c : {Case{Variant::Tern, "EEPROM_Save_Configuration_Tern([2048 bytes]) -> 0"},
                   Case{Variant::Plover, "EEPROM_Save_Configuration_Plover([2048 bytes]) -> 0"},
                   Case{Variant::Avocet, "Devcie_Get_Device_Data_Avocet([2048 bytes],2048) -> 0"}}) {
        const std::string sfx = "_" + std::string(mouse::TraitsOf(c.v).name);
        SCOPED_TRACE(sfx);
        control_->reset(EmulatorVariant(c.v));
        // The flash is changed first, so a matching file shows the device's current image was read
        // and not a factory image.
        ASSERT_EQ(mouse::TernFamilyLibraryOf(c.v, *manager_).Device_Set_CPI_Value(3, 33), 0);
        const fs::path file = files_ / "export.bin";
        MouseDeviceState s = FreshState(c.v);
        StartTrace();
        EXPECT_EQ(TernFamilyDevice(s, *manager_).SaveImage(file.string()), ImageResult::Ok);
        EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"InitMCUDevice" + sfx + "(12058,43009,0) -> 0", c.readCall}));
        EXPECT_EQ(ReadBytes(file), Flash(c.v));
        // The file must be the whole 2048-byte image, no more and no less.
        EXPECT_EQ(ReadBytes(file).size(), 2048u);
    }
}

// Export on a device whose image read fails, or that is gone, keeps the file there.
TEST_F(EmulatedMouseTest, FailedSaveNeverTruncatesTheExistingFile) {
    struct Case {
        const char* what;
        std::function<void(devsim::Control&)> breakDevice;
        ImageResult expected;
    };
    const Case cases[] = {
        {"image read fails", [](devsim::Control& c) { c.fail(devsim::Variant::tern, "EEPROM_Save_Configuration_Tern", devsim::kFailAlways); },
         ImageResult::DeviceReadFailed},
        {"device absent", [](devsim::Control& c) { c.setPresent(devsim::Variant::tern, false); },
         ImageResult::DeviceOpenFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        control_->reset(devsim::Variant::tern);
        const fs::path file = files_ / "earlier_export.bin";
        // The earlier export holds factory image 3; after a failed save it must still hold exactly
        // that.
        WriteBytes(file, FactoryImage(Variant::Tern, 3));
        c.breakDevice(*control_);
        MouseDeviceState s = FreshState(Variant::Tern);
        EXPECT_EQ(TernFamilyDevice(s, *manager_).SaveImage(file.string()), c.expected);
        EXPECT_EQ(ReadBytes(file), FactoryImage(Variant::Tern, 3));
        // Saving goes through a file with ".tmp" added to the name, and a failed save must not
        // leave it behind.
        EXPECT_FALSE(fs::exists(files_ / "earlier_export.bin.tmp"));
        const fs::path fresh = files_ / "never_written.bin";
        // A save to a path that did not exist must fail the same way and create no file.
        EXPECT_EQ(TernFamilyDevice(s, *manager_).SaveImage(fresh.string()), c.expected);
        EXPECT_FALSE(fs::exists(fresh)) << "no file is created";
    }
}

} // namespace
} // namespace mousetest
