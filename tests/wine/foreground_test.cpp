// The program in front, as per-game profiles see it: this test's own window brought to the
// front names this test's executable.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/foreground.h"
#include "ui/win32/text_convert.h"

namespace {

TEST(WineForeground, TheWindowInFrontNamesItsProgram) {
    // A visible top-level window of this process stands in for the game window.
    const HWND window = CreateWindowExW(0, L"STATIC", L"game", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                                        nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    SetForegroundWindow(window);
    MSG m;
    // The change of foreground window can take effect late, so the loop dispatches messages and
    // checks again, up to 50 times 20 ms, about one second.
    for (int i = 0; i < 50 && GetForegroundWindow() != window; ++i) {
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        Sleep(20);
    }
    ASSERT_EQ(GetForegroundWindow(), window) << "the window did not come to the front";
    wchar_t own[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::string program = platform::ForegroundProgram();
    std::string expected = ui::win32::Narrow(std::wstring_view(own, length));
    // Both paths are lower-cased byte by byte before comparing, because Windows paths ignore case
    // and the two calls may give different case.
    for (std::string* s : {&program, &expected})
        for (char& c : *s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(program, expected);
    DestroyWindow(window);
}

} // namespace
