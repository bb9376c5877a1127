// The step value dialog's key capture on the real input path: keys typed through SendInput
// reach the dialog as raw keyboard input, releases are captured (Right Shift as the Shift
// modifier, a letter as its key code), and Escape and Return typed meanwhile neither cancel
// nor confirm. A click on OK then gives the last key back.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "keys/keyboard_layout.h"
#include "macro/macro_edit_dialog.h"
#include "ui/core/resource_manager.h"

namespace {

using halvoren::MacroEditDialog;
using halvoren::StepDialogMode;

INPUT KeyInput(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC_EX));
    if (vk == VK_RSHIFT) in.ki.wScan = 0x36;
    if (up) in.ki.dwFlags |= KEYEVENTF_KEYUP;
    return in;
}

void Tap(WORD vk) {
    INPUT seq[2] = {KeyInput(vk, false), KeyInput(vk, true)};
    SendInput(2, seq, sizeof(INPUT));
}

// The script runs one step per timer tick inside the dialog's modal loop.
struct Script {
    std::vector<std::function<void()>> steps;
    std::size_t next = 0;
};
Script* g_script = nullptr;

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (g_script && g_script->next < g_script->steps.size()) g_script->steps[g_script->next++]();
}

void ClickOn(MacroEditDialog& d, ui::CControlUI* c) {
    const ui::Rect rc = c->GetPos();
    const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    HWND h = static_cast<HWND>(d.GetHWND());
    PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(h, WM_LBUTTONUP, 0, at);
}

TEST(WineMacroEditDialog, KeysTypedAreCapturedFromRawInputAndOkGivesTheLastOne) {
    ui::CResourceManager::Instance().SetResourcePath(HALVOREN_SKIN_DIR);
    halvoren::FollowLanguage("English");
    MacroEditDialog dialog(nullptr, halvoren::MacroLayoutOf(halvoren::Variant::Tern), StepDialogMode::CaptureKey);
    std::vector<std::string> seen; // first and second field after each key
    auto look = [&] {
        seen.push_back(dialog.Find("result_value")->GetText() + "|" + dialog.Find("result_value2")->GetText());
    };
    bool stillOpenAfterEscapeAndReturn = false;
    Script script;
    script.steps = {
        [] {}, // the window is shown
        [] { Tap(VK_RSHIFT); },
        look,
        [] { Tap('A'); },
        look,
        [] {
            Tap(VK_ESCAPE);
            Tap(VK_RETURN);
        },
        [&] { stillOpenAfterEscapeAndReturn = IsWindow(static_cast<HWND>(dialog.GetHWND())) != FALSE; },
        look,
        [] { Tap('A'); },
        look,
        [&] { ClickOn(dialog, dialog.Find("btn_ok")); },
    };
    g_script = &script;
    const UINT_PTR timer = SetTimer(nullptr, 0, 150, Tick);
    // Nothing may hang the run: after the script a close ends it whatever happened.
    script.steps.push_back([] {});
    script.steps.push_back([&] { dialog.Close(2); });

    halvoren::StepDialogResult out;
    const bool ok = dialog.Run(out);
    KillTimer(nullptr, timer);
    g_script = nullptr;

    const std::vector<std::string> expected = {"Shift|Special", "A|", "Enter|", "A|"};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(stillOpenAfterEscapeAndReturn);
    ASSERT_TRUE(ok);
    EXPECT_EQ(out.text, "A");
    EXPECT_EQ(out.text2, "");
    EXPECT_EQ(out.capturedCode, 0x04);
}

} // namespace
