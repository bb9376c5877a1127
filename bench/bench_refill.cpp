// A 500-row list in a main-window-sized skin (about 1,500 other controls) is refilled from
// its own "itemclick" handler, as a page does when a click changes what the list shows;
// measures the click, the refill and the repaint that follows (headless backend).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/large_skin.h"
#include "ui/core/list.h"
#include "ui/core/resource_manager.h"
#include "ui/core/window.h"
#include "ui/headless/headless.h"

namespace {

// Rows per fill; main selects item 250, so the list needs more than 250 rows.
constexpr int kRows = 500;

// The window owns the list and also refills it: a click on a row reaches Notify, which bumps round
// and calls Fill, so each benchmark click runs the whole remove-and-add cycle inside the
// notification.
class RefillWindow : public ui::WindowImplBase {
public:
    std::string_view GetWindowClassName() const override { return "BenchRefill"; }
    std::string GetSkinFile() override { return "bench_refill.xml"; }

    void Notify(ui::TNotifyUI& msg) override {
        // The sender's parent is compared to list, so clicks on the skin's other controls leave
        // round unchanged.
        if (msg.sType == ui::notify::ItemClick && msg.pSender && msg.pSender->GetParent() == list) {
            ++round;
            Fill();
        }
    }

    // Rebuilds from nothing: RemoveAll drops the old rows and 500 label rows are added, each text
    // carrying round, e.g. row 7 reads "Step 7 (3)" after the third click.
    void Fill() {
        list->RemoveAll();
        for (int i = 0; i < kRows; ++i) {
            auto* row = new ui::CListLabelElementUI;
            row->SetName("step_" + std::to_string(i));
            row->SetText("Step " + std::to_string(i) + " (" + std::to_string(round) + ")");
            list->Add(row);
        }
    }

    // Null until main finds the "steps" control after Create; Fill and Notify use it without a
    // check.
    ui::CListUI* list = nullptr;
    // Refills caused by clicks; main compares it before and after each click to confirm the click
    // reached a row.
    int round = 0;
};

} // namespace

int main() {
    namespace fs = std::filesystem;
    // One folder per process id, so concurrent runs do not overwrite each other's skin file.
    const fs::path dir = fs::temp_directory_path() / ("halvoren_bench_refill_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Written before SetResourcePath and Create, so the file named by GetSkinFile is already there
    // when the window builds its skin.
    std::ofstream(dir / "bench_refill.xml", std::ios::binary | std::ios::trunc)
        << bench::LargeSkin("<List name=\"steps\" height=\"420\" itemheight=\"28\"/>");
    ui::CResourceManager::Instance().SetResourcePath(dir.string());

    RefillWindow w;
    if (!w.Create(nullptr, "bench", ui::style::Popup | ui::style::Visible, 0) || !w.SkinErrors().empty()) {
        std::fprintf(stderr, "cannot build the bench skin\n");
        return 1;
    }
    w.list = dynamic_cast<ui::CListUI*>(w.GetPaintManager().FindControl("steps"));
    if (!w.list) return 1;
    w.Fill();
    ui::headless::Paint(w);
    ui::headless::Pump();
    // Scrolled to the middle, as after a user walked down the list.
    w.list->SelectItem(250, false);
    ui::headless::Paint(w);

    std::vector<double> times;
    for (int run = 0; run < 30; ++run) {
        const ui::Rect box = w.list->GetPos();
        // Horizontally centred and 40 pixels below the list's top edge; the round check below
        // confirms this point hit a row.
        const ui::Point at{(box.left + box.right) / 2, box.top + 40};
        const int before = w.round;
        // The timed span covers the click, whose handler does the refill, and the paint that
        // follows it.
        const auto t0 = std::chrono::steady_clock::now();
        ui::headless::Click(w, at);
        ui::headless::Paint(w);
        const auto t1 = std::chrono::steady_clock::now();
        if (w.round != before + 1) {
            std::fprintf(stderr, "the click did not reach a row\n");
            return 1;
        }
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("refill of a 500-row list from its own click handler, with the repaint: median %.2f ms (min %.2f, max %.2f)\n",
                times[times.size() / 2], times.front(), times.back());
    fs::remove_all(dir);
    return 0;
}
