// What a screen reader is told about the controls of a window: each control that means
// something to a listener is an accessible object with a role, a name, a value, a state and
// a default action; plain layout containers are left out and their children take their
// place. The Windows backend serves this through IAccessible; the rest of the program only
// marks up its skins ("accname" names a control by a text id, "accrole" sets its role) or
// names controls from code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui {

class CControlUI;

// The roles of the controls (the numbers are Windows' ROLE_SYSTEM_* values).
enum class AccessibleRole : int {
    None = 0,
    Client = 0x0A,
    Dialog = 0x12,
    Grouping = 0x14,
    PageTab = 0x25,
    List = 0x21,
    ListItem = 0x22,
    Outline = 0x23,
    OutlineItem = 0x24,
    Graphic = 0x28,
    StaticText = 0x29,
    Text = 0x2A, // an edit
    PushButton = 0x2B,
    CheckButton = 0x2C,
    RadioButton = 0x2D,
    ComboBox = 0x2E,
    ProgressBar = 0x30,
    Slider = 0x33,
    PageTabList = 0x3C,
};

// State bits (Windows' STATE_SYSTEM_* values).
namespace accstate {
enum : unsigned {
    Unavailable = 0x1,
    Selected = 0x2,
    Focused = 0x4,
    Checked = 0x10,
    ReadOnly = 0x40,
    Expanded = 0x200,
    Collapsed = 0x400,
    Invisible = 0x8000,
    Focusable = 0x100000,
    Selectable = 0x200000,
    HasPopup = 0x40000000,
};
}

// The role a skin's "accrole" names (button, checkbox, radio, tab, tablist, text, graphic,
// group, list, slider, none); nothing for another word.
bool ParseAccessibleRole(std::string_view word, AccessibleRole& role);

AccessibleRole RoleOf(const CControlUI& c);
// Its own name: "accname", else its text, else its tooltip (text ids resolved). An edit
// and a combo take no name from their text, which is their value.
std::string NameOf(const CControlUI& c);
// A slider's or progress bar's position, an edit's text, a combo's choice.
std::string ValueOf(const CControlUI& c);
unsigned StateOf(const CControlUI& c);
// "Press", "Check", "Select"… as the language says; empty: none.
std::string DefaultActionOf(const CControlUI& c);
// Acts as the default action says (a click of a button, the choice of a row); false when
// the control has none or takes no input now.
bool DoDefaultAction(CControlUI& c);

// What changed about a control, for a screen reader listening (Windows' EVENT_OBJECT_*).
enum class AccessibleEvent : unsigned { Show = 0x8002, Hide = 0x8003, Focus = 0x8005, StateChange = 0x800A, ValueChange = 0x800E };

// A number that names a control for as long as it lives (from 1); a screen reader is told
// of events by it. ControlOfAccessibleId finds the control again, or nothing once it is gone.
int AccessibleIdOf(CControlUI& c);
CControlUI* ControlOfAccessibleId(int id);
// The control is going away: its number names nothing any more.
void ForgetAccessibleId(CControlUI& c);

// The accessible children of a control in reading order: its visible children that have a
// role, and in place of one without a role, that one's accessible children.
std::vector<CControlUI*> AccessibleChildren(const CControlUI& c);
// The nearest ancestor with a role, or the window's root; null for the root itself.
CControlUI* AccessibleParent(const CControlUI& c);

} // namespace ui
