// The base of every control: identity, text, state, geometry, looks, events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ui/core/accessible.h"
#include "ui/core/attr_parse.h"
#include "ui/core/geometry.h"
#include "ui/core/messages.h"
#include "ui/core/notify.h"
#include "ui/core/render.h"

namespace ui {

class CPaintManagerUI;

enum class EventType {
    MouseMove,
    MouseEnter,
    MouseLeave,
    ButtonDown,
    ButtonUp,
    DblClick,
    RButtonUp,
    ScrollWheel,
    KeyDown,
    KeyUp,
    Char,
    SetFocus,
    KillFocus,
    Timer,
    OverlayDismiss, // a click outside the open drop-down owned by this control
};

// Where a button-up is reported when another window took the mouse during a press.
inline constexpr Point kCaptureLostPoint{-100000, -100000};

struct TEventUI {
    EventType type = EventType::MouseMove;
    Point ptMouse;
    int key = 0;          // virtual key for KeyDown, timer id for Timer
    unsigned chr = 0;     // UTF-32 code point for Char
    unsigned modifiers = 0;
    int wheelDelta = 0;   // positive = away from the user
};

class CControlUI;
// Deletes a control that has left its parent (or a detached one). While its window is
// dispatching an event, the deletion waits for the dispatch to end (see
// CPaintManagerUI::DestroyControl); the control leaves the window at once.
void DestroyControl(CControlUI* control);

class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    virtual std::string_view GetClass() const { return "Control"; }

    // Identity and data
    const std::string& GetName() const { return name_; }
    void SetName(std::string_view name);
    const std::string& GetText() const { return text_; }
    virtual void SetText(std::string_view text);
    // The text as shown: resolved through the text table when it is a resource text, with
    // "%{N}" references expanded.
    std::string GetDisplayText() const;
    bool IsResourceText() const { return resourceText_; }
    void SetResourceText(bool on);
    const std::string& GetUserData() const { return userData_; }
    void SetUserData(std::string_view data) { userData_ = std::string(data); }
    std::uintptr_t GetTag() const { return tag_; }
    void SetTag(std::uintptr_t tag) { tag_ = tag; }
    const std::string& GetToolTip() const { return toolTip_; }
    void SetToolTip(std::string_view tip) { toolTip_ = std::string(tip); }

    // State. IsVisible/IsEnabled report the effective state (a hidden or disabled parent
    // hides or disables its children); the own flags are what the setters change.
    bool IsVisible() const;
    bool IsOwnVisible() const { return visible_; }
    virtual void SetVisible(bool visible);
    bool IsEnabled() const;
    bool IsOwnEnabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);
    bool IsFocused() const;
    void SetFocus();
    // Input held: the control and its children take no input while they look as they
    // did (a short wait for a device that would flash the page grey if it disabled it).
    // AcceptsInput is what input and focus follow: enabled and not held, up the tree.
    void SetInputHeld(bool held);
    bool AcceptsInput() const;
    virtual bool IsFocusable() const { return keyboard_ && IsVisible() && AcceptsInput(); }
    // A control that records key presses (a key-capture box) gets every key while it has
    // the focus: Tab, Shift+Tab, Apps, F10 and Alt combinations (Alt+F4 too) arrive as
    // KeyDown events instead of moving the focus, asking for a menu or closing the window.
    virtual bool WantsAllKeys() const { return false; }
    bool IsMouseEnabled() const { return mouse_; }
    void SetMouseEnabled(bool on) { mouse_ = on; }
    void SetKeyboardEnabled(bool on) { keyboard_ = on; }
    // Where Tab reaches the control: controls with a tab order (from 1, the skin's
    // "taborder") come first, in that order, then the others in the order of the skin.
    int GetTabOrder() const { return tabOrder_; }
    void SetTabOrder(int order) { tabOrder_ = order > 0 ? order : 0; }
    bool IsHot() const;

    // Geometry (logical pixels in the skin; the layout applies the display scale)
    const Rect& GetPos() const { return rcItem_; }
    virtual void SetPos(const Rect& rc);
    int GetFixedWidth() const { return fixed_.cx; }
    int GetFixedHeight() const { return fixed_.cy; }
    void SetFixedWidth(int cx);
    void SetFixedHeight(int cy);
    bool IsFloat() const { return float_; }
    void SetFloat(bool on) { float_ = on; }
    const Rect& GetFloatPos() const { return floatPos_; }
    const Rect& GetPadding() const { return padding_; }
    void SetPadding(const Rect& rc);
    int GetMinWidth() const { return minSize_.cx; }
    int GetMaxWidth() const { return maxSize_.cx; }
    int GetMinHeight() const { return minSize_.cy; }
    int GetMaxHeight() const { return maxSize_.cy; }

    // Looks
    void SetBkColor(Color c);
    Color GetBkColor() const { return bkColor_; }
    void SetBkImage(std::string_view desc);
    void SetTextColor(Color c);
    Color GetTextColor() const { return textColor_; }
    // A small drawn symbol: close, minimize, triangle, dot, chevron, external.
    void SetIcon(std::string_view name) { icon_ = std::string(name); Invalidate(); }
    void SetBorderColor(Color c);
    void SetFont(int id);
    int GetFont() const { return font_; }
    unsigned GetTextAlign() const { return align_; }
    void SetInlineMarkup(bool on) { inlineMarkup_ = on; Invalidate(); }
    bool IsInlineMarkup() const { return inlineMarkup_; }

    // Tree
    CPaintManagerUI* GetManager() const { return manager_; }
    CControlUI* GetParent() const { return parent_; }
    virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent);
    virtual int GetChildCount() const { return 0; }
    virtual CControlUI* GetChildAt(int) const { return nullptr; }
    // Topmost visible, enabled, mouse-enabled control at the point (window coordinates).
    virtual CControlUI* FindControlAt(Point pt);

    // Skin attributes; returns false for an attribute the class does not know.
    virtual bool SetAttribute(std::string_view name, std::string_view value);
    void ApplyAttributeList(std::string_view list);

    // Layout and painting
    virtual Size EstimateSize(Size available);
    virtual void DoPaint(IRenderer& r, const Rect& dirty);
    virtual void DoEvent(TEventUI& event);
    void Invalidate();
    void NeedUpdate();       // this control's own layout changed
    void NeedParentUpdate(); // its size changed: the parent must lay out again

    // What a screen reader is told (ui/core/accessible.h): the name a skin or the code
    // gives (a text id or a text; empty: the control's text or tooltip), and a role that
    // replaces the one of its class (the skin's "accrole").
    const std::string& GetAccessibleName() const { return accName_; }
    void SetAccessibleName(std::string name);
    bool HasAccessibleRole() const { return hasAccRole_; }
    AccessibleRole GetAccessibleRole() const { return accRole_; }
    void SetAccessibleRole(AccessibleRole role);
    // Its accessible number (0 until AccessibleIdOf gives it one).
    int accessibleId = 0;

    // What a screen reader hears as the value of a control that draws its own (empty: the
    // value its class gives, see ui/core/accessible.h).
    virtual std::string AccessibleValue() const { return {}; }

    // What the inspector shows in its value column.
    virtual std::string InspectValue() const { return {}; }
    virtual bool IsSelectedState() const { return false; }

    // Convenience for notification senders
    void Notify(const char* type, WParam w = 0, LParam l = 0);

protected:
    virtual void PaintBkColor(IRenderer& r);
    virtual void PaintBkImage(IRenderer& r);
    virtual void PaintStatusImage(IRenderer& r);
    virtual void PaintText(IRenderer& r);
    virtual void PaintBorder(IRenderer& r);
    bool DrawImage(IRenderer& r, const ImageDesc& d, const Rect& box);
    void PaintIcon(IRenderer& r, Color c);
    virtual Color IconColor() const { return iconColor_ ? iconColor_ : EffectiveTextColor(); }
    void DrawImageString(IRenderer& r, std::string_view desc, const Rect& box);
    // Paints the display text inside rc using the control's font/alignment, honouring
    // inline markup when enabled.
    void PaintTextIn(IRenderer& r, const Rect& rc, std::string_view text, Color color, unsigned alignFlags);
    FontSpec ResolvedFont() const;
    int Scaled(int v) const;
    Rect ScaledRect(const Rect& rc) const;
    Color EffectiveTextColor() const;
    int BorderRadius() const;

    CPaintManagerUI* manager_ = nullptr;
    CControlUI* parent_ = nullptr;
    std::string name_;
    std::string text_;
    std::string userData_;
    std::string toolTip_;
    std::string accName_;
    AccessibleRole accRole_ = AccessibleRole::None;
    bool hasAccRole_ = false;
    std::uintptr_t tag_ = 0;
    bool resourceText_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    bool held_ = false;
    bool mouse_ = true;
    bool keyboard_ = false;
    int tabOrder_ = 0;
    bool float_ = false;
    bool inlineMarkup_ = false;
    bool autoWidth_ = false;
    bool autoHeight_ = false;

    Rect rcItem_;
    Size fixed_;
    Rect floatPos_;
    Rect padding_;
    Size minSize_;
    Size maxSize_{9999, 9999};

    Color bkColor_ = 0;
    Color bkColor2_ = 0; // gradient end; 0 = flat
    Color borderColor_ = 0;
    Color focusBorderColor_ = 0;
    Color hotBorderColor_ = 0;
    int borderSize_ = 0;
    int borderRound_ = 0;
    std::string bkImage_;
    std::string foreImage_;
    std::string icon_;
    int iconSize_ = 12;
    Color iconColor_ = 0;
    Color textColor_ = 0;
    Color disabledTextColor_ = 0;
    int font_ = -1;
    unsigned align_ = align::Left | align::VCenter | align::SingleLine;
    Rect textPadding_;
};

} // namespace ui
