/*
 * A topmost window centred over the main window refuses ui::msg::Close until kOperationFinished
 * marks the job ended and closes it with result 1; after its final message it arranges its own
 * deletion.
 */
#include "app/read_progress.h"

#include "device/device_variant.h"
#include "pages/warrning_message.h"

namespace halvoren {

bool ReadProgress::Open() {
    if (!Create(main_->GetHWND(), "ReadProgress", 0x90000000u, ui::style::ExTopmost, 0, 0, 544, 394)) return false;
    CenterOverMain();
    return true;
}

void ReadProgress::CenterOverMain() { MoveWindow(CenteredOver(main_->GetWindowRect(), m_pm.GetScaledInitSize()), false); }

void ReadProgress::InitWindow() { CenterOverMain(); }

ui::LResult ReadProgress::HandleMessage(ui::MsgId msg, ui::WParam w, ui::LParam l) {
    if (msg == kOperationFinished) {
        // Set before Close, so that a close message it raises passes the guard below.
        jobEnded_ = true;
        Close(1);
        return 0;
    }
    // Alt+F4 on the topmost progress window: it stays until the job ends.
    if (msg == ui::msg::Close && !jobEnded_) return 0;
    return WindowImplBase::HandleMessage(msg, w, l);
}

void ReadProgress::OnFinalMessage(ui::NativeHandle hwnd) {
    WindowImplBase::OnFinalMessage(hwnd);
    DeleteWhenHandled();
}

} // namespace halvoren
