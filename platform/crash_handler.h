// Writes a minidump of the process into the temp folder when an exception is not handled
// anywhere, then lets the process end.
#pragma once

namespace platform {

// Bit 0 of flags set: become the process's top-level unhandled-exception filter.
void InstallCrashHandler(int flags);

// The dump file's name inside the temp folder (replaced at every crash).
inline constexpr const char* kCrashDumpName = "CorVantis_Tern.dmp";

} // namespace platform
