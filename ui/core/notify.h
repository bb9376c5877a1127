// Notifications: what controls tell the windows and pages that listen to them.
#pragma once

#include <cstdint>
#include <string>

#include "ui/core/geometry.h"
#include "ui/core/messages.h"

namespace ui {

class CControlUI;

// The notification types raised by the toolkit's own controls.
namespace notify {
inline constexpr const char* Click = "click";
inline constexpr const char* SelectChanged = "selectchanged";
inline constexpr const char* ItemSelect = "itemselect";
inline constexpr const char* ItemClick = "itemclick";
inline constexpr const char* ItemActivate = "itemactivate";
inline constexpr const char* ValueChanged = "valuechanged";
inline constexpr const char* ValueChanging = "valuechanging";
inline constexpr const char* TextChanged = "textchanged";
inline constexpr const char* Return = "return";
inline constexpr const char* SetFocus = "setfocus";
inline constexpr const char* KillFocus = "killfocus";
inline constexpr const char* MouseEnter = "mouseenter";
inline constexpr const char* MouseLeave = "mouseleave";
inline constexpr const char* Menu = "menu";
inline constexpr const char* WindowInit = "windowinit";
inline constexpr const char* DropDown = "dropdown";
inline constexpr const char* Timer = "timer";
} // namespace notify

struct TNotifyUI {
    std::string sType;
    CControlUI* pSender = nullptr;
    WParam wParam = 0;
    LParam lParam = 0;
    Point ptMouse;
    std::uint64_t dwTimestamp = 0;
};

class INotifyUI {
public:
    virtual ~INotifyUI() = default;
    virtual void Notify(TNotifyUI& msg) = 0;
};

// Sees every window message before the toolkit does; set handled to stop it there.
class IMessageFilterUI {
public:
    virtual ~IMessageFilterUI() = default;
    virtual LResult MessageHandler(MsgId uMsg, WParam wParam, LParam lParam, bool& handled) = 0;
};

// Lets the window create controls of its own classes while its skin is built.
class IDialogBuilderCallback {
public:
    virtual ~IDialogBuilderCallback() = default;
    virtual CControlUI* CreateControl(const std::string& className) = 0;
};

// Asked for a text id the text table does not know; null means "no text".
class IQueryControlText {
public:
    virtual ~IQueryControlText() = default;
    virtual const char* QueryControlText(const char* id, const char* type) = 0;
};

} // namespace ui
