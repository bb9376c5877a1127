/*
 * Draws the toolkit's shapes, text and images into a 32-bit top-down DIB, using GDI+ for
 * antialiased and translucent work and plain GDI for opaque rectangles and text. BackBuffer owns
 * the DC and the DIB section and only grows, and PaintBuffer gives each thread its own. A
 * GdiRenderer wraps the buffer for one paint: GDI+ writes through a Bitmap over the same memory
 * while GDI writes through the DC, and both are shifted so callers use window coordinates. The
 * clip stack is set on GDI+ directly and intersected by hand wherever GDI draws, and GdiFlush
 * keeps the two in step.
 */
#include "ui/win32/gdi_renderer.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include "ui/win32/gdiplus_include.h"
#include "ui/win32/image_win32.h"
#include "ui/win32/text_convert.h"

namespace ui::win32 {

namespace {

// Packs the colour in GDI+'s ARGB order from the toolkit's channel accessors.
Gdiplus::Color ToGdip(Color c) { return Gdiplus::Color(alphaOf(c), redOf(c), greenOf(c), blueOf(c)); }

// A rounded rectangle path; radius 0 gives plain corners.
void RoundRectPath(Gdiplus::GraphicsPath& path, float x, float y, float w, float h, float radius) {
    // The radius is capped at half the shorter side, so a 20×10 box with radius 8 gets 5; at half
    // a pixel or less the corners are square.
    radius = std::min(radius, std::min(w, h) / 2);
    if (radius <= 0.5f) {
        path.AddRectangle(Gdiplus::RectF(x, y, w, h));
        return;
    }
    const float d = radius * 2;
    // Four quarter arcs of diameter d, clockwise from the top-left; CloseFigure adds the straight
    // sides between them.
    path.AddArc(x, y, d, d, 180, 90);
    path.AddArc(x + w - d, y, d, d, 270, 90);
    path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
    path.AddArc(x, y + h - d, d, d, 90, 90);
    path.CloseFigure();
}

} // namespace

void EnsureGdiplus() {
    static std::once_flag once;
    // GDI+ must be started before any of its objects is built; call_once makes that hold when
    // several threads paint.
    std::call_once(once, [] {
        static ULONG_PTR token = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    });
}

HFONT FontFor(const FontSpec& spec) {
    static std::map<std::string, HFONT> cache;
    // The key holds face, size and style letters, so a bold italic 14 of face F becomes "F|14bi"
    // and each distinct spec creates one font.
    const std::string key = spec.face + "|" + std::to_string(spec.size) + (spec.bold ? "b" : "") + (spec.italic ? "i" : "") + (spec.underline ? "u" : "");
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    LOGFONTW lf{};
    // A negative height asks GDI for a character height of that many units rather than a cell
    // height; sizes below 1 become 1.
    lf.lfHeight = -std::max(1, spec.size);
    lf.lfWeight = spec.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = spec.italic;
    lf.lfUnderline = spec.underline;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    const std::wstring face = Widen(spec.face);
    // Copies at most LF_FACESIZE - 1 characters; lf was zeroed, so the name stays terminated.
    wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&lf);
    // The stock fallback is cached under the key as well, so a failing face is not tried again.
    if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    cache.emplace(key, font);
    return font;
}

BackBuffer::~BackBuffer() { Release(); }

void BackBuffer::Release() {
    if (dc_) {
        // The original bitmap goes back into the DC before the DC is deleted, so the DIB is no
        // longer selected when it is deleted.
        SelectObject(dc_, oldBitmap_);
        DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = 0;
}

bool BackBuffer::Ensure(HDC reference, int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // The buffer only grows, and a request that fits reuses it: with 800×600 held, a 1024×500
    // request reallocates at 1024×600.
    if (dc_ && width <= width_ && height <= height_) return true;
    width = std::max(width, width_);
    height = std::max(height, height_);
    Release();
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height; // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(reference);
    // bits_ receives the pixel memory that GdiRenderer hands to GDI+.
    bitmap_ = CreateDIBSection(reference, &bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
    // On any failure Release leaves the buffer empty with zero size, so the next Ensure starts
    // over.
    if (!dc_ || !bitmap_) {
        Release();
        return false;
    }
    oldBitmap_ = SelectObject(dc_, bitmap_);
    width_ = width;
    height_ = height;
    return true;
}

BackBuffer& PaintBuffer() {
    // One buffer per thread, kept between paints so its memory is reused.
    thread_local BackBuffer buffer;
    return buffer;
}

void ReleasePaintBuffer() { PaintBuffer().Release(); }

GdiRenderer::GdiRenderer(BackBuffer& buffer, Point origin) : buffer_(buffer), origin_(origin) {
    EnsureGdiplus();
    // GDI+ draws straight into the DIB's memory; GDI text goes through the DC.
    surface_ = std::make_unique<Gdiplus::Bitmap>(buffer.width(), buffer.height(), buffer.width() * 4, PixelFormat32bppRGB,
                                                 static_cast<BYTE*>(buffer.bits()));
    g_ = std::make_unique<Gdiplus::Graphics>(surface_.get());
    // Both GDI+ and GDI take window coordinates: the buffer starts at `origin`.
    g_->TranslateTransform(float(-origin.x), float(-origin.y));
    // savedOrigin_ keeps the DC's origin for the destructor, because the DC outlives this
    // renderer.
    SetViewportOrgEx(buffer.dc(), -origin.x, -origin.y, &savedOrigin_);
    g_->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    // Pixel centres sit on integer coordinates: fills from (l,t) with size (w,h) cover
    // exactly those pixels, and a 1 px stroke on an integer coordinate covers one column.
    g_->SetInterpolationMode(Gdiplus::InterpolationModeBilinear);
}

GdiRenderer::~GdiRenderer() {
    // The Graphics is released before the Bitmap it draws on; GdiFlush then completes any batched
    // GDI work in memory before the origin is restored.
    g_.reset();
    surface_.reset();
    GdiFlush();
    SetViewportOrgEx(buffer_.dc(), savedOrigin_.x, savedOrigin_.y, nullptr);
}

Rect GdiRenderer::CurrentClip() const {
    // Starts from the buffer's extent in window coordinates and narrows it by every pushed
    // rectangle.
    Rect clip{origin_.x, origin_.y, origin_.x + buffer_.width(), origin_.y + buffer_.height()};
    for (const Rect& r : clips_) clip = clip.intersect(r);
    return clip;
}

void GdiRenderer::ApplyClip() {
    const Rect c = CurrentClip();
    // Width and height are clamped at 0, so an empty intersection clips out everything.
    g_->SetClip(Gdiplus::Rect(c.left, c.top, std::max(0, c.width()), std::max(0, c.height())));
}

void GdiRenderer::PushClip(const Rect& r) {
    clips_.push_back(r);
    ApplyClip();
}

void GdiRenderer::PopClip() {
    // Popping an empty stack is ignored; the clip is reapplied either way.
    if (!clips_.empty()) clips_.pop_back();
    ApplyClip();
}

void GdiRenderer::FillRect(const Rect& r, Color c, int radius) {
    // Empty rectangles and fully transparent colours draw nothing.
    if (r.empty() || !alphaOf(c)) return;
    if (radius <= 0 && alphaOf(c) == 0xFF) {
        // Opaque rectangles are most of a window: plain GDI fills them much faster.
        const Rect clipped = CurrentClip().intersect(r);
        if (clipped.empty()) return;
        SetDCBrushColor(buffer_.dc(), RGB(redOf(c), greenOf(c), blueOf(c)));
        RECT rc{clipped.left, clipped.top, clipped.right, clipped.bottom};
        ::FillRect(buffer_.dc(), &rc, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        return;
    }
    // Split only when the radius is under three quarters of the shorter side: a 100×40 card with
    // radius 8 (32 < 120) gets a body 84 wide, two 8-wide strips and four quarter pies of diameter
    // 16.
    if (alphaOf(c) == 0xFF && radius * 4 < std::min(r.width(), r.height()) * 3) {
        // A large opaque rounded card: GDI fills the body, GDI+ only the four corners.
        const int rad = std::min(radius, std::min(r.width(), r.height()) / 2);
        FillRect({r.left + rad, r.top, r.right - rad, r.bottom}, c, 0);
        FillRect({r.left, r.top + rad, r.left + rad, r.bottom - rad}, c, 0);
        FillRect({r.right - rad, r.top + rad, r.right, r.bottom - rad}, c, 0);
        Gdiplus::SolidBrush brush(ToGdip(c));
        const float d = float(rad * 2);
        g_->FillPie(&brush, float(r.left), float(r.top), d, d, 180.f, 90.f);
        g_->FillPie(&brush, float(r.right) - d, float(r.top), d, d, 270.f, 90.f);
        g_->FillPie(&brush, float(r.right) - d, float(r.bottom) - d, d, d, 0.f, 90.f);
        g_->FillPie(&brush, float(r.left), float(r.bottom) - d, d, d, 90.f, 90.f);
        return;
    }
    Gdiplus::SolidBrush brush(ToGdip(c));
    if (radius <= 0) {
        // Antialiasing is turned off for a square translucent fill so its edges land on whole
        // pixels, then turned back on.
        g_->SetSmoothingMode(Gdiplus::SmoothingModeNone);
        g_->FillRectangle(&brush, r.left, r.top, r.width(), r.height());
        g_->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        return;
    }
    Gdiplus::GraphicsPath path;
    RoundRectPath(path, float(r.left), float(r.top), float(r.width()), float(r.height()), float(radius));
    g_->FillPath(&brush, &path);
}

void GdiRenderer::FillGradient(const Rect& r, Color top, Color bottom, int radius) {
    if (r.empty()) return;
    // The brush's span starts one pixel above r.top and ends one below r.bottom, so every filled
    // row lies inside it.
    Gdiplus::LinearGradientBrush brush(Gdiplus::Point(r.left, r.top - 1), Gdiplus::Point(r.left, r.bottom + 1), ToGdip(top), ToGdip(bottom));
    Gdiplus::GraphicsPath path;
    RoundRectPath(path, float(r.left), float(r.top), float(r.width()), float(r.height()), float(std::max(0, radius)));
    g_->FillPath(&brush, &path);
}

void GdiRenderer::DrawBorder(const Rect& r, Color c, int width, int radius) {
    if (r.empty() || !alphaOf(c) || width <= 0) return;
    const Rect clip = CurrentClip();
    if (clip.intersect(r).empty()) return;
    Gdiplus::Pen pen(ToGdip(c), float(width));
    // The pen is centred on its path, so the path is inset by (width-1)/2 to keep the stroke
    // inside r: width 3 sits 1 px in and covers the outer three pixels.
    const float inset = (width - 1) / 2.0f;
    const float x = r.left + inset, y = r.top + inset, w = float(r.width() - width), h = float(r.height() - width);
    // The radius shrinks by the inset so the outer edge follows the requested radius, and it is
    // capped at half the inner size.
    const float rad = std::min(std::max(0.0f, radius - inset), std::min(w, h) / 2);
    if (alphaOf(c) != 0xFF) {
        Gdiplus::GraphicsPath path;
        RoundRectPath(path, x, y, w, h, rad);
        g_->DrawPath(&pen, &path);
        return;
    }
    // Opaque: GDI draws the straight sides and GDI+ only the corner arcs. GDI+ works over
    // the whole outline whatever the clip, so a card's border drawn as one path cost the
    // same for a small repaint inside the card as for the full window.
    const int corner = rad <= 0.5f ? 0 : static_cast<int>(std::ceil(rad + inset)) + width;
    if (corner > 0) {
        const float d = rad * 2;
        const struct {
            Rect box;
            float x, y, start;
        } arcs[] = {
            {{r.left, r.top, r.left + corner, r.top + corner}, x, y, 180},
            {{r.right - corner, r.top, r.right, r.top + corner}, x + w - d, y, 270},
            {{r.right - corner, r.bottom - corner, r.right, r.bottom}, x + w - d, y + h - d, 0},
            {{r.left, r.bottom - corner, r.left + corner, r.bottom}, x, y + h - d, 90},
        };
        for (const auto& a : arcs)
            if (!a.box.intersect(clip).empty()) g_->DrawArc(&pen, a.x, a.y, d, d, a.start, 90);
    }
    // Where an arc ends, the side goes on (pixel centres sit on integer coordinates).
    const int side = corner > 0 ? static_cast<int>(std::lround(rad + inset)) : 0;
    FillRect({r.left + side, r.top, r.right - side, r.top + width}, c, 0);
    FillRect({r.left + side, r.bottom - width, r.right - side, r.bottom}, c, 0);
    // The left and right sides start below the top edge and end above the bottom one, at least
    // width pixels in.
    FillRect({r.left, r.top + std::max(side, width), r.left + width, r.bottom - std::max(side, width)}, c, 0);
    FillRect({r.right - width, r.top + std::max(side, width), r.right, r.bottom - std::max(side, width)}, c, 0);
}

void GdiRenderer::FillEllipse(const Rect& r, Color c) {
    if (r.empty()) return;
    Gdiplus::SolidBrush brush(ToGdip(c));
    g_->FillEllipse(&brush, r.left, r.top, r.width(), r.height());
}

void GdiRenderer::DrawEllipse(const Rect& r, Color c, int width) {
    if (r.empty()) return;
    Gdiplus::Pen pen(ToGdip(c), float(width));
    const float inset = (width - 1) / 2.0f;
    // The same inset as DrawBorder keeps the ring inside r.
    g_->DrawEllipse(&pen, r.left + inset, r.top + inset, r.width() - float(width), r.height() - float(width));
}

void GdiRenderer::DrawLine(Point a, Point b, Color c, int width) {
    // Widths below 1 become 1, and round caps close the joints where lines meet.
    Gdiplus::Pen pen(ToGdip(c), float(std::max(1, width)));
    pen.SetStartCap(Gdiplus::LineCapRound);
    pen.SetEndCap(Gdiplus::LineCapRound);
    g_->DrawLine(&pen, a.x, a.y, b.x, b.y);
}

void GdiRenderer::FillPolygon(const std::vector<Point>& pts, Color c) {
    // Fewer than three points draw nothing.
    if (pts.size() < 3) return;
    std::vector<Gdiplus::Point> gp;
    gp.reserve(pts.size());
    for (const Point& p : pts) gp.emplace_back(p.x, p.y);
    Gdiplus::SolidBrush brush(ToGdip(c));
    g_->FillPolygon(&brush, gp.data(), static_cast<INT>(gp.size()));
}

void GdiRenderer::DrawText(const Rect& r, std::string_view utf8, const FontSpec& font, Color c, unsigned flags) {
    if (r.empty() || utf8.empty()) return;
    // GDI text does not see the GDI+ clip, so the stack's clip is intersected with r and set on
    // the DC.
    const Rect clip = CurrentClip().intersect(r);
    if (clip.empty()) return;
    HDC dc = buffer_.dc();
    // SaveDC and RestoreDC put back the clip, font, background mode and text colour, so none of
    // them carry into later GDI calls.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    SelectObject(dc, FontFor(font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(redOf(c), greenOf(c), blueOf(c)));
    // DT_NOPREFIX prints '&' as written instead of underlining the next letter.
    UINT dt = DT_NOPREFIX;
    // Center wins over Right when both are set.
    if (flags & align::Center) dt |= DT_CENTER;
    else if (flags & align::Right) dt |= DT_RIGHT;
    if (flags & align::WordBreak) dt |= DT_WORDBREAK;
    else dt |= DT_SINGLELINE;
    if (flags & align::EndEllipsis) dt |= DT_END_ELLIPSIS;
    RECT rc{r.left, r.top, r.right, r.bottom};
    const std::wstring text = Widen(utf8);
    // DT_VCENTER and DT_BOTTOM apply only with DT_SINGLELINE, so word-wrapped text is measured and
    // moved by hand.
    if (flags & (align::VCenter | align::Bottom)) {
        if (dt & DT_SINGLELINE) {
            dt |= (flags & align::VCenter) ? DT_VCENTER : DT_BOTTOM;
        } else {
            // Multi-line text: measure, then place the block.
            RECT calc = rc;
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &calc, dt | DT_CALCRECT);
            const int h = calc.bottom - calc.top;
            // A rectangle 100 high with text 40 high starts the text 30 below r.top; text taller
            // than r starts above it and is cut by the clip.
            if (flags & align::VCenter) rc.top += (r.height() - h) / 2;
            else rc.top = rc.bottom - h;
        }
    }
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rc, dt);
    RestoreDC(dc, saved);
    // Flushes GDI's batch so the text is in memory before GDI+ draws over it.
    GdiFlush();
}

void GdiRenderer::DrawImage(const Image& img, const Rect& src, const Rect& dest, int frame, int alpha) {
    // Only a Win32Image can be drawn; any other image is ignored.
    const auto* wi = dynamic_cast<const Win32Image*>(&img);
    if (!wi || dest.empty() || src.empty()) return;
    Gdiplus::Bitmap* bmp = wi->Frame(frame);
    if (!bmp) return;
    const Gdiplus::Rect d(dest.left, dest.top, dest.width(), dest.height());
    if (alpha >= 255) {
        g_->DrawImage(bmp, d, src.left, src.top, src.width(), src.height(), Gdiplus::UnitPixel);
        return;
    }
    // Scales each pixel's alpha by alpha / 255, so 128 draws at about half opacity.
    Gdiplus::ColorMatrix m = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, alpha / 255.0f, 0}, {0, 0, 0, 0, 1}}};
    Gdiplus::ImageAttributes attrs;
    attrs.SetColorMatrix(&m);
    g_->DrawImage(bmp, d, src.left, src.top, src.width(), src.height(), Gdiplus::UnitPixel, &attrs);
}

} // namespace ui::win32
