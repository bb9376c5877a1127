// Keys typed on the real keyboard path (SendInput, so Windows itself decides what is a
// system key and what the key state holds) reach a focused control that records key
// presses: Tab, the context-menu key, F10 and Alt combinations arrive as pressed, and
// Alt+F4 does not close the window. With the focus on any other control, Tab moves it,
// the context-menu key asks for a menu and Alt+F4 closes the window, as before.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/core/markup.h"
#include "ui/core/resource_manager.h"
#include "ui/core/window.h"

namespace {

using Press = std::pair<int, unsigned>; // virtual key, modifiers held

class KeyRecorder : public ui::CControlUI {
public:
    explicit KeyRecorder(bool takesAll) : takesAll_(takesAll) { keyboard_ = true; }
    bool WantsAllKeys() const override { return takesAll_; }
    void DoEvent(ui::TEventUI& e) override {
        if (e.type == ui::EventType::KeyDown) keys.emplace_back(e.key, e.modifiers);
    }
    std::vector<Press> keys;

private:
    bool takesAll_;
};

class KeyWindow : public ui::WindowImplBase {
public:
    explicit KeyWindow(bool takesAll) : takesAll_(takesAll) {}
    std::string_view GetWindowClassName() const override { return "HalvorenKeyCaptureTest"; }
    std::string GetSkinFile() override { return "skins\\key_capture.xml"; }
    ui::CControlUI* CreateControl(const std::string& cls) override {
        return ui::EqualsNoCase(cls, "KeyRecorder") ? new KeyRecorder(takesAll_) : nullptr;
    }
    void Notify(ui::TNotifyUI& msg) override {
        if (msg.sType == "menu") ++menus;
    }
    KeyRecorder* Recorder() { return dynamic_cast<KeyRecorder*>(m_pm.FindControl("recorder")); }
    std::string FocusName() {
        ui::CControlUI* f = m_pm.GetFocus();
        return f ? f->GetName() : "(none)";
    }
    int menus = 0;

private:
    bool takesAll_;
};

template <class Pred>
bool PumpUntil(Pred done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    MSG m;
    for (;;) {
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        if (done()) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(5);
    }
}

void Settle() {
    PumpUntil([] { return false; }, 150);
}

INPUT KeyInput(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    if (up) in.ki.dwFlags |= KEYEVENTF_KEYUP;
    if (vk == VK_APPS) in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    return in;
}

// Holds the modifier keys down, presses and releases the key, lets the modifiers go.
void Type(const std::vector<WORD>& held, WORD vk) {
    std::vector<INPUT> seq;
    for (WORD h : held) seq.push_back(KeyInput(h, false));
    seq.push_back(KeyInput(vk, false));
    seq.push_back(KeyInput(vk, true));
    for (auto it = held.rbegin(); it != held.rend(); ++it) seq.push_back(KeyInput(*it, true));
    SendInput(static_cast<UINT>(seq.size()), seq.data(), sizeof(INPUT));
}

class WineKeyCaptureTest : public ::testing::Test {
protected:
    void SetUp() override { ui::CResourceManager::Instance().SetResourcePath(HALVOREN_FIXTURES_DIR); }

    // Shows the window in front with the keyboard focus on the recorder.
    void Show(KeyWindow& w) {
        ASSERT_TRUE(w.Create(nullptr, "keys", ui::style::Visible, 0, 80, 80, 0, 0));
        w.ShowWindow(true, true);
        HWND h = static_cast<HWND>(w.GetHWND());
        SetForegroundWindow(h);
        ::SetFocus(h);
        Settle();
        ASSERT_EQ(GetForegroundWindow(), h) << "the test window did not come to the front";
        w.GetPaintManager().SetFocus(w.Recorder());
    }
};

struct CaptureCase {
    const char* what;
    std::vector<WORD> held;
    WORD vk;
    std::vector<Press> expected;
};

TEST_F(WineKeyCaptureTest, ACapturingControlGetsEveryKeyAndAltF4LeavesTheWindowOpen) {
    KeyWindow w(true);
    Show(w);
    HWND h = static_cast<HWND>(w.GetHWND());
    const unsigned S = ui::mod::Shift, C = ui::mod::Control, A = ui::mod::Alt;
    const CaptureCase cases[] = {
        {"Tab", {}, VK_TAB, {{VK_TAB, 0}}},
        {"Shift+Tab", {VK_SHIFT}, VK_TAB, {{VK_SHIFT, S}, {VK_TAB, S}}},
        {"the context-menu key", {}, VK_APPS, {{VK_APPS, 0}}},
        {"F10, a system key without Alt", {}, VK_F10, {{VK_F10, 0}}},
        {"Shift+F10", {VK_SHIFT}, VK_F10, {{VK_SHIFT, S}, {VK_F10, S}}},
        {"Ctrl+F10", {VK_CONTROL}, VK_F10, {{VK_CONTROL, C}, {VK_F10, C}}},
        {"Alt+K", {VK_MENU}, 'K', {{VK_MENU, A}, {'K', A}}},
        {"Alt+Space", {VK_MENU}, VK_SPACE, {{VK_MENU, A}, {VK_SPACE, A}}},
        {"Alt alone", {}, VK_MENU, {{VK_MENU, A}}},
        {"Alt+F4", {VK_MENU}, VK_F4, {{VK_MENU, A}, {VK_F4, A}}},
        {"a plain letter after all that", {}, 'K', {{'K', 0}}},
    };
    for (const CaptureCase& c : cases) {
        KeyRecorder* rec = w.Recorder();
        ASSERT_NE(rec, nullptr);
        rec->keys.clear();
        Type(c.held, c.vk);
        PumpUntil([&] { return !IsWindow(h) || rec->keys.size() >= c.expected.size(); }, 2000);
        Settle(); // anything the key set off (a close, a menu loop) has happened by now
        ASSERT_TRUE(IsWindow(h)) << c.what << " closed the window";
        EXPECT_EQ(rec->keys, c.expected) << c.what;
        EXPECT_EQ(w.FocusName(), "recorder") << c.what;
        EXPECT_EQ(w.menus, 0) << c.what;
    }
}

TEST_F(WineKeyCaptureTest, WithoutCaptureTabMovesTheFocusAppsAsksForAMenuAndAltF4Closes) {
    KeyWindow w(false);
    Show(w);
    HWND h = static_cast<HWND>(w.GetHWND());
    Type({}, VK_APPS);
    EXPECT_TRUE(PumpUntil([&] { return w.menus == 1; }, 2000));
    Type({}, VK_TAB);
    EXPECT_TRUE(PumpUntil([&] { return w.FocusName() == "after"; }, 2000)) << w.FocusName();
    EXPECT_TRUE(w.Recorder()->keys.empty());
    Type({VK_MENU}, VK_F4);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); }, 2000)) << "Alt+F4 left the window open";
}

} // namespace
