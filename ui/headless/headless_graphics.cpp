// Text metrics and image decoding without a screen: deterministic widths (so layout tests
// are exact) and just enough PNG/GIF header parsing to know sizes and frames.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#include "ui/core/clipboard.h"
#include "ui/core/debug_log.h"
#include "ui/core/file_util.h"
#include "ui/core/render.h"

namespace ui {

namespace {

// Widths are plain arithmetic on the font size, so a layout test can predict every pixel. At size
// 12 a space is max(1, 36/10) = 3, other code points below 0x2E80 are (660+50)/100 = 7, and any
// code point from 0x2E80 up is 12.
int GlyphWidth(char32_t cp, int size) {
    if (cp >= 0x2E80) return size;             // CJK: square
    if (cp == ' ') return std::max(1, size * 3 / 10);
    return std::max(1, (size * 55 + 50) / 100); // everything else: 0.55 em
}

// Reads one UTF-8 sequence starting at i, taking its length from the lead byte, and moves i past
// it. Trailing bytes beyond the end of s are not read, but i still moves by the full length.
char32_t Decode(std::string_view s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return cp;
}

class HeadlessImage : public Image {};

std::shared_ptr<Image> DecodeHeader(const std::string& bytes) {
    auto img = std::make_shared<HeadlessImage>();
    // Offsets past the end read as 0, so a short or truncated file yields zeros rather than a read
    // outside the buffer.
    auto u8 = [&](std::size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u; };
    // For PNG, width and height are taken as the big-endian 32-bit values at bytes 16..19 and
    // 20..23.
    if (bytes.size() >= 24 && bytes.compare(1, 3, "PNG") == 0) {
        img->width = static_cast<int>((u8(16) << 24) | (u8(17) << 16) | (u8(18) << 8) | u8(19));
        img->height = static_cast<int>((u8(20) << 24) | (u8(21) << 16) | (u8(22) << 8) | u8(23));
        return img;
    }
    if (bytes.size() >= 13 && bytes.compare(0, 3, "GIF") == 0) {
        img->width = static_cast<int>(u8(6) | (u8(7) << 8));
        img->height = static_cast<int>(u8(8) | (u8(9) << 8));
        std::size_t i = 13;
        // When bit 0x80 of the flags byte is set, a colour table of 3 * 2^(n+1) bytes follows the
        // 13-byte header. For example, low bits 7 give 768 bytes to skip.
        if (u8(10) & 0x80) i += 3u * (1u << ((u8(10) & 7) + 1));
        // Delay for the next frame. A frame with no graphic-control extension before it gets 100
        // ms.
        int pendingDelay = 100;
        // Skips a chain of length-prefixed sub-blocks, up to and including the zero-length
        // terminator.
        auto skipBlocks = [&] {
            while (i < bytes.size() && u8(i) != 0) i += u8(i) + 1;
            ++i;
        };
        while (i < bytes.size()) {
            const unsigned tag = u8(i);
            if (tag == 0x3B) break;
            if (tag == 0x21) {
                // The delay is stored in hundredths of a second, so a stored 5 becomes 50 ms.
                if (u8(i + 1) == 0xF9) pendingDelay = static_cast<int>(u8(i + 4) | (u8(i + 5) << 8)) * 10;
                i += 2;
                skipBlocks();
            } else if (tag == 0x2C) {
                const unsigned flags = u8(i + 9);
                i += 10;
                if (flags & 0x80) i += 3u * (1u << ((flags & 7) + 1));
                ++i; // LZW minimum code size
                skipBlocks();
                // Each image descriptor counts as one frame, so the frame count is the size of
                // frameDelaysMs.
                img->frameDelaysMs.push_back(pendingDelay);
                pendingDelay = 100;
            } else {
                // An unknown tag stops the scan and keeps the frames found so far.
                break;
            }
        }
        return img;
    }
    // Neither format was recognised, so the caller gets no image.
    return nullptr;
}

class HeadlessGraphics : public IGraphicsBackend {
public:
    Size MeasureText(std::string_view text, const FontSpec& font, int maxWidth) override {
        // Line height is 1.25 em, rounded. Size 12 gives 63/4 = 15.
        const int lineHeight = (font.size * 5 + 3) / 4;
        int lines = 1, lineWidth = 0, widest = 0;
        for (std::size_t i = 0; i < text.size();) {
            const char32_t cp = Decode(text, i);
            if (cp == '\n') {
                widest = std::max(widest, lineWidth);
                lineWidth = 0;
                ++lines;
                continue;
            }
            const int w = GlyphWidth(cp, font.size) + (font.bold ? 1 : 0);
            // Wraps before a glyph that would pass maxWidth, but never leaves a line empty, so a
            // glyph wider than maxWidth sits alone. For example, "ab" at size 12 with maxWidth 10
            // measures {7, 30}. A maxWidth of 0 or less turns wrapping off.
            if (maxWidth > 0 && lineWidth + w > maxWidth && lineWidth > 0) {
                widest = std::max(widest, lineWidth);
                lineWidth = 0;
                ++lines;
            }
            lineWidth += w;
        }
        widest = std::max(widest, lineWidth);
        return {widest, lines * lineHeight};
    }

    std::shared_ptr<Image> LoadImage(const std::string& path) override {
        std::string bytes;
        // Any read status other than Ok yields no image. A file that reads fine still needs a PNG
        // or GIF header for DecodeHeader to return one.
        if (ReadWholeFile(path, 64 * 1024 * 1024, bytes) != ReadStatus::Ok) return nullptr;
        return DecodeHeader(bytes);
    }
};

std::string g_clipboard;

} // namespace

IGraphicsBackend& GraphicsBackend() {
    // One backend serves the whole process and is built on first use.
    static HeadlessGraphics g;
    return g;
}

std::string ClipboardGetText() { return g_clipboard; }
// Clipboard text lives only in this process. Reading returns the last text set, or an empty string
// before any set.
void ClipboardSetText(const std::string& utf8) { g_clipboard = utf8; }

void DebugLog(std::string_view line) {
    // Lines reach stderr only while the debug-log environment variable is set; otherwise they are
    // dropped.
    if (std::getenv("HALVOREN_DEBUG_LOG")) std::cerr << line << '\n';
}

} // namespace ui
