// Clickable controls: push button, option (radio-like, in groups or alone), check box.
#pragma once

#include "ui/core/label.h"

namespace ui {

class CButtonUI : public CLabelUI {
public:
    CButtonUI();
    std::string_view GetClass() const override { return "Button"; }
    bool SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    // Acts as if the user clicked: raises "click".
    virtual bool Activate();

    bool IsPushed() const { return pushed_; }

protected:
    void PaintBkColor(IRenderer& r) override;
    void PaintStatusImage(IRenderer& r) override;
    void PaintText(IRenderer& r) override;
    Color StateTextColor() const;
    Color IconColor() const override { return iconColor_ && !(IsHot() && hotTextColor_) ? iconColor_ : StateTextColor(); }

    bool pushed_ = false;   // mouse button held down inside
    std::string normalImage_, hotImage_, pushedImage_, focusedImage_, disabledImage_;
    Color hotBkColor_ = 0, pushedBkColor_ = 0, disabledBkColor_ = 0;
    Color hotTextColor_ = 0, pushedTextColor_ = 0;
};

class COptionUI : public CButtonUI {
public:
    ~COptionUI() override;
    std::string_view GetClass() const override { return "Option"; }
    bool SetAttribute(std::string_view name, std::string_view value) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent) override;

    const std::string& GetGroup() const { return group_; }
    void SetGroup(std::string_view group);
    bool IsSelected() const { return selected_; }
    // Selecting an option of a group unselects the others; sends "selectchanged" when
    // the state changes and notify is true.
    virtual void Selected(bool selected, bool notify = true);
    bool Activate() override;
    bool IsSelectedState() const override { return selected_; }
    // The arrow keys move the choice (and the focus) through the group, as with radio
    // buttons: Left and Up to the one before, Right and Down to the next, round the end.
    void DoEvent(TEventUI& event) override;

protected:
    void PaintBkColor(IRenderer& r) override;
    void PaintStatusImage(IRenderer& r) override;
    void PaintText(IRenderer& r) override;

    std::string group_;
    bool selected_ = false;
    std::string selectedImage_, selectedHotImage_, foreSelectedImage_;
    Color selectedBkColor_ = 0, selectedTextColor_ = 0, selectedHotBkColor_ = 0;
};

// A check box is an option without a group: each click toggles it. With
// style="switch" it is drawn as an on/off switch.
class CCheckBoxUI : public COptionUI {
public:
    std::string_view GetClass() const override { return "CheckBox"; }
    bool SetAttribute(std::string_view name, std::string_view value) override;
    bool IsChecked() const { return IsSelected(); }
    void SetCheck(bool check, bool notify = true) { Selected(check, notify); }

protected:
    void PaintStatusImage(IRenderer& r) override;
    void PaintText(IRenderer& r) override;
    bool switchLook_ = false;
    bool boxLook_ = true;
};

} // namespace ui
