// The Windows entry point: everything else is in the portable application code.
#include "ui/win32/windows_include.h"

#include "app/application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return halvoren::RunApplication(); }
