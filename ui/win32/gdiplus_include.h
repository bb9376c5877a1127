// GDI+ headers expect min/max in scope; the project builds with NOMINMAX.
#pragma once

#include "ui/win32/windows_include.h"
// WIN32_LEAN_AND_MEAN leaves out the COM types GDI+ needs.
#include <objidl.h>

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
} // namespace Gdiplus
#include <gdiplus.h>
