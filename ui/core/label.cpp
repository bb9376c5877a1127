/*
 * Makes a text block default to left, top and word-wrapped alignment.
 */
#include "ui/core/label.h"

namespace ui {

CTextUI::CTextUI() { align_ = align::Left | align::Top | align::WordBreak; }

} // namespace ui
