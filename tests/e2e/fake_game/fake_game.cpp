// A stand-in game for the end-to-end tests of per-game profiles: one ordinary top-level
// window that brings itself to the front, and nothing else. The program ends when its
// window is closed.
//
// The title says whether Windows has the game in front, so a test sees what the program
// under test sees: "Fake Game" (or the command line, when one is given) while in front,
// the same with " (behind)" otherwise. It is set only once the game has asked for the
// front, so a test that finds the game in front may bring another window forward at once
// without the game taking the front back.
#include <windows.h>

#include <string>

namespace {

std::wstring frontTitle = L"Fake Game";
bool settled = false; // the game has asked for the front

void ShowWhetherInFront(HWND window, bool inFront) {
    const std::wstring title = inFront ? frontTitle : frontTitle + L" (behind)";
    SetWindowTextW(window, title.c_str());
}

LRESULT CALLBACK GameWindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_ACTIVATEAPP:
        if (settled) ShowWhetherInFront(window, w != 0);
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    if (commandLine && *commandLine) frontTitle = commandLine;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = GameWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // the arrow
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"HalvorenFakeGame";
    if (!RegisterClassW(&windowClass)) return 1;

    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 200, 200, 480, 320,
                                  nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    settled = true;
    ShowWhetherInFront(window, GetForegroundWindow() == window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
