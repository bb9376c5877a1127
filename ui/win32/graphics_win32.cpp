// Text metrics, picture loading, clipboard and debug output on Windows.
#include "ui/win32/windows_include.h"

#include "ui/core/clipboard.h"
#include "ui/core/debug_log.h"
#include "ui/core/render.h"
#include "ui/win32/gdi_renderer.h"
#include "ui/win32/image_win32.h"
#include "ui/win32/text_convert.h"

namespace ui {

namespace {

// Measures text with GDI on a memory DC compatible with the screen, kept for the life of the
// backend, and loads pictures through GDI+.
class Win32Graphics : public IGraphicsBackend {
public:
    Win32Graphics() { dc_ = CreateCompatibleDC(nullptr); }

    Size MeasureText(std::string_view utf8, const FontSpec& font, int maxWidth) override {
        if (utf8.empty()) {
            TEXTMETRICW tm{};
            SelectObject(dc_, win32::FontFor(font));
            GetTextMetricsW(dc_, &tm);
            // With no text there is nothing to measure, so the result is width 0 and the height of
            // one line of the font.
            return {0, tm.tmHeight};
        }
        SelectObject(dc_, win32::FontFor(font));
        const std::wstring text = win32::Widen(utf8);
        // Without a width limit the text stays on one line in a 100000-pixel-wide box; with one,
        // it wraps at maxWidth and DT_CALCRECT grows the bottom to the wrapped height.
        RECT rc{0, 0, maxWidth > 0 ? maxWidth : 100000, 0};
        // DT_NOPREFIX keeps '&' as a printed character, so measuring matches text drawn the same
        // way.
        UINT flags = DT_CALCRECT | DT_NOPREFIX;
        flags |= maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE;
        ::DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &rc, flags);
        return {rc.right - rc.left, rc.bottom - rc.top};
    }

    std::shared_ptr<Image> LoadImage(const std::string& path) override { return win32::Win32Image::Load(path); }

private:
    HDC dc_ = nullptr;
};

} // namespace

IGraphicsBackend& GraphicsBackend() {
    // One backend, made on first call, serves the whole program.
    static Win32Graphics g;
    return g;
}

std::string ClipboardGetText() {
    std::string out;
    if (!OpenClipboard(nullptr)) return out;
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(h))) {
            out = win32::Narrow(p);
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    return out;
}

void ClipboardSetText(const std::string& utf8) {
    const std::wstring w = win32::Widen(utf8);
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    // The size counts the terminating null: "abc" takes 4 wide characters, 8 bytes.
    if (HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (w.size() + 1) * sizeof(wchar_t))) {
        if (auto* p = static_cast<wchar_t*>(GlobalLock(h))) {
            memcpy(p, w.c_str(), (w.size() + 1) * sizeof(wchar_t));
            GlobalUnlock(h);
            // Once SetClipboardData succeeds the system owns the memory, so it is freed only on
            // failure.
            if (!SetClipboardData(CF_UNICODETEXT, h)) GlobalFree(h);
        } else {
            GlobalFree(h);
        }
    }
    CloseClipboard();
}

void DebugLog(std::string_view line) {
    std::wstring w = win32::Widen(line);
    // OutputDebugStringW adds no line break of its own.
    w += L"\n";
    OutputDebugStringW(w.c_str());
}

} // namespace ui
