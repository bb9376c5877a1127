// Static texts: a single-line label and a multi-line text block.
#pragma once

#include "ui/core/control.h"

namespace ui {

class CLabelUI : public CControlUI {
public:
    std::string_view GetClass() const override { return "Label"; }
};

// A text block that wraps at its width.
class CTextUI : public CLabelUI {
public:
    CTextUI();
    std::string_view GetClass() const override { return "Text"; }
};

} // namespace ui
