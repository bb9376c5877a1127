// What a backend must offer to draw the control tree: shapes, text, images and clipping.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/geometry.h"

namespace ui {

struct FontSpec {
    std::string face = "Tahoma";
    int size = 13; // pixel height of the em box, already scaled by the display scale
    bool bold = false;
    bool underline = false;
    bool italic = false;
    bool operator==(const FontSpec&) const = default;
};

// Text alignment flags (combinable).
namespace align {
inline constexpr unsigned Left = 0x0000;
inline constexpr unsigned Center = 0x0001;
inline constexpr unsigned Right = 0x0002;
inline constexpr unsigned Top = 0x0000;
inline constexpr unsigned VCenter = 0x0004;
inline constexpr unsigned Bottom = 0x0008;
inline constexpr unsigned WordBreak = 0x0010;
inline constexpr unsigned SingleLine = 0x0020;
inline constexpr unsigned EndEllipsis = 0x8000;
} // namespace align

// A decoded picture (possibly animated). Backends subclass it to keep their native data.
class Image {
public:
    virtual ~Image() = default;
    int width = 0;
    int height = 0;
    std::vector<int> frameDelaysMs; // one entry per frame; a still picture has one frame
    int frameCount() const { return frameDelaysMs.empty() ? 1 : static_cast<int>(frameDelaysMs.size()); }
};

class IRenderer {
public:
    virtual ~IRenderer() = default;
    virtual void FillRect(const Rect& r, Color c, int radius) = 0;
    virtual void FillGradient(const Rect& r, Color top, Color bottom, int radius) = 0;
    virtual void DrawBorder(const Rect& r, Color c, int width, int radius) = 0;
    virtual void FillEllipse(const Rect& r, Color c) = 0;
    virtual void DrawEllipse(const Rect& r, Color c, int width) = 0;
    virtual void DrawLine(Point a, Point b, Color c, int width) = 0;
    virtual void FillPolygon(const std::vector<Point>& pts, Color c) = 0;
    virtual void DrawText(const Rect& r, std::string_view utf8, const FontSpec& font, Color c, unsigned alignFlags) = 0;
    virtual void DrawImage(const Image& img, const Rect& src, const Rect& dest, int frame, int alpha) = 0;
    virtual void PushClip(const Rect& r) = 0;
    virtual void PopClip() = 0;
};

// Text metrics and image decoding come from the backend too; layout needs them before any
// painting happens.
class IGraphicsBackend {
public:
    virtual ~IGraphicsBackend() = default;
    // Size of the text when drawn with the font; maxWidth > 0 wraps at that width.
    virtual Size MeasureText(std::string_view utf8, const FontSpec& font, int maxWidth) = 0;
    // Null when the file cannot be read or decoded.
    virtual std::shared_ptr<Image> LoadImage(const std::string& path) = 0;
};

// The backend compiled into this program (Windows or headless).
IGraphicsBackend& GraphicsBackend();

} // namespace ui
