// Device jobs against the emulator at its default latency (1 ms per call): the Tern's full
// read and a stage write, as the worker runs them. Prints medians in ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "devsim/core/control.h"
#include "device/dll_function_manager.h"
#include "mouse/tern_family_device.h"

namespace fs = std::filesystem;

int main() {
    const fs::path state = fs::current_path() / "bench_devsim_state";
    fs::remove_all(state);
    setenv("HALVOREN_DEVSIM_DIR", state.c_str(), 1);
    unsetenv("HALVOREN_DEVSIM_LATENCY_MS"); // the emulator's default: 1 ms per call
    const fs::path home = fs::current_path();
    fs::current_path(DEVSIM_OUT_DIR); // the libraries lie here, as beside the program
    devsim::Control control(devsim::Control::OpenFolder(state));
    control.reset(devsim::Variant::tern);

    mouse::MouseDeviceState& s = mouse::MouseState(mouse::Variant::Tern);
    mouse::TernFamilyDevice device(s);
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> reads, writes;
    for (int run = 0; run < 7; ++run) {
        auto t0 = std::chrono::steady_clock::now();
        if (!device.ReadAll()) {
            std::fprintf(stderr, "the full read failed\n");
            return 1;
        }
        auto t1 = std::chrono::steady_clock::now();
        s.stages[2].valueIndex = (s.stages[2].valueIndex + 1) % 10;
        if (!device.WriteStages(3)) {
            std::fprintf(stderr, "the stage write failed\n");
            return 1;
        }
        auto t2 = std::chrono::steady_clock::now();
        reads.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        writes.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    std::printf("Tern full read (1 ms per device call): median %.1f ms\n", median(reads));
    std::printf("Tern stage write (1 ms per device call): median %.1f ms\n", median(writes));
    fs::current_path(home);
    fs::remove_all(state);
    return 0;
}
