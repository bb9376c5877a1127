// A single-line text field edited in place: caret, selection, clipboard, and input limits
// (maximum length, digits only, or a signed number).
#pragma once

#include "ui/core/label.h"

namespace ui {

class CEditUI : public CLabelUI {
public:
    CEditUI();
    std::string_view GetClass() const override { return "Edit"; }
    bool SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    void SetText(std::string_view text) override;

    void SetMaxChar(int n);
    int GetMaxChar() const { return maxChar_; }
    void SetNumberOnly(bool on) { numberOnly_ = on; }
    bool IsNumberOnly() const { return numberOnly_; }
    void SetSignedNumber(bool on) { signedNumber_ = on; }
    void SetReadOnly(bool on) { readOnly_ = on; }
    bool IsReadOnly() const { return readOnly_; }
    void SetPasswordMode(bool on) { password_ = on; Invalidate(); }
    void SetSel(std::size_t start, std::size_t end);
    std::size_t GetCaret() const { return caret_; }

    // Inserts text at the caret as if typed (limits apply); returns false when refused.
    bool InsertText(std::string_view text);
    // The text as drawn (masked in password mode), which is also what a screen reader hears.
    std::string Shown() const;

protected:
    void PaintText(IRenderer& r) override;
    void PaintBorder(IRenderer& r) override;
    bool Accepts(const std::string& candidate) const;
    void ReplaceSelection(std::string_view with);
    void DeleteSelection();
    std::size_t CaretFromX(int x) const;
    void Changed();

    int maxChar_ = 255;
    bool numberOnly_ = false;
    bool signedNumber_ = false;
    bool readOnly_ = false;
    bool password_ = false;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    int scrollX_ = 0;
    bool selecting_ = false;
    Color caretColor_ = 0;
    Color selectionColor_ = 0x66FF4D3D;
    std::string promptText_;
};

} // namespace ui
