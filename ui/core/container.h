// Containers and layouts: a plain container (children overlap and fill it), vertical and
// horizontal stacks, and a tab layout that shows one child at a time. Any container can
// scroll vertically when its content is taller than it is.
#pragma once

#include <vector>

#include "ui/core/control.h"

namespace ui {

class CContainerUI : public CControlUI {
public:
    ~CContainerUI() override;
    std::string_view GetClass() const override { return "Container"; }
    // The note shown over the container while it is disabled (a text id or text; empty:
    // none, the container is still dimmed), as the skin's "disabledtext" sets it.
    const std::string& GetDisabledText() const { return disabledText_; }
    void SetDisabledText(std::string text);

    // Children are owned by the container (deleted with it or when removed).
    virtual bool Add(CControlUI* control);
    virtual bool AddAt(CControlUI* control, int index);
    virtual bool Remove(CControlUI* control, bool doNotDestroy = false);
    virtual bool RemoveAt(int index, bool doNotDestroy = false);
    virtual void RemoveAll();
    int GetCount() const { return static_cast<int>(items_.size()); }
    CControlUI* GetItemAt(int index) const;
    int GetItemIndex(CControlUI* control) const;

    int GetChildCount() const override { return GetCount(); }
    CControlUI* GetChildAt(int index) const override { return GetItemAt(index); }

    void SetManager(CPaintManagerUI* manager, CControlUI* parent) override;
    void SetPos(const Rect& rc) override;
    CControlUI* FindControlAt(Point pt) override;
    bool SetAttribute(std::string_view name, std::string_view value) override;
    void DoPaint(IRenderer& r, const Rect& dirty) override;
    void DoEvent(TEventUI& event) override;

    const Rect& GetInset() const { return inset_; }
    void SetInset(const Rect& rc);
    void SetChildPadding(int px);

    // Vertical scrolling
    void EnableScroll(bool on) { scrollable_ = on; }
    int GetScrollPos() const { return scrollPos_; }
    int GetScrollRange() const { return std::max(0, contentHeight_ - InnerRect().height()); }
    void SetScrollPos(int pos);
    void ScrollIntoView(CControlUI* child);

protected:
    Rect InnerRect() const;
    // Places the children inside the inner rectangle; returns the content height.
    virtual int LayoutChildren(const Rect& inner);
    void LayoutFloat(CControlUI* child, const Rect& inner);
    void LayoutStack(const Rect& inner, bool vertical, int& contentExtent);
    void PaintScrollBar(IRenderer& r);
    void PaintDisabledNote(IRenderer& r);
    Rect ScrollThumbRect() const;

    std::vector<CControlUI*> items_;
    Rect inset_;
    int childPadding_ = 0;
    unsigned childAlign_ = 0; // align::Left/Center/Right for vertical stacks
    unsigned childVAlign_ = 0; // align::Top/VCenter/Bottom for horizontal stacks
    bool scrollable_ = false;
    int scrollPos_ = 0;
    int contentHeight_ = 0;
    bool draggingThumb_ = false;
    int dragStartY_ = 0;
    int dragStartPos_ = 0;
    Color scrollThumbColor_ = 0xFF3A404D;
    // While disabled (when the skin asks for it with "disabledtext"): content dimmed under
    // this colour, with the note in the middle unless it is empty.
    bool dimsWhenDisabled_ = false;
    std::string disabledText_;
    Color disabledOverlay_ = 0xB814161B;
};

class CVerticalLayoutUI : public CContainerUI {
public:
    std::string_view GetClass() const override { return "VerticalLayout"; }

protected:
    int LayoutChildren(const Rect& inner) override;
};

class CHorizontalLayoutUI : public CContainerUI {
public:
    std::string_view GetClass() const override { return "HorizontalLayout"; }

protected:
    int LayoutChildren(const Rect& inner) override;
};

class CTabLayoutUI : public CContainerUI {
public:
    std::string_view GetClass() const override { return "TabLayout"; }
    bool SelectItem(int index);
    bool SelectItem(CControlUI* control);
    int GetCurSel() const { return curSel_; }
    bool SetAttribute(std::string_view name, std::string_view value) override;
    std::string InspectValue() const override { return std::to_string(curSel_); }

protected:
    int LayoutChildren(const Rect& inner) override;

private:
    int curSel_ = 0;
};

} // namespace ui
