// Parsing of attribute values written in skins: colours, rectangles, sizes, flags and
// image descriptions. Each parser reports failure instead of guessing.
#pragma once

#include <string>
#include <string_view>

#include "ui/core/geometry.h"

namespace ui {

// "#RRGGBB" (opaque), "#AARRGGBB" or "0xAARRGGBB"; "none" or "" is the empty colour 0.
bool ParseColor(std::string_view s, Color& out);
// "a,b,c,d" with optional spaces; a single value "a" means a,a,a,a.
bool ParseRect(std::string_view s, Rect& out);
bool ParseSize(std::string_view s, Size& out);
bool ParseInt(std::string_view s, int& out);
bool ParseBool(std::string_view s);

// One picture on a control: a file, optionally a source rectangle inside it, or one cell of
// a strip cut into `cells` equal parts, a destination rectangle relative to the control,
// and an opacity.
struct ImageDesc {
    std::string file;
    Rect source;
    bool hasSource = false;
    int cells = 0; // 0 = not a strip
    int cell = 0;
    Rect dest;
    bool hasDest = false;
    int fade = 255;
    bool empty() const { return file.empty(); }
};

// Either a plain file name, or key='value' pairs: file, source, dest, cells, cell, fade.
bool ParseImageDesc(std::string_view s, ImageDesc& out);

// Source rectangle of a picture cell: strips are cut horizontally into equal cells.
Rect CellSourceRect(const ImageDesc& d, int imageWidth, int imageHeight);

} // namespace ui
