// Combo box: shows the selected row; a click opens a drop-down list over the window.
#pragma once

#include "ui/core/list.h"

namespace ui {

class CComboDropUI;

class CComboUI : public CContainerUI, public IListOwnerUI {
public:
    CComboUI();
    ~CComboUI() override;
    std::string_view GetClass() const override { return "Combo"; }
    bool SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(IRenderer& r, const Rect& dirty) override;
    CControlUI* FindControlAt(Point pt) override;

    bool AddAt(CControlUI* control, int index) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;

    const ListItemStyle& GetItemStyle() const override { return style_; }
    ListItemStyle& ItemStyle() { return style_; }
    int GetCurSel() const override { return curSel_; }
    bool SelectItem(int index, bool notify = true) override;
    void OnItemClick(CListLabelElementUI* item, bool doubleClick) override;
    int GetItemIndexOf(const CListLabelElementUI* item) const override;
    std::string InspectValue() const override { return std::to_string(curSel_); }

    bool IsDropped() const { return drop_ != nullptr; }
    void DropDown();
    void CloseUp();
    int GetDropHeight() const { return dropHeight_; }

protected:
    // The container never positions the rows; only the open drop-down does, and the combo reports
    // no content height.
    int LayoutChildren(const Rect&) override { return 0; }

private:
    // Lets the drop-down read the item style, sizes and colours directly.
    friend class CComboDropUI;
    ListItemStyle style_;
    // -1 means no row is selected.
    int curSel_ = -1;
    int dropHeight_ = 240;
    int dropWidth_ = 0; // logical pixels; 0: as wide as the field
    // Set by DropDown, and cleared and destroyed by CloseUp, so it is non-null exactly while the
    // list is open.
    CComboDropUI* drop_ = nullptr;
    Color dropBkColor_ = 0xFF1C1F26;
    Color dropBorderColor_ = 0xFF323744;
    Color arrowColor_ = 0xFF9AA3B2;
};

} // namespace ui
