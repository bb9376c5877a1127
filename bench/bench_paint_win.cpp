// Under Wine: the main window's full repaint time (1310 x 749), its idle cost, and an arrow
// key in a 500-row list placed in the window (selection change, layout and repaint).
// Usage: bench_paint_win.exe <skin folder>
#include "ui/win32/windows_include.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/main_frame.h"
#include "keys/key_edit_dialog.h"
#include "keys/key_names.h"
#include "macro/macro_collections.h"
#include "keys/mouse_buttons.h"
#include "macro/macro_list_ui.h"
#include "macro/step_encoding.h"
#include "ui/core/button.h"
#include "ui/core/container.h"
#include "ui/core/list.h"
#include "ui/core/resource_manager.h"
#include "ui/win32/gdi_renderer.h"
#include "ui/win32/text_convert.h"

namespace {

double Ms(LARGE_INTEGER a, LARGE_INTEGER b, LARGE_INTEGER f) { return (b.QuadPart - a.QuadPart) * 1000.0 / f.QuadPart; }

void Pump(DWORD ms, int* timers) {
    const DWORD end = GetTickCount() + ms;
    MSG m;
    while (GetTickCount() < end) {
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_TIMER && timers) ++*timers;
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

double CpuMs() {
    FILETIME c, e, k, u;
    GetProcessTimes(GetCurrentProcess(), &c, &e, &k, &u);
    auto v = [](FILETIME t) { return (static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 10000.0; };
    return v(k) + v(u);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_paint_win <skin folder>\n");
        return 2;
    }
    ui::CResourceManager::Instance().SetResourcePath(ui::win32::Narrow(argv[1]));
    auto* frame = new halvoren::MainFrame();
    if (!frame->Create(nullptr, "Halvoren", 0x10CF0000u, 0x00060000u, 0, 0, 1310, 749)) {
        std::fprintf(stderr, "cannot create the main window (skin missing?)\n");
        return 1;
    }
    HWND h = static_cast<HWND>(frame->GetHWND());
    // The repaint is measured on the idle window: after the start-up read of every device
    // (a worker and the progress window while it runs).
    Pump(300, nullptr);
    for (int i = 0; i < 100 && frame->IsBusy(); ++i) Pump(50, nullptr);
    Pump(200, nullptr);
    LARGE_INTEGER f, a, b;
    QueryPerformanceFrequency(&f);
    std::vector<double> times;
    for (int i = 0; i < 40; ++i) {
        QueryPerformanceCounter(&a);
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        QueryPerformanceCounter(&b);
        times.push_back(Ms(a, b, f));
    }
    std::sort(times.begin(), times.end());
    std::printf("full repaint of the 1310x749 main window: median %.2f ms (min %.2f, max %.2f)\n", times[times.size() / 2],
                times.front(), times.back());
    // After the program was idle its back buffer is gone: the next repaint makes one the
    // size of what it paints. A whole window, and a control the size of a button.
    const auto afterIdle = [&](const RECT* area) {
        std::vector<double> t;
        for (int i = 0; i < 20; ++i) {
            ui::win32::ReleasePaintBuffer();
            QueryPerformanceCounter(&a);
            RedrawWindow(h, area, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            QueryPerformanceCounter(&b);
            t.push_back(Ms(a, b, f));
        }
        std::sort(t.begin(), t.end());
        return t;
    };
    const std::vector<double> idleFull = afterIdle(nullptr);
    const RECT button{40, 300, 240, 340};
    const std::vector<double> idleSmall = afterIdle(&button);
    std::printf("first repaint after idle: whole window median %.2f ms (min %.2f, max %.2f); a 200x40 area median %.2f ms\n",
                idleFull[idleFull.size() / 2], idleFull.front(), idleFull.back(), idleSmall[idleSmall.size() / 2]);
    // Device jobs through the main window, progress window included: a Tern stage write
    // and the start-up read of every device. Needs the device libraries
    // (the emulator) in the working folder.
    // A job is over when the main window has sent "Update_Profile" for it.
    struct JobWatch : ui::INotifyUI {
        int updates = 0;
        void Notify(ui::TNotifyUI& msg) override { updates += msg.sType == "Update_Profile"; }
    } watch;
    frame->GetPaintManager().AddNotifier(&watch);
    auto waitJob = [&](auto start) {
        LARGE_INTEGER t0, t1;
        const int before = watch.updates;
        QueryPerformanceCounter(&t0);
        start();
        MSG m;
        const DWORD giveUp = GetTickCount() + 5000;
        while (watch.updates == before && GetTickCount() < giveUp) {
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
            if (watch.updates == before) MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        }
        QueryPerformanceCounter(&t1);
        return Ms(t0, t1, f);
    };
    Pump(500, nullptr); // the start-up read
    if (frame->Page(halvoren::Variant::Tern) && frame->Page(halvoren::Variant::Tern)->Connected()) {
        std::vector<double> writes, reads;
        // The Tern page shown, as when the user changes a stage on it.
        if (auto* tabs = dynamic_cast<ui::CTabLayoutUI*>(frame->GetPaintManager().FindControl("tab_switch"))) tabs->SelectItem(3);
        for (int i = 0; i < 15; ++i)
            writes.push_back(waitJob([&] { frame->GetPaintManager().SendNotify(nullptr, "WRITE_TernDATA", 2, halvoren::CodeOf(halvoren::MouseOp::Stages), true); }));
        for (int i = 0; i < 5; ++i)
            reads.push_back(waitJob([&] { frame->RequestJob(0, halvoren::MainFrame::Routine::ReadAll); }));
        std::vector<double> switches;
        for (int i = 0; i < 15; ++i)
            switches.push_back(waitJob([&] { frame->RequestJob(4, halvoren::MainFrame::Routine::SwitchProfile, {}, i % 2); }));
        std::sort(switches.begin(), switches.end());
        std::printf("Tern profile switch (no progress window): median %.1f ms\n", switches[switches.size() / 2]);
        // The window's answers while a Plover arrives (its read waits 500 ms before it
        // opens the mouse): another thread asks the window every 5 ms and times each answer.
        if (halvoren::DevicePage* plover = frame->Page(halvoren::Variant::Plover)) {
            plover->Service().connected = 0;
            std::atomic<bool> asking{true};
            std::vector<double> answers;
            std::thread asker([&] {
                while (asking) {
                    LARGE_INTEGER t0, t1;
                    QueryPerformanceCounter(&t0);
                    DWORD_PTR result = 0;
                    SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
                    QueryPerformanceCounter(&t1);
                    answers.push_back(Ms(t0, t1, f));
                    Sleep(5);
                }
            });
            const double arrival = waitJob([&] {
                const std::uint32_t record[8] = {32, 5, 0}; // size, a device interface
                SendMessageW(h, WM_DEVICECHANGE, 0x8000, reinterpret_cast<LPARAM>(record));
            });
            asking = false;
            asker.join();
            std::sort(answers.begin(), answers.end());
            if (!answers.empty())
                std::printf("window answers while a Plover arrives (%.0f ms job, %zu questions): median %.2f ms, worst %.1f ms\n",
                            arrival, answers.size(), answers[answers.size() / 2], answers.back());
        }
        std::sort(writes.begin(), writes.end());
        std::sort(reads.begin(), reads.end());
        std::printf("Tern stage write with the Tern page shown (a progress window after 300 ms): median %.1f ms\n", writes[writes.size() / 2]);
        std::printf("start-up read of all six devices (a progress window after 300 ms): median %.1f ms\n", reads[reads.size() / 2]);
    } else {
        std::printf("device jobs: skipped (no emulated Tern in the working folder)\n");
    }

    int timers = 0;
    const double cpu0 = CpuMs();
    Pump(3000, &timers);
    const double cpu1 = CpuMs();
    frame->GetPaintManager().RemoveNotifier(&watch);
    std::printf("idle for 3 s: %.1f ms of CPU, %d timer messages\n", cpu1 - cpu0, timers);

    // The keyboard page (the first page): choosing the other profile shows its keys and
    // lighting, and the window repaints.
    {
        ui::CPaintManagerUI& kpm = frame->GetPaintManager();
        if (auto* tabs = dynamic_cast<ui::CTabLayoutUI*>(kpm.FindControl("tab_switch"))) tabs->SelectItem(0);
        auto* first = dynamic_cast<ui::COptionUI*>(kpm.FindControl("profile0"));
        auto* second = dynamic_cast<ui::COptionUI*>(kpm.FindControl("profile1"));
        if (first && second) {
            RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            Pump(100, nullptr);
            std::vector<double> switches;
            for (int i = 0; i < 30; ++i) {
                QueryPerformanceCounter(&a);
                (i % 2 ? first : second)->Selected(true);
                UpdateWindow(h);
                QueryPerformanceCounter(&b);
                switches.push_back(Ms(a, b, f));
            }
            std::sort(switches.begin(), switches.end());
            std::printf("keyboard page profile switch and repaint: median %.2f ms (min %.2f, max %.2f)\n",
                        switches[switches.size() / 2], switches.front(), switches.back());
        }
    }

    // The Tern page's macro editor: its step list filled with 100 rows (a long recording
    // shown) and the window repainted.
    if (auto* tabs = dynamic_cast<ui::CTabLayoutUI*>(frame->GetPaintManager().FindControl("tab_switch")))
        tabs->SelectItem(3);
    if (auto* sections = dynamic_cast<ui::CTabLayoutUI*>(frame->GetPaintManager().FindControl("Setting_switch_Tern")))
        sections->SelectItem(1);
    if (auto* steps = dynamic_cast<halvoren::MacroListUI*>(frame->GetPaintManager().FindControl("Macro_Content_list_Tern"))) {
        halvoren::StepNames names;
        names.key = [](int code) { return std::string(halvoren::KeyCodeName(code)); };
        names.button = [](int code) { return halvoren::MouseButtonTextRef(code); };
        std::vector<halvoren::MacroStep> rows;
        for (int i = 0; i < 100; ++i) {
            const std::uint8_t code = i % 3 == 0 ? 0x82 : i % 3 == 1 ? 0xFE : 0x02;
            const int value = code == 0xFE ? 40 + i : 4 + i % 26;
            rows.push_back({code, value, halvoren::StepRowText(halvoren::MacroFamily::Tern, code, value, names)});
        }
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Pump(100, nullptr);
        std::vector<double> fills;
        for (int i = 0; i < 20; ++i) {
            QueryPerformanceCounter(&a);
            steps->SetRows(rows);
            UpdateWindow(h);
            QueryPerformanceCounter(&b);
            fills.push_back(Ms(a, b, f));
            steps->RemoveAllRows();
            UpdateWindow(h);
        }
        std::sort(fills.begin(), fills.end());
        std::printf("macro step list filled with 100 rows and repainted: median %.2f ms (min %.2f, max %.2f)\n",
                    fills[fills.size() / 2], fills.front(), fills.back());
    }

    // The key assignment dialog over the main window: build, layout and first paint, with a
    // macro folder of 100 macros (10 files) for its macro tree.
    {
        halvoren::MacroCollections& macros = halvoren::MacroCollectionsOf(halvoren::Variant::Tern);
        const halvoren::MacroCollections saved = macros;
        macros.folderMode = true;
        macros.folder.clear();
        for (int f = 0; f < 10; ++f)
            for (int m = 0; m < 10; ++m) {
                halvoren::MacroRecord r;
                const std::string name = "M" + std::to_string(f * 10 + m);
                r.name.assign(name.begin(), name.end());
                macros.folder["File" + std::to_string(f) + ".hex"].push_back(r);
            }
        halvoren::KeyEditContext context;
        context.variant = halvoren::Variant::Tern;
        context.table.resize(12);
        context.keyIndex = 2;
        context.macros = &macros;
        std::vector<double> opens;
        for (int i = 0; i < 15; ++i) {
            halvoren::KeyEditDialog dialog(h, context);
            QueryPerformanceCounter(&a);
            if (!dialog.Create(h, "bench", ui::style::Popup, ui::style::ExToolWindow)) break;
            dialog.ShowWindow(true, false);
            UpdateWindow(static_cast<HWND>(dialog.GetHWND()));
            QueryPerformanceCounter(&b);
            opens.push_back(Ms(a, b, f));
            DestroyWindow(static_cast<HWND>(dialog.GetHWND()));
            Pump(20, nullptr);
        }
        macros = saved;
        if (!opens.empty()) {
            std::sort(opens.begin(), opens.end());
            std::printf("key assignment dialog opened (build, layout, first paint; 100-macro tree): median %.2f ms (min %.2f, max %.2f)\n",
                        opens[opens.size() / 2], opens.front(), opens.back());
        }
    }

    // A 500-row list over the page (a long macro step list), focused, row 200 selected at
    // the bottom of the view: each Down key moves the selection one row, scrolls the list by
    // one row and the window repaints.
    ui::CPaintManagerUI& pm = frame->GetPaintManager();
    if (ui::CContainerUI* body = dynamic_cast<ui::CContainerUI*>(pm.FindControl("body"))) {
        auto* list = new ui::CListUI;
        list->SetAttribute("float", "true");
        list->SetAttribute("pos", "260,150,700,690");
        list->SetAttribute("bkcolor", "#1C1F26");
        for (int i = 0; i < 500; ++i) {
            auto* row = new ui::CListLabelElementUI;
            row->SetText("Step " + std::to_string(i));
            list->Add(row);
        }
        body->Add(list);
        pm.SetFocus(list);
        list->SelectItem(200, false);
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Pump(100, nullptr);
        std::vector<double> keys, handling;
        for (int i = 0; i < 60; ++i) {
            const int before = list->GetCurSel();
            LARGE_INTEGER m;
            QueryPerformanceCounter(&a);
            SendMessageW(h, WM_KEYDOWN, VK_DOWN, 0);
            QueryPerformanceCounter(&m);
            UpdateWindow(h);
            QueryPerformanceCounter(&b);
            if (list->GetCurSel() != before + 1) {
                std::printf("arrow key in a 500-row list: the key did not move the selection\n");
                break;
            }
            keys.push_back(Ms(a, b, f));
            handling.push_back(Ms(a, m, f));
        }
        if (!keys.empty()) {
            std::sort(keys.begin(), keys.end());
            std::sort(handling.begin(), handling.end());
            std::printf("arrow key in a 500-row list in the main window, layout and paint: median %.2f ms (min %.2f, max %.2f; "
                        "the key alone %.2f ms)\n",
                        keys[keys.size() / 2], keys.front(), keys.back(), handling[handling.size() / 2]);
        }
    }
    DestroyWindow(h);
    return 0;
}
