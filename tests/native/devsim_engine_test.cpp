// The emulator's core: the device state lives in the folder (a new process sees it),
// configuration memory and images, corruption, injected failures, the trace, latency,
// presence and restarts.
#include "devsim_test_support.h"

#include <fstream>
#include <sstream>

namespace devsimtest {
namespace {

using devsim::Variant;
// The result the read call returns when the device memory holds no valid configuration, cast from
// its unsigned bit pattern so it compares directly with the int results that calls report.
constexpr int kNoConfiguration = static_cast<int>(0x8000FFFFu);

// Fetches the configuration image through the save call's out values and narrows each back to a
// byte; a failed save is flagged by the expectation, yet whatever outs came back are still
// returned.
Bytes Image(devsim::Library& lib) {
    Outcome o = CallRow(lib, "EEPROM_Save_Configuration_Tern", {});
    EXPECT_EQ(o.result, 0);
    return Bytes(o.outs.begin(), o.outs.end());
}

// Collects a text file line by line; a file that cannot be opened yields an empty vector because
// the first getline already fails.
std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Polls every 5 ms for about ms milliseconds (the 3000 ms default gives 600 tries), then checks
// once more so a condition that turns true during the last sleep still counts.
template <class F> bool WaitFor(F done, int ms = 3000) {
    for (int i = 0; i < ms / 5; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

TEST_F(DevsimTest, SettingsSurviveARestartOfEveryProcess) {
    {
        // The fixture owns this library, so the inner scope only limits the reference; the objects
        // themselves go when libs_ is cleared below.
        devsim::Library& lib = Lib(Variant::tern);
        ASSERT_EQ(CallRow(lib, "Device_Set_Number_CPI_Tern", {3}).result, 0);
        ASSERT_EQ(CallRow(lib, "Devcie_Set_Macro_Key_Tern", {2, 5, 2, 1, 0x1E, 0}).result, 0);
    }
    // Dropping every library and the folder handle before opening a new one on ReopenedFolder
    // behaves like a new process: only what reached the files on disk can come back.
    libs_.clear();
    folder_.reset();
    devsim::Library again(Variant::tern, ReopenedFolder(), Quick());
    EXPECT_EQ(CallRow(again, "Device_Get_Number_CPI_Tern", {}).outs, (std::vector<int>{3}));
    EXPECT_EQ(CallRow(again, "Devcie_Get_Macro_Key_Tern", {2, 5}).outs, (std::vector<int>{2, 1, 0x1E, 0}));
    // Only whole files: no temporary file is left behind.
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
}

// Two libraries share one folder; neither is told of the other, so the second read can only see
// the change through the state files.
TEST_F(DevsimTest, AChangeByOneLibraryIsSeenByAnotherOnTheSameFolder) {
    devsim::Library& program = Lib(Variant::plover);
    devsim::Library other(Variant::plover, ReopenedFolder(), Quick());
    // The factory count 4 is confirmed first, so the later 1 can only come from the other
    // library's write.
    ASSERT_EQ(CallRow(program, "Device_Get_Number_CPI_Plover", {}).outs, (std::vector<int>{4}));
    ASSERT_EQ(CallRow(other, "Device_Set_Number_CPI_Plover", {1}).result, 0);
    EXPECT_EQ(CallRow(program, "Device_Get_Number_CPI_Plover", {}).outs, (std::vector<int>{1}));
}

TEST_F(DevsimTest, SavedImageIsTheMemoryAndWritingItBackRestoresEverything) {
    // A short restart time keeps the waits below brief.
    restartMs_ = 20;
    devsim::Library& lib = Lib(Variant::tern);
    Bytes saved = Image(lib);
    // The saved image must equal the bytes stored for the device in the folder, not some separate
    // copy.
    EXPECT_EQ(saved, folder_->read(Variant::tern).memory.bytes());
    ASSERT_EQ(CallRow(lib, "Device_Set_CPI_Value_Tern", {0, 99}).result, 0);
    ASSERT_NE(Image(lib), saved) << "every setting is part of the image";

    // After the image is written back the device restarts, so the very next opening call is
    // expected to fail.
    ASSERT_EQ(CallRow(lib, "EEPROM_Write_Configuration_Tern", {saved, 0}).result, 0);
    EXPECT_NE(CallRow(lib, "InitMCUDevice_Tern", {0, 0, 1}).result, 0) << "the device is restarting";
    // Retries the opening call until the restart is over and it answers 0 again.
    ASSERT_TRUE(WaitFor([&] { return CallRow(lib, "InitMCUDevice_Tern", {0, 0, 1}).result == 0; }));
    // Stage 0 was set to 99 after the image was saved, so reading 1 here shows the write restored
    // the older value.
    EXPECT_EQ(CallRow(lib, "Device_Get_CPI_Value_Tern", {0}).outs, (std::vector<int>{1}));
    EXPECT_EQ(Image(lib), saved);
}

TEST_F(DevsimTest, CorruptMemoryReadsAsNoConfigurationUntilAnImageIsWritten) {
    restartMs_ = 20;
    devsim::Library& lib = Lib(Variant::avocet);
    // Damages the stored memory; presence is untouched, which is why the opening call still
    // succeeds.
    Ctl().corrupt(Variant::avocet);
    EXPECT_EQ(CallRow(lib, "InitMCUDevice_Avocet", {0, 0, 1}).result, 0) << "present, just not configured";
    EXPECT_EQ(CallRow(lib, "ReadDeviceData_Avocet", {}).result, kNoConfiguration);
    EXPECT_NE(CallRow(lib, "Device_Get_Number_CPI_Avocet", {}).result, 0);
    EXPECT_NE(CallRow(lib, "Device_Set_Number_CPI_Avocet", {2}).result, 0) << "a setting cannot revive damaged memory";
    EXPECT_EQ(CallRow(lib, "ReadDeviceData_Avocet", {}).result, kNoConfiguration);

    // An image that is not a configuration is stored as it is and still reads as none.
    ASSERT_EQ(CallRow(lib, "EEPROM_Write_Configuration_Avocet", {Bytes(2048, 0x42), 0}).result, 0);
    // Even a 2048-byte image of 0x42 bytes starts a restart, so the test waits for the device to
    // answer before reading again.
    ASSERT_TRUE(WaitFor([&] { return CallRow(lib, "InitMCUDevice_Avocet", {0, 0, 1}).result == 0; }));
    EXPECT_EQ(CallRow(lib, "ReadDeviceData_Avocet", {}).result, kNoConfiguration);

    // The factory image is read from the build's output folder; the size check below catches a
    // missing or truncated file.
    std::ifstream factory(fs::path(DEVSIM_OUT_DIR) / "KVMXStiltData_Cfg1.bin", std::ios::binary);
    Bytes image((std::istreambuf_iterator<char>(factory)), std::istreambuf_iterator<char>());
    ASSERT_EQ(image.size(), 2048u) << "the generated factory file";
    ASSERT_EQ(CallRow(lib, "EEPROM_Write_Configuration_Avocet", {image, 1}).result, 0);
    // The read starts answering 0 only once the restart after this valid image has ended.
    ASSERT_TRUE(WaitFor([&] { return CallRow(lib, "ReadDeviceData_Avocet", {}).result == 0; }));
    EXPECT_EQ(CallRow(lib, "Device_Get_Number_CPI_Avocet", {}).outs, (std::vector<int>{4}));
    // The arrival is sent when the restart time is over, a moment after calls work again.
    ASSERT_TRUE(WaitFor([&] { return DeviceChanges().size() >= 4; }));
    const auto changes = DeviceChanges();
    EXPECT_EQ(changes.front(), false) << "a restart shows as removal, then arrival";
}

TEST_F(DevsimTest, InjectedFailuresCountDownOrLastUntilCleared) {
    devsim::Library& lib = Lib(Variant::tern);
    auto ctl = Ctl();
    // A count of 2 makes the next two calls to this one name return 1; the third reaches the
    // device and answers 0.
    ctl.fail(Variant::tern, "Device_Get_Number_CPI_Tern", 2);
    std::vector<int> results;
    for (int i = 0; i < 3; ++i) results.push_back(CallRow(lib, "Device_Get_Number_CPI_Tern", {}).result);
    EXPECT_EQ(results, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(CallRow(lib, "Device_Get_Current_CPI_Gear_Tern", {}).result, 0) << "other entry points unaffected";

    // kFailAlways keeps failing every call to the name until clearFailures is called.
    ctl.fail(Variant::tern, "Device_Set_Number_CPI_Tern", devsim::kFailAlways);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(CallRow(lib, "Device_Set_Number_CPI_Tern", {1}).result, 1);
    // The count is still the factory 4, so none of the five failed writes stored anything.
    EXPECT_EQ(CallRow(lib, "Device_Get_Number_CPI_Tern", {}).outs, (std::vector<int>{4})) << "a failed write stores nothing";
    ctl.clearFailures(Variant::tern);
    EXPECT_EQ(CallRow(lib, "Device_Set_Number_CPI_Tern", {1}).result, 0);
}

TEST_F(DevsimTest, TraceLineShowsArgumentsAndResultOfEveryCall) {
    const fs::path trace = dir_ / "calls.txt";
    // Starts tracing into the file; the empty path given later stops it, so the last call must not
    // appear.
    Ctl().trace(trace);
    devsim::Library& tern = Lib(Variant::tern);
    devsim::Library& avocet = Lib(Variant::avocet);
    CallRow(tern, "Device_Set_CPI_Color_Tern", {2, 255, 0, 16});
    CallRow(tern, "Device_Get_CPI_Color_Tern", {2});
    CallRow(tern, "Device_Get_Fire_Key_Data_Tern", {1});
    // A count of 9 is refused, so its trace line ends in 1.
    CallRow(tern, "Device_Set_Number_CPI_Tern", {9});
    CallRow(avocet, "Devcie_Set_Combo_Key_Avocet", {2, Bytes{0x07, 0xD1, 0xF0, 0x18}});
    CallRow(tern, "Device_Set_Macro_Data_Tern", {0, Bytes{}, Bytes{}, 0});
    CallRow(tern, "Devcie_Get_USB_Product_String_Tern", {2});
    Ctl().trace({});
    CallRow(tern, "Device_Get_Number_CPI_Tern", {});
    // Each line is name(arguments) -> result: byte out-buffers are shown in brackets as hex, null
    // pointers as null, and int outputs as their values.
    EXPECT_EQ(Lines(trace), (std::vector<std::string>{
                                "Device_Set_CPI_Color_Tern(2,255,0,16) -> 0",
                                "Device_Get_CPI_Color_Tern(2,[FF],[00],[10]) -> 0",
                                "Device_Get_Fire_Key_Data_Tern(1,6,80) -> 0",
                                "Device_Set_Number_CPI_Tern(9) -> 1",
                                "Devcie_Set_Combo_Key_Avocet(2,[07 D1 F0 18]) -> 0",
                                "Device_Set_Macro_Data_Tern(0,null,null,0) -> 1",
                                "Devcie_Get_USB_Product_String_Tern([00 00],2) -> 0",
                            }));
}

TEST_F(DevsimTest, PresenceDecidesWhatTheOpeningCallAnswersForEveryVariant) {
    for (Variant v : devsim::kAllVariants) {
        SCOPED_TRACE(devsim::Info(v).key);
        devsim::Library& lib = Lib(v);
        // The prefix check on the next line guards this assumption about the table order.
        const auto& init = devsim::Control::ExportNames(v).front(); // every table starts with its opening call
        ASSERT_EQ(init.rfind("InitMCUDevice", 0), 0u);
        // All arguments are zero here, so the only thing deciding the answer is presence.
        const std::vector<In> args(FindRow(v, init)->spec.size() / 2 + 1, In{0});
        EXPECT_EQ(CallRow(lib, init, args).result, 0);
        // While absent, the opening call answers 1 every time; once present again it answers 0
        // every time.
        Ctl().setPresent(v, false);
        EXPECT_EQ(CallRow(lib, init, args).result, 1);
        EXPECT_EQ(CallRow(lib, init, args).result, 1) << "repeatable";
        Ctl().setPresent(v, true);
        EXPECT_EQ(CallRow(lib, init, args).result, 0);
        EXPECT_EQ(CallRow(lib, init, args).result, 0);
    }
}

TEST_F(DevsimTest, UnpluggedDeviceAnswersNothingButHandlersCanBeRegistered) {
    devsim::Library& lib = Lib(Variant::tern);
    Ctl().setPresent(Variant::tern, false);
    EXPECT_EQ(CallRow(lib, "Device_Get_Number_CPI_Tern", {}).result, 1);
    // Registering a reset handler still succeeds on an absent device, while any call that needs
    // the device answers 1.
    EXPECT_EQ(CallRow(lib, "Device_SetResetCallBack_Tern", {0, 0}).result, 0);
}

TEST_F(DevsimTest, LatencyIsOneMillisecondUnlessConfigured) {
    // Clearing the variable first means the default is tested rather than whatever the environment
    // held.
    unsetenv("HALVOREN_DEVSIM_LATENCY_MS");
    EXPECT_EQ(devsim::LibraryOptions::FromEnvironment().latency, std::chrono::milliseconds(1));
    setenv("HALVOREN_DEVSIM_LATENCY_MS", "0", 1);
    EXPECT_EQ(devsim::LibraryOptions::FromEnvironment().latency, std::chrono::milliseconds(0));
    // A negative value is not taken as 0; it falls back to the 1 ms default.
    setenv("HALVOREN_DEVSIM_LATENCY_MS", "-3", 1);
    EXPECT_EQ(devsim::LibraryOptions::FromEnvironment().latency, std::chrono::milliseconds(1)) << "nonsense keeps the default";
    // Unset again so that later tests in this process see the default.
    unsetenv("HALVOREN_DEVSIM_LATENCY_MS");

    devsim::LibraryOptions slow;
    slow.latency = std::chrono::milliseconds(20);
    // Built directly on the folder rather than through Lib, so this library alone has the 20 ms
    // latency.
    devsim::Library lib(Variant::tern, folder_, slow);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) CallRow(lib, "Device_Get_Number_CPI_Tern", {});
    // Five calls at 20 ms each add up to no less than 100 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

TEST_F(DevsimTest, DamagedStateFileKeepsTheRestAndANewDeviceStartsFromConfigurationOne) {
    devsim::Library& lib = Lib(Variant::plover);
    {
        // Truncates the state file and leaves one readable line, present=0, beside two lines the
        // parser cannot use.
        std::ofstream state(dir_ / "plover.state", std::ios::trunc);
        state << "present=0\nmodel=strip\noffline_until=banana\n";
    }
    // The opening call answers 1 because the readable present=0 line still applies.
    EXPECT_EQ(CallRow(lib, "InitMCUDevice_Plover", {0, 0, 0}).result, 1) << "the readable line still counts";
    // Wren has no state yet, so creating the library writes fresh memory from factory
    // configuration one, which must read as valid.
    devsim::Library fresh(Variant::wren, folder_, Quick());
    EXPECT_TRUE(folder_->read(Variant::wren).memory.valid(Variant::wren));
}

} // namespace
} // namespace devsimtest
