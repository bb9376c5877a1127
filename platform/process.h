// Facts about the running process and its desktop that start-up needs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Full path of the running executable, and its folder with a trailing separator.
std::string ProgramPath();
std::string ProgramFolder();
// Claims the program's place in the user's session for the life of the process (a named
// mutex, which two starts at the same moment cannot both create); false when another
// process of the session has it, that is, when the program runs already.
bool ClaimSingleInstance();
// Asks the top-level window of this class to show itself (it may be hidden in the
// notification area) with the ShowRequestMessage, waiting up to waitMs for the window to
// exist (the program that has it may still be starting); false when none came.
bool AskWindowToShow(std::string_view windowClass, unsigned waitMs);
// The message of that request, registered once per session.
std::uint32_t ShowRequestMessage();
// Tells the top-level window of this class that another program changed what a device
// holds (the device's variant index in the first parameter), with DeviceChangedMessage;
// false when there is none.
bool TellWindowDeviceChanged(std::string_view windowClass, int variantIndex);
std::uint32_t DeviceChangedMessage();
// Full-screen client width in physical pixels (decides the display scale).
int FullScreenWidth();

} // namespace platform
