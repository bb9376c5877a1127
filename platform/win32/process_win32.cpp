#include "ui/win32/windows_include.h"

#include <vector>

#include "platform/process.h"
#include "ui/win32/text_convert.h"

namespace platform {

std::string ProgramPath() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) return ui::win32::Narrow(std::wstring_view(path.data(), n));
        path.resize(path.size() * 2); // a long path: ask again with room for it
    }
}

std::string ProgramFolder() {
    const std::string path = ProgramPath();
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? ".\\" : path.substr(0, slash + 1);
}

bool ClaimSingleInstance() {
    // Kept open until the process ends, when the system lets it go. In the session's
    // namespace: another user's session runs its own program.
    HANDLE mark = CreateMutexW(nullptr, FALSE, L"Local\\Halvoren.Program");
    if (!mark) return true; // no way to tell: better a second program than none
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mark);
        return false;
    }
    return true;
}

std::uint32_t ShowRequestMessage() {
    static const UINT message = RegisterWindowMessageW(L"Halvoren.ShowWindow");
    return message;
}

bool AskWindowToShow(std::string_view windowClass, unsigned waitMs) {
    const std::wstring name = ui::win32::Widen(windowClass);
    HWND window = FindWindowW(name.c_str(), nullptr);
    for (unsigned waited = 0; !window && waited < waitMs; waited += 50) {
        Sleep(50);
        window = FindWindowW(name.c_str(), nullptr);
    }
    if (!window) return false;
    // The running program may bring its window to the front.
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid) AllowSetForegroundWindow(pid);
    return PostMessageW(window, ShowRequestMessage(), 0, 0) != FALSE;
}

std::uint32_t DeviceChangedMessage() {
    static const UINT message = RegisterWindowMessageW(L"Halvoren.DeviceChanged");
    return message;
}

bool TellWindowDeviceChanged(std::string_view windowClass, int variantIndex) {
    HWND window = FindWindowW(ui::win32::Widen(windowClass).c_str(), nullptr);
    return window && PostMessageW(window, DeviceChangedMessage(), static_cast<WPARAM>(variantIndex), 0) != FALSE;
}

int FullScreenWidth() { return GetSystemMetrics(SM_CXFULLSCREEN); }

} // namespace platform
