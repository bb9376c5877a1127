// Finding a control by name inside a subtree, before (or without) its window's name table:
// a page or an embedded editor looks up its own controls while the window's skin is
// still being built.
#pragma once

#include <string_view>

namespace ui {

class CControlUI;

// The first control of that name (compared without regard to case) in root's subtree,
// root included, depth first; null when there is none.
CControlUI* FindInTree(CControlUI* root, std::string_view name);

} // namespace ui
