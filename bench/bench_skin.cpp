// Parse, build and lay out a main-window-sized skin of about 1,500 controls; prints the
// median time of several runs in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ui/core/builder.h"
#include "ui/core/paint_manager.h"

namespace {

std::string LargeSkin() {
    std::string s = "<Window size=\"1310,749\"><Font id=\"0\" name=\"Tahoma\" size=\"12\" default=\"true\"/>"
                    "<Default class=\"Button\" height=\"28\" bkcolor=\"#262A33\" borderround=\"6\"/>"
                    "<VerticalLayout><HorizontalLayout height=\"44\"><Label text=\"Title\"/><Button name=\"closebtn\" width=\"46\"/></HorizontalLayout>"
                    "<TabLayout name=\"tab_switch\">";
    int n = 0;
    for (int page = 0; page < 6; ++page) {
        s += "<VerticalLayout name=\"page_" + std::to_string(page) + "\" vscrollbar=\"true\">";
        for (int row = 0; row < 31; ++row) {
            s += "<HorizontalLayout height=\"32\" childpadding=\"4\">";
            s += "<Label text=\"Row " + std::to_string(row) + "\" width=\"120\"/>";
            s += "<Slider name=\"s_" + std::to_string(page) + "_" + std::to_string(row) + "\" min=\"0\" max=\"100\" value=\"40\"/>";
            s += "<Edit width=\"80\" text=\"1600\" numberonly=\"true\"/>";
            s += "<Option group=\"g" + std::to_string(page) + "\" text=\"On\" width=\"60\"/>";
            s += "<Button text=\"Set\" width=\"60\"/><CheckBox width=\"40\"/><Label text=\"x\" width=\"20\"/>";
            s += "</HorizontalLayout>";
            n += 8;
        }
        s += "</VerticalLayout>";
        ++n;
    }
    s += "</TabLayout></VerticalLayout></Window>";
    std::fprintf(stderr, "skin: %d controls, %zu bytes\n", n + 6, s.size());
    return s;
}

} // namespace

int main() {
    const std::string skin = LargeSkin();
    std::vector<double> times;
    for (int run = 0; run < 15; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        ui::CPaintManagerUI pm;
        ui::CDialogBuilder b;
        ui::CControlUI* root = b.CreateFromText(skin, "bench.xml", nullptr, &pm);
        pm.AttachDialog(root);
        pm.SetClientSize({1310, 749});
        pm.LayoutIfNeeded();
        const auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (!b.Errors().empty()) {
            std::fprintf(stderr, "skin errors: %s\n", b.Errors().front().c_str());
            return 1;
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("build+layout of a 1,500-control skin: median %.2f ms (min %.2f, max %.2f)\n", times[times.size() / 2], times.front(), times.back());
    return 0;
}
