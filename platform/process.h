// Facts about the running process and its desktop that start-up needs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Full path of the running executable, and its folder with a trailing separator.
std::string ProgramPath();
std::string ProgramFolder();
// True when a top-level window of this class exists (class names ignore case).
bool TopLevelWindowExists(std::string_view windowClass);
// Asks the top-level window of this class to show itself (it may be hidden in the
// notification area) with the ShowRequestMessage; false when there is none.
bool AskWindowToShow(std::string_view windowClass);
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
