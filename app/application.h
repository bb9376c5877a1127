// Process start: single instance, skin folder, main window, message loop.
#pragma once

namespace halvoren {

// Returns the process exit code.
int RunApplication();

} // namespace halvoren
