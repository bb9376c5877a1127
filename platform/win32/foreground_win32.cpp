#include "ui/win32/windows_include.h"

#include "platform/foreground.h"
#include "ui/win32/text_convert.h"

namespace platform {

namespace {

std::string ProgramOf(DWORD pid) {
    // Enough to read the image name of another user's or an elevated process too.
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return {};
    wchar_t path[MAX_PATH * 2];
    DWORD size = static_cast<DWORD>(std::size(path));
    const BOOL ok = QueryFullProcessImageNameW(process, 0, path, &size);
    CloseHandle(process);
    return ok ? ui::win32::Narrow(std::wstring_view(path, size)) : std::string();
}

BOOL CALLBACK CollectProgramWindow(HWND window, LPARAM param) {
    auto& programs = *reinterpret_cast<std::vector<ProgramWindow>*>(param);
    // The windows a user sees and switches to: visible, unowned, not tool windows.
    if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER)) return TRUE;
    if (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return TRUE;
    wchar_t title[256];
    const int length = GetWindowTextW(window, title, static_cast<int>(std::size(title)));
    if (length <= 0) return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (!pid || pid == GetCurrentProcessId()) return TRUE;
    std::string path = ProgramOf(pid);
    if (path.empty()) return TRUE;
    for (const ProgramWindow& known : programs)
        if (known.path == path) return TRUE;
    programs.push_back({ui::win32::Narrow(std::wstring_view(title, static_cast<std::size_t>(length))), std::move(path)});
    return TRUE;
}

} // namespace

std::string ForegroundProgram() {
    HWND window = GetForegroundWindow();
    if (!window) return {};
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (!pid) return {};
    // Asked often and mostly of the same window: its process is opened only when the
    // window in front changes.
    static HWND lastWindow = nullptr;
    static DWORD lastPid = 0;
    static std::string lastPath;
    if (window != lastWindow || pid != lastPid) {
        lastWindow = window;
        lastPid = pid;
        lastPath = ProgramOf(pid);
    }
    return lastPath;
}

std::vector<ProgramWindow> ProgramsWithWindows() {
    std::vector<ProgramWindow> programs;
    EnumWindows(CollectProgramWindow, reinterpret_cast<LPARAM>(&programs));
    return programs;
}

std::vector<ProgramWindow>& ProgramsWithWindowsScript() {
    static std::vector<ProgramWindow> unused;
    return unused;
}

std::string& ForegroundProgramScript() {
    static std::string unused;
    return unused;
}

} // namespace platform
