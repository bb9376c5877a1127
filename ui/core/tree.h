// Tree view: a list whose rows are nodes with levels and expand buttons. All nodes live in
// the list in display order; collapsing a node hides its descendants.
#pragma once

#include <vector>

#include "ui/core/list.h"

namespace ui {

class CTreeViewUI;

class CTreeNodeUI : public CListLabelElementUI {
public:
    std::string_view GetClass() const override { return "TreeNode"; }
    bool SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(IRenderer& r, const Rect& dirty) override;

    // Adds a child node at the end of this node's children (it appears in the tree's list
    // right after this node's last descendant). The tree takes ownership.
    bool AddChildNode(CTreeNodeUI* node);
    bool RemoveChildNode(CTreeNodeUI* node);
    int GetChildNodeCount() const { return static_cast<int>(children_.size()); }
    CTreeNodeUI* GetChildNode(int index) const;
    CTreeNodeUI* GetParentNode() const { return parentNode_; }
    int GetTreeLevel() const { return level_; }
    bool IsExpanded() const { return expanded_; }
    // Expands or collapses; sends the tree's expand notification when the state changes
    // and notify is true.
    void SetExpanded(bool expanded, bool notify = true);
    CTreeViewUI* GetTreeView() const;
    Rect ExpandButtonRect() const;
    // This node and all its descendants, in display order.
    void CollectSubtree(std::vector<CTreeNodeUI*>& out);

protected:
    int TextIndent() const override;

private:
    friend class CTreeViewUI;
    CTreeNodeUI* parentNode_ = nullptr;
    std::vector<CTreeNodeUI*> children_;
    int level_ = 0;
    bool expanded_ = true;
};

class CTreeViewUI : public CListUI {
public:
    std::string_view GetClass() const override { return "TreeView"; }
    bool SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;

    // Adds a top-level node (with its existing children) at the end.
    bool AddNode(CTreeNodeUI* node);
    // Removes a node and its descendants.
    bool RemoveNode(CTreeNodeUI* node);
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    int GetIndentWidth() const { return indent_; }
    const std::string& GetExpandNotification() const { return expandNotify_; }

private:
    friend class CTreeNodeUI;
    void InsertSubtree(CTreeNodeUI* node, int index);
    int indent_ = 20;
    std::string expandNotify_ = "Update_Macro_Name";
};

} // namespace ui
