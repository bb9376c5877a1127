// The colour picker on a real window (Wine on Xvfb): it opens over its owner, paints a
// field of many colours and a preview of the chosen colour, follows typed input, and OK
// hands the colour back with the caller's alpha. Leaves colour_picker.png in the working
// folder to look at.
#include "ui/win32/gdiplus_include.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lighting/color_picker.h"
#include "ui/core/resource_manager.h"

namespace {

using lighting::ColorPicker;

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned> px; // 0x00RRGGBB, top row first
    unsigned at(int x, int y) const { return px[static_cast<std::size_t>(y * width + x)]; }
};

Pixels Grab(const RECT& rc) {
    Pixels out;
    out.width = rc.right - rc.left;
    out.height = rc.bottom - rc.top;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = out.width;
    bi.bmiHeader.biHeight = -out.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, out.width, out.height, screen, rc.left, rc.top, SRCCOPY);
    GdiFlush();
    const auto* p = static_cast<const unsigned*>(bits);
    out.px.assign(p, p + out.width * out.height);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    for (unsigned& v : out.px) v &= 0xFFFFFF;
    return out;
}

bool SavePng(const Pixels& p, const wchar_t* file) {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return false;
    std::vector<unsigned> argb(p.px);
    for (unsigned& v : argb) v |= 0xFF000000u;
    bool saved = false;
    {
        Gdiplus::Bitmap bmp(p.width, p.height, p.width * 4, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(argb.data()));
        // The PNG encoder of GDI+.
        const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
        saved = bmp.Save(file, &png, nullptr) == Gdiplus::Ok;
    }
    Gdiplus::GdiplusShutdown(token);
    return saved;
}

RECT ScreenRectOf(ColorPicker& p, const char* name, int inset = 0) {
    ui::CControlUI* c = p.GetPaintManager().FindControl(name);
    const ui::Point o = p.HostClientOrigin();
    const ui::Rect r = c ? c->GetPos() : ui::Rect{};
    return {r.left + o.x + inset, r.top + o.y + inset, r.right + o.x - inset, r.bottom + o.y - inset};
}

int Red(unsigned c) { return (c >> 16) & 0xFF; }
int Green(unsigned c) { return (c >> 8) & 0xFF; }
int Blue(unsigned c) { return c & 0xFF; }

// The script the picker's modal loop runs, one step per timer tick.
struct Script {
    ColorPicker* picker = nullptr;
    int tick = 0;
    bool done = false;
    std::set<unsigned> fieldColours;
    unsigned fieldTopLeft = 0, fieldTopThird = 0, fieldTopTwoThirds = 0, fieldBottomLeft = 0;
    std::vector<unsigned> previewBefore, previewAfter;
    bool pictureSaved = false;
    bool centred = false;
};
Script g_script;

std::vector<unsigned> PreviewPixels(ColorPicker& p) {
    const Pixels px = Grab(ScreenRectOf(p, "current_color_control", 3));
    return px.px;
}

void CALLBACK Step(HWND, UINT, UINT_PTR id, DWORD) {
    Script& s = g_script;
    ColorPicker& p = *s.picker;
    HWND h = static_cast<HWND>(p.GetHWND());
    if (!h || !IsWindowVisible(h)) return;
    ++s.tick;
    if (s.tick == 4) {
        // Painted by now: look at the field and the preview, and keep a picture.
        RECT owner, mine;
        GetWindowRect(GetWindow(h, GW_OWNER), &owner);
        GetWindowRect(h, &mine);
        s.centred = std::abs((mine.left - owner.left) - (owner.right - mine.right)) <= 1 &&
                    std::abs((mine.top - owner.top) - (owner.bottom - mine.bottom)) <= 1;
        auto* field = dynamic_cast<lighting::ColourFieldUI*>(p.GetPaintManager().FindControl("color_rainbow_control"));
        const ui::Rect f = field->FieldRect();
        const ui::Point o = p.HostClientOrigin();
        const Pixels px = Grab({f.left + o.x, f.top + o.y, f.right + o.x, f.bottom + o.y});
        for (unsigned c : px.px) s.fieldColours.insert(c);
        // Samples near the top, below the marker (it sits on the colour handed in, a
        // fully saturated blue, at the top edge).
        const int y = px.height / 12;
        s.fieldTopLeft = px.at(2, y);
        s.fieldTopThird = px.at(px.width / 3, y);
        s.fieldTopTwoThirds = px.at(px.width * 2 / 3, y);
        s.fieldBottomLeft = px.at(2, px.height - 2);
        s.previewBefore = PreviewPixels(p);
        RECT all;
        GetWindowRect(h, &all);
        s.pictureSaved = SavePng(Grab(all), L"colour_picker.png");
        // Type a new red into its field, as the keyboard would.
        ui::CControlUI* edit = p.GetPaintManager().FindControl("r_edit");
        edit->SetFocus();
        PostMessageW(h, WM_CHAR, '2', 0);
        PostMessageW(h, WM_CHAR, '0', 0);
        PostMessageW(h, WM_CHAR, '0', 0);
    } else if (s.tick == 8) {
        s.previewAfter = PreviewPixels(p);
        // OK, clicked with the mouse.
        const RECT ok = ScreenRectOf(p, "okbtn");
        const ui::Point o = p.HostClientOrigin();
        const LPARAM at = MAKELPARAM((ok.left + ok.right) / 2 - o.x, (ok.top + ok.bottom) / 2 - o.y);
        PostMessageW(h, WM_MOUSEMOVE, 0, at);
        PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(h, WM_LBUTTONUP, 0, at);
    } else if (s.tick > 40) {
        p.Close(2); // the click never arrived: end rather than hang
    }
    (void)id;
}

std::set<unsigned> Distinct(const std::vector<unsigned>& v) { return {v.begin(), v.end()}; }

TEST(WineColourPicker, OpensOverItsOwnerShowsTheFieldAndReturnsTheTypedColour) {
    ui::CResourceManager& rm = ui::CResourceManager::Instance();
    rm.SetResourcePath(HALVOREN_SKIN_DIR);
    rm.LoadLanguage(std::string(HALVOREN_SKIN_DIR) + "Languages\\English.xml");
    ColorPicker::SetSkinFolder(std::string(HALVOREN_SKIN_DIR) + "HalvorenSkin\\");

    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 100, 80, 900, 700, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);

    ColorPicker picker(owner);
    g_script = {};
    g_script.picker = &picker;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, Step);
    std::uint32_t colour = 0x5A3D8BFFu; // a blue, with an alpha the picker must keep
    const bool ok = picker.Run(colour);
    KillTimer(nullptr, timer);
    DestroyWindow(owner);
    const Script& s = g_script;

    EXPECT_TRUE(picker.SkinErrors().empty());
    EXPECT_TRUE(s.centred) << "the picker is not centred over its owner";
    EXPECT_TRUE(s.pictureSaved);

    // The field is a spectrum: hundreds of colours, red at the top left, green a third of
    // the way across, blue two thirds across, grey at the bottom.
    EXPECT_GT(s.fieldColours.size(), 500u);
    EXPECT_GT(Red(s.fieldTopLeft), 200);
    EXPECT_LT(Green(s.fieldTopLeft), 60);
    EXPECT_LT(Blue(s.fieldTopLeft), 60);
    EXPECT_GT(Green(s.fieldTopThird), 200);
    EXPECT_LT(Red(s.fieldTopThird), 60);
    EXPECT_GT(Blue(s.fieldTopTwoThirds), 200);
    EXPECT_LT(Green(s.fieldTopTwoThirds), 90);
    EXPECT_NEAR(Red(s.fieldBottomLeft), Green(s.fieldBottomLeft), 8);
    EXPECT_NEAR(Green(s.fieldBottomLeft), Blue(s.fieldBottomLeft), 8);

    // The preview shows the colour handed in, then the typed one, edge to edge.
    EXPECT_EQ(Distinct(s.previewBefore), std::set<unsigned>{0x3D8BFFu});
    EXPECT_EQ(Distinct(s.previewAfter), std::set<unsigned>{0xC88BFFu});

    EXPECT_TRUE(ok);
    EXPECT_EQ(colour, 0x5AC88BFFu);
}

} // namespace
