#include "ui/win32/windows_include.h"

#include "platform/foreground.h"
#include "ui/win32/text_convert.h"

namespace platform {

std::string ForegroundProgram() {
    HWND window = GetForegroundWindow();
    if (!window) return {};
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (!pid) return {};
    // Enough to read the image name of another user's or an elevated process too.
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return {};
    wchar_t path[MAX_PATH * 2];
    DWORD size = static_cast<DWORD>(std::size(path));
    const BOOL ok = QueryFullProcessImageNameW(process, 0, path, &size);
    CloseHandle(process);
    return ok ? ui::win32::Narrow(std::wstring_view(path, size)) : std::string();
}

std::string& ForegroundProgramScript() {
    static std::string unused;
    return unused;
}

} // namespace platform
