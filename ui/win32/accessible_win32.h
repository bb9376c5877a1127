// Screen readers on Windows: the controls of a window as IAccessible objects (served on
// WM_GETOBJECT), and the events that tell a listening reader what changed.
#pragma once

#include "ui/core/accessible.h"
#include "ui/win32/windows_include.h"

namespace ui {
class CControlUI;
}

namespace ui::win32 {

// The answer to WM_GETOBJECT for the client area of a toolkit window.
LRESULT AccessibleClient(HWND hwnd, WPARAM wParam);
// Tells listening screen readers what happened to a control of the window.
void RaiseAccessibleEvent(HWND hwnd, AccessibleEvent event, CControlUI& control);

} // namespace ui::win32
