// Plain value types shared by the whole toolkit: points, sizes, rectangles, colours.
#pragma once

#include <algorithm>
#include <cstdint>

namespace ui {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    bool operator==(const Size&) const = default;
};

// Half-open rectangle: [left, right) x [top, bottom).
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    // A zero or negative width or height counts as empty. A default all-zero Rect is therefore
    // empty.
    bool empty() const { return right <= left || bottom <= top; }
    // The right and bottom edges lie outside. {0,0,10,10} contains (9,9) but not (10,5).
    bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    Rect intersect(const Rect& o) const {
        Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
        // Disjoint rectangles give the all-zero Rect, never an inverted one.
        if (r.empty()) return {};
        return r;
    }
    Rect unite(const Rect& o) const {
        // An empty operand is ignored, so it does not stretch the union toward its coordinates.
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
    Rect deflate(const Rect& by) const {
        // Each field of by is an inset for that side. {0,0,20,10} deflated by {8,0,8,0} becomes
        // {8,0,12,10}. Insets larger than the size give an empty Rect.
        return {left + by.left, top + by.top, right - by.right, bottom - by.bottom};
    }
    Rect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const Rect&) const = default;
};

// 0xAARRGGBB. An alpha of 0 means "no colour" everywhere in the toolkit.
using Color = std::uint32_t;

// Example: 0x80102030 has alpha 0x80, red 0x10, green 0x20 and blue 0x30.
inline std::uint8_t alphaOf(Color c) { return static_cast<std::uint8_t>(c >> 24); }
inline std::uint8_t redOf(Color c) { return static_cast<std::uint8_t>(c >> 16); }
inline std::uint8_t greenOf(Color c) { return static_cast<std::uint8_t>(c >> 8); }
inline std::uint8_t blueOf(Color c) { return static_cast<std::uint8_t>(c); }

} // namespace ui
