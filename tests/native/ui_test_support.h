// Shared helpers for the toolkit's native tests: a window built from a skin that records
// the notifications its controls send, skins written inline in a test, and a fixture that
// points the resource folder at tests/fixtures/skins and forgets every window afterwards.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/builder.h"
#include "ui/core/control.h"
#include "ui/core/markup.h"
#include "ui/core/paint_manager.h"
#include "ui/core/resource_manager.h"
#include "ui/core/window.h"
#include "ui/headless/headless.h"

namespace uitest {

inline std::string SkinsDir() { return std::string(HALVOREN_FIXTURES_DIR) + "/skins"; }

// One notification as a window saw it. The sender's name is copied at delivery time, so a
// record stays readable after the control is gone.
struct Note {
    std::string type;
    std::string sender;
    ui::WParam w = 0;
    ui::LParam l = 0;
};

inline std::ostream& operator<<(std::ostream& os, const Note& n) {
    return os << n.type << "(" << n.sender << ", " << n.w << ", " << n.l << ")";
}

class TestWindow : public ui::WindowImplBase {
public:
    explicit TestWindow(std::string skinFile) : skin_(std::move(skinFile)) {}

    std::string_view GetWindowClassName() const override { return "TestWindow"; }
    std::string GetSkinFile() override { return skin_; }

    void Notify(ui::TNotifyUI& msg) override {
        notes.push_back({msg.sType, msg.pSender ? msg.pSender->GetName() : std::string(), msg.wParam, msg.lParam});
        if (onNotify) onNotify(msg);
    }

    ui::CControlUI* CreateControl(const std::string& className) override {
        asked.push_back(className);
        return factory ? factory(className) : nullptr;
    }

    template <class T = ui::CControlUI>
    T* Find(std::string_view name) {
        auto* c = dynamic_cast<T*>(m_pm.FindControl(name));
        EXPECT_NE(c, nullptr) << "no control '" << name << "' of the expected class";
        return c;
    }

    // The notifications of one type (optionally from one sender), oldest first.
    std::vector<Note> Of(std::string_view type, std::string_view sender = {}) const {
        std::vector<Note> out;
        for (const Note& n : notes)
            if (n.type == type && (sender.empty() || n.sender == sender)) out.push_back(n);
        return out;
    }

    std::vector<Note> notes;
    std::vector<std::string> asked; // class names the builder asked this window for
    std::function<void(ui::TNotifyUI&)> onNotify;
    std::function<ui::CControlUI*(const std::string&)> factory;

private:
    std::string skin_;
};

// Writes a skin written inside a test to a temporary file and returns its name relative to
// the fixture skin folder, so the fixtures' includes and images resolve as usual.
inline std::string InlineSkin(std::string_view text) {
    namespace fs = std::filesystem;
    static std::atomic<int> counter{0};
    // Inside the build folder (the working folder of the test run), one folder per process
    // so tests running in parallel never overwrite each other's skins.
    const fs::path dir = fs::current_path() / ("inline_skins_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / ("skin_" + std::to_string(++counter) + ".xml");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return fs::relative(file, fs::path(SkinsDir())).generic_string();
}

// Lays the window out, paints it once (as the first WM_PAINT would) and delivers what that
// queued, such as "windowinit".
inline void Settle(ui::CWindowWnd& w) {
    ui::headless::Paint(w);
    ui::headless::Pump();
}

inline std::unique_ptr<TestWindow> OpenSkinFile(const std::string& skinFile, ui::NativeHandle owner = nullptr,
                                                std::function<ui::CControlUI*(const std::string&)> factory = {}) {
    auto w = std::make_unique<TestWindow>(skinFile);
    w->factory = std::move(factory);
    EXPECT_TRUE(w->Create(owner, "test", ui::style::Popup | ui::style::Visible, 0)) << skinFile;
    for (const std::string& e : w->SkinErrors()) ADD_FAILURE() << "skin error: " << e;
    Settle(*w);
    return w;
}

// A window from a skin written inline; the skin must build without errors.
inline std::unique_ptr<TestWindow> Open(std::string_view skinText) { return OpenSkinFile(InlineSkin(skinText)); }

inline ui::Point Center(const ui::Rect& rc) { return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }
inline ui::Point Center(const ui::CControlUI* c) { return Center(c->GetPos()); }

class UiTest : public ::testing::Test {
protected:
    void SetUp() override { ui::CResourceManager::Instance().SetResourcePath(SkinsDir()); }
    void TearDown() override { ui::headless::Reset(); }
};

} // namespace uitest
