// The command-line tool's commands against a stand-in for the devices: what each command
// does to the devices and the files, its exit code, the backups before every overwrite,
// and the refusals (bad arguments, a missing device, the program busy).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "cli/cli.h"
#include "macro/macro_file.h"
#include "macro/macro_text.h"
#include "ui/core/resource_manager.h"

namespace {

namespace fs = std::filesystem;
using halvoren::Variant;
using halvoren::cli::CliIo;
using mouse::ImageResult;
using Bytes = std::vector<std::uint8_t>;

// Answers each device call from plain fields the tests set directly: which variants are connected,
// each variant's memory, a busy flag and a count of reads to fail. It records each accepted write
// in order, so a test can prove that nothing was written.
class FakeDevices : public halvoren::cli::CliDevices {
public:
    bool ProgramBusy() override { return busy; }
    bool Connected(Variant v) override { return connected.count(v) > 0; }
    // Heron_Driver images are 40960 bytes and every other variant's are 2048, so the 2048-byte
    // files the tests write are whole images only for the other variants.
    std::size_t ImageSize(Variant v) override { return v == Variant::Heron_Driver ? 40960 : 2048; }
    ImageResult ReadImage(Variant v, Bytes& image) override {
        if (!Connected(v)) return ImageResult::DeviceOpenFailed;
        // Fails the next failReads reads and then succeeds again. With failReads = 1, the read the
        // tool makes before an import fails, so it cannot keep a backup of what it would
        // overwrite.
        if (failReads > 0) {
            --failReads;
            return ImageResult::DeviceReadFailed;
        }
        image = memory[v];
        return ImageResult::Ok;
    }
    ImageResult WriteImage(Variant v, const Bytes& image) override {
        if (!Connected(v)) return ImageResult::DeviceOpenFailed;
        // Only writes to a connected variant get this far, so a refused open leaves both writes
        // and memory unchanged.
        writes.push_back(v);
        memory[v] = image;
        return ImageResult::Ok;
    }
    // Factory image n is the variant's size filled with 0xF0 + n. For example, reset 2 on Tern
    // gives 2048 bytes of 0xF2, which the first test expects.
    ImageResult WriteFactoryImage(Variant v, int n) override { return WriteImage(v, Bytes(ImageSize(v), static_cast<std::uint8_t>(0xF0 + n))); }
    // An empty name means no factory file is known for that number.
    std::string FactoryFile(Variant, int n) override { return factoryFiles.count(n) ? factoryFiles[n] : ""; }
    // Gives the variant's library name from InfoOf only for variants listed in missingLibraries,
    // and an empty string otherwise.
    std::string MissingLibrary(Variant v) override { return missingLibraries.count(v) ? std::string(halvoren::InfoOf(v).library) : ""; }
    bool Emulated(Variant v) override { return emulated.count(v) > 0; }

    bool busy = false;
    int failReads = 0;
    std::set<Variant> connected;
    std::set<Variant> missingLibraries, emulated;
    std::map<int, std::string> factoryFiles;
    std::map<Variant, Bytes> memory;
    std::vector<Variant> writes;
};

class CliTest : public testing::Test {
protected:
    void SetUp() override {
        // The folder name holds the process id and the test name, so concurrent runs and separate
        // tests never share files. Anything left there by an earlier run is removed first.
        root = fs::temp_directory_path() / ("halvoren_cli_" + std::to_string(::getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "Temp");
        // The backups go to this test's own per-user folder.
        setenv("HALVOREN_NATIVE_TEMP", (root / "Temp").c_str(), 1);
        // Messages in English, as a user who chose it last sees them.
        ui::CResourceManager::Instance().LoadLanguage(HALVOREN_FIXTURES_DIR "/../../skin/Languages/English.xml");
        // Every test starts with only Tern and Wren connected, holding 2048 bytes of 0x11 and
        // 0x22. Avocet, Plover, Heron and the rest answer as not connected.
        devices.connected = {Variant::Tern, Variant::Wren};
        devices.memory[Variant::Tern] = Bytes(2048, 0x11);
        devices.memory[Variant::Wren] = Bytes(2048, 0x22);
    }
    void TearDown() override {
        // Undoes SetUp's language, variable and folder, so the next test starts from the same
        // state.
        ui::CResourceManager::Instance().ClearTexts();
        unsetenv("HALVOREN_NATIVE_TEMP");
        fs::remove_all(root);
    }
    int Run(std::vector<std::string> args) {
        // A fresh CliIo each call means io.out and io.err hold only this command's output. The ask
        // callback counts prompts and returns the test's chosen answer instead of reading input.
        io = CliIo{};
        io.ask = [this](const std::string&) {
            ++asked;
            return answer;
        };
        return halvoren::cli::Run(args, devices, io);
    }
    std::string File(const std::string& name) const { return (root / name).string(); }
    static void Write(const std::string& path, const Bytes& b) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    static Bytes Read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        // An unopenable file reads as an empty vector.
        return Bytes(std::istreambuf_iterator<char>(f), {});
    }

    fs::path root;
    FakeDevices devices;
    CliIo io;
    int asked = 0;
    bool answer = false;
};

// Trace: export writes the 0x11 bytes to a file. Import backs up 0x11 and writes 0x33, then reset
// backs up 0x33 and writes 0xF2. The list is newest first, so backups[0] is the reset and
// backups[1] the import.
TEST_F(CliTest, ExportImportResetAndRestoreKeepABackupOfWhatTheyOverwrite) {
    EXPECT_EQ(Run({"export", "tern", File("mine.bin")}), 0) << io.err;
    EXPECT_EQ(Read(File("mine.bin")), Bytes(2048, 0x11));

    Write(File("game.bin"), Bytes(2048, 0x33));
    EXPECT_EQ(Run({"import", "Tern", File("game.bin")}), 0) << io.err;
    EXPECT_EQ(devices.memory[Variant::Tern], Bytes(2048, 0x33));
    EXPECT_EQ(Run({"reset", "tern", "2"}), 0) << io.err;
    EXPECT_EQ(devices.memory[Variant::Tern], Bytes(2048, 0xF2));

    // Each overwrite of Tern added one backup: the import and the reset make two, while the export
    // changed nothing and kept none.
    const auto backups = halvoren::BackupFolderOf(Variant::Tern).List();
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_EQ(backups[1].cause, (halvoren::BackupCause{halvoren::BackupReason::Import, "game.bin"}));
    EXPECT_EQ(backups[0].cause, (halvoren::BackupCause{halvoren::BackupReason::FactoryReset, "2"}));
    EXPECT_EQ(Run({"backups", "tern"}), 0);
    EXPECT_NE(io.out.find(backups[1].id), std::string::npos) << io.out;

    // Restoring the import's backup puts back the 0x11 bytes it held. Restore is itself an
    // overwrite, so it first keeps the current 0xF2 bytes as a third backup.
    EXPECT_EQ(Run({"restore", "tern", backups[1].id}), 0) << io.err;
    EXPECT_EQ(devices.memory[Variant::Tern], Bytes(2048, 0x11)) << "the bytes from before the import";
    EXPECT_EQ(halvoren::BackupFolderOf(Variant::Tern).List().size(), 3u) << "restoring kept the reset's bytes first";
    // Every overwrite here could take a backup, so the user was never asked.
    EXPECT_EQ(asked, 0);
}

// The list says which devices a real device could not answer for (no library) and which
// the emulator stands in for.
TEST_F(CliTest, ListNamesMissingLibrariesAndDemoDevices) {
    devices.missingLibraries = {Variant::Plover};
    devices.emulated = {Variant::Tern};
    ASSERT_EQ(Run({"list"}), 0);
    std::map<std::string, std::string> lines;
    std::istringstream out(io.out);
    // Keys each output line by its text before the first tab, the device name, so each device's
    // line can be checked on its own.
    for (std::string line; std::getline(out, line);) lines[line.substr(0, line.find('\t'))] = line;
    EXPECT_NE(lines["plover"].find("no device library: Corvantis_Plover.dll"), std::string::npos) << lines["plover"];
    EXPECT_NE(lines["tern"].find("\tdemo device"), std::string::npos) << lines["tern"];
    // Avocet is neither missing its library nor emulated, so its line mentions neither.
    EXPECT_EQ(lines["avocet"].find("demo"), std::string::npos) << lines["avocet"];
    EXPECT_EQ(lines["avocet"].find("library"), std::string::npos) << lines["avocet"];
}

// A reset whose factory file is not there touches nothing, takes no copy, and names the file.
TEST_F(CliTest, AResetWithoutItsFactoryFileIsRefusedAndNamesTheFile) {
    devices.factoryFiles[2] = File("KVMXTernBData_Cfg2.bin"); // not there
    // The missing factory file is detected before any read, write or backup, and the exit code is
    // 1.
    EXPECT_EQ(Run({"reset", "tern", "2"}), 1);
    EXPECT_NE(io.err.find("KVMXTernBData_Cfg2.bin"), std::string::npos) << io.err;
    EXPECT_TRUE(devices.writes.empty());
    EXPECT_TRUE(halvoren::BackupFolderOf(Variant::Tern).List().empty());
}

TEST_F(CliTest, RefusalsHaveTheirExitCodeAndTouchNothing) {
    Write(File("short.bin"), Bytes(100, 0x33));
    // Usage, name, option and file errors exit with 2. A device that is absent exits with 1. Heron
    // is not connected, yet its short file still gives 2, so the file is checked before the device
    // is asked. Every case must leave a message in io.err.
    const struct {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{}, 2},
        {{"fly"}, 2},
        {{"export", "tern"}, 2},                              // a missing argument
        {{"export", "falcon", File("x.bin")}, 2},             // no such device
        {{"reset", "tern", "4"}, 2},
        {{"import", "tern", File("short.bin")}, 2},           // not a whole image
        {{"import", "tern", File("missing.bin")}, 2},
        {{"restore", "tern", "../../etc/passwd"}, 2},         // no backup of that name
        {{"import", "heron", File("short.bin")}, 2},          // checked before the device
        {{"reset", "avocet", "1"}, 1},                        // not connected
        {{"export", "plover", File("x.bin")}, 1},
        {{"macro", "show", File("missing.hex")}, 2},
        {{"export", "tern", File("x.bin"), "--force"}, 2},    // unknown option
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(Run(c.args), c.code);
        EXPECT_FALSE(io.err.empty());
    }
    // After all the refusals, no device was written and x.bin was never created.
    EXPECT_TRUE(devices.writes.empty());
    EXPECT_FALSE(fs::exists(File("x.bin")));

    // While the program runs a device job the tool leaves every device alone.
    devices.busy = true;
    Write(File("game.bin"), Bytes(2048, 0x33));
    // With busy set, the same import that succeeds elsewhere exits with 1 before reading or
    // writing.
    EXPECT_EQ(Run({"import", "tern", File("game.bin")}), 1);
    EXPECT_EQ(Run({"export", "tern", File("x.bin")}), 1);
    EXPECT_TRUE(devices.writes.empty());
    EXPECT_EQ(Run({"list"}), 1) << "listing asks the devices too";

    // Help for every command, and for the tool.
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(io.out.find("macro build"), std::string::npos);
    EXPECT_EQ(Run({"import", "--help"}), 0);
    EXPECT_NE(io.out.find("import DEVICE FILE"), std::string::npos);
}

// The failed read leaves no backup, so the tool asks. With answer false it exits with 1 and Wren
// keeps its 0x22 bytes.
TEST_F(CliTest, WithoutABackupTheUserIsAskedAndNoMeansNothingChanges) {
    Write(File("game.bin"), Bytes(2048, 0x33));
    devices.failReads = 1;
    answer = false;
    EXPECT_EQ(Run({"import", "wren", File("game.bin")}), 1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(devices.memory[Variant::Wren], Bytes(2048, 0x22));

    devices.failReads = 1;
    // The read fails again, but --yes skips the prompt, so asked stays at 1. The import writes
    // 0x33 with no backup.
    EXPECT_EQ(Run({"import", "wren", File("game.bin"), "--yes"}), 0) << io.err;
    EXPECT_EQ(asked, 1) << "--yes answers for the script";
    EXPECT_EQ(devices.memory[Variant::Wren], Bytes(2048, 0x33));
    EXPECT_TRUE(halvoren::BackupFolderOf(Variant::Wren).List().empty());
}

TEST_F(CliTest, AMacroFileRoundTripsThroughShowAndBuildForEveryLayout) {
    // For each layout: encode three steps, serialize two macros, show the file as text, build the
    // text back, and require the same bytes.
    for (Variant v : {Variant::Tern, Variant::Plover, Variant::Avocet, Variant::Heron, Variant::Heron_Driver, Variant::Wren}) {
        const halvoren::MacroLayout& layout = halvoren::MacroLayoutOf(v);
        SCOPED_TRACE(layout.fileName);
        const std::vector<halvoren::MacroStep> rows{{halvoren::stepcode::kKeyPress, 0x04, {}},
                                                    {halvoren::stepcode::kDelay, 16, {}},
                                                    {halvoren::stepcode::kKeyRelease, 0x04, {}}};
        const auto data = halvoren::EncodeSteps(layout.family, rows, {halvoren::LoopMode::Count, 2},
                                                halvoren::HeronStopMode::Stop, layout.dataField);
        ASSERT_TRUE(data);
        const halvoren::MacroList macros{{u"Jump", *data, -1}, {u"Two", *data, -1}};
        const auto file = halvoren::SerializeMacroRecords(layout, macros);
        ASSERT_TRUE(file.ok);
        // The file carries the layout's own file name so show can tell the layout from it. The
        // odd.hex case below shows an unknown name needs --layout.
        const std::string original = File(layout.fileName);
        std::ofstream(original, std::ios::binary) << file.bytes;

        ASSERT_EQ(Run({"macro", "show", original}), 0) << io.err;
        EXPECT_NE(io.out.find("key-down 0x04  # A"), std::string::npos) << io.out;
        std::ofstream(File("macros.txt")) << io.out;
        const std::string rebuilt = File("rebuilt.hex");
        ASSERT_EQ(Run({"macro", "build", File("macros.txt"), rebuilt}), 0) << io.err;
        const Bytes a = Read(original), b = Read(rebuilt);
        EXPECT_EQ(a, b);
    }
    // A file whose name and size say nothing needs its layout named.
    std::ofstream(File("odd.hex"), std::ios::binary) << std::string(2048, '\0');
    // All zeros under an unknown name gives no layout, so the command exits with 2. The same file
    // is accepted once --layout names one.
    EXPECT_EQ(Run({"macro", "show", File("odd.hex")}), 2);
    EXPECT_EQ(Run({"macro", "show", File("odd.hex"), "--layout", "heron_driver"}), 0) << io.err;
    // The text as Windows tools write it: with a UTF-8 byte-order mark (Notepad), in UTF-16
    // with its mark and CR LF (PowerShell's redirection, Notepad's "Unicode"), little or big
    // endian. Each builds the same file; broken UTF-16 is refused.
    const std::string text = "layout tern\r\nmacro \"Jump\"\r\n  key-down 0x04\r\n  key-up 0x04\r\nend\r\n";
    // Widens each ASCII character of text to two bytes, low byte first when little is true, after
    // the matching byte-order mark.
    const auto utf16 = [&](bool little) {
        std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char c : text) out += little ? std::string{c, '\0'} : std::string{'\0', c};
        return out;
    };
    Bytes built;
    // The first build's bytes become the reference. Each encoding must then produce exactly those
    // bytes.
    for (const std::string& encoded : {"\xEF\xBB\xBF" + text, utf16(true), utf16(false)}) {
        std::ofstream(File("encoded.txt"), std::ios::binary) << encoded;
        ASSERT_EQ(Run({"macro", "build", File("encoded.txt"), File("encoded.hex")}), 0) << io.err;
        if (built.empty()) built = Read(File("encoded.hex"));
        EXPECT_EQ(Read(File("encoded.hex")), built);
    }
    ASSERT_EQ(built.size(), 240u);
    EXPECT_EQ(built[1], 'J') << "the name's first unit, high byte first";
    std::ofstream(File("broken.txt"), std::ios::binary) << std::string("\xFF\xFE\x00\xD8", 4); // a lone surrogate
    // Broken UTF-16 exits with 2 and leaves no output file behind.
    EXPECT_EQ(Run({"macro", "build", File("broken.txt"), File("broken.hex")}), 2);
    EXPECT_FALSE(fs::exists(File("broken.hex")));

    // A text with a mistake names its line and writes nothing.
    std::ofstream(File("bad.txt")) << "layout tern\nmacro \"A\"\n  fly\nend\n";
    EXPECT_EQ(Run({"macro", "build", File("bad.txt"), File("bad.hex")}), 2);
    EXPECT_NE(io.err.find("line 3: unknown step 'fly'"), std::string::npos) << io.err;
    EXPECT_FALSE(fs::exists(File("bad.hex")));
}

} // namespace
