// The headless backend: windows without a screen, for native tests. Messages go through
// the same portable code as on Windows; the test drives the queue, the clock and input.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/core/window.h"

namespace ui::headless {

// Delivers posted messages until none are left; returns how many were delivered.
int Pump();
// Moves the virtual clock forward, firing due timers in order, pumping after each.
void AdvanceTime(unsigned ms);
unsigned Now();
// Number of running timers over all windows (idle windows must have none).
int ActiveTimers();

// Input as a user would give it (client coordinates of the window).
void MouseMove(CWindowWnd& w, Point p);
void Click(CWindowWnd& w, Point p);
void MouseDown(CWindowWnd& w, Point p);
void MouseUp(CWindowWnd& w, Point p);
void DoubleClick(CWindowWnd& w, Point p);
void RightClick(CWindowWnd& w, Point p);
void Wheel(CWindowWnd& w, Point p, int delta);
void KeyPress(CWindowWnd& w, int vk, unsigned modifiers = 0);
void TypeText(CWindowWnd& w, const std::string& utf8);
// Clicks the centre of a control.
void ClickControl(CWindowWnd& w, CControlUI* c);

// Called when a window starts its modal loop; the script may click, type and close.
using ModalScript = std::function<void(CWindowWnd&)>;
void SetModalScript(ModalScript script);

bool IsWindow(NativeHandle h);
bool IsWindowVisible(NativeHandle h);
bool IsWindowEnabled(NativeHandle h);
std::vector<CWindowWnd*> Windows();
// The drop shadows that exist now: the popup each belongs to and the popup's rectangle.
struct DropShadow {
    NativeHandle popup;
    Rect popupRect;
};
std::vector<DropShadow> DropShadows();

// One recorded drawing call.
struct PaintOp {
    std::string kind; // fill, gradient, border, ellipse, line, polygon, text, image, clip, unclip
    Rect rc;
    Color color = 0;
    std::string text; // text drawn, or image size "WxH frame N"
};
// Lays out and paints the whole client area, returning the calls made.
std::vector<PaintOp> Paint(CWindowWnd& w);

// What a screen reader would have been told since the last call: the event and the
// control's name.
struct AccessibleNote {
    AccessibleEvent event;
    std::string control;
    bool operator==(const AccessibleNote&) const = default;
};
std::vector<AccessibleNote> TakeAccessibleEvents();

// Forgets every window and message (between tests).
void Reset();

} // namespace ui::headless
