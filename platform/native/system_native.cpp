// Native stand-ins: folders in the build folder's working directory, no COM, no device
// notifications (tests deliver them directly).
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include "platform/system.h"

namespace platform {

// Tests running in parallel processes give each process its own temp folder (and with it
// its own macro folder beside it) through HALVOREN_NATIVE_TEMP.
std::string TempFolder() {
    if (const char* own = std::getenv("HALVOREN_NATIVE_TEMP"); own && *own) return std::string(own) + "/";
    return (std::filesystem::current_path() / "Temp").string() + "/";
}
// Beside a test's own temp folder, so its per-user files (backups, settings) are its own
// too; otherwise one per process, so tests running side by side never share a setting.
std::string LocalAppDataFolder() {
    if (const char* own = std::getenv("HALVOREN_NATIVE_TEMP"); own && *own)
        return (std::filesystem::path(own).parent_path() / "LocalAppData").string();
    return (std::filesystem::temp_directory_path() / ("halvoren-native-" + std::to_string(::getpid())) / "LocalAppData").string();
}

bool CreateFolders(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

bool InitCom() { return true; }
void UninitCom() {}
void LoadRichEdit() {}
void UnloadRichEdit() {}
void* RegisterHidNotifications(void*) { return nullptr; }
LocalTime LocalTimeNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm t{};
    localtime_r(&seconds, &t);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(ms)};
}

void SleepMs(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
void RaiseThreadPriority() {}

} // namespace platform
