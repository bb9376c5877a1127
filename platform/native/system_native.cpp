// Native stand-ins: folders in the build folder's working directory, no COM, no device
// notifications (tests deliver them directly).
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/system.h"

namespace platform {

// Tests running in parallel processes give each process its own temp folder (and with it
// its own macro folder beside it) through HALVOREN_NATIVE_TEMP.
std::string TempFolder() {
    if (const char* own = std::getenv("HALVOREN_NATIVE_TEMP"); own && *own) return std::string(own) + "/";
    return (std::filesystem::current_path() / "Temp").string() + "/";
}
std::string LocalAppDataFolder() { return (std::filesystem::current_path() / "LocalAppData").string(); }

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
void SleepMs(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
void RaiseThreadPriority() {}

} // namespace platform
