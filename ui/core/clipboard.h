// The system clipboard, as plain UTF-8 text. Implemented by each backend.
#pragma once

#include <string>

namespace ui {

std::string ClipboardGetText();
void ClipboardSetText(const std::string& utf8);

} // namespace ui
