/*
 * Turns skin attribute text into ints, flags, colours, rectangles, sizes and image descriptions.
 * Each parser trims spaces and tabs and then requires the whole rest to be consumed, so "12px"
 * fails instead of reading 12. ParseRect and ParseSize split on commas through ParseInts,
 * ParseImageDesc reuses them for its quoted values, and CellSourceRect turns a parsed description
 * into the pixels to draw from.
 */
#include "ui/core/attr_parse.h"

#include <charconv>

#include "ui/core/markup.h"

namespace ui {

static std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// from_chars takes no leading '+', so one is dropped first; text left in the middle, as in "3 4",
// makes the parse fail.
bool ParseInt(std::string_view s, int& out) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Any other word, malformed ones included, reads as false, so this parser cannot fail.
bool ParseBool(std::string_view s) {
    s = Trim(s);
    return EqualsNoCase(s, "true") || s == "1" || EqualsNoCase(s, "yes");
}

bool ParseColor(std::string_view s, Color& out) {
    s = Trim(s);
    if (s.empty() || EqualsNoCase(s, "none")) {
        out = 0;
        return true;
    }
    std::string_view hex;
    if (s.front() == '#') hex = s.substr(1);
    else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) hex = s.substr(2);
    else return false;
    if (hex.size() != 6 && hex.size() != 8) return false;
    unsigned value = 0;
    auto [p, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    if (ec != std::errc() || p != hex.data() + hex.size()) return false;
    // Six digits get full alpha: "#336699" becomes 0xFF336699; eight digits are taken as written,
    // alpha first.
    out = hex.size() == 6 ? (0xFF000000u | value) : value;
    return true;
}

// Too many values fail: "1,2,3,4,5" with count 4 stops with "5" left over and returns false.
static bool ParseInts(std::string_view s, int* values, int count, int& found) {
    found = 0;
    s = Trim(s);
    while (!s.empty() && found < count) {
        const std::size_t comma = s.find(',');
        const std::string_view part = comma == std::string_view::npos ? s : s.substr(0, comma);
        if (!ParseInt(part, values[found])) return false;
        ++found;
        if (comma == std::string_view::npos) return true;
        s = s.substr(comma + 1);
    }
    return s.empty();
}

bool ParseRect(std::string_view s, Rect& out) {
    int v[4];
    int n = 0;
    if (!ParseInts(s, v, 4, n)) return false;
    // One value fills all four sides; two or three values are rejected.
    if (n == 1) {
        out = {v[0], v[0], v[0], v[0]};
        return true;
    }
    if (n != 4) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

bool ParseSize(std::string_view s, Size& out) {
    int v[2];
    int n = 0;
    if (!ParseInts(s, v, 2, n) || n != 2) return false;
    out = {v[0], v[1]};
    return true;
}

bool ParseImageDesc(std::string_view s, ImageDesc& out) {
    out = ImageDesc{};
    s = Trim(s);
    if (s.empty()) return true;
    // Text with no '=' is taken whole as the file name.
    if (s.find('=') == std::string_view::npos) {
        out.file = std::string(s);
        return true;
    }
    while (!s.empty()) {
        const std::size_t eq = s.find('=');
        if (eq == std::string_view::npos) return false;
        const std::string key = ToLowerAscii(Trim(s.substr(0, eq)));
        s = Trim(s.substr(eq + 1));
        // Every value must be quoted with ' or " and ends at the same quote; an unknown key fails
        // the whole description and leaves out partly filled.
        if (s.empty() || (s.front() != '\'' && s.front() != '"')) return false;
        const char quote = s.front();
        const std::size_t end = s.find(quote, 1);
        if (end == std::string_view::npos) return false;
        const std::string_view value = s.substr(1, end - 1);
        s = Trim(s.substr(end + 1));
        if (key == "file") out.file = std::string(value);
        else if (key == "source") {
            if (!ParseRect(value, out.source)) return false;
            out.hasSource = true;
        } else if (key == "dest") {
            if (!ParseRect(value, out.dest)) return false;
            out.hasDest = true;
        } else if (key == "cells") {
            if (!ParseInt(value, out.cells) || out.cells < 0) return false;
        } else if (key == "cell") {
            if (!ParseInt(value, out.cell) || out.cell < 0) return false;
        } else if (key == "fade") {
            if (!ParseInt(value, out.fade)) return false;
            out.fade = std::clamp(out.fade, 0, 255);
        } else {
            return false;
        }
    }
    return true;
}

Rect CellSourceRect(const ImageDesc& d, int imageWidth, int imageHeight) {
    Rect base = d.hasSource ? d.source : Rect{0, 0, imageWidth, imageHeight};
    if (d.cells > 0) {
        // Cells are equal slices of the width with the remainder dropped: a 301x100 image with
        // cells='3' and cell='1' gives cellWidth 100 and {100,0,200,100}; an out-of-range cell is
        // clamped.
        const int cellWidth = base.width() / d.cells;
        const int cell = std::clamp(d.cell, 0, d.cells - 1);
        base = {base.left + cell * cellWidth, base.top, base.left + (cell + 1) * cellWidth, base.bottom};
    }
    // The result is clipped to the image, so a source larger than the picture reads nothing
    // outside it.
    return base.intersect({0, 0, imageWidth, imageHeight});
}

} // namespace ui
