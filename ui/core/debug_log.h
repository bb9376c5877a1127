// Trace lines for developers: the debugger output on Windows, stderr in native builds.
#pragma once

#include <string_view>

namespace ui {

void DebugLog(std::string_view line);

} // namespace ui
