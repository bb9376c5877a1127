// Popup menu: a small window built from a menu skin, opened at a screen point for an
// owner control. Clicking an item sends the item's name as a notification from the owner
// control (queued to the owner's window) and closes the menu; Escape, a click elsewhere
// (the menu loses activation) or choosing an item closes it too. From the keyboard, Up and
// Down highlight the rows that can be chosen (wrapping at the ends), Home and End the first
// and last of them, and Return chooses the highlighted row as a click would. A soft drop
// shadow lies under it while it is open.
#pragma once

#include <string>

#include "ui/core/window.h"

namespace ui {

// Where a popup of this size opens for a point: at the point, or left of / above it when
// it would cross the right / bottom edge of the work area, never outside the work area.
Rect PlacePopup(Size size, Point at, const Rect& workArea);

class CMenuWnd : public WindowImplBase {
public:
    CMenuWnd(CControlUI* owner, std::string skinFile);
    ~CMenuWnd() override;
    // Creates and shows the menu; returns null when the skin cannot be built. The menu
    // deletes itself when it closes.
    static CMenuWnd* Open(CControlUI* owner, std::string skinFile, Point screenPoint);

    std::string_view GetWindowClassName() const override { return "HalvorenMenu"; }
    std::string GetSkinFile() override { return skin_; }
    void Notify(TNotifyUI& msg) override;
    LResult HandleMessage(MsgId msg, WParam w, LParam l) override;
    void OnFinalMessage(NativeHandle hwnd) override;
    CControlUI* GetOwnerControl() const { return owner_; }

private:
    // Sends the item's name from the owner control (queued, as every menu command) and
    // closes with result 1; an item without a name only closes the menu.
    void Choose(const std::string& item);
    // Moves the keyboard highlight (the rows' list selection) to the next row that can be
    // chosen in the direction of `step`, wrapping at the ends; `fromEdge` starts over from
    // outside the list (Home, End).
    void MoveHighlight(int step, bool fromEdge = false);
    // Both become null when the owner control leaves its window (a list refilled while
    // the menu is open) or that window goes: the menu then closes without a command.
    CControlUI* owner_;
    CPaintManagerUI* ownerManager_;
    int ownerWatch_ = 0;
    std::string skin_;
    bool closing_ = false;
    NativeHandle shadow_ = nullptr; // the drop shadow, closed with the menu
};

} // namespace ui
