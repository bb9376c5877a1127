// The Windows entry point: everything else is in the portable application code.
#include "ui/win32/windows_include.h"

#include "app/application.h"
#include "ui/win32/text_convert.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    return halvoren::RunApplication(halvoren::ParseStartOptions(ui::win32::Narrow(commandLine ? commandLine : L"")));
}
