#include "ui/win32/windows_include.h"

#include "platform/device_job_lock.h"

namespace platform {
namespace {

// One name per session: another user's program and tool have their own.
constexpr wchar_t kLockName[] = L"Local\\HalvorenDeviceJob";

// The session's lock, waited for up to waitMs; held tells whether it was taken.
HANDLE Take(DWORD waitMs, bool& held) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, kLockName);
    held = false;
    if (!mutex) return nullptr;
    const DWORD r = WaitForSingleObject(mutex, waitMs);
    // An abandoned lock (its holder ended without releasing it) is free to take.
    held = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
    return mutex;
}

} // namespace

DeviceJobLock DeviceJobLock::Hold() {
    bool held = false;
    HANDLE mutex = Take(INFINITE, held);
    return DeviceJobLock(mutex, held);
}

DeviceJobLock DeviceJobLock::TryHold() {
    bool held = false;
    HANDLE mutex = Take(0, held);
    return DeviceJobLock(mutex, held);
}

DeviceJobLock::~DeviceJobLock() {
    if (!handle_) return;
    if (held_) ReleaseMutex(static_cast<HANDLE>(handle_));
    CloseHandle(static_cast<HANDLE>(handle_));
}

} // namespace platform
