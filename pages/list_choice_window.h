// A modal window that lists rows of plain text and lets the user choose one (a double
// click, Return, or the choose button); Cancel or the close button chooses nothing. The
// skin names its parts "choice_list", "choice_none" (shown when there are no rows),
// "btn_choose", "btn_cancel" and "btn_colse".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/core/window.h"

namespace halvoren {

class ListChoiceWindow : public ui::WindowImplBase {
public:
    ListChoiceWindow(ui::CWindowWnd* owner, std::string windowClass, std::string skinFile, std::vector<std::string> rows);

    // Runs the window over the owner; the index of the row the user chose.
    static std::optional<std::size_t> Choose(ui::CWindowWnd* owner, const std::string& windowClass,
                                             const std::string& skinFile, std::vector<std::string> rows);

    std::string_view GetWindowClassName() const override { return windowClass_; }
    std::string GetSkinFile() override { return skin_; }
    void InitWindow() override;
    void Notify(ui::TNotifyUI& msg) override;

    ui::CControlUI* Find(std::string_view name) const { return m_pm.FindControl(std::string(name)); }

private:
    int Selected() const;

    ui::CWindowWnd* owner_;
    std::string windowClass_;
    std::string skin_;
    std::vector<std::string> rows_;
    std::optional<std::size_t> chosen_;
};

} // namespace halvoren
