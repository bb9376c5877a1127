// The small window shown above the main window while a device job runs.
#pragma once

#include "ui/core/window.h"

namespace halvoren {

class ReadProgress : public ui::WindowImplBase {
public:
    explicit ReadProgress(ui::CWindowWnd* mainWindow) : main_(mainWindow) {}

    // Creates the visible, topmost window centred over the main window.
    bool Open();

    std::string_view GetWindowClassName() const override { return "ReadProgress"; }
    std::string GetSkinFile() override { return "XML\\ProgressBox.xml"; }
    void InitWindow() override;
    ui::LResult HandleMessage(ui::MsgId msg, ui::WParam w, ui::LParam l) override;
    void OnFinalMessage(ui::NativeHandle hwnd) override;

private:
    void CenterOverMain();
    ui::CWindowWnd* main_;
    bool jobEnded_ = false; // the main window holds a pointer to us until the job ends
};

} // namespace halvoren
