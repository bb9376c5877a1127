// UTF-8 <-> UTF-16 conversion at the Windows API boundary.
#pragma once

#include <string>
#include <string_view>

namespace ui::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

} // namespace ui::win32
