/*
 * Decodes a picture file with GDI+ into one premultiplied 32-bit bitmap per frame, which the image
 * owns and deletes in its destructor and which Frame() hands out by index. Load() starts GDI+,
 * reads the size, counts frames along the time dimension, reads per-frame delays for animations,
 * then copies each frame once.
 */
#include "ui/win32/image_win32.h"

#include "ui/win32/gdi_renderer.h"
#include "ui/win32/gdiplus_include.h"
#include "ui/win32/text_convert.h"

namespace ui::win32 {

Win32Image::~Win32Image() {
    for (Gdiplus::Bitmap* b : frames_) delete b;
}

Gdiplus::Bitmap* Win32Image::Frame(int index) const {
    if (frames_.empty()) return nullptr;
    // An index out of range gives frame 0 rather than null; for example, index 5 of a 3-frame GIF
    // draws the first frame.
    if (index < 0 || index >= static_cast<int>(frames_.size())) index = 0;
    return frames_[index];
}

std::shared_ptr<Image> Win32Image::Load(const std::string& utf8Path) {
    EnsureGdiplus();
    const std::wstring path = Widen(utf8Path);
    std::unique_ptr<Gdiplus::Bitmap> source(Gdiplus::Bitmap::FromFile(path.c_str(), FALSE));
    if (!source || source->GetLastStatus() != Gdiplus::Ok) return nullptr;
    auto img = std::make_shared<Win32Image>();
    img->width = static_cast<int>(source->GetWidth());
    img->height = static_cast<int>(source->GetHeight());
    // A picture of zero width or height is treated as a failed load.
    if (img->width <= 0 || img->height <= 0) return nullptr;

    UINT frameCount = 1;
    GUID timeDim = Gdiplus::FrameDimensionTime;
    if (source->GetFrameDimensionsCount() > 0) {
        // Only a count above 1 makes the picture animated; a count of 0 or 1 keeps the single
        // frame.
        const UINT n = source->GetFrameCount(&timeDim);
        if (n > 1) frameCount = n;
    }
    // Each frame has 100 ms unless the file gives its own delay.
    std::vector<int> delays(frameCount, 100);
    if (frameCount > 1) {
        const UINT size = source->GetPropertyItemSize(PropertyTagFrameDelay);
        if (size > 0) {
            std::vector<char> buffer(size);
            auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
            if (source->GetPropertyItem(PropertyTagFrameDelay, size, item) == Gdiplus::Ok) {
                // The delay property holds 4-byte values in hundredths of a second, so multiplying
                // by 10 gives milliseconds: a stored 5 becomes 50 ms. Frames past the stored
                // values keep 100 ms.
                const UINT available = item->length / 4;
                for (UINT i = 0; i < frameCount && i < available; ++i)
                    delays[i] = static_cast<int>(static_cast<const UINT*>(item->value)[i]) * 10;
            }
        }
    }
    // Copy every frame into a premultiplied bitmap once: drawing those is fast.
    for (UINT i = 0; i < frameCount; ++i) {
        // Selecting the frame decides what the next DrawImage reads from the source.
        if (frameCount > 1) source->SelectActiveFrame(&timeDim, i);
        auto* copy = new Gdiplus::Bitmap(img->width, img->height, PixelFormat32bppPARGB);
        {
            // The Graphics is destroyed at the end of this block, before the copy is stored.
            Gdiplus::Graphics g(copy);
            g.DrawImage(source.get(), 0, 0, img->width, img->height);
        }
        img->frames_.push_back(copy);
    }
    // Still pictures leave frameDelaysMs untouched.
    if (frameCount > 1) img->frameDelaysMs = delays;
    return img;
}

} // namespace ui::win32
