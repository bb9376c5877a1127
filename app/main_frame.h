// The main window: title bar, language choice, device selector and one page per device
// variant; it runs device jobs on a worker thread and reacts to devices coming and going.
#pragma once

#include <array>

#include "app/device_page.h"
#include "app/language.h"
#include "ui/core/window.h"

namespace halvoren {

class ReadProgress;

class MainFrame : public ui::WindowImplBase {
public:
    MainFrame();
    ~MainFrame() override;

    std::string_view GetWindowClassName() const override { return "Halvoren"; }
    std::string GetSkinFile() override { return "XML\\main_frame.xml"; }
    void InitWindow() override;
    void Notify(ui::TNotifyUI& msg) override;
    ui::LResult HandleMessage(ui::MsgId msg, ui::WParam w, ui::LParam l) override;
    ui::CControlUI* CreateControl(const std::string& className) override;
    const char* QueryControlText(const char* id, const char* type) override;
    void OnFinalMessage(ui::NativeHandle hwnd) override;

    // Pages in slot order Wren, Heron, Heron_Driver, Tern, Plover, Avocet (null if absent).
    DevicePage* Page(Variant v) const { return pages_[SlotOf(v)]; }
    bool IsBusy() const { return progress_ != nullptr; }

    enum class Routine { ReadAll, Write };
    // Starts a device job for variant index 0 (all) or 1..6 behind the progress window.
    void StartWorker(int variantIndex, Routine routine, int operation);

    // Closes the window, or hides it and closes it when the running device job ends.
    void CloseWhenIdle();
    // A page that goes away leaves its slot.
    void ForgetPage(DevicePage* page);

    // Device arrival and removal, as the window receives them.
    void OnDeviceArrival();
    void OnDeviceRemoval();

protected:
    // Keeps a page the control factory created in its variant's slot.
    void RegisterPage(DevicePage* page);

private:
    void ReadSkinConfig(bool heronKeys);
    void OnOperationFinished(ui::WParam w, ui::LParam l);
    // The line under the device selector: whether the shown device answers.
    void ShowDeviceStatus();

    std::array<DevicePage*, 6> pages_{};
    ReadProgress* progress_ = nullptr;
    // Devices that came or went while a job worked on the pages: handled when it ends.
    bool arrivalDue_ = false;
    bool removalDue_ = false;
    // Asked to close while a worker still uses the pages: hidden now, closed when it ends.
    bool closeDue_ = false;
    void* deviceNotify_ = nullptr;
    LanguageSwitcher language_;
};

} // namespace halvoren
