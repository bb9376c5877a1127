#include "ui/win32/windows_include.h"

#include <dbt.h>
#include <objbase.h>
#include <ole2.h>
#include <shlobj.h>

#include <string>

#include "platform/system.h"
#include "platform/win32/system_function.h"
#include "ui/win32/text_convert.h"

namespace platform {

namespace {
HMODULE g_richEdit = nullptr;
int g_comDepth = 0;
} // namespace

std::string TempFolder() {
    wchar_t buf[260];
    const DWORD n = GetTempPathW(260, buf);
    if (n == 0 || n >= 260) return {};
    return ui::win32::Narrow(std::wstring_view(buf, n));
}

std::string LocalAppDataFolder() {
    // The environment names the folder for every user session; asking the shell loads its
    // library, which the program's start (settings, games) should not pay for.
    wchar_t env[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", env, MAX_PATH);
    if (n > 3 && n < MAX_PATH && env[1] == L':') {
        const DWORD attrs = GetFileAttributesW(env);
        if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY)) return ui::win32::Narrow(std::wstring_view(env, n));
    }
    static const auto getFolderPath = win32::SystemFunction<decltype(&SHGetFolderPathW)>(L"shell32.dll", "SHGetFolderPathW");
    wchar_t buf[MAX_PATH];
    if (!getFolderPath || getFolderPath(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, buf) != S_OK) return {};
    return ui::win32::Narrow(buf);
}

bool CreateFolders(const std::string& path) {
    std::wstring w = ui::win32::Widen(path);
    for (wchar_t& c : w)
        if (c == L'/') c = L'\\';
    // Create each level in turn; existing levels are fine.
    for (std::size_t i = 3; i <= w.size(); ++i) {
        if (i == w.size() || w[i] == L'\\') {
            const std::wstring part = w.substr(0, i);
            if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
                const DWORD attrs = GetFileAttributesW(part.c_str());
                if (attrs == INVALID_FILE_ATTRIBUTES) return false;
            }
        }
    }
    const DWORD attrs = GetFileAttributesW(w.c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

bool InitCom() {
    CoInitialize(nullptr);
    OleInitialize(nullptr);
    const HRESULT hr = CoInitialize(nullptr);
    if (FAILED(hr)) return false;
    g_comDepth = 3;
    return true;
}

void UninitCom() {
    OleUninitialize();
    while (g_comDepth-- > 1) CoUninitialize();
}

void LoadRichEdit() { g_richEdit = LoadLibraryW(L"Riched20.dll"); }

void UnloadRichEdit() {
    if (g_richEdit) FreeLibrary(g_richEdit);
    g_richEdit = nullptr;
}

void* RegisterHidNotifications(void* window) {
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    // The HID device interface class.
    filter.dbcc_classguid = GUID{0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
    return RegisterDeviceNotificationW(static_cast<HWND>(window), &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

LocalTime LocalTimeNow() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

void SleepMs(unsigned ms) { Sleep(ms); }

void RaiseThreadPriority() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST); }

} // namespace platform
