// Windows services: file locks, atomic replace, named events as doorbells, and the
// device-interface notification.
#include "devsim/os/os.h"

#include <windows.h>
#include <dbt.h>

#include <cwctype>

namespace devsim::os {

namespace {

// Read, write and delete sharing let other handles open, replace or delete the file while this one
// is held.
HANDLE OpenShared(const std::filesystem::path& file, DWORD access, DWORD disposition, DWORD flags = 0) {
    return CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       disposition, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

// Loops because WriteFile may write fewer bytes than asked; a failed or zero-byte write returns
// false, and an empty buffer returns true.
bool WriteAll(HANDLE h, const void* data, std::size_t size) {
    auto* p = static_cast<const char*>(data);
    while (size > 0) {
        DWORD n = 0;
        if (!WriteFile(h, p, static_cast<DWORD>(size), &n, nullptr) || n == 0) return false;
        p += n;
        size -= n;
    }
    return true;
}

// The event behind a doorbell file: one name per file, the same in every process.
std::wstring EventName(const std::filesystem::path& file) {
    // Lower-casing the absolute path with backslashes gives differently spelled paths to one file
    // the same 64-bit hash, printed as 16 hex digits in a session-local event name.
    std::wstring text = std::filesystem::absolute(file).make_preferred().wstring();
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    std::uint64_t hash = 1469598103934665603ull; // FNV-1a
    for (wchar_t c : text) hash = (hash ^ static_cast<std::uint64_t>(c)) * 1099511628211ull;
    wchar_t name[64];
    swprintf(name, 64, L"Local\\HalvorenDevsimBell_%016llx", static_cast<unsigned long long>(hash));
    return name;
}

} // namespace

// Blocks until this process holds the exclusive lock on byte 0; on failure handle_ holds
// INVALID_HANDLE_VALUE and the destructor does nothing.
FileLock::FileLock(const std::filesystem::path& file) {
    HANDLE h = OpenShared(file, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    if (h != INVALID_HANDLE_VALUE) {
        OVERLAPPED o{};
        if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &o)) {
            CloseHandle(h);
            h = INVALID_HANDLE_VALUE;
        }
    }
    handle_ = reinterpret_cast<std::intptr_t>(h);
}

FileLock::~FileLock() {
    HANDLE h = reinterpret_cast<HANDLE>(handle_);
    if (h != INVALID_HANDLE_VALUE) {
        OVERLAPPED o{};
        UnlockFileEx(h, 0, 1, 0, &o);
        CloseHandle(h);
    }
}

// Writes target plus ".tmp" and the process id, flushes it, then moves it over target in one step,
// so readers see the old file or the whole new one. On failure the temporary is deleted and target
// is left as it was.
bool WriteFileAtomically(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path temp = target;
    temp += L".tmp" + std::to_wstring(GetCurrentProcessId());
    HANDLE h = OpenShared(temp, GENERIC_WRITE, CREATE_ALWAYS);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = WriteAll(h, bytes.data(), bytes.size()) && FlushFileBuffers(h);
    CloseHandle(h);
    if (ok && MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(temp.c_str());
    return false;
}

// Stops when ReadFile reports zero bytes (end of file); a failed read returns false, with out
// keeping the chunks already read.
bool ReadWholeFile(const std::filesystem::path& file, std::vector<std::uint8_t>& out) {
    HANDLE h = OpenShared(file, GENERIC_READ, OPEN_EXISTING);
    if (h == INVALID_HANDLE_VALUE) return false;
    out.clear();
    std::uint8_t chunk[4096];
    bool ok = true;
    while (true) {
        DWORD n = 0;
        if (!ReadFile(h, chunk, sizeof chunk, &n, nullptr)) ok = false;
        if (!ok || n == 0) break;
        out.insert(out.end(), chunk, chunk + n);
    }
    CloseHandle(h);
    return ok;
}

// With FILE_APPEND_DATA as the only access, every write lands at the current end; OPEN_ALWAYS
// creates a missing file.
bool AppendLine(const std::filesystem::path& file, std::string_view line) {
    HANDLE h = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    std::string text(line);
    text += "\r\n";
    bool ok = WriteAll(h, text.data(), text.size());
    CloseHandle(h);
    return ok;
}

int CurrentProcessId() { return static_cast<int>(GetCurrentProcessId()); }

// The process environment block (what SetEnvironmentVariable changes and children
// inherit), not the C runtime's copy of it.
std::string EnvVar(const char* name) {
    // A missing variable returns 0 and a value that does not fit returns the needed size, so both
    // give an empty string.
    char buf[32768];
    DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
    return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
}

// A result of MAX_PATH or more means the value did not fit, and the next choice is tried.
std::filesystem::path DefaultStateParent() {
    wchar_t buf[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", buf, MAX_PATH);
    if (n > 0 && n < MAX_PATH) return buf;
    n = GetTempPathW(MAX_PATH, buf);
    return n > 0 && n < MAX_PATH ? std::filesystem::path(buf) : std::filesystem::path(L".");
}

// The doorbell file exists while its listener lives (deleted when its handle closes,
// also when the process dies); the ring itself is an auto-reset named event.
struct Doorbell::Impl {
    HANDLE marker = INVALID_HANDLE_VALUE;
    HANDLE event = nullptr;
};

Doorbell::Doorbell(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
    // Auto-reset and initially unset; if another process already made this name, the handle refers
    // to that same event.
    impl_->event = CreateEventW(nullptr, FALSE, FALSE, EventName(file).c_str());
    // Replaces any existing file, which is deleted when this handle closes.
    impl_->marker = OpenShared(file, GENERIC_WRITE, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE);
}

Doorbell::~Doorbell() {
    if (impl_->marker != INVALID_HANDLE_VALUE) CloseHandle(impl_->marker);
    if (impl_->event) CloseHandle(impl_->event);
}

bool Doorbell::ok() const { return impl_->event != nullptr && impl_->marker != INVALID_HANDLE_VALUE; }
// Each SetEvent lets one wait through and resets the event, so several rings before a wait count
// as one.
void Doorbell::wait() { WaitForSingleObject(impl_->event, INFINITE); }
void Doorbell::ring() { SetEvent(impl_->event); }

// Fails only when no process holds the event open; the marker file is not looked at.
bool RingDoorbell(const std::filesystem::path& file) {
    HANDLE e = OpenEventW(EVENT_MODIFY_STATE, FALSE, EventName(file).c_str());
    if (!e) return false;
    SetEvent(e);
    CloseHandle(e);
    return true;
}

namespace {

// The class of HID device interfaces, {4D1E55B2-F16F-11CF-88CB-001111000030}.
constexpr GUID kHidInterfaceClass = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

// Passed to SendToWindow through EnumWindows' LPARAM: event is the DBT code sent as wParam, and
// reached counts the windows that answered.
struct SendJob {
    UINT event;
    LPARAM record;
    bool ownProcessOnly;
    int reached = 0;
};

BOOL CALLBACK SendToWindow(HWND hwnd, LPARAM param) {
    auto* job = reinterpret_cast<SendJob*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    // With ownProcessOnly, other processes' windows are skipped; without it, this process's own
    // windows are.
    if (job->ownProcessOnly != (pid == GetCurrentProcessId())) return TRUE;
    DWORD_PTR result = 0;
    // Sent, not posted: the record lives on the sender's stack and is copied across
    // processes only for a sent message.
    if (SendMessageTimeoutW(hwnd, WM_DEVICECHANGE, job->event, job->record, SMTO_NORMAL | SMTO_ABORTIFHUNG, 10000,
                            &result))
        ++job->reached;
    return TRUE;
}

} // namespace

// Returns how many top-level windows accepted the message, each within ten seconds; hung windows
// fail at once.
int SendDeviceChange(bool arrival, std::wstring_view interfacePath, bool ownProcessOnly) {
    std::vector<unsigned char> storage(sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) + (interfacePath.size() + 1) * sizeof(wchar_t), 0);
    auto* record = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(storage.data());
    record->dbcc_size = static_cast<DWORD>(storage.size());
    record->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    record->dbcc_classguid = kHidInterfaceClass;
    // copy adds no terminator; the zero-filled storage supplies it.
    interfacePath.copy(record->dbcc_name, interfacePath.size());
    SendJob job{static_cast<UINT>(arrival ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE),
                reinterpret_cast<LPARAM>(record), ownProcessOnly};
    // Synchronous, so job and record outlive every send.
    EnumWindows(SendToWindow, reinterpret_cast<LPARAM>(&job));
    return job.reached;
}

} // namespace devsim::os
