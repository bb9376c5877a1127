// Pictures decoded by GDI+: PNG, GIF (every frame), BMP, JPEG.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/core/render.h"

namespace Gdiplus {
class Bitmap;
}

namespace ui::win32 {

class Win32Image : public Image {
public:
    ~Win32Image() override;
    Gdiplus::Bitmap* Frame(int index) const;
    static std::shared_ptr<Image> Load(const std::string& utf8Path);

private:
    std::vector<Gdiplus::Bitmap*> frames_;
};

} // namespace ui::win32
