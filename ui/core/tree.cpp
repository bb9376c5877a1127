/*
 * Keeps a tree of nodes inside a flat list. CTreeViewUI holds every node as a list row in display
 * (pre-order) order, and each CTreeNodeUI also links to its parent and children and records its
 * depth. Adding or removing a node goes through CollectSubtree to gather the node with all its
 * descendants, then inserts or removes those rows as one run, so the list stays in pre-order.
 * Expanding or collapsing never reorders rows; it only sets the visibility of descendant rows, and
 * a row is shown when every ancestor is expanded. Levels drive the text indent and the place of
 * the chevron that nodes with children draw and react to.
 */
#include "ui/core/tree.h"

#include <algorithm>

#include "ui/core/markup.h"
#include "ui/core/paint_manager.h"

namespace ui {

namespace {
// Width in logical pixels of the expand-button column that sits left of the text at each level.
constexpr int kExpandBox = 20;
}

bool CTreeNodeUI::SetAttribute(std::string_view name, std::string_view value) {
    if (EqualsNoCase(name, "expanded")) {
        expanded_ = ParseBool(value);
        return true;
    }
    return CListLabelElementUI::SetAttribute(name, value);
}

CTreeViewUI* CTreeNodeUI::GetTreeView() const { return dynamic_cast<CTreeViewUI*>(parent_); }

CTreeNodeUI* CTreeNodeUI::GetChildNode(int index) const {
    if (index < 0 || index >= GetChildNodeCount()) return nullptr;
    return children_[index];
}

// Pre-order walk: a node comes before its children, and each child's whole subtree comes before
// the next child. This matches the rows' order in the list.
void CTreeNodeUI::CollectSubtree(std::vector<CTreeNodeUI*>& out) {
    out.push_back(this);
    for (CTreeNodeUI* c : children_) c->CollectSubtree(out);
}

bool CTreeNodeUI::AddChildNode(CTreeNodeUI* node) {
    // A node that already has a parent is refused, so a node must be detached first (RemoveAt with
    // doNotDestroy clears its parent) before it moves.
    if (!node || node == this || node->parentNode_) return false;
    CTreeViewUI* tree = GetTreeView();
    // Position in the list: after this node's last descendant.
    std::vector<CTreeNodeUI*> subtree;
    // Collected before the new child is pushed, so subtree.back() is the row the new subtree must
    // follow; with no children yet, that row is this node itself.
    CollectSubtree(subtree);
    node->parentNode_ = this;
    children_.push_back(node);
    node->level_ = level_ + 1;
    std::vector<CTreeNodeUI*> added;
    node->CollectSubtree(added);
    // Pre-order means each parent's level is set before its children's. Example: a child added to
    // a level-1 node gets level 2, and that child's own children get level 3.
    for (CTreeNodeUI* n : added) n->level_ = n->parentNode_->level_ + 1;
    // Without a tree view only the links and levels change; no rows are inserted.
    if (tree) {
        const int index = tree->GetItemIndex(subtree.back()) + 1;
        tree->InsertSubtree(node, index);
    }
    return true;
}

bool CTreeNodeUI::RemoveChildNode(CTreeNodeUI* node) {
    auto it = std::find(children_.begin(), children_.end(), node);
    if (it == children_.end()) return false;
    // Inside a tree view the view does the removal, which also unlinks the node from children_ and
    // destroys the whole subtree.
    if (CTreeViewUI* tree = GetTreeView()) return tree->RemoveNode(node);
    children_.erase(it);
    std::vector<CTreeNodeUI*> subtree;
    node->CollectSubtree(subtree);
    for (CTreeNodeUI* n : subtree) {
        // Each node's child list is cleared before it is destroyed, so no node keeps pointers to
        // descendants destroyed alongside it.
        n->children_.clear();
        DestroyControl(n);
    }
    return true;
}

void CTreeNodeUI::SetExpanded(bool expanded, bool notify) {
    // An unchanged state returns early, so no notification is sent for it.
    if (expanded_ == expanded) return;
    expanded_ = expanded;
    // Descendants are shown only when every ancestor is expanded, including those above
    // this node (expanding a node inside a collapsed parent must not show its children).
    std::vector<CTreeNodeUI*> subtree;
    CollectSubtree(subtree);
    // Index 0 is this node itself, whose own visibility does not depend on its expanded state.
    for (std::size_t i = 1; i < subtree.size(); ++i) {
        bool shown = true;
        for (CTreeNodeUI* p = subtree[i]->parentNode_; p; p = p->parentNode_) {
            if (!p->expanded_) {
                shown = false;
                break;
            }
        }
        subtree[i]->SetVisible(shown);
    }
    Invalidate();
    CTreeViewUI* tree = GetTreeView();
    // The wparam carries the node's row index and the lparam 1 for expanded, 0 for collapsed.
    if (notify && tree && manager_) manager_->SendNotify(tree, tree->GetExpandNotification(), static_cast<WParam>(GetIndex()), expanded_ ? 1 : 0);
}

int CTreeNodeUI::TextIndent() const {
    const CTreeViewUI* tree = GetTreeView();
    // Example at level 2 with the default indent of 20: 2*20 + 20 = 60 logical pixels, then
    // scaled.
    return Scaled(level_ * (tree ? tree->GetIndentWidth() : 20) + kExpandBox);
}

Rect CTreeNodeUI::ExpandButtonRect() const {
    const CTreeViewUI* tree = GetTreeView();
    const ListItemStyle& st = tree ? tree->GetItemStyle() : ListItemStyle{};
    // The button starts after the row's left text padding plus the level's indent, and spans the
    // row's full height.
    const int left = rcItem_.left + Scaled(st.textPadding.left + level_ * (tree ? tree->GetIndentWidth() : 20));
    return {left, rcItem_.top, left + Scaled(kExpandBox), rcItem_.bottom};
}

void CTreeNodeUI::DoEvent(TEventUI& event) {
    if (IsEnabled() && !children_.empty()) {
        // A press on the chevron of a node with children only toggles it; the event does not reach
        // the row's own handling.
        if (event.type == EventType::ButtonDown && ExpandButtonRect().contains(event.ptMouse)) {
            SetExpanded(!expanded_);
            return;
        }
    }
    CListLabelElementUI::DoEvent(event);
}

void CTreeNodeUI::DoPaint(IRenderer& r, const Rect& dirty) {
    CListLabelElementUI::DoPaint(r, dirty);
    if (children_.empty() || rcItem_.intersect(dirty).empty()) return;
    const Rect box = ExpandButtonRect();
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const int s = Scaled(4);
    const Color c = IsEnabled() ? 0xFF9AA3B2 : 0xFF5B6270;
    // Expanded draws a chevron pointing down and collapsed one pointing right, each made of two
    // lines reaching s = Scaled(4) pixels from the box centre.
    if (expanded_) {
        r.DrawLine({cx - s, cy - s / 2}, {cx, cy + s / 2}, c, 1);
        r.DrawLine({cx, cy + s / 2}, {cx + s, cy - s / 2}, c, 1);
    } else {
        r.DrawLine({cx - s / 2, cy - s}, {cx + s / 2, cy}, c, 1);
        r.DrawLine({cx + s / 2, cy}, {cx - s / 2, cy + s}, c, 1);
    }
}

bool CTreeViewUI::SetAttribute(std::string_view name, std::string_view value) {
    const std::string n = ToLowerAscii(name);
    int i = 0;
    // Negative indents are clamped to 0. An indent value that fails to parse falls through to the
    // list's own attribute handling.
    if (n == "indent" && ParseInt(value, i)) indent_ = std::max(0, i);
    else if (n == "expandnotify") expandNotify_ = std::string(value);
    else return CListUI::SetAttribute(name, value);
    return true;
}

void CTreeViewUI::InsertSubtree(CTreeNodeUI* node, int index) {
    std::vector<CTreeNodeUI*> subtree;
    node->CollectSubtree(subtree);
    for (CTreeNodeUI* n : subtree) {
        // Rows go in at consecutive indices starting at index, so the subtree keeps its pre-order
        // in the list.
        CListUI::AddAt(n, index++);
        bool shown = true;
        // A row is shown only when every ancestor, up to the top-level node, is expanded.
        for (CTreeNodeUI* p = n->parentNode_; p; p = p->parentNode_) shown = shown && p->expanded_;
        n->SetVisible(shown);
    }
}

bool CTreeViewUI::AddNode(CTreeNodeUI* node) {
    // Only a detached node is accepted. Levels are recomputed from 0 because the node may have
    // been nested before.
    if (!node || node->parentNode_) return false;
    node->level_ = 0;
    std::vector<CTreeNodeUI*> subtree;
    node->CollectSubtree(subtree);
    for (std::size_t i = 1; i < subtree.size(); ++i) subtree[i]->level_ = subtree[i]->parentNode_->level_ + 1;
    InsertSubtree(node, GetCount());
    return true;
}

bool CTreeViewUI::RemoveNode(CTreeNodeUI* node) {
    // A node not in the list gives index -1, and the result is false.
    const int index = GetItemIndex(node);
    return index >= 0 && RemoveAt(index, false);
}

bool CTreeViewUI::RemoveAt(int index, bool doNotDestroy) {
    auto* node = dynamic_cast<CTreeNodeUI*>(GetItemAt(index));
    // Rows that are not tree nodes are removed as plain list rows.
    if (!node) return CListUI::RemoveAt(index, doNotDestroy);
    std::vector<CTreeNodeUI*> subtree;
    node->CollectSubtree(subtree);
    // The node is unlinked from its parent before its rows go, so the parent no longer lists it.
    if (CTreeNodeUI* parent = node->parentNode_) {
        auto& siblings = parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
        node->parentNode_ = nullptr;
    }
    // Remove descendants first (deepest last in display order), then the node itself. A
    // node kept for re-use keeps its whole subtree with it.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        CTreeNodeUI* n = *it;
        if (!doNotDestroy) n->children_.clear();
        // The index is looked up again for each row, because every removal shifts the rows after
        // it.
        CListUI::RemoveAt(GetItemIndex(n), doNotDestroy);
    }
    return true;
}

void CTreeViewUI::DoEvent(TEventUI& event) {
    if (event.type == EventType::KeyDown && IsEnabled()) {
        auto* node = dynamic_cast<CTreeNodeUI*>(GetItemAt(curSel_));
        // Right only expands a collapsed node that has children; in every other case the key goes
        // on to the list.
        if (node && event.key == key::Right && node->GetChildNodeCount() > 0 && !node->IsExpanded()) {
            node->SetExpanded(true);
            return;
        }
        // Left collapses an expanded node, or else selects the parent. On a top-level leaf it does
        // nothing but still consumes the key.
        if (node && event.key == key::Left) {
            if (node->GetChildNodeCount() > 0 && node->IsExpanded()) node->SetExpanded(false);
            else if (node->GetParentNode()) SelectItem(GetItemIndex(node->GetParentNode()), true);
            return;
        }
    }
    CListUI::DoEvent(event);
}

} // namespace ui
