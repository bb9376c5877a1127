// The Heron family's state and device layer against the emulator: the full read from the
// library's copy, setters that change only the copy, the commit, the stage write, the
// default stage, and the image transfers with their refusals and the read retried while
// the device restarts.
#include "mouse_test_support.h"

#include <atomic>
#include <functional>
#include <thread>

#include "mouse/heron_family_device.h"
#include "mouse/heron_stage_check.h"

namespace mousetest {
namespace {

using mouse::HeronFamilyDevice;
using mouse::ImageResult;

// Every test in this file reads both Heron variants from the emulator, so SetUp returns to each
// variant's factory state. That makes the values checked below the same in each test, whatever
// earlier tests wrote.
class HeronDeviceTest : public EmulatedMouseTest {
protected:
    void SetUp() override {
        EmulatedMouseTest::SetUp();
        if (IsSkipped()) return;
        // Reset both variants even when a test reads only one, because one flash is checked
        // against the factory image of the other configuration.
        for (Variant v : {Variant::Heron, Variant::Heron_Driver}) control_->reset(EmulatorVariant(v));
    }
    // The device keeps a reference to the given state, so the state must outlive it. The 20 ms
    // read retry keeps the reset test's twenty failed reads short.
    HeronFamilyDevice Device(mouse::MouseDeviceState& s) {
        HeronFamilyDevice d(s, *manager_, files_.string());
        d.SetReadRetryMs(20);
        return d;
    }
    // A state freshly read from the device.
    mouse::MouseDeviceState Read(Variant v) {
        // EXPECT and not ASSERT, because a helper that returns a value cannot use ASSERT; a failed
        // read still yields the partly filled state.
        mouse::MouseDeviceState s = FreshState(v);
        EXPECT_TRUE(Device(s).ReadAll());
        return s;
    }
    // rfind from position 0 can only match at the start, so this is a prefix test that never scans
    // the rest of the line.
    static bool HasPrefix(const std::string& line, std::string_view prefix) { return line.rfind(prefix, 0) == 0; }
};

TEST_F(HeronDeviceTest, FullReadFillsTheStateFromFactoryConfigurationOne) {
    mouse::MouseDeviceState s = Read(Variant::Heron);
    EXPECT_TRUE(s.connected);
    EXPECT_EQ(s.heron.stageStep, 4);
    EXPECT_EQ(s.stageCount, 3);
    EXPECT_EQ(s.currentStage, 2);
    // Stages compare as four fields with the value last; the message records that the library
    // gives the colour bytes in blue, green, red order.
    EXPECT_EQ(s.stages[0], (mouse::DpiStage{255, 0, 0, 1})) << "colour arrives blue, green, red";
    EXPECT_EQ(s.stages[6], (mouse::DpiStage{255, 255, 255, 13}));
    // Both profiles' key tables come back full, nine slots each, and activeProfile picks between
    // them.
    ASSERT_EQ(s.keyTables[0].size(), 9u);
    ASSERT_EQ(s.keyTables[1].size(), 9u);
    EXPECT_EQ(s.keyTables[0][2], (mouse::KeySlot{1, 0x04, 0, 0, 2}));
    EXPECT_EQ(s.keyTables[1][5], (mouse::KeySlot{2, 0, 0x0E, 0, 5}));
    EXPECT_EQ(s.firePresets[0].count, 2);
    EXPECT_EQ(s.firePresets[0].interval, 30);
    ASSERT_EQ(s.fireMacros.size(), 10u);
    EXPECT_EQ(s.fireMacros[1].a, 1) << "stop flag";
    EXPECT_EQ(s.fireMacros[1].b, 2) << "Y-axis offset";
    EXPECT_EQ(s.fireMacros[1].steps[0], 0xFD);
    EXPECT_EQ(s.heron.fireRecords.size(), 10u);
    EXPECT_EQ(s.ledMode, 1);
    EXPECT_EQ(s.ledSpeed, 2);
    EXPECT_EQ(s.brightness, 1);
    EXPECT_EQ(s.heron.specialKeys, (std::array<int, 4>{1, 0, 0, 1}));
    EXPECT_EQ(s.heron.pressTypes, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(s.activeProfile, 0);

    mouse::MouseDeviceState d = Read(Variant::Heron_Driver);
    EXPECT_TRUE(d.connected);
    EXPECT_EQ(d.stageCount, 3);
    EXPECT_EQ(d.keyTables[0].size(), 9u);
    // The Driver variant reads the same stage and key groups but yields an empty fire-macro list.
    EXPECT_TRUE(d.fireMacros.empty()) << "Heron_Driver has no fire macros";
}

// Setters change the library's copy and nothing else; the commit puts every group on the
// device, where a fresh read finds it.
TEST_F(HeronDeviceTest, SettersChangeOnlyTheCopyUntilTheCommit) {
    mouse::MouseDeviceState s = Read(Variant::Heron);
    HeronFamilyDevice dev = Device(s);
    // Snapshot the emulator's flash so the test can show that no setter reached it.
    const Bytes before = Flash(Variant::Heron);
    StartTrace();
    s.activeProfile = 1;
    s.keyTables[1][3] = {2, 0, 0x1D, 0, 3};
    s.heron.stageStep = 6;
    s.currentStage = 4;
    s.stages[3] = {10, 20, 30, 40};
    s.firePresets[0].count = 254;
    s.firePresets[0].interval = 99;
    s.heron.ledOnOff = 1;
    s.brightness = 0;
    s.ledMode = 6;
    s.ledSpeed = 7;
    s.heron.specialKeys = {0, 1, 1, 0};
    s.heron.pressTypes = {1, 0, 1};
    EXPECT_TRUE(dev.SetActiveProfile());
    EXPECT_TRUE(dev.SetKeySlot(1, 3));
    EXPECT_TRUE(dev.SetStages());
    EXPECT_TRUE(dev.SetFirePreset());
    EXPECT_TRUE(dev.SetLed());
    EXPECT_TRUE(dev.SetPressTypes());
    // A setter that opened a device session would trace an InitMCUDevice call first, as the commit
    // does; none may appear here.
    for (const std::string& line : TakeTrace()) EXPECT_FALSE(HasPrefix(line, "InitMCUDevice")) << line;
    EXPECT_EQ(Flash(Variant::Heron), before) << "the device has none of it yet";

    ASSERT_TRUE(dev.Commit());
    mouse::MouseDeviceState after = Read(Variant::Heron);
    EXPECT_EQ(after.activeProfile, 1);
    EXPECT_EQ(after.keyTables[1][3], (mouse::KeySlot{2, 0, 0x1D, 0, 3}));
    // The stage count is one less than the step: step 6 gives 5, just as the factory step 4 gave
    // 3.
    EXPECT_EQ(after.stageCount, 5);
    EXPECT_EQ(after.currentStage, 4);
    EXPECT_EQ(after.stages[3], (mouse::DpiStage{10, 20, 30, 40}));
    EXPECT_EQ(after.firePresets[0].count, 254);
    EXPECT_EQ(after.firePresets[0].interval, 99);
    EXPECT_EQ(after.heron.ledOnOff, 1);
    EXPECT_EQ(after.brightness, 0);
    EXPECT_EQ(after.ledMode, 6);
    EXPECT_EQ(after.ledSpeed, 7);
    EXPECT_EQ(after.heron.specialKeys, (std::array<int, 4>{0, 1, 1, 0}));
    EXPECT_EQ(after.heron.pressTypes, (std::array<int, 3>{1, 0, 1}));
}

TEST_F(HeronDeviceTest, StageWriteSendsAllSevenStagesInBlueGreenRedOrderAndStopsAtAFailure) {
    mouse::MouseDeviceState s = Read(Variant::Heron);
    s.stages[0] = {1, 2, 3, 44};
    StartTrace();
    ASSERT_TRUE(Device(s).SetStages());
    std::vector<std::string> trace = TakeTrace();
    // The trace holds the step and the current stage, then a value call and an RGB call for each
    // of the seven stages: 2 + 14 = 16 lines.
    ASSERT_EQ(trace.size(), 2u + 2 * 7);
    EXPECT_EQ(trace[0], "Device_Set_CPI_Step_Heron(4) -> 0");
    EXPECT_EQ(trace[1], "Device_Set_Current_CPI_Heron(2) -> 0");
    // Stage 0 {1,2,3,44} sends its value as (44,0) and its colour reversed as (3,2,1,1). The RGB
    // call numbers stages from 1, so the last line carries 7.
    EXPECT_EQ(trace[2], "Device_Set_CPI_Value_Heron(44,0) -> 0");
    EXPECT_EQ(trace[3], "Device_Set_CPI_RGB_Heron(3,2,1,1) -> 0");
    EXPECT_EQ(trace[15], "Device_Set_CPI_RGB_Heron(255,255,255,7) -> 0");

    // The value setter now answers 1 once. SetStages must report false and send nothing for the
    // later stages.
    Fail(Variant::Heron, "Device_Set_CPI_Value_Heron", 1);
    StartTrace();
    EXPECT_FALSE(Device(s).SetStages());
    trace = TakeTrace();
    // Step, current stage and the refused value call: three lines, with no RGB call after the
    // failure.
    ASSERT_EQ(trace.size(), 3u) << "nothing after the refused call";
    EXPECT_EQ(trace[2], "Device_Set_CPI_Value_Heron(44,0) -> 1");
}

TEST_F(HeronDeviceTest, DefaultStageGoesToTheCopyAndTheRawStageValue) {
    mouse::MouseDeviceState s = Read(Variant::Heron);
    s.currentStage = 3;
    HeronFamilyDevice dev = Device(s);
    // One call updates both the state's currentStage and the device; ReadRawStage then reads it
    // back from the device.
    ASSERT_TRUE(dev.WriteDefaultStage(1));
    EXPECT_EQ(s.currentStage, 1);
    EXPECT_EQ(dev.ReadRawStage(), 1);
    const Bytes flash = Flash(Variant::Heron);
    // The written stage lands in the flash image at byte 48, with byte 49 expected to hold 0xFE.
    EXPECT_EQ(flash[48], 1);
    EXPECT_EQ(flash[49], 0xFE);
    // Stage 8 lies beyond the stages the device has, so the call fails.
    EXPECT_FALSE(dev.WriteDefaultStage(8)) << "no such stage";
}

TEST_F(HeronDeviceTest, ExportWritesTheWholeImageAndKeepsAnOldFileWhenTheDeviceFails) {
    for (Variant v : {Variant::Heron, Variant::Heron_Driver}) {
        SCOPED_TRACE(std::string(mouse::TraitsOf(v).name));
        mouse::MouseDeviceState s = Read(v);
        // The block is changed only in the copy. For the Driver variant the export writes it into
        // bytes 160 to 163 instead of the flash's bytes.
        s.heron.driverCpiLedBlock = {9, 1, 8, 7};
        const std::string path = (files_ / "saved.bin").string();
        ASSERT_EQ(Device(s).SaveImage(path), ImageResult::Ok);
        Bytes saved = ReadBytes(path);
        Bytes expected = Flash(v);
        ASSERT_EQ(saved.size(), mouse::TraitsOf(v).imageSize);
        if (v == Variant::Heron_Driver) {
            EXPECT_EQ(Bytes(saved.begin() + 160, saved.begin() + 164), (Bytes{9, 1, 8, 7})) << "the program's block";
            // Take the program's block into the expected image, so every other byte is still
            // checked against flash.
            std::copy_n(saved.begin() + 160, 4, expected.begin() + 160);
        }
        EXPECT_EQ(saved, expected);

        const Bytes old{1, 2, 3};
        WriteBytes(path, old);
        // The failing function's name is built from the variant, so each pass makes its own
        // variant's data read fail once.
        Fail(v, std::string("Device_Get_Device_Data_") + std::string(mouse::TraitsOf(v).name), 1);
        EXPECT_EQ(Device(s).SaveImage(path), ImageResult::DeviceReadFailed);
        // The export writes nothing when the device read fails, so the three bytes already in the
        // file stay.
        EXPECT_EQ(ReadBytes(path), old) << "an existing file is not truncated";
    }
    // A state never read counts as not connected: the export is refused with its own result and
    // creates no file.
    mouse::MouseDeviceState unread = FreshState(Variant::Heron_Driver);
    EXPECT_EQ(Device(unread).SaveImage((files_ / "x.bin").string()), ImageResult::DeviceNotConnected);
    EXPECT_FALSE(fs::exists(files_ / "x.bin"));
}

// A file that is not exactly one image is refused before the device hears anything: a
// longer one would overrun the image, a shorter one has no block to open with.
TEST_F(HeronDeviceTest, ImportRefusesFilesOfAnotherLengthBeforeTouchingTheDevice) {
    struct Case {
        Variant variant;
        std::size_t length;
        ImageResult expected;
    };
    // One byte over or under the Heron's 2048-byte image is refused. For the Driver variant, 40961
    // is too long, while 2048, 100 and an empty file are all too short.
    const Case cases[] = {
        {Variant::Heron, 2049, ImageResult::FileTooLong},
        {Variant::Heron, 2047, ImageResult::FileTooShort},
        {Variant::Heron_Driver, 40961, ImageResult::FileTooLong},
        {Variant::Heron_Driver, 2048, ImageResult::FileTooShort},
        {Variant::Heron_Driver, 100, ImageResult::FileTooShort},
        {Variant::Heron_Driver, 0, ImageResult::FileTooShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(mouse::TraitsOf(c.variant).name) + " " + std::to_string(c.length));
        mouse::MouseDeviceState s = Read(c.variant);
        const auto block = s.heron.driverCpiLedBlock;
        const std::string path = (files_ / "odd.bin").string();
        WriteBytes(path, Bytes(c.length, 0x5A));
        StartTrace();
        EXPECT_EQ(Device(s).WriteImageFile(path, mouse::kUserImageMarker), c.expected);
        // An empty trace proves the length check runs before any library call.
        EXPECT_EQ(TakeTrace(), std::vector<std::string>{});
        // A refused file must not change the driver block held in the state.
        EXPECT_EQ(s.heron.driverCpiLedBlock, block);
    }
}

TEST_F(HeronDeviceTest, DriverImportOpensWithTheFilesBlockAndKeepsIt) {
    mouse::MouseDeviceState s = Read(Variant::Heron_Driver);
    // A Driver variant freshly read from its factory state holds an all-zero block.
    ASSERT_EQ(s.heron.driverCpiLedBlock, (std::array<mouse::Byte, 4>{0, 0, 0, 0}));
    // Configuration 2 turns the LED off in its block (byte 161).
    const std::string path = (files_ / "driver.bin").string();
    // The file is a whole factory image of configuration 2, so its bytes 160 to 163 carry that
    // configuration's block.
    WriteBytes(path, FactoryImage(Variant::Heron_Driver, 2));
    StartTrace();
    ASSERT_EQ(Device(s).WriteImageFile(path, mouse::kUserImageMarker), ImageResult::Ok);
    const std::vector<std::string> trace = TakeTrace();
    ASSERT_FALSE(trace.empty());
    // The import reopens the device with the file's block as the last four arguments, {0,1,0,0},
    // before anything else.
    EXPECT_EQ(trace[0], "InitMCUDevice_Heron_Driver(12058,49921,0,1,0,0) -> 0");
    EXPECT_TRUE(s.connected);
    EXPECT_EQ(s.heron.ledOnOff, 1);
    EXPECT_EQ(s.stageCount, 4) << "configuration 2 was read after the restart";
    // The block is also kept in a file in the files directory, so the next run can open with it.
    EXPECT_EQ(ReadBytes(files_ / "DriverTempCPIAndLedData.bin"), (Bytes{0, 1, 0, 0}));

    // A new run takes the block from that file for its first open.
    mouse::MouseDeviceState next = FreshState(Variant::Heron_Driver);
    StartTrace();
    // A new state has no block of its own yet. The first open takes it from that file, so the same
    // arguments appear and ledOnOff reads 1.
    ASSERT_TRUE(Device(next).ReadAll());
    EXPECT_EQ(TakeTrace().at(0), "InitMCUDevice_Heron_Driver(12058,49921,0,1,0,0) -> 0");
    EXPECT_EQ(next.heron.ledOnOff, 1);
}

TEST_F(HeronDeviceTest, DriverCommitSendsTheBlockAndKeepsItInItsFile) {
    mouse::MouseDeviceState s = Read(Variant::Heron_Driver);
    s.heron.ledOnOff = 1;
    HeronFamilyDevice dev = Device(s);
    ASSERT_TRUE(dev.SetLed());
    StartTrace();
    ASSERT_TRUE(dev.Commit());
    // Names drops the arguments. The Driver commit opens the device, sends the LED and CPI block,
    // then writes, in that order.
    EXPECT_EQ(Names(TakeTrace()), (std::vector<std::string>{"InitMCUDevice_Heron_Driver",
                                                            "Device_WriteLedCPIData_Heron_Driver",
                                                            "WriteMCUDevice_Heron_Driver"}));
    // Byte 161 of flash now matches byte 1 of the block kept in the file.
    EXPECT_EQ(Flash(Variant::Heron_Driver)[161], 1);
    EXPECT_EQ(ReadBytes(files_ / "DriverTempCPIAndLedData.bin"), (Bytes{0, 1, 0, 0}));
}

TEST_F(HeronDeviceTest, ResetWritesTheFactoryImageAndReadsTheDeviceOnceItIsBack) {
    mouse::MouseDeviceState s = Read(Variant::Heron);
    // The emulator refuses the next three reads, so the reset must retry through the device's
    // restart.
    Fail(Variant::Heron, "ReadMCUDevice_Heron", 3); // the device answers only at the fourth read
    StartTrace();
    // Writing factory image 3 restarts the device. The result is Ok only once a read succeeds and
    // refills the state from configuration 3.
    ASSERT_EQ(Device(s).ResetToDefault(3), ImageResult::Ok);
    int reads = 0;
    for (const std::string& name : Names(TakeTrace())) reads += name == "ReadMCUDevice_Heron";
    // Three refused reads plus the one that answered make 4.
    EXPECT_EQ(reads, 4);
    EXPECT_EQ(Flash(Variant::Heron), FactoryImage(Variant::Heron, 3));
    EXPECT_TRUE(s.connected);
    EXPECT_EQ(s.stageCount, 5);
    EXPECT_EQ(s.heron.pressTypes[1], 1);

    // A device that never answers again: twenty reads, then the job says so.
    Fail(Variant::Heron, "ReadMCUDevice_Heron", 1000);
    StartTrace();
    // Twenty reads are the limit. After them the job reports DeviceReadFailed and the state is
    // marked disconnected.
    EXPECT_EQ(Device(s).ResetToDefault(1), ImageResult::DeviceReadFailed);
    reads = 0;
    for (const std::string& name : Names(TakeTrace())) reads += name == "ReadMCUDevice_Heron";
    EXPECT_EQ(reads, 20);
    EXPECT_FALSE(s.connected);
}

TEST_F(HeronDeviceTest, DeviceWithoutConfigurationGetsFactoryImageOne) {
    // The corrupted emulator has no configuration to read.
    control_->corrupt(devsim::Variant::heron);
    mouse::MouseDeviceState s = FreshState(Variant::Heron);
    HeronFamilyDevice dev = Device(s);
    // The read fails, yet the device records why, and the flash afterwards holds factory image 1.
    EXPECT_FALSE(dev.ReadAll());
    EXPECT_TRUE(dev.LastReadFoundNoConfiguration());
    EXPECT_FALSE(s.connected);
    // Configuration 1 is what this read leaves on the device.
    EXPECT_EQ(Flash(Variant::Heron), FactoryImage(Variant::Heron, 1));
}

// The stage check's thread, the page's setters and the device jobs never use the library
// at the same time: while one holds it, every other operation waits.
TEST_F(HeronDeviceTest, EveryOperationWaitsWhileAnotherUsesTheLibrary) {
    mouse::MouseDeviceState s = Read(Variant::Heron);
    // One operation of each kind named in the comment above; each one must block on the same
    // per-variant mutex.
    const std::pair<const char*, std::function<void(HeronFamilyDevice&)>> operations[] = {
        {"stage check", [](HeronFamilyDevice& d) { d.ReadRawStage(); }},
        {"stage setter", [](HeronFamilyDevice& d) { d.SetStages(); }},
        {"LED setter", [](HeronFamilyDevice& d) { d.SetLed(); }},
        {"commit", [](HeronFamilyDevice& d) { d.Commit(); }},
        {"full read", [](HeronFamilyDevice& d) { d.ReadAll(); }},
    };
    for (const auto& [what, operation] : operations) {
        SCOPED_TRACE(what);
        std::atomic<bool> done{false};
        std::thread other;
        {
            // The test thread holds the library mutex, standing in for another user of the
            // library.
            std::lock_guard held(mouse::HeronLibraryMutex(Variant::Heron)); // another thread is inside
            // The operation is copied into the thread, while the state s is shared by reference.
            other = std::thread([&, op = operation] {
                HeronFamilyDevice d = Device(s);
                op(d);
                done = true;
            });
            // 100 ms is long enough for an operation that ignored the mutex to finish and set
            // done.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_FALSE(done) << "went into the library beside its other user";
        }
        // The lock is released at the closing brace, so the operation can go on; done afterwards
        // shows it ran once the mutex was free.
        other.join();
        EXPECT_TRUE(done);
    }
}

// The check thread asks the device for its stage while the user changes settings and jobs
// pause the check (run under ThreadSanitizer too).
TEST_F(HeronDeviceTest, StageCheckBesideSettersAndJobs) {
    mouse::MouseDeviceState s = Read(Variant::Heron);
    // The check thread runs run repeatedly, while this thread calls setters and commits on the
    // same state.
    mouse::HeronStageCheck check;
    std::atomic<int> seen{0};
    // Each check builds its own device over the shared state and counts every stage read that
    // succeeds.
    auto run = [&] {
        HeronFamilyDevice d = Device(s);
        if (d.ReadRawStage()) ++seen;
    };
    // The check starts before the loop, so the setters and commits overlap with it.
    check.Start(1, run);
    HeronFamilyDevice ui = Device(s);
    for (int i = 0; i < 30; ++i) {
        EXPECT_TRUE(ui.SetStages());
        EXPECT_TRUE(ui.SetLed());
        // On every tenth pass the pause object lives only for the commit's block, as a device job
        // would hold it.
        if (i % 10 == 0) {
            mouse::StageCheckPause pause(check, true, 1, run);
            EXPECT_TRUE(ui.Commit());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Stop the check before s and ui leave scope, because run refers to both.
    check.Stop();
    // The check must have read the stage at least once in spite of the setters and pauses.
    EXPECT_GT(seen, 0);
}

} // namespace
} // namespace mousetest
