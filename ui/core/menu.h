// Popup menu: a small window built from a menu skin, opened at a screen point for an
// owner control. Clicking an item sends the item's name as a notification from the owner
// control (queued to the owner's window) and closes the menu; Escape, a click elsewhere
// (the menu loses activation) or choosing an item closes it too.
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
    CControlUI* owner_;
    CPaintManagerUI* ownerManager_;
    std::string skin_;
    bool closing_ = false;
};

} // namespace ui
