// A program that installs the crash handler and then crashes on purpose; the shell test
// runs it and looks for the dump it leaves in the temp folder.
#include "platform/crash_handler.h"

int main() {
    platform::InstallCrashHandler(1);
    volatile int* nowhere = nullptr;
    *nowhere = 42;
    return 0;
}
