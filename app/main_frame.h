// The main window: title bar, device selector and one page per device.
#pragma once

#include "ui/core/window.h"

namespace halvoren {

class MainFrame : public ui::WindowImplBase {
public:
    MainFrame();
    ~MainFrame() override;

    std::string_view GetWindowClassName() const override { return "Halvoren"; }
    std::string GetSkinFile() override { return "XML\\main_frame.xml"; }
    void InitWindow() override;
    void Notify(ui::TNotifyUI& msg) override;
    ui::LResult HandleMessage(ui::MsgId msg, ui::WParam w, ui::LParam l) override;
    void OnFinalMessage(ui::NativeHandle hwnd) override;
};

} // namespace halvoren
