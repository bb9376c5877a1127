// Which keys reach a focused control that records key presses, and which the window keeps
// for itself (focus movement, the context menu, default handling of system keys) when the
// focus is on any other control.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ui_test_support.h"

namespace {

// Records the key presses it gets; takes every key when made with takesAll.
class KeyRecorder : public ui::CControlUI {
public:
    explicit KeyRecorder(bool takesAll) : takesAll_(takesAll) { keyboard_ = true; }
    bool WantsAllKeys() const override { return takesAll_; }
    void DoEvent(ui::TEventUI& e) override {
        if (e.type == ui::EventType::KeyDown) keys.emplace_back(e.key, e.modifiers);
        if (e.type == ui::EventType::Char) chars.push_back(e.chr);
    }
    std::vector<std::pair<int, unsigned>> keys;
    std::vector<unsigned> chars;

private:
    bool takesAll_;
};

// Reports the modifier keys a test says are held, as Windows' key state would, besides
// those of a simulated key press.
class KeyWindow : public uitest::TestWindow {
public:
    using TestWindow::TestWindow;
    unsigned HostModifiers() override { return held | TestWindow::HostModifiers(); }
    unsigned held = 0;
};

constexpr const char* kSkin = R"(<Window size="300,200">
  <VerticalLayout>
    <Button name="before" text="before" height="30"/>
    <KeyRecorder name="recorder" height="30"/>
    <Button name="after" text="after" height="30"/>
  </VerticalLayout>
</Window>)";

struct KeyCase {
    const char* what;
    ui::MsgId msg;
    int vk;
    unsigned held;
    std::vector<std::pair<int, unsigned>> keys; // what the focused control gets
    bool handled;                               // false: the window's default handling sees it
    const char* focusAfter;
    bool menu; // a "menu" notification from the focused control
};

class KeyCaptureTest : public uitest::UiTest {
protected:
    // The window, with recorders that take every key or not.
    void Build(bool takesAll) {
        window = std::make_unique<KeyWindow>(uitest::InlineSkin(kSkin));
        window->factory = [takesAll](const std::string& cls) -> ui::CControlUI* {
            return ui::EqualsNoCase(cls, "KeyRecorder") ? new KeyRecorder(takesAll) : nullptr;
        };
        ASSERT_TRUE(window->Create(nullptr, "keys", ui::style::Popup | ui::style::Visible, 0));
        uitest::Settle(*window);
    }

    // Focuses the control, feeds one message to the window's paint manager, and checks
    // what came of it.
    void Check(const char* focused, const KeyCase& c) {
        auto* rec = window->Find<KeyRecorder>(focused);
        ASSERT_NE(rec, nullptr);
        window->GetPaintManager().SetFocus(rec);
        rec->keys.clear();
        rec->chars.clear();
        window->notes.clear();
        window->held = c.held;
        ui::LResult result = 0;
        const bool handled = window->GetPaintManager().MessageHandler(c.msg, static_cast<ui::WParam>(c.vk), 0, result);
        window->held = 0;
        ui::headless::Pump();
        EXPECT_EQ(rec->keys, c.keys) << c.what;
        EXPECT_TRUE(rec->chars.empty()) << c.what;
        EXPECT_EQ(handled, c.handled) << c.what;
        ui::CControlUI* focus = window->GetPaintManager().GetFocus();
        EXPECT_EQ(focus ? focus->GetName() : std::string("(none)"), c.focusAfter) << c.what;
        EXPECT_EQ(window->Of("menu", focused).size(), c.menu ? 1u : 0u) << c.what;
    }

    std::unique_ptr<KeyWindow> window;
};

using ui::mod::Alt, ui::mod::Shift, ui::mod::Control;
constexpr ui::MsgId kKey = ui::msg::KeyDown, kSys = ui::msg::SysKeyDown;
constexpr int kF4 = ui::key::F4, kF10 = ui::key::F10, kTab = ui::key::Tab, kApps = ui::key::Apps;

TEST_F(KeyCaptureTest, AControlThatWantsAllKeysGetsTabAppsF10AndAltCombinationsAsPressed) {
    Build(true);
    const KeyCase cases[] = {
        {"Tab", kKey, kTab, 0, {{kTab, 0}}, true, "recorder", false},
        {"Shift+Tab", kKey, kTab, Shift, {{kTab, Shift}}, true, "recorder", false},
        {"Ctrl+Tab", kKey, kTab, Control, {{kTab, Control}}, true, "recorder", false},
        {"the context-menu key", kKey, kApps, 0, {{kApps, 0}}, true, "recorder", false},
        {"F10 comes as a system key without Alt", kSys, kF10, 0, {{kF10, 0}}, true, "recorder", false},
        {"Shift+F10", kSys, kF10, Shift, {{kF10, Shift}}, true, "recorder", false},
        {"Alt+F10", kSys, kF10, Alt, {{kF10, Alt}}, true, "recorder", false},
        {"Alt+F4 does not reach the default handling that closes", kSys, kF4, Alt, {{kF4, Alt}}, true, "recorder", false},
        {"Alt+letter", kSys, 'K', Alt, {{'K', Alt}}, true, "recorder", false},
        {"Ctrl+Alt+letter", kSys, 'K', Alt | Control, {{'K', Alt | Control}}, true, "recorder", false},
        {"Alt alone", kSys, ui::key::Menu, Alt, {{ui::key::Menu, Alt}}, true, "recorder", false},
        {"Alt+Tab", kSys, kTab, Alt, {{kTab, Alt}}, true, "recorder", false},
        {"a plain letter", kKey, 'K', 0, {{'K', 0}}, true, "recorder", false},
        {"a system character", ui::msg::SysChar, 'k', Alt, {}, true, "recorder", false},
        {"a system key released", ui::msg::SysKeyUp, kF10, 0, {}, true, "recorder", false},
    };
    for (const KeyCase& c : cases) Check("recorder", c);
}

TEST_F(KeyCaptureTest, OtherControlsLeaveTabAppsAndSystemKeysToTheWindow) {
    Build(false);
    const KeyCase cases[] = {
        {"Tab moves the focus on", kKey, kTab, 0, {}, true, "after", false},
        {"Shift+Tab moves it back", kKey, kTab, Shift, {}, true, "before", false},
        {"the context-menu key asks for a menu", kKey, kApps, 0, {}, true, "recorder", true},
        {"system keys come with Alt and go on to default handling", kSys, kF10, 0, {{kF10, Alt}}, false, "recorder", false},
        {"Alt+F4 goes on to default handling", kSys, kF4, Alt, {{kF4, Alt}}, false, "recorder", false},
        {"a plain letter", kKey, 'K', 0, {{'K', 0}}, true, "recorder", false},
        {"a system character", ui::msg::SysChar, 'k', Alt, {}, false, "recorder", false},
        {"a system key released", ui::msg::SysKeyUp, kF10, 0, {}, false, "recorder", false},
    };
    for (const KeyCase& c : cases) Check("recorder", c);
}

// Tab brings the focus to a capturing control like to any other; there it stays until
// something else takes the focus, and then Tab moves it again.
TEST_F(KeyCaptureTest, TabReachesTheCapturingControlWhichKeepsTheFocus) {
    Build(true);
    window->GetPaintManager().SetFocus(window->Find("before"));
    ui::headless::KeyPress(*window, kTab);
    ASSERT_EQ(window->GetPaintManager().GetFocus(), window->Find("recorder"));
    ui::headless::KeyPress(*window, kTab);
    ui::headless::KeyPress(*window, kTab, Shift);
    EXPECT_EQ(window->GetPaintManager().GetFocus(), window->Find("recorder"));
    EXPECT_EQ(window->Find<KeyRecorder>("recorder")->keys, (std::vector<std::pair<int, unsigned>>{{kTab, 0}, {kTab, Shift}}));
    window->GetPaintManager().SetFocus(window->Find("after"));
    ui::headless::KeyPress(*window, kTab);
    EXPECT_EQ(window->GetPaintManager().GetFocus(), window->Find("before"));
}

} // namespace
