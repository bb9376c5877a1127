// The control tool's command line: parses a command and runs it through Control.
// Exit codes: 0 done, 1 the device refused (or the operation failed), 2 bad arguments.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "devsim/core/control.h"

namespace devsim {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Tells the running programs that a device arrived (true) or was removed (false).
using PresenceNotifier = std::function<void(Variant, bool arrival)>;

int RunCommand(const std::vector<std::string>& args, Control& control, const PresenceNotifier& notify,
               std::ostream& out, std::ostream& err);

extern const char* const kUsage;

} // namespace devsim
