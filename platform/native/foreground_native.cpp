// Native stand-in: tests say which program is in front.
#include "platform/foreground.h"

namespace platform {

std::string& ForegroundProgramScript() {
    static std::string program;
    return program;
}

std::string ForegroundProgram() { return ForegroundProgramScript(); }

} // namespace platform
