// The Tern page in the real main window with the real skin, against the device emulator:
// the fixture the page's tests share (mouse page, macro editor).
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_frame.h"
#include "pages/shell_state.h"
#include "macro/macro_collections.h"
#include "mouse/mouse_page_tern.h"
#include "mouse/pointer_settings.h"
#include "mouse_test_support.h"
#include "platform/device_job_lock.h"
#include "platform/native/file_dialog_native.h"
#include "platform/native/shell_open_native.h"
#include "ui/core/button.h"
#include "ui/core/combo.h"
#include "ui/core/paint_manager.h"
#include "ui/core/resource_manager.h"
#include "ui/core/slider.h"
#include "ui/headless/headless.h"

namespace mousetest {

using Lines = std::vector<std::string>;

// The real main window with the real skin over the device emulator, and the ways a test
// works its controls: what every mouse page's tests share.
class MainWindowTest : public mousetest::EmulatedMouseTest {
public:
    // Creates the main window; its first layout reads every device.
    void OpenWindow(const std::string& skinFolder = HALVOREN_FIXTURES_DIR "/../../skin/") {
        ui::CResourceManager::Instance().SetResourcePath(skinFolder);
        platform::FileDialogScript() = {};
        // The macro folder (beside the temp folder) is the test's own and starts empty.
        setenv("HALVOREN_NATIVE_TEMP", (files_ / "Temp").c_str(), 1);
        frame = new halvoren::MainFrame();
        ASSERT_TRUE(frame->Create(nullptr, "Halvoren", 0x10CF0000u, 0x00060000u, 0, 0, 1310, 749));
        ui::headless::Paint(*frame);
        ASSERT_TRUE(Settle());
    }
    void CloseWindow() {
        if (frame) {
            Settle();
            ui::headless::SetModalScript({});
            ui::headless::Reset(); // closes the main window, which deletes itself
        }
        // The mice's states and the pointer settings live as long as the process: leave
        // them as a fresh process has them (the main window built every mouse's page).
        for (const halvoren::VariantInfo& t : halvoren::kVariants)
            if (halvoren::IsMouse(t.variant)) mouse::MouseState(t.variant) = mouse::MouseDeviceState(t.variant);
        unsetenv("HALVOREN_NATIVE_TEMP");
        halvoren::SharedPointerSettings() = {};
        halvoren::Shell().config = halvoren::SkinConfig{};
    }

    // Pumps until no job runs, no notification waits and the Tern is not restarting.
    bool Settle() {
        int quiet = 0;
        for (int i = 0; i < 1500; ++i) {
            ui::headless::Pump();
            const bool idle = !frame->IsBusy() && frame->GetPaintManager().PendingNotifications() == 0 && !TernAwaitsReport();
            quiet = idle ? quiet + 1 : 0;
            if (quiet >= 25) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    bool TernAwaitsReport() const {
        const halvoren::DevicePage* tern = frame->Page(Variant::Tern);
        return tern && tern->Service().restart == halvoren::DevicePage::RestartWait::Report;
    }
    // What the device was sent while the action and everything it set off ran.
    Lines CallsOf(const std::function<void()>& action) {
        StartTrace();
        action();
        EXPECT_TRUE(Settle());
        return TakeTrace();
    }
    // What the devices were sent while another program (the command-line tool) held them
    // during the action and a little after, and what they were sent once it let go.
    struct HeldCalls {
        Lines held, after;
    };
    HeldCalls CallsWhileHeldElsewhere(const std::function<void()>& action) {
        HeldCalls calls;
        StartTrace();
        {
            const platform::DeviceJobLock tool = platform::DeviceJobLock::TryHold();
            EXPECT_TRUE(tool.Held());
            action();
            for (int i = 0; i < 25; ++i) {
                ui::headless::Pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            calls.held = TakeTrace();
            StartTrace(); // before the lock goes: the worker runs the moment it does
        }
        EXPECT_TRUE(Settle());
        calls.after = TakeTrace();
        return calls;
    }
    template <class T = ui::CControlUI>
    T* Control(const std::string& name) {
        auto* c = dynamic_cast<T*>(frame->GetPaintManager().FindControl(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void Click(const std::string& name) { ASSERT_TRUE(Control<ui::CButtonUI>(name)->Activate()) << name; }
    void Select(const std::string& name, bool on = true) { Control<ui::COptionUI>(name)->Selected(on); }
    void MoveSlider(const std::string& name, int value) {
        auto* slider = Control<ui::CSliderUI>(name);
        slider->SetValue(value);
        frame->GetPaintManager().SendNotify(slider, ui::notify::ValueChanged);
    }
    void Send(const std::string& name, const char* type) { frame->GetPaintManager().SendNotify(Control(name), type); }
    static Lines Without(const Lines& lines, const std::string& prefix) {
        Lines out;
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) != 0) out.push_back(l);
        return out;
    }

    halvoren::MainFrame* frame = nullptr;
};

class TernPageTest : public MainWindowTest {
public:
    void SetUp() override {
        EmulatedMouseTest::SetUp();
        if (IsSkipped()) return;
        halvoren::Shell().config = halvoren::SkinConfig{};
        halvoren::MacroCollectionsOf(Variant::Tern) = {};
        platform::OpenedWebAddresses().clear();
        BeforeStart();
        OpenWindow();
        if (HasFatalFailure()) return;
        page = dynamic_cast<mouse::CDialogMouseTernSetting*>(frame->Page(Variant::Tern));
        ASSERT_NE(page, nullptr) << "the factory makes the Tern page";
        Control<ui::CComboUI>("device_combo")->SelectItem(3); // the user picks the Tern
        ASSERT_TRUE(page->IsVisible());
    }
    void TearDown() override {
        CloseWindow();
        halvoren::MacroCollectionsOf(Variant::Tern) = {};
        EmulatedMouseTest::TearDown();
    }
    virtual void BeforeStart() {}

    mouse::MouseDeviceState& State() { return page->State(); }
    static std::string Open() { return "InitMCUDevice_Tern(12058,43009,1) -> 0"; }

    mouse::CDialogMouseTernSetting* page = nullptr;
};

} // namespace mousetest
