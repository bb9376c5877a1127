/*
 * Searches a subtree depth first, root first, for the first control whose name matches without
 * regard to case.
 */
#include "ui/core/find_in_tree.h"

#include "ui/core/control.h"
#include "ui/core/markup.h"

namespace ui {

CControlUI* FindInTree(CControlUI* root, std::string_view name) {
    if (!root) return nullptr;
    if (EqualsNoCase(root->GetName(), name)) return root;
    for (int i = 0; i < root->GetChildCount(); ++i)
        if (CControlUI* c = FindInTree(root->GetChildAt(i), name)) return c;
    return nullptr;
}

} // namespace ui
