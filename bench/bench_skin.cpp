// Parse, build and lay out a main-window-sized skin of about 1,500 controls; prints the
// median time of several runs in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/large_skin.h"
#include "ui/core/builder.h"
#include "ui/core/paint_manager.h"

int main() {
    const std::string skin = bench::LargeSkin();
    std::vector<double> times;
    for (int run = 0; run < 15; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        // A fresh paint manager and builder on each run, so every run parses and builds the skin
        // from text with nothing kept from the last one.
        ui::CPaintManagerUI pm;
        ui::CDialogBuilder b;
        ui::CControlUI* root = b.CreateFromText(skin, "bench.xml", nullptr, &pm);
        pm.AttachDialog(root);
        // The same 1310 by 749 size the skin's Window declares; LayoutIfNeeded then lays out the
        // whole tree inside the timed span.
        pm.SetClientSize({1310, 749});
        pm.LayoutIfNeeded();
        const auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        // Errors are checked after the timing, so a broken skin still costs one run before the
        // program exits with 1.
        if (!b.Errors().empty()) {
            std::fprintf(stderr, "skin errors: %s\n", b.Errors().front().c_str());
            return 1;
        }
    }
    // Sorted so the middle element is the median: with 15 runs that is index 7.
    std::sort(times.begin(), times.end());
    std::printf("build+layout of a 1,500-control skin: median %.2f ms (min %.2f, max %.2f)\n", times[times.size() / 2], times.front(), times.back());
    return 0;
}
