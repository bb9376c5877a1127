#include "ui/win32/windows_include.h"

#include "platform/process.h"
#include "ui/win32/text_convert.h"

namespace platform {

std::string ProgramFolder() {
    wchar_t buf[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, buf, static_cast<DWORD>(std::size(buf)));
    std::wstring path(buf, n);
    const auto slash = path.find_last_of(L"\\/");
    path = slash == std::wstring::npos ? L".\\" : path.substr(0, slash + 1);
    return ui::win32::Narrow(path);
}

bool TopLevelWindowExists(std::string_view windowClass) {
    return FindWindowW(ui::win32::Widen(windowClass).c_str(), nullptr) != nullptr;
}

std::uint32_t ShowRequestMessage() {
    static const UINT message = RegisterWindowMessageW(L"Halvoren.ShowWindow");
    return message;
}

bool AskWindowToShow(std::string_view windowClass) {
    HWND window = FindWindowW(ui::win32::Widen(windowClass).c_str(), nullptr);
    if (!window) return false;
    // The running program may bring its window to the front.
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid) AllowSetForegroundWindow(pid);
    return PostMessageW(window, ShowRequestMessage(), 0, 0) != FALSE;
}

int FullScreenWidth() { return GetSystemMetrics(SM_CXFULLSCREEN); }

} // namespace platform
