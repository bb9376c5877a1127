// The message window and the crash dump on real Windows windows and processes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "pages/warrning_message.h"
#include "ui/core/resource_manager.h"
#include "ui/core/window.h"

namespace {

// The test sets the fixtures folder as the resource path around this window's Create, so its skin
// file is looked up there and not in the message window's skin folder.
class Owner : public ui::WindowImplBase {
public:
    std::string_view GetWindowClassName() const override { return "ShellTestOwner"; }
    std::string GetSkinFile() override { return "skins\\wine_paint.xml"; }
};

// Clicks a control of the next message window as soon as it exists.
DWORD WINAPI ClickWhenShown(void* arg) {
    const char* name = static_cast<const char*>(arg);
    // Polls every 10 ms for up to 400 tries, about four seconds, which is inside the five seconds
    // the test waits on this thread. Exit code 0 means the click was posted and 1 means no button
    // was found.
    for (int i = 0; i < 400; ++i) {
        HWND box = FindWindowW(L"MessageBox", nullptr);
        if (box && IsWindowVisible(box)) {
            // Same process: ask the window object where its button is.
            auto* base = reinterpret_cast<ui::CWindowWnd*>(GetWindowLongPtrW(box, GWLP_USERDATA));
            // The dynamic_cast yields null if the stored object is not a WindowImplBase, and the
            // loop then keeps polling.
            auto* window = dynamic_cast<ui::WindowImplBase*>(base);
            ui::CControlUI* c = window ? window->GetPaintManager().FindControl(name) : nullptr;
            // An empty position means the control has not been laid out yet, so there is no centre
            // to click and the loop waits.
            if (c && !c->GetPos().empty()) {
                const ui::Rect r = c->GetPos();
                // Client coordinates of the control's centre. For example, a button at 300,150 to
                // 380,180 is clicked at 340,165.
                const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                // Move, press and release are posted in that order, so the control sees hover,
                // then press, then release over itself as with a real click. Posting queues them
                // for the thread running the message window.
                PostMessageW(box, WM_MOUSEMOVE, 0, at);
                PostMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, at);
                PostMessageW(box, WM_LBUTTONUP, 0, at);
                return 0;
            }
        }
        Sleep(10);
    }
    return 1;
}

struct MessageCase {
    const char* button;
    bool expected;
};

class MessageWindowTest : public ::testing::TestWithParam<MessageCase> {
protected:
    void SetUp() override { ui::CResourceManager::Instance().SetResourcePath(HALVOREN_SKIN_DIR); }
};

TEST_P(MessageWindowTest, ReturnsTrueOnlyForOk) {
    // The owner's skin comes from the fixtures folder. The real skin folder is restored before
    // Show, which loads the message window's skin.
    ui::CResourceManager::Instance().SetResourcePath(HALVOREN_FIXTURES_DIR);
    Owner owner;
    ASSERT_TRUE(owner.Create(nullptr, "owner", ui::style::Visible, 0, 100, 100, 0, 0));
    ui::CResourceManager::Instance().SetResourcePath(HALVOREN_SKIN_DIR);
    // The clicker runs on its own thread because Show blocks this one until the message window
    // closes.
    HANDLE t = CreateThread(nullptr, 0, ClickWhenShown, const_cast<char*>(GetParam().button), 0, nullptr);
    const bool result = halvoren::WarrningMessage::Show(&owner, "The keyboard cannot be opened.");
    WaitForSingleObject(t, 5000);
    // If the thread is still running after the wait, GetExitCodeThread reports STILL_ACTIVE, which
    // also fails the check for 0.
    DWORD clicked = 1;
    GetExitCodeThread(t, &clicked);
    CloseHandle(t);
    EXPECT_EQ(clicked, 0u) << "the message window never showed its button";
    EXPECT_EQ(result, GetParam().expected);
    EXPECT_EQ(FindWindowW(L"MessageBox", nullptr), nullptr) << "the window is gone after the showing";
}

// Only btn_ok is expected to give true. Both other controls close the window with false.
INSTANTIATE_TEST_SUITE_P(Buttons, MessageWindowTest,
                         ::testing::Values(MessageCase{"btn_ok", true}, MessageCase{"btn_cancel", false}, MessageCase{"btn_colse", false}));

TEST(MessageWindowPlacement, CentresOverTheOwnerWithIntegerDivision) {
    // The owner is 1311 by 750. (1311 - 440) / 2 = 435 after dropping the half, so left is 535.
    // (750 - 210) / 2 = 270, so top is 320. Right and bottom add the size: 975 and 530.
    EXPECT_EQ(halvoren::CenteredOver({100, 50, 1411, 800}, {440, 210}), (ui::Rect{535, 320, 975, 530}));
}

TEST(CrashDump, AnUnhandledExceptionLeavesTheDumpInTheTempFolder) {
    wchar_t dir[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, dir);
    std::wstring temp = std::wstring(dir) + L"\\crash_temp\\";
    CreateDirectoryW(temp.c_str(), nullptr);
    const std::wstring dump = temp + L"CorVantis_Tern.dmp";
    // Removed first so a file left from an earlier run cannot satisfy the check.
    DeleteFileW(dump.c_str());
    // The child process inherits this environment, so its temp folder is the test's own crash_temp
    // folder.
    SetEnvironmentVariableW(L"TMP", temp.c_str());
    SetEnvironmentVariableW(L"TEMP", temp.c_str());
    for (int run = 0; run < 2; ++run) { // a second crash replaces the same file
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        std::wstring cmd = L"crash_probe.exe";
        ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        ASSERT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        // A nonzero exit code shows the exception ended the process instead of letting it run on.
        EXPECT_NE(code, 0u) << "the process must end, not continue";
        HANDLE f = CreateFileW(dump.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE) << "no dump after crash " << run;
        char magic[4] = {};
        DWORD got = 0;
        ReadFile(f, magic, 4, &got, nullptr);
        CloseHandle(f);
        // Every minidump file starts with the four bytes MDMP.
        EXPECT_EQ(std::string(magic, 4), "MDMP");
    }
}

} // namespace
