#include "ui/win32/windows_include.h"

#include <dbghelp.h>

#include "platform/crash_handler.h"
#include "platform/win32/system_function.h"

namespace platform {

namespace {

LONG WINAPI WriteDumpAndEnd(EXCEPTION_POINTERS* info) {
    wchar_t temp[260];
    const DWORD n = GetTempPathW(260, temp);
    // No temp folder, or one that does not fit: no dump, but the process still ends
    // (continuing would run the faulting code again).
    if (n == 0 || n >= 260) return EXCEPTION_EXECUTE_HANDLER;
    wchar_t path[300];
    lstrcpyW(path, temp);
    const wchar_t* name = L"CorVantis_Tern.dmp";
    if (n + lstrlenW(name) >= 300) return EXCEPTION_EXECUTE_HANDLER;
    lstrcatW(path, name);
    // The dump writer's library is loaded only now: a program that never crashes never
    // carries it.
    const auto writeDump = win32::SystemFunction<decltype(&MiniDumpWriteDump)>(L"dbghelp.dll", "MiniDumpWriteDump");
    if (!writeDump) return EXCEPTION_EXECUTE_HANDLER;
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        MINIDUMP_EXCEPTION_INFORMATION mei;
        mei.ThreadId = GetCurrentThreadId();
        mei.ExceptionPointers = info;
        mei.ClientPointers = FALSE;
        writeDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal, &mei, nullptr, nullptr);
        CloseHandle(file);
    }
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

void InstallCrashHandler(int flags) {
    if (flags & 1) SetUnhandledExceptionFilter(WriteDumpAndEnd);
}

} // namespace platform
