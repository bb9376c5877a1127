// The keyboard's key dialog on the real input path: keys typed through SendInput reach it
// through its desktop hook; two keys at once make a combination, Escape typed while the key
// tab captures is a key like any other, a ticked box joins the next key; OK gives the key
// its combination, Cancel leaves the state alone, and no hook is left either way.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "keyboard/key_edit_window.h"
#include "keys/key_names.h"
#include "keys/keyboard_layout.h"
#include "platform/low_level_hooks.h"
#include "ui/core/resource_manager.h"

namespace {

using keyboard::KeyEdit;

void Tap(WORD vk) {
    INPUT seq[2]{};
    for (int i = 0; i < 2; ++i) {
        seq[i].type = INPUT_KEYBOARD;
        seq[i].ki.wVk = vk;
        seq[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    }
    seq[1].ki.dwFlags = KEYEVENTF_KEYUP;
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

void ClickOn(KeyEdit& d, const char* name) {
    ui::CControlUI* c = d.GetPaintManager().FindControl(name);
    ASSERT_NE(c, nullptr) << name;
    const ui::Rect rc = c->GetPos();
    const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    HWND h = static_cast<HWND>(d.GetHWND());
    PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(h, WM_LBUTTONUP, 0, at);
}

keyboard::KeyboardState OneKey() {
    keyboard::KeyboardState s;
    keyboard::KeyboardKey k;
    k.defaultCode = k.code = 0x1A;
    k.defaultName = k.name = "W";
    s.keys[0]["KB_1A"] = k;
    return s;
}

bool RunScripted(KeyEdit& dialog, Script& script) {
    g_script = &script;
    const UINT_PTR timer = SetTimer(nullptr, 0, 150, Tick);
    // Nothing may hang the run: after the script a close ends it whatever happened.
    script.steps.push_back([] {});
    script.steps.push_back([&] { dialog.Close(2); });
    const bool confirmed = dialog.Run();
    KillTimer(nullptr, timer);
    g_script = nullptr;
    return confirmed;
}

class WineKeyboardKeyEdit : public ::testing::Test {
protected:
    void SetUp() override {
        ui::CResourceManager::Instance().SetResourcePath(HALVOREN_SKIN_DIR);
        halvoren::FollowLanguage("English");
    }
};

TEST_F(WineKeyboardKeyEdit, TypedKeysReachTheKeyTabAndOkGivesTheCombination) {
    keyboard::KeyboardState state = OneKey();
    KeyEdit dialog(nullptr, state, {0, false, "KB_1A"});
    std::vector<std::string> seen;
    auto look = [&] { seen.push_back(dialog.GetPaintManager().FindControl("result_key_value")->GetText()); };
    bool hookWhileCapturing = false, openAfterEscape = false;
    Script script;
    script.steps = {
        [] {},
        [&] { ClickOn(dialog, "key_setting"); },
        [&] {
            hookWhileCapturing = platform::InstalledKeyboardHooks() == 1;
            Tap('A');
            Tap('B');
        },
        look,
        [] { Tap(VK_ESCAPE); },
        [&] { openAfterEscape = IsWindow(static_cast<HWND>(dialog.GetHWND())) != FALSE; },
        look,
        [&] { ClickOn(dialog, "ctrl_check"); },
        [] { Tap('C'); },
        look,
        [&] { ClickOn(dialog, "btn_ok"); },
    };
    const bool confirmed = RunScripted(dialog, script);
    EXPECT_TRUE(hookWhileCapturing);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(seen, (std::vector<std::string>{"A+B", "Esc", "Ctrl+C"}));
    EXPECT_EQ(platform::InstalledKeyboardHooks(), 0);
    ASSERT_TRUE(confirmed);
    const keyboard::KeyboardKey& k = state.keys[0]["KB_1A"];
    EXPECT_EQ(k.kind, keyboard::KeyKind::Combination);
    EXPECT_EQ(k.code, 0xE0);
    ASSERT_EQ(state.combinations.size(), 1u);
    EXPECT_EQ(state.combinations[0].bytes, 0x8106);
}

TEST_F(WineKeyboardKeyEdit, CancelLeavesTheKeyAndTheHookGoes) {
    keyboard::KeyboardState state = OneKey();
    KeyEdit dialog(nullptr, state, {0, false, "KB_1A"});
    std::string shown;
    Script script;
    script.steps = {
        [] {},
        [&] { ClickOn(dialog, "key_setting"); },
        [] { Tap('Q'); },
        [&] { shown = dialog.GetPaintManager().FindControl("result_key_value")->GetText(); },
        [&] { ClickOn(dialog, "btn_cancel"); },
    };
    EXPECT_FALSE(RunScripted(dialog, script));
    EXPECT_EQ(shown, "Q");
    EXPECT_EQ(platform::InstalledKeyboardHooks(), 0);
    EXPECT_EQ(state.keys[0]["KB_1A"].code, 0x1A);
    EXPECT_EQ(state.keys[0]["KB_1A"].kind, keyboard::KeyKind::Key);
    EXPECT_TRUE(state.combinations.empty());
}

} // namespace
