// Native stand-in: the Run key is a value in memory that tests read.
#include "platform/autostart.h"

#include "platform/process.h"

namespace platform {

std::optional<std::string>& AutostartValueScript() {
    static std::optional<std::string> value;
    return value;
}

bool StartsWithWindows() { return AutostartValueScript() == AutostartCommand(ProgramPath()); }

bool SetStartWithWindows(bool on) {
    if (on) AutostartValueScript() = AutostartCommand(ProgramPath());
    else AutostartValueScript().reset();
    return true;
}

} // namespace platform
