// The back buffer windows paint through: it is given back once the message loop has
// nothing left to do, and painting after that still reaches the screen in full.
#include "ui/win32/windows_include.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ui/core/resource_manager.h"
#include "ui/core/window.h"
#include "ui/win32/gdi_renderer.h"

namespace {

class PaintWindow : public ui::WindowImplBase {
public:
    std::string_view GetWindowClassName() const override { return "HalvorenPaintBufferTest"; }
    std::string GetSkinFile() override { return "skins\\wine_paint.xml"; }
    void Notify(ui::TNotifyUI&) override {}
};

// Runs RunMessageLoop until another thread posts the quit message after delayMs.
void RunLoopFor(DWORD delayMs) {
    const DWORD uiThread = GetCurrentThreadId();
    std::thread quitter([uiThread, delayMs] {
        Sleep(delayMs);
        PostThreadMessageW(uiThread, WM_QUIT, 0, 0);
    });
    ui::RunMessageLoop();
    quitter.join();
}

// The share of the card's pixels (inside its rounded corners) the screen shows in the
// card's colour.
double CardShare(PaintWindow& w) {
    const ui::Rect r = w.GetPaintManager().FindControl("card")->GetPos();
    const ui::Point o = w.HostClientOrigin();
    const RECT rc{r.left + o.x + 8, r.top + o.y + 8, r.right + o.x - 8, r.bottom + o.y - 8};
    HDC screen = GetDC(nullptr);
    int match = 0, total = 0;
    for (int y = rc.top; y < rc.bottom; y += 4) {
        for (int x = rc.left; x < rc.right; x += 4) {
            match += GetPixel(screen, x, y) == RGB(0xFF, 0x4D, 0x3D);
            ++total;
        }
    }
    ReleaseDC(nullptr, screen);
    return total ? double(match) / total : 0.0;
}

TEST(PaintBuffer, IsGivenBackWhenTheMessageLoopIsIdleAndMadeAgainForTheNextPaint) {
    ui::CResourceManager::Instance().SetResourcePath(HALVOREN_FIXTURES_DIR);
    PaintWindow w;
    ASSERT_TRUE(w.Create(nullptr, "paint", ui::style::Visible, 0, 80, 80, 0, 0));
    w.ShowWindow(true, true);
    HWND h = static_cast<HWND>(w.GetHWND());
    RECT client;
    GetClientRect(h, &client);

    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_GE(ui::win32::PaintBuffer().width(), client.right) << "the paint did not go through the buffer";
    EXPECT_GE(ui::win32::PaintBuffer().height(), client.bottom);

    RunLoopFor(300);
    EXPECT_EQ(ui::win32::PaintBuffer().width(), 0) << "an idle program still holds the back buffer";
    EXPECT_EQ(ui::win32::PaintBuffer().dc(), nullptr);

    // The next paint makes a new buffer and the whole window shows again.
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_GE(ui::win32::PaintBuffer().width(), client.right);
    RunLoopFor(300);
    EXPECT_EQ(CardShare(w), 1.0);
}

TEST(PaintBuffer, WindowsOfDifferentPlacesShareItAndBothShowInFull) {
    ui::CResourceManager::Instance().SetResourcePath(HALVOREN_FIXTURES_DIR);
    PaintWindow big, small;
    ASSERT_TRUE(big.Create(nullptr, "big", ui::style::Visible, 0, 40, 40, 0, 0));
    ASSERT_TRUE(small.Create(nullptr, "small", ui::style::Visible, 0, 520, 40, 0, 0));
    big.ShowWindow(true, true);
    small.ShowWindow(true, false);
    RunLoopFor(300);
    // Painted one after the other through the one buffer of this thread: both show fully.
    RedrawWindow(static_cast<HWND>(big.GetHWND()), nullptr, nullptr, RDW_INVALIDATE);
    RedrawWindow(static_cast<HWND>(small.GetHWND()), nullptr, nullptr, RDW_INVALIDATE);
    RunLoopFor(300);
    EXPECT_EQ(CardShare(big), 1.0);
    EXPECT_EQ(CardShare(small), 1.0);
}

} // namespace
