// <windows.h> without the A/W macros that would rename the toolkit's own methods
// (DrawText, SendMessage, LoadImage, ...). Call the ...W functions by name instead.
#pragma once

#include <windows.h>

#undef DrawText
#undef SendMessage
#undef PostMessage
#undef SetWindowText
#undef GetWindowText
#undef LoadImage
#undef MessageBox
#undef CreateWindow
#undef GetObject
