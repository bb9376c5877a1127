// Native builds run under sanitizers, which report crashes themselves.
#include "platform/crash_handler.h"

namespace platform {

void InstallCrashHandler(int) {}

} // namespace platform
