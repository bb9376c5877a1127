// Drawing into a window's back buffer: GDI+ for anti-aliased shapes and pictures, GDI for
// text (which renders reliably under Wine and on every Windows version).
#pragma once

#include "ui/win32/windows_include.h"

#include <memory>
#include <vector>

#include "ui/core/render.h"

namespace Gdiplus {
class Graphics;
class Bitmap;
} // namespace Gdiplus

namespace ui::win32 {

void EnsureGdiplus();

// A 32-bit DIB that windows paint into before copying to the screen.
class BackBuffer {
public:
    ~BackBuffer();
    // At least width x height; a larger buffer is kept as it is.
    bool Ensure(HDC reference, int width, int height);
    void Release();
    HDC dc() const { return dc_; }
    void* bits() const { return bits_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    void* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// The back buffer of this thread's windows, shared by them (they paint one at a time).
// A window the size of the main one needs almost 4 MB: ReleasePaintBuffer() gives it
// back when the thread has nothing more to do, so an idle program keeps none.
BackBuffer& PaintBuffer();
void ReleasePaintBuffer();

class GdiRenderer : public IRenderer {
public:
    // Draws in window coordinates into a buffer whose top-left pixel is the window's point
    // `origin`: a buffer the size of the area being painted is enough.
    explicit GdiRenderer(BackBuffer& buffer, Point origin = {});
    ~GdiRenderer() override;

    void FillRect(const Rect& r, Color c, int radius) override;
    void FillGradient(const Rect& r, Color top, Color bottom, int radius) override;
    void DrawBorder(const Rect& r, Color c, int width, int radius) override;
    void FillEllipse(const Rect& r, Color c) override;
    void DrawEllipse(const Rect& r, Color c, int width) override;
    void DrawLine(Point a, Point b, Color c, int width) override;
    void FillPolygon(const std::vector<Point>& pts, Color c) override;
    void DrawText(const Rect& r, std::string_view utf8, const FontSpec& font, Color c, unsigned alignFlags) override;
    void DrawImage(const Image& img, const Rect& src, const Rect& dest, int frame, int alpha) override;
    void PushClip(const Rect& r) override;
    void PopClip() override;

private:
    Rect CurrentClip() const;
    void ApplyClip();
    BackBuffer& buffer_;
    Point origin_;
    POINT savedOrigin_{};
    std::unique_ptr<Gdiplus::Bitmap> surface_;
    std::unique_ptr<Gdiplus::Graphics> g_;
    std::vector<Rect> clips_;
};

// A font handle for the font description (cached for the life of the process).
HFONT FontFor(const FontSpec& spec);

} // namespace ui::win32
