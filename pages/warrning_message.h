// The program's own message box: a skinned modal window with a text and OK / Cancel.
#pragma once

#include <string>

#include "ui/core/window.h"

namespace halvoren {

class WarrningMessage : public ui::WindowImplBase {
public:
    WarrningMessage(ui::CWindowWnd* owner, std::string message);

    // Shows the message modally over the owner; true only when the user chose OK. Each
    // call builds, runs and deletes its own window.
    static bool Show(ui::CWindowWnd* owner, const std::string& message);
    // A notice that asks nothing: the same window with OK alone.
    static void Tell(ui::CWindowWnd* owner, const std::string& message);

    std::string_view GetWindowClassName() const override { return "MessageBox"; }
    std::string GetSkinFile() override { return "XML\\MessageBox.xml"; }
    void InitWindow() override;
    void Notify(ui::TNotifyUI& msg) override;

private:
    static unsigned Run(WarrningMessage* window);

    ui::CWindowWnd* owner_;
    std::string message_;
    bool okOnly_ = false;
};

// Centres a window of the given size over an owner rectangle (integer division).
ui::Rect CenteredOver(const ui::Rect& owner, ui::Size own);

} // namespace halvoren
