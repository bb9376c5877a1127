/*
 * Implements a single-line text field on top of the label. Key, character and mouse events move a
 * caret and an anchor, both byte offsets into the UTF-8 text, whose span is the selection. Every
 * edit goes through ReplaceSelection, which builds the candidate text, checks it in Accepts and
 * reports the change through Changed. PaintText maps caret and anchor into the drawn string, which
 * is masked in password mode. It scrolls horizontally to keep the caret in view and draws the
 * selection, the text and the caret. CaretFromX maps the other way, from a mouse x to a byte
 * offset.
 */
#include "ui/core/edit.h"

#include <algorithm>

#include "ui/core/clipboard.h"
#include "ui/core/markup.h"
#include "ui/core/paint_manager.h"
#include "ui/core/resource_manager.h"
#include "ui/core/utf8.h"

namespace ui {

CEditUI::CEditUI() {
    keyboard_ = true;
    align_ = align::Left | align::VCenter | align::SingleLine;
    textPadding_ = {8, 0, 8, 0};
}

// A recognised attribute repaints the control. When the value of maxchar, caretcolor or
// selectioncolor fails to parse, the chain falls through to the label, which then handles or
// refuses that name.
bool CEditUI::SetAttribute(std::string_view name, std::string_view value) {
    const std::string n = ToLowerAscii(name);
    int i = 0;
    Color c = 0;
    if (n == "maxchar" && ParseInt(value, i)) SetMaxChar(i);
    else if (n == "numberonly") numberOnly_ = ParseBool(value);
    else if (n == "signednumber") signedNumber_ = ParseBool(value);
    else if (n == "readonly") readOnly_ = ParseBool(value);
    else if (n == "password") password_ = ParseBool(value);
    else if (n == "caretcolor" && ParseColor(value, c)) caretColor_ = c;
    else if (n == "selectioncolor" && ParseColor(value, c)) selectionColor_ = c;
    else if (n == "prompttext") promptText_ = std::string(value);
    else return CLabelUI::SetAttribute(name, value);
    Invalidate();
    return true;
}

// A negative count becomes 0, and 0 switches the length limit in Accepts off.
void CEditUI::SetMaxChar(int n) { maxChar_ = std::max(0, n); }

// Setting the text from code puts the caret at the end with nothing selected and resets the
// scroll. It does not go through Changed, so no "textchanged" is sent.
void CEditUI::SetText(std::string_view text) {
    CLabelUI::SetText(text);
    caret_ = anchor_ = text_.size();
    scrollX_ = 0;
}

// Both offsets are only clamped to the text length. start becomes the anchor and end the caret, so
// start greater than end leaves the caret at the left end of the selection.
void CEditUI::SetSel(std::size_t start, std::size_t end) {
    anchor_ = std::min(start, text_.size());
    caret_ = std::min(end, text_.size());
    Invalidate();
}

// The mask has one '*' per code point, so a two-byte "é" shows as one byte. This is why caret
// offsets into text_ must be converted before they are used on the shown string.
std::string CEditUI::Shown() const {
    if (!password_) return text_;
    return std::string(utf8::CountCodePoints(text_), '*');
}

// The length limit counts code points, not bytes. Digits are checked byte by byte: with
// signedNumber_, "-12" and a lone "-" pass, while "1-2" fails. Any non-ASCII byte fails a number
// field, and an empty candidate always passes.
bool CEditUI::Accepts(const std::string& candidate) const {
    if (maxChar_ > 0 && utf8::CountCodePoints(candidate) > static_cast<std::size_t>(maxChar_)) return false;
    if (numberOnly_ || signedNumber_) {
        for (std::size_t i = 0; i < candidate.size(); ++i) {
            const char ch = candidate[i];
            if (ch >= '0' && ch <= '9') continue;
            if (signedNumber_ && ch == '-' && i == 0) continue;
            return false;
        }
    }
    return true;
}

// Runs only after text_ has really changed. With auto width, the size depends on the text, so the
// parent must lay out again.
void CEditUI::Changed() {
    Invalidate();
    if (manager_) manager_->TellAccessible(AccessibleEvent::ValueChange, *this);
    if (autoWidth_) NeedParentUpdate();
    Notify(notify::TextChanged);
}

// The two ends are ordered because the anchor may lie right of the caret. Example: "hello" with
// anchor 1 and caret 3, replaced by "X", becomes "hXlo" with the caret at 2. A refused candidate
// leaves the text and the selection as they were.
void CEditUI::ReplaceSelection(std::string_view with) {
    const std::size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
    // Deleting nothing (Backspace at the start, Delete at the end) changes no text, so it
    // must not announce "textchanged".
    if (a == b && with.empty()) return;
    std::string candidate = text_.substr(0, a);
    candidate.append(with);
    candidate.append(text_.substr(b));
    if (!Accepts(candidate)) return;
    text_ = std::move(candidate);
    caret_ = anchor_ = a + with.size();
    Changed();
}

void CEditUI::DeleteSelection() { ReplaceSelection({}); }

// Reports a change by comparing the text before and after. Replacing a selected "a" with "a"
// therefore returns false, while inserting empty text returns true.
bool CEditUI::InsertText(std::string_view text) {
    const std::string before = text_;
    ReplaceSelection(text);
    return text_ != before || text.empty();
}

// Walks the shown text one code point at a time and measures each prefix. It stops when the target
// lies left of the midpoint of the next character, so a click on the left half of a character
// lands before it. Example: for "ab", prefix widths 7 and 14 and target 9, the midpoint 10 stops
// the walk at offset 1.
std::size_t CEditUI::CaretFromX(int x) const {
    const Rect rc = rcItem_.deflate(ScaledRect(textPadding_));
    const std::string shown = Shown();
    const FontSpec font = ResolvedFont();
    IGraphicsBackend& g = GraphicsBackend();
    // Adds the scroll back, so target is measured from the start of the whole text.
    const int target = x - rc.left + scrollX_;
    std::size_t pos = 0;
    std::size_t shownPos = 0;
    int prevWidth = 0;
    while (shownPos < shown.size()) {
        const std::size_t nextShown = utf8::NextBoundary(shown, shownPos);
        const int w = g.MeasureText(std::string_view(shown).substr(0, nextShown), font, 0).cx;
        if (target < (prevWidth + w) / 2) break;
        prevWidth = w;
        shownPos = nextShown;
        // In password mode each '*' advances the shown index by one byte, while pos steps one code
        // point in text_ to stay a byte offset there.
        pos = password_ ? utf8::NextBoundary(text_, pos) : nextShown;
    }
    return pos;
}

void CEditUI::DoEvent(TEventUI& event) {
    if (!IsEnabled()) {
        CLabelUI::DoEvent(event);
        return;
    }
    const bool shift = event.modifiers & mod::Shift;
    const bool ctrl = event.modifiers & mod::Control;
    switch (event.type) {
    case EventType::SetFocus:
        caret_ = text_.size();
        // Focusing selects the whole text, with the caret at the end.
        anchor_ = 0; // select all on focus, as fields of this kind do
        Invalidate();
        return;
    case EventType::KillFocus:
        anchor_ = caret_;
        selecting_ = false;
        Invalidate();
        return;
    case EventType::ButtonDown:
    case EventType::DblClick:
        if (event.type == EventType::DblClick) {
            SetSel(0, text_.size());
            return;
        }
        caret_ = CaretFromX(event.ptMouse.x);
        // Shift+click keeps the old anchor and extends the selection. selecting_ lets MouseMove
        // drag the caret until ButtonUp.
        if (!shift) anchor_ = caret_;
        selecting_ = true;
        Invalidate();
        return;
    case EventType::MouseMove:
        if (selecting_) {
            caret_ = CaretFromX(event.ptMouse.x);
            Invalidate();
        }
        return;
    case EventType::ButtonUp:
        selecting_ = false;
        return;
    case EventType::KeyDown: {
        // Navigation keys only set newCaret and fall through to the shared Shift handling below.
        // Editing keys return on their own.
        std::size_t newCaret = caret_;
        switch (event.key) {
        case key::Left: newCaret = utf8::PrevBoundary(text_, caret_); break;
        case key::Right: newCaret = utf8::NextBoundary(text_, caret_); break;
        case key::Home: newCaret = 0; break;
        case key::End: newCaret = text_.size(); break;
        case key::Back:
            if (readOnly_) return;
            // With nothing selected, the anchor first moves one code point back, so
            // DeleteSelection removes that one character.
            if (caret_ == anchor_) anchor_ = utf8::PrevBoundary(text_, caret_);
            DeleteSelection();
            return;
        case key::Delete:
            if (readOnly_) return;
            if (caret_ == anchor_) anchor_ = utf8::NextBoundary(text_, caret_);
            DeleteSelection();
            return;
        case key::Return:
            Notify(notify::Return);
            return;
        default:
            if (ctrl && (event.key == 'A')) {
                SetSel(0, text_.size());
                return;
            }
            if (ctrl && (event.key == 'C' || event.key == 'X')) {
                const std::size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
                // Password text never reaches the clipboard, and cut does not delete it. A
                // read-only field copies on Ctrl+X without cutting.
                if (b > a && !password_) ClipboardSetText(text_.substr(a, b - a));
                if (event.key == 'X' && !readOnly_ && !password_) DeleteSelection();
                return;
            }
            if (ctrl && event.key == 'V') {
                if (readOnly_) return;
                std::string paste = ClipboardGetText();
                // Tabs and line breaks are removed so a multi-line paste becomes one line. The
                // limits then apply to the whole paste: a paste that would break them is refused
                // entirely, not trimmed.
                paste.erase(std::remove_if(paste.begin(), paste.end(), [](char ch) { return ch == '\r' || ch == '\n' || ch == '\t'; }), paste.end());
                InsertText(paste);
                return;
            }
            CLabelUI::DoEvent(event);
            return;
        }
        caret_ = newCaret;
        if (!shift) anchor_ = caret_;
        Invalidate();
        return;
    }
    case EventType::Char: {
        // Control characters and DEL are dropped here. The code point is encoded as UTF-8 before
        // it is inserted.
        if (readOnly_ || event.chr < 0x20 || event.chr == 0x7F) return;
        std::string s;
        utf8::Append(s, event.chr);
        InsertText(s);
        return;
    }
    case EventType::MouseEnter:
    case EventType::MouseLeave:
        Invalidate();
        return;
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

void CEditUI::PaintText(IRenderer& r) {
    const Rect rc = rcItem_.deflate(ScaledRect(textPadding_));
    if (rc.empty()) return;
    const FontSpec font = ResolvedFont();
    IGraphicsBackend& g = GraphicsBackend();
    const std::string shown = Shown();
    // The prompt shows only while the field is empty and unfocused. It is drawn in a fixed grey
    // after it is resolved through the text table.
    if (shown.empty() && !promptText_.empty() && !IsFocused()) {
        r.DrawText(rc, CResourceManager::Instance().ExpandReferences(CResourceManager::Instance().Resolve(promptText_)), font, 0xFF6B7280, align_);
    }
    // Map caret and anchor from text bytes to shown bytes (masking changes widths).
    auto shownIndex = [&](std::size_t pos) {
        // Example: for "éa" with the caret at byte 2 (after é), the masked index is 1.
        return password_ ? utf8::CountCodePoints(std::string_view(text_).substr(0, pos)) : pos;
    };
    const int caretX = g.MeasureText(std::string_view(shown).substr(0, shownIndex(caret_)), font, 0).cx;
    // Keep the caret visible by scrolling the text horizontally.
    if (caretX - scrollX_ > rc.width() - 2) scrollX_ = caretX - rc.width() + 2;
    if (caretX - scrollX_ < 0) scrollX_ = caretX;
    r.PushClip(rc);
    if (IsFocused() && caret_ != anchor_) {
        const int ax = g.MeasureText(std::string_view(shown).substr(0, shownIndex(anchor_)), font, 0).cx;
        const int x0 = rc.left + std::min(ax, caretX) - scrollX_, x1 = rc.left + std::max(ax, caretX) - scrollX_;
        const int h = font.size + Scaled(6);
        const int top = rc.top + (rc.height() - h) / 2;
        r.FillRect({x0, top, x1, top + h}, selectionColor_, 0);
    }
    Rect textRc = rc;
    textRc.left -= scrollX_;
    // The text rectangle starts at the scrolled left and is widened to the full text width, so
    // text scrolled past the box is still laid out. Alignment is forced to left and single-line
    // because the caret arithmetic measures from the left edge.
    textRc.right = std::max(rc.right, textRc.left + g.MeasureText(shown, font, 0).cx + 2);
    r.DrawText(textRc, shown, font, EffectiveTextColor(), (align_ & ~(align::Center | align::Right | align::WordBreak)) | align::SingleLine);
    if (IsFocused() && !readOnly_) {
        const int h = font.size + Scaled(4);
        const int top = rc.top + (rc.height() - h) / 2;
        const int x = rc.left + caretX - scrollX_;
        // A caret colour with value 0 means none was set, so the text colour is used instead.
        r.FillRect({x, top, x + std::max(1, Scaled(1)), top + h}, caretColor_ ? caretColor_ : EffectiveTextColor(), 0);
    }
    r.PopClip();
}

void CEditUI::PaintBorder(IRenderer& r) {
    CLabelUI::PaintBorder(r);
    // Draws the accent border only when no focus border colour is set (alpha 0).
    if (IsFocused() && !alphaOf(focusBorderColor_) && manager_) {
        r.DrawBorder(rcItem_, manager_->GetDefaultAccentColor(), std::max(1, Scaled(1)), BorderRadius());
    }
}

} // namespace ui
