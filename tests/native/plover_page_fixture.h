// The Plover page in the real main window with the real skin, against the device emulator.
#pragma once

#include "mouse/mouse_page_plover.h"
#include "tern_page_fixture.h"

namespace mousetest {

class PloverPageTest : public MainWindowTest {
public:
    void SetUp() override {
        EmulatedMouseTest::SetUp();
        if (IsSkipped()) return;
        halvoren::Shell().config = halvoren::SkinConfig{};
        halvoren::MacroCollectionsOf(Variant::Plover) = {};
        platform::FileDialogScript() = {};
        OpenWindow(SkinFolder());
        if (HasFatalFailure()) return;
        page = dynamic_cast<mouse::CDialogMousePloverSetting*>(frame->Page(Variant::Plover));
        ASSERT_NE(page, nullptr) << "the factory makes the Plover page";
        Control<ui::CComboUI>("device_combo")->SelectItem(4); // the user picks the Plover
        ASSERT_TRUE(page->IsVisible());
        ASSERT_EQ(page->Service().connected, 1);
    }
    void TearDown() override {
        CloseWindow();
        halvoren::MacroCollectionsOf(Variant::Plover) = {};
        EmulatedMouseTest::TearDown();
    }
    // The skin the window is built from.
    virtual std::string SkinFolder() { return HALVOREN_FIXTURES_DIR "/../../skin/"; }

    // Waits until the restarted mouse has been read again (its page enabled), at most a while.
    bool BackAfterRestart() {
        for (int i = 0; i < 100; ++i) {
            if (!Settle()) return false;
            if (page->Service().connected == 1 && Control("device_Mouse_Plover_page")->IsEnabled()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    mouse::MouseDeviceState& State() { return page->State(); }
    static std::string Open() { return "InitMCUDevice_Plover(12058,43009,1) -> 0"; }

    mouse::CDialogMousePloverSetting* page = nullptr;
};

} // namespace mousetest
