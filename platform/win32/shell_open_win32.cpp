#include "ui/win32/windows_include.h"

#include <shellapi.h>

#include "platform/shell_open.h"
#include "platform/win32/system_function.h"
#include "ui/win32/text_convert.h"

namespace platform {

bool OpenWebAddress(const std::string& address) {
    if (!IsWebAddress(address)) return false;
    static const auto shellExecute = win32::SystemFunction<decltype(&ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    if (!shellExecute) return false;
    const std::wstring wide = ui::win32::Widen(address);
    // ShellExecuteW reports success with a value above 32.
    const auto result = reinterpret_cast<INT_PTR>(shellExecute(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}

} // namespace platform
