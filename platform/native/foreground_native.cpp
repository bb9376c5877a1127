// Native stand-in: tests say which program is in front.
#include "platform/foreground.h"

namespace platform {

std::string& ForegroundProgramScript() {
    static std::string program;
    return program;
}

std::string ForegroundProgram() { return ForegroundProgramScript(); }

std::vector<ProgramWindow>& ProgramsWithWindowsScript() {
    static std::vector<ProgramWindow> programs;
    return programs;
}

std::vector<ProgramWindow> ProgramsWithWindows() { return ProgramsWithWindowsScript(); }

} // namespace platform
