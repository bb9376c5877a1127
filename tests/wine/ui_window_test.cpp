// The toolkit on real Windows windows (under Wine on Xvfb): painting reaches the screen,
// queued notifications cross threads through the message loop, modal runs return their
// result, the inspector reports screen rectangles.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "ui/core/inspector.h"
#include "ui/core/resource_manager.h"
#include "ui/core/window.h"

namespace {

// Notify records what the tests check: tick notifications with the thread that handled them, and
// the owner's enabled state at the moment an ok or cancel click closes this window.
class TestWindow : public ui::WindowImplBase {
public:
    std::string_view GetWindowClassName() const override { return "HalvorenTestWindow"; }
    std::string GetSkinFile() override { return "skins\\wine_paint.xml"; }
    void Notify(ui::TNotifyUI& msg) override {
        const std::string name = msg.pSender ? msg.pSender->GetName() : std::string();
        if (msg.sType == "click" && (name == "ok" || name == "cancel")) {
            // What the owner looks like while the modal run handles the user's click.
            if (watchedOwner) ownerEnabledAtClick = IsWindowEnabled(watchedOwner) != FALSE;
            // The value passed to Close is what ShowModal returns: ok gives 1 and cancel gives 2.
            Close(name == "ok" ? 1 : 2);
        }
        if (msg.sType == "tick") {
            // wParam carries the sender's sequence number, so the arrival order can be compared
            // afterwards.
            ticks.push_back(static_cast<int>(msg.wParam));
            // A set, so a test can check that only one thread, the UI thread, ever ran Notify.
            tickThreads.insert(GetCurrentThreadId());
        }
    }
    std::vector<int> ticks;
    std::set<DWORD> tickThreads;
    // While null, a click leaves ownerEnabledAtClick unchanged.
    HWND watchedOwner = nullptr;
    // Starts true, so if the click never arrives the check for false fails.
    bool ownerEnabledAtClick = true;
};

class WineWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ui::CResourceManager::Instance().SetResourcePath(HALVOREN_FIXTURES_DIR); }
};

// Runs the message loop until the condition holds or the time is up.
template <class Pred>
bool PumpUntil(Pred done, DWORD timeoutMs) {
    // GetTickCount wraps after about 49.7 days, but the unsigned subtraction still gives the
    // elapsed time across the wrap.
    const DWORD start = GetTickCount();
    MSG m;
    while (!done()) {
        if (GetTickCount() - start > timeoutMs) return false;
        // Drains every queued message for this thread's windows before testing the condition
        // again, then sleeps 5 ms so the loop does not spin.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        Sleep(5);
    }
    return true;
}

RECT ScreenRectOf(TestWindow& w, const char* name) {
    ui::CControlUI* c = w.GetPaintManager().FindControl(name);
    // Control positions are relative to the client area. Adding the host's client origin gives
    // screen coordinates: a control at 10,20 in a client area at 60,90 is at 70,110 on screen.
    const ui::Point o = w.HostClientOrigin();
    const ui::Rect r = c->GetPos();
    return {r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
}

// Grabs what the screen shows inside a rectangle, as 0x00RRGGBB pixels.
std::vector<unsigned> Grab(const RECT& rc) {
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    // A negative height makes the DIB top-down, so the first row of bits is the top row of the
    // rectangle.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY);
    // Finishes pending GDI work so the DIB bits hold the copied pixels before they are read.
    GdiFlush();
    std::vector<unsigned> px(static_cast<const unsigned*>(bits), static_cast<const unsigned*>(bits) + w * h);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    // In 32-bit BI_RGB pixels the top byte is unused, so masking it leaves comparable 0x00RRGGBB
    // values.
    for (unsigned& p : px) p &= 0xFFFFFF;
    return px;
}

TEST_F(WineWindowTest, PaintsTextAndShapesOnScreen) {
    TestWindow w;
    ASSERT_TRUE(w.Create(nullptr, "paint", ui::style::Visible, 0, 60, 60, 0, 0)) << "skin errors: " << w.SkinErrors().size();
    w.ShowWindow(true, true);
    // Pumps for the full 400 ms because the condition is always false, so the window is shown and
    // painted before the screen is read.
    PumpUntil([] { return false; }, 400);

    // The card is the accent colour edge to edge (inside its rounded corners).
    RECT card = ScreenRectOf(w, "card");
    // Shrinking by 8 pixels on every side keeps the rounded corners out of the sample.
    InflateRect(&card, -8, -8);
    const auto cardPx = Grab(card);
    int accent = 0;
    for (unsigned p : cardPx) accent += p == 0xFF4D3D;
    EXPECT_EQ(accent, static_cast<int>(cardPx.size()));

    // The headline's text is drawn: light glyph pixels over the dark background.
    const auto textPx = Grab(ScreenRectOf(w, "headline"));
    int light = 0;
    std::set<unsigned> colours;
    for (unsigned p : textPx) {
        // A pixel counts as light only when all three channels exceed 0xC0.
        light += ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0 && (p & 0xFF) > 0xC0;
        colours.insert(p);
    }
    EXPECT_GT(light, 60) << "no text pixels in the headline";
    EXPECT_GT(colours.size(), 2u) << "the headline area is flat: nothing was drawn";

    // The whole window is not one colour.
    RECT all;
    GetWindowRect(static_cast<HWND>(w.GetHWND()), &all);
    std::set<unsigned> allColours;
    for (unsigned p : Grab(all)) allColours.insert(p);
    EXPECT_GT(allColours.size(), 8u);
}

TEST_F(WineWindowTest, QueuedNotificationsFromAnotherThreadArriveInOrderOnTheUiThread) {
    TestWindow w;
    ASSERT_TRUE(w.Create(nullptr, "async", 0, 0, 0, 0, 0, 0));
    const DWORD uiThread = GetCurrentThreadId();
    constexpr int kCount = 200;
    // The last argument true queues each notification instead of delivering it on the worker
    // thread.
    std::thread worker([&] {
        for (int i = 0; i < kCount; ++i) w.GetPaintManager().SendNotify(nullptr, "tick", static_cast<ui::WParam>(i), 0, true);
    });
    // Queued notifications are handled only when this thread pumps messages, so waiting must pump
    // rather than just join the worker.
    ASSERT_TRUE(PumpUntil([&] { return static_cast<int>(w.ticks.size()) >= kCount; }, 5000));
    worker.join();
    // A short extra pump lets any surplus notification arrive, so the exact count below would
    // catch a duplicate.
    PumpUntil([] { return false; }, 50);
    ASSERT_EQ(static_cast<int>(w.ticks.size()), kCount);
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(w.ticks[i], i);
    EXPECT_EQ(w.tickThreads, std::set<DWORD>{uiThread});
}

struct ModalCase {
    const char* button;
    unsigned expected;
};

class WineModalTest : public WineWindowTest, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(WineModalTest, ModalRunReturnsTheCloseResultAndFreesTheOwner) {
    TestWindow owner;
    ASSERT_TRUE(owner.Create(nullptr, "owner", ui::style::Visible, 0, 40, 40, 0, 0));
    TestWindow dialog;
    // A popup tool window owned by the first window. The test expects the owner to be disabled
    // during ShowModal and enabled again afterwards.
    ASSERT_TRUE(dialog.Create(owner.GetHWND(), "dialog", ui::style::Popup, ui::style::ExToolWindow, 0, 0, 0, 0));
    dialog.CenterWindow();
    // Forces layout so the button has a position before the dialog has ever painted.
    dialog.GetPaintManager().LayoutIfNeeded();
    // The user clicks the button once the dialog runs.
    const ui::Rect r = dialog.GetPaintManager().FindControl(GetParam().button)->GetPos();
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    HWND h = static_cast<HWND>(dialog.GetHWND());
    // Posted before ShowModal starts, so the messages wait in the queue until the modal loop pumps
    // them and the click happens inside the run.
    PostMessageW(h, WM_MOUSEMOVE, 0, at);
    PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(h, WM_LBUTTONUP, 0, at);
    // Checked when the click arrives inside the modal run, not by polling from another
    // thread, which a busy machine can make miss the whole run.
    dialog.watchedOwner = static_cast<HWND>(owner.GetHWND());
    const unsigned result = dialog.ShowModal();
    EXPECT_EQ(result, GetParam().expected);
    // The dialog's window must already be destroyed when ShowModal returns.
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(dialog.ownerEnabledAtClick) << "the owner is disabled while the dialog runs";
    EXPECT_TRUE(IsWindowEnabled(static_cast<HWND>(owner.GetHWND())));
}

INSTANTIATE_TEST_SUITE_P(Buttons, WineModalTest, ::testing::Values(ModalCase{"ok", 1}, ModalCase{"cancel", 2}));

TEST_F(WineWindowTest, InspectorReportsScreenRectangles) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + "halvoren_inspect_test.txt";
    // The report goes to this file while the path is set. The path is set back to empty once the
    // window is gone.
    ui::InspectorSetPath(path);
    {
        TestWindow w;
        ASSERT_TRUE(w.Create(nullptr, "inspect", ui::style::Visible, 0, 120, 90, 0, 0));
        PumpUntil([] { return false; }, 200);
        const RECT expected = ScreenRectOf(w, "ok");
        std::ifstream in(path);
        std::string line, found;
        // The last line containing the tab-delimited name ok is kept.
        while (std::getline(in, line))
            if (line.find("\tok\t") != std::string::npos) found = line;
        ASSERT_FALSE(found.empty());
        std::ostringstream rect;
        rect << expected.left << ',' << expected.top << ',' << expected.right << ',' << expected.bottom;
        // The record is tab-separated: window class, control name, kind, the screen rectangle as
        // left,top,right,bottom, then the fields 1, 1 and 0, an empty field, and the text OK.
        EXPECT_NE(found.find("HalvorenTestWindow\tok\tButton\t" + rect.str() + "\t1\t1\t0\t\tOK"), std::string::npos) << found;
        // The window was created at x 120, so a screen rectangle starts at 120 or more, while a
        // client-relative one would not.
        EXPECT_GE(expected.left, 120);
    }
    ui::InspectorSetPath("");
    DeleteFileA(path.c_str());
}

} // namespace
