// Operating-system services the application shell uses: folders, COM, device-interface
// notifications, threads and sleeping.
#pragma once

#include <string>

namespace platform {

// The user's temp folder as the system reports it (with its trailing separator); empty
// when it cannot be obtained or does not fit in 260 characters.
std::string TempFolder();
// The user's local application data folder, without a trailing separator.
std::string LocalAppDataFolder();
// Creates the folder and any missing parents; true when it exists afterwards.
bool CreateFolders(const std::string& path);

// COM and OLE for the process (file dialogs and the shell need them).
bool InitCom();
void UninitCom();
// The rich-edit library, kept loaded until UnloadRichEdit.
void LoadRichEdit();
void UnloadRichEdit();

// Asks for device-interface arrival and removal messages of the HID class for a window;
// returns the registration (null on failure).
void* RegisterHidNotifications(void* window);

// The local date and time, to the millisecond.
struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};
LocalTime LocalTimeNow();

void SleepMs(unsigned ms);
// Raises the calling thread to the highest normal priority.
void RaiseThreadPriority();

} // namespace platform
