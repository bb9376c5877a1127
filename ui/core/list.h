// Lists of label rows with a single selection, shared by the list control, the combo
// box's drop-down and the tree view.
#pragma once

#include "ui/core/container.h"
#include "ui/core/label.h"

namespace ui {

class CListLabelElementUI;

// Looks shared by all rows of a list (or combo): set on the owner, read by the rows.
struct ListItemStyle {
    int height = 28;
    int font = -1;
    Rect textPadding{10, 0, 10, 0};
    unsigned align = align::Left | align::VCenter | align::SingleLine | align::EndEllipsis;
    Color textColor = 0;
    Color selectedTextColor = 0;
    Color disabledTextColor = 0;
    Color bkColor = 0;
    Color hotBkColor = 0xFF262A33;
    Color selectedBkColor = 0x40FF4D3D;
    // A row's note (SetNote), right-aligned after its text.
    Color noteColor = 0xFF8B93A1;
    bool markup = false;
    // Parses item* attributes; false when the name is not one of them.
    bool SetAttribute(const std::string& lowerName, std::string_view value);
};

// Something that owns label rows: it is told when a row is clicked or activated.
class IListOwnerUI {
public:
    virtual ~IListOwnerUI() = default;
    virtual const ListItemStyle& GetItemStyle() const = 0;
    virtual int GetCurSel() const = 0;
    virtual bool SelectItem(int index, bool notify = true) = 0;
    virtual void OnItemClick(CListLabelElementUI* item, bool doubleClick) = 0;
    virtual int GetItemIndexOf(const CListLabelElementUI* item) const = 0;
};

class CListLabelElementUI : public CLabelUI {
public:
    CListLabelElementUI();
    std::string_view GetClass() const override { return "ListLabelElement"; }
    void SetOwner(IListOwnerUI* owner) { owner_ = owner; }
    IListOwnerUI* GetOwner() const { return owner_; }
    int GetIndex() const { return owner_ ? owner_->GetItemIndexOf(this) : -1; }
    bool IsSelected() const { return owner_ && owner_->GetCurSel() == GetIndex() && GetIndex() >= 0; }
    bool Select(bool notify = true);
    bool IsSelectedState() const override { return IsSelected(); }
    // A short second text at the row's right end, in the note colour (the row's state, such
    // as "No device library"). A combo shows it in its open list, not in its field.
    void SetNote(std::string note);
    const std::string& GetNote() const { return note_; }
    std::string InspectValue() const override { return note_; }
    Size EstimateSize(Size available) override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(IRenderer& r, const Rect& dirty) override;

protected:
    // Left indent of the text inside the row (tree levels use it).
    virtual int TextIndent() const { return 0; }
    IListOwnerUI* owner_ = nullptr;
    std::string note_;
};

class CListUI : public CVerticalLayoutUI, public IListOwnerUI {
public:
    CListUI();
    std::string_view GetClass() const override { return "List"; }
    bool SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;

    // Only label rows are accepted.
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;

    const ListItemStyle& GetItemStyle() const override { return style_; }
    ListItemStyle& ItemStyle() { return style_; }
    int GetCurSel() const override { return curSel_; }
    bool SelectItem(int index, bool notify = true) override;
    void OnItemClick(CListLabelElementUI* item, bool doubleClick) override;
    int GetItemIndexOf(const CListLabelElementUI* item) const override;
    std::string InspectValue() const override { return std::to_string(curSel_); }
    bool EnsureVisible(int index);

protected:
    int LayoutChildren(const Rect& inner) override;

    ListItemStyle style_;
    int curSel_ = -1;
    int keptSel_ = -1; // the selection before RemoveAll, until the refill is laid out
};

} // namespace ui
