// Macro files: loading a Tern macro file of the full 204,800-byte read buffer and decoding
// its largest macro, and loading a macro subfolder of 100 files (native file system).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "macro/macro_store.h"
#include "macro/step_encoding.h"

namespace {

using namespace halvoren;
namespace fs = std::filesystem;

// A Tern stream of key taps with delays (7 bytes a tap: at most 31 fit the data field).
std::vector<std::uint8_t> Stream(int taps) {
    // Each tap is three steps: a key press (codes 0x04 upward, cycling over 26), a delay growing
    // with the tap index, and the release.
    std::vector<MacroStep> rows;
    for (int i = 0; i < taps; ++i) {
        rows.push_back({stepcode::kKeyPress, 0x04 + i % 26, {}});
        rows.push_back({stepcode::kDelay, 20 + i, {}});
        rows.push_back({stepcode::kKeyRelease, 0x04 + i % 26, {}});
    }
    // Looped three times. At 7 bytes a tap, the largest request from main, 31 taps (10 + 21),
    // still fits the limit of 224 passed last. A stream that does not fit ends the bench with
    // status 1.
    auto stream = EncodeSteps(MacroFamily::Tern, rows, {LoopMode::Count, 3}, HeronStopMode::Continue, 224);
    if (!stream) {
        std::fprintf(stderr, "a bench stream does not fit the data field\n");
        std::exit(1);
    }
    return *stream;
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs f the given number of times and prints the median at index runs/2 (index 25 of the 50
// sorted loads below), with the fastest and slowest.
template <class F> void Measure(const char* what, int runs, F&& f) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%s: median %.2f ms (min %.2f, max %.2f)\n", what, times[times.size() / 2], times.front(), times.back());
}

} // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / ("halvoren_bench_macro_" + std::to_string(::getpid()));
    fs::create_directories(dir / "macros");
    fs::create_directories(dir / "program");
    const MacroLayout& tern = MacroLayoutOf(Variant::Tern);
    const MacroStore store((dir / "macros").string(), (dir / "program").string());

    // 853 records of 240 bytes and 80 trailing bytes: the whole 204,800-byte buffer.
    MacroList big;
    // Names cycle from MA to MZ, and each record's data holds 10 to 31 taps, so the sizes vary.
    for (int i = 0; i < 853; ++i) big.push_back({u"M" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)),
                                                 Stream(10 + i % 22), -1});
    std::string bytes = SerializeMacroRecords(tern, big).bytes;
    // 853 records of 240 bytes make 204,720 bytes; the 80 filler bytes bring the file to the full
    // read buffer.
    bytes.resize(kMacroFileBufferBytes, '\x21');
    WriteFile(dir / "macros" / tern.fileName, bytes);

    std::size_t rows = 0;
    Measure("Tern macro file of 204,800 bytes (853 macros) loaded and its largest macro decoded", 50, [&] {
        MacroList list;
        store.LoadMacroFile(tern, list);
        const auto largest = std::max_element(list.begin(), list.end(), [](const MacroRecord& a, const MacroRecord& b) {
            return a.data.size() < b.data.size();
        });
        // Kept in rows and checked after timing, so a load that yields no decodable steps fails
        // the bench with status 1.
        rows = DecodeSteps(tern.family, largest->data, {}).rows.size();
    });
    if (rows == 0) return 1;

    // 100 files of 5 macros each in the user's subfolder.
    fs::create_directories(dir / "macros" / tern.subfolder);
    // The first five records, serialized once and written unchanged to every file.
    const std::string five = SerializeMacroRecords(tern, MacroList(big.begin(), big.begin() + 5)).bytes;
    for (int i = 0; i < 100; ++i) WriteFile(dir / "macros" / tern.subfolder / ("File" + std::to_string(i) + ".hex"), five);
    std::size_t files = 0;
    Measure("macro subfolder of 100 files (5 macros each) loaded", 30, [&] {
        MacroFolderMap map;
        store.LoadMacroFolder(tern, map);
        files = map.size();
    });
    fs::remove_all(dir);
    // Status 0 only when the folder load found all 100 files.
    return files == 100 ? 0 : 1;
}
