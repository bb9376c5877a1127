// Native stand-ins for tests: the executable's folder is the working folder; there is no
// other desktop program to find.
#include <filesystem>

#include "platform/process.h"

namespace platform {

std::string ProgramFolder() { return std::filesystem::current_path().string() + "/"; }
std::string ProgramPath() { return ProgramFolder() + "Halvoren.exe"; }
bool ClaimSingleInstance() { return true; }
bool AskWindowToShow(std::string_view, unsigned) { return false; }
std::uint32_t ShowRequestMessage() { return 0xC1A6; } // registered messages are 0xC000 and up
bool TellWindowDeviceChanged(std::string_view, int) { return false; }
std::uint32_t DeviceChangedMessage() { return 0xC1A7; }
int FullScreenWidth() { return 1920; }

} // namespace platform
