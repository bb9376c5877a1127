// The menus' drop shadow: a window under the popup that shows what was on the screen
// there, darkened by an alpha ramp (full shade under the popup, fading over
// kDropShadowSpread pixels outside it). It is drawn once, before the popup appears, from a
// copy of the screen, so it needs no composition of translucent windows (Wine on a plain X
// server has none); the popup neither moves nor resizes while it is open. The mouse passes
// through it and it is never activated, so the popup keeps the focus.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ui/core/paint_manager.h"
#include "ui/core/window.h"
#include "ui/win32/windows_include.h"

namespace ui {
namespace {

constexpr wchar_t kClass[] = L"HalvorenDropShadow";
constexpr int kDarkest = 110; // shade (of 255) right at the popup's edge

LRESULT CALLBACK ShadowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (auto bitmap = reinterpret_cast<HBITMAP>(GetWindowLongPtrW(h, GWLP_USERDATA))) {
            HDC mem = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(mem, bitmap);
            RECT rc;
            GetClientRect(h, &rc);
            BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
            SelectObject(mem, old);
            DeleteDC(mem);
        }
        EndPaint(h, &ps);
        return 0;
    }
    case WM_NCDESTROY:
        if (auto bitmap = reinterpret_cast<HBITMAP>(GetWindowLongPtrW(h, GWLP_USERDATA))) DeleteObject(bitmap);
        break;
    default: break;
    }
    return DefWindowProcW(h, m, w, l);
}

bool RegisterShadowClass() {
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = ShadowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClass;
        return RegisterClassExW(&wc) != 0;
    }();
    return registered;
}

// The shade of a pixel at (x, y) of the shadow's rectangle, 0..255.
int Shade(int x, int y, int width, int height, int spread) {
    const int dx = std::max({spread - x, x - (width - 1 - spread), 0});
    const int dy = std::max({spread - y, y - (height - 1 - spread), 0});
    const double d = std::min(1.0, std::sqrt(double(dx * dx + dy * dy)) / spread);
    return static_cast<int>(kDarkest * (1.0 - d) * (1.0 - d));
}

// The screen under the rectangle, darkened; null when the screen cannot be read.
HBITMAP ShadedScreen(int left, int top, int width, int height, int spread) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (bitmap && bits) {
        HDC mem = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(mem, bitmap);
        ok = BitBlt(mem, 0, 0, width, height, screen, left, top, SRCCOPY) != 0;
        SelectObject(mem, old);
        DeleteDC(mem);
        GdiFlush();
    }
    ReleaseDC(nullptr, screen);
    if (!ok) {
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    auto* px = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int keep = 255 - Shade(x, y, width, height, spread);
            std::uint32_t& p = px[static_cast<std::size_t>(y) * width + x];
            const std::uint32_t r = (p >> 16 & 0xFF) * keep / 255, g = (p >> 8 & 0xFF) * keep / 255, b = (p & 0xFF) * keep / 255;
            p = r << 16 | g << 8 | b;
        }
    return bitmap;
}

} // namespace

NativeHandle CreateDropShadow(NativeHandle popup, const Rect& rc) {
    if (!popup || !RegisterShadowClass()) return nullptr;
    const int spread = std::max(1, CPaintManagerUI::GetDisplayScale() * kDropShadowSpread / 100);
    const int drop = CPaintManagerUI::GetDisplayScale() * kDropShadowDrop / 100;
    const int left = rc.left - spread, top = rc.top - spread + drop;
    const int width = rc.width() + 2 * spread, height = rc.height() + 2 * spread;
    if (width <= 2 * spread || height <= 2 * spread) return nullptr;
    HBITMAP shaded = ShadedScreen(left, top, width, height, spread);
    if (!shaded) return nullptr;
    HWND owner = GetWindow(static_cast<HWND>(popup), GW_OWNER);
    HWND h = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClass, L"", WS_POPUP, left, top, width,
                             height, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!h) {
        DeleteObject(shaded);
        return nullptr;
    }
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(shaded));
    // Shown before the popup, which then comes out on top of it.
    ShowWindow(h, SW_SHOWNOACTIVATE);
    UpdateWindow(h);
    return h;
}

void DestroyDropShadow(NativeHandle shadow) {
    if (shadow) DestroyWindow(static_cast<HWND>(shadow));
}

} // namespace ui
