// The system's raw input as the macro recorder uses it: a skinned window registers for
// keyboard and mouse input, keys and clicks typed on the real input path (SendInput) come
// to the window's message filter as WM_INPUT, also while another window is in front, and
// read back as the key, message and button flags they were; the millisecond clock follows
// real time.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "macro/macro_recorder.h"
#include "platform/raw_input.h"
#include "ui/core/markup.h"
#include "ui/core/resource_manager.h"
#include "ui/core/window.h"

namespace {

// Keeps every raw input event its window is shown, as a page's message filter does, and
// passes the message on so the system's default handling frees it.
class RawInputListener : public ui::IMessageFilterUI {
public:
    // Leaves handled false so the message goes on to the default handling. Every input message is
    // counted, including ones ReadRawInput gives nothing for, so a failure message can tell "no
    // messages" from "messages that did not read".
    ui::LResult MessageHandler(ui::MsgId msg, ui::WParam, ui::LParam l, bool& handled) override {
        handled = false;
        if (msg != ui::msg::Input) return 0;
        ++inputMessages;
        if (const auto event = platform::ReadRawInput(l)) events.push_back(*event);
        return 0;
    }
    int inputMessages = 0;
    std::vector<platform::RawInputEvent> events;
};

// Loads the key-capture skin. CreateControl answers the skin's KeyRecorder class with a plain
// CControlUI and every other class with nullptr.
class RawInputWindow : public ui::WindowImplBase {
public:
    std::string_view GetWindowClassName() const override { return "HalvorenRawInputTest"; }
    std::string GetSkinFile() override { return "skins\\key_capture.xml"; }
    ui::CControlUI* CreateControl(const std::string& cls) override {
        return ui::EqualsNoCase(cls, "KeyRecorder") ? new ui::CControlUI : nullptr;
    }
    // The filter is added when the window is initialised, before any test registers for raw input,
    // so no WM_INPUT can arrive unseen.
    void InitWindow() override { m_pm.AddMessageFilter(&listener); }

    std::vector<platform::RawInputEvent> Keys() const { return OfKind(platform::RawInputEvent::Kind::Keyboard); }
    // Keeps only mouse events with a button transition bit set; mouse events without one are
    // dropped.
    std::vector<platform::RawInputEvent> Buttons() const {
        std::vector<platform::RawInputEvent> out;
        for (const auto& e : OfKind(platform::RawInputEvent::Kind::Mouse))
            if (e.buttonFlags & platform::rawbutton::kAnyTransition) out.push_back(e);
        return out;
    }
    int InputMessages() const { return listener.inputMessages; }

    RawInputListener listener;

private:
    std::vector<platform::RawInputEvent> OfKind(platform::RawInputEvent::Kind kind) const {
        std::vector<platform::RawInputEvent> out;
        for (const auto& e : listener.events)
            if (e.kind == kind) out.push_back(e);
        return out;
    }
};

// Dispatches everything queued, then tests done, so the queue is drained at least once even when
// done already holds. Returns true when done, or false once timeoutMs has passed. The unsigned
// subtraction stays right across a GetTickCount wraparound, and Sleep(5) keeps the loop from
// spinning.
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

// The scan code comes from the virtual key. The extended flag is needed for right Control, which
// shares its scan code with left Control.
INPUT KeyInput(WORD vk, bool up, bool extended = false) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    if (up) in.ki.dwFlags |= KEYEVENTF_KEYUP;
    if (extended) in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    return in;
}

// No movement and no coordinates, only the button flags, so the cursor stays where it was put.
INPUT MouseInput(DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    return in;
}

class WineRawInputTest : public ::testing::Test {
protected:
    void SetUp() override { ui::CResourceManager::Instance().SetResourcePath(HALVOREN_FIXTURES_DIR); }

    // Brings the window to the front with focus. It then pumps for 150 ms with a predicate that
    // never holds, so showing and painting finish before any input is sent.
    void Show(RawInputWindow& w) {
        ASSERT_TRUE(w.Create(nullptr, "raw input", ui::style::Visible, 0, 80, 80, 0, 0));
        w.ShowWindow(true, true);
        HWND h = static_cast<HWND>(w.GetHWND());
        SetForegroundWindow(h);
        ::SetFocus(h);
        PumpUntil([] { return false; }, 150);
    }
};

// A thousand reads in a row never go backwards. A 50 ms sleep must measure between 40 and 200 ms,
// which leaves room for timer granularity and scheduling.
TEST_F(WineRawInputTest, MillisecondsFollowRealTime) {
    const std::int64_t first = platform::MillisecondsNow();
    std::int64_t last = first;
    for (int i = 0; i < 1000; ++i) {
        const std::int64_t now = platform::MillisecondsNow();
        ASSERT_GE(now, last);
        last = now;
    }
    const std::int64_t before = platform::MillisecondsNow();
    Sleep(50);
    const std::int64_t slept = platform::MillisecondsNow() - before;
    EXPECT_GE(slept, 40);
    EXPECT_LE(slept, 200);
}

TEST_F(WineRawInputTest, RegistrationNeedsAWindowAndSomethingToAskFor) {
    RawInputWindow w;
    Show(w);
    EXPECT_TRUE(platform::RegisterRawInput(w.GetHWND(), true, true));
    // Keyboard and mouse of the generic desktop page, for this window, also in the background.
    RAWINPUTDEVICE devices[8];
    UINT count = 8;
    const UINT n = GetRegisteredRawInputDevices(devices, &count, sizeof(RAWINPUTDEVICE));
    ASSERT_NE(n, static_cast<UINT>(-1));
    std::vector<int> usages;
    for (UINT i = 0; i < n; ++i) {
        EXPECT_EQ(devices[i].usUsagePage, 1);
        // Exactly RIDEV_INPUTSINK, which delivers input to the target window even when it is not
        // in front.
        EXPECT_EQ(devices[i].dwFlags, static_cast<DWORD>(RIDEV_INPUTSINK));
        EXPECT_EQ(devices[i].hwndTarget, static_cast<HWND>(w.GetHWND()));
        usages.push_back(devices[i].usUsage);
    }
    std::sort(usages.begin(), usages.end());
    // On the generic desktop page, 2 is the mouse and 6 the keyboard, so both devices were
    // registered and nothing else.
    EXPECT_EQ(usages, (std::vector<int>{2, 6}));
    // Asking for the keyboard alone succeeds. Registration fails without a window, and it fails
    // when neither device is asked for.
    EXPECT_TRUE(platform::RegisterRawInput(w.GetHWND(), true, false));
    EXPECT_FALSE(platform::RegisterRawInput(nullptr, true, true));
    EXPECT_FALSE(platform::RegisterRawInput(w.GetHWND(), false, false));
    // Anything that is no raw input handle reads as nothing.
    EXPECT_FALSE(platform::ReadRawInput(0).has_value());
    EXPECT_FALSE(platform::ReadRawInput(0x1234).has_value());
}

// Keys come with their window message; Shift, Control and Alt with their side.
TEST_F(WineRawInputTest, TypedKeysReachTheWindowsMessageFilter) {
    RawInputWindow w;
    Show(w);
    ASSERT_TRUE(platform::RegisterRawInput(w.GetHWND(), true, true));
    // Each input is paired with the virtual key and window message its raw event must carry.
    struct Typed {
        INPUT input;
        int virtualKey;
        unsigned message;
    };
    const std::vector<Typed> typed{
        {KeyInput('B', false), 'B', WM_KEYDOWN},
        {KeyInput('B', true), 'B', WM_KEYUP},
        {KeyInput(VK_RSHIFT, false), VK_RSHIFT, WM_KEYDOWN},
        {KeyInput(VK_RSHIFT, true), VK_RSHIFT, WM_KEYUP},
        {KeyInput(VK_LCONTROL, false), VK_LCONTROL, WM_KEYDOWN},
        {KeyInput(VK_LCONTROL, true), VK_LCONTROL, WM_KEYUP},
        {KeyInput(VK_RCONTROL, false, true), VK_RCONTROL, WM_KEYDOWN},
        {KeyInput(VK_RCONTROL, true, true), VK_RCONTROL, WM_KEYUP},
    };
    std::vector<INPUT> inputs;
    for (const Typed& t : typed) inputs.push_back(t.input);
    // All eight inputs are sent in one call so they are queued in this order; SendInput returns
    // how many it inserted.
    ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
    // The result of the pump is not checked here; the count assertion below reports a shortfall
    // together with the number of WM_INPUT messages.
    PumpUntil([&] { return w.Keys().size() >= typed.size(); }, 2000);
    const std::vector<platform::RawInputEvent> keys = w.Keys();
    ASSERT_EQ(keys.size(), typed.size()) << "WM_INPUT messages: " << w.InputMessages();
    for (std::size_t i = 0; i < typed.size(); ++i) {
        EXPECT_EQ(keys[i].virtualKey, typed[i].virtualKey) << i;
        EXPECT_EQ(keys[i].keyMessage, typed[i].message) << i;
    }
}

// Input sink: the keys reach the registered window while another window is in front, and
// recorded they give the rows of a Shift+B.
TEST_F(WineRawInputTest, KeysTypedIntoAnotherWindowAreRecorded) {
    RawInputWindow w;
    Show(w);
    ASSERT_TRUE(platform::RegisterRawInput(w.GetHWND(), true, true));
    // Shown second, so it takes the foreground. It never registers for raw input, so its empty
    // list shows that the input went only to the registered target.
    RawInputWindow front;
    Show(front);
    ASSERT_EQ(GetForegroundWindow(), static_cast<HWND>(front.GetHWND())) << "the second window did not come to the front";
    // 'B' goes down twice before its release, as a held key repeating would send.
    INPUT inputs[] = {KeyInput(VK_RSHIFT, false), KeyInput('B', false), KeyInput('B', false), KeyInput('B', true),
                      KeyInput(VK_RSHIFT, true)};
    ASSERT_EQ(SendInput(5, inputs, sizeof(INPUT)), 5u);
    PumpUntil([&] { return w.Keys().size() >= 5; }, 2000);
    ASSERT_EQ(w.Keys().size(), 5u) << "WM_INPUT messages: " << w.InputMessages();
    EXPECT_TRUE(front.Keys().empty());

    // The recorder is started with delay mode None and fed each recorded event together with the
    // current clock.
    halvoren::MacroRecorder recorder({halvoren::MacroFamily::Tern, 224, {halvoren::LoopMode::Count, 1}, {}});
    recorder.SetDelayMode(halvoren::MacroRecorder::DelayMode::None);
    recorder.Start();
    for (const platform::RawInputEvent& e : w.Keys()) halvoren::FeedRawInput(recorder, e, platform::MillisecondsNow());
    // The test expects Stop to return 0 for this input.
    EXPECT_EQ(recorder.Stop(), 0u);
    std::vector<std::pair<int, int>> rows;
    for (const halvoren::MacroStep& r : recorder.Rows()) rows.emplace_back(r.code, r.value);
    // The five key events give four rows, compared as code and value pairs in order.
    EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{0x81, 0x02}, {0x82, 0x05}, {0x02, 0x05}, {0x01, 0x02}}));
}

TEST_F(WineRawInputTest, ClicksReadAsButtonTransitions) {
    RawInputWindow w;
    Show(w);
    // Mouse only, so no keyboard events mix into the list.
    ASSERT_TRUE(platform::RegisterRawInput(w.GetHWND(), false, true));
    // Over the window's own area, so the clicks land on nothing but it.
    RECT rc;
    GetWindowRect(static_cast<HWND>(w.GetHWND()), &rc);
    // The cursor is placed inside the window so the clicks land on it and on nothing else.
    SetCursorPos(rc.left + 20, rc.top + 20);
    INPUT inputs[] = {MouseInput(MOUSEEVENTF_RIGHTDOWN), MouseInput(MOUSEEVENTF_RIGHTUP),
                      MouseInput(MOUSEEVENTF_MIDDLEDOWN), MouseInput(MOUSEEVENTF_MIDDLEUP)};
    ASSERT_EQ(SendInput(4, inputs, sizeof(INPUT)), 4u);
    PumpUntil([&] { return w.Buttons().size() >= 4; }, 2000);
    const std::vector<platform::RawInputEvent> buttons = w.Buttons();
    ASSERT_EQ(buttons.size(), 4u) << "WM_INPUT messages: " << w.InputMessages();
    namespace rb = platform::rawbutton;
    // Masked with kAnyTransition, so flag bits other than button transitions cannot affect the
    // comparison; each event must carry exactly one transition.
    EXPECT_EQ(buttons[0].buttonFlags & rb::kAnyTransition, rb::kRightDown);
    EXPECT_EQ(buttons[1].buttonFlags & rb::kAnyTransition, rb::kRightUp);
    EXPECT_EQ(buttons[2].buttonFlags & rb::kAnyTransition, rb::kMiddleDown);
    EXPECT_EQ(buttons[3].buttonFlags & rb::kAnyTransition, rb::kMiddleUp);
}

} // namespace
