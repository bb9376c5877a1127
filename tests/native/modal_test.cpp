// Modal windows: the result a button closes them with, and the owner disabled meanwhile.
#include <gtest/gtest.h>

#include <string>

#include "ui_test_support.h"

namespace {

using namespace ui::headless;
using ModalTest = uitest::UiTest;

// A confirmation dialog as the program writes them: OK closes with 1, Cancel with 2.
class ConfirmDialog : public ui::WindowImplBase {
public:
    explicit ConfirmDialog(std::string skin) : skin_(std::move(skin)) {}
    std::string_view GetWindowClassName() const override { return "ConfirmDialog"; }
    std::string GetSkinFile() override { return skin_; }
    void Notify(ui::TNotifyUI& msg) override {
        if (msg.sType != ui::notify::Click || !msg.pSender) return;
        if (msg.pSender->GetName() == "ok") Close(1);
        else if (msg.pSender->GetName() == "cancel") Close(2);
    }

private:
    std::string skin_;
};

const char* kDialog = R"(<Window size="240,120">
  <HorizontalLayout name="root" inset="10,10,10,10" childpadding="10">
    <Button name="ok" text="OK"/>
    <Button name="cancel" text="Cancel"/>
  </HorizontalLayout>
</Window>)";

TEST_F(ModalTest, ADialogOpensFocusedAndEscapePressesItsCancelButtonButNotAWindowsClose) {
    // A dialog named as the program names them: "cancelbtn" closes it with 2.
    class Dialog : public ConfirmDialog {
    public:
        using ConfirmDialog::ConfirmDialog;
        void Notify(ui::TNotifyUI& msg) override {
            if (msg.sType == ui::notify::Click && msg.pSender && msg.pSender->GetName() == "cancelbtn") Close(2);
        }
    };
    const char* skin = R"(<Window size="240,120">
  <HorizontalLayout name="root"><Button name="okbtn" text="OK"/><Button name="cancelbtn" text="Cancel"/></HorizontalLayout>
</Window>)";
    auto owner = uitest::Open(R"(<Window size="400,300"><Button name="closebtn"/></Window>)");
    Dialog dialog(uitest::InlineSkin(skin));
    ASSERT_TRUE(dialog.Create(owner->GetHWND(), "dialog", ui::style::Popup, 0));
    owner->Find("closebtn")->SetFocus();
    std::string focusAtStart;
    SetModalScript([&](ui::CWindowWnd& w) {
        uitest::Settle(w);
        ui::CControlUI* focus = dialog.GetPaintManager().GetFocus();
        focusAtStart = focus ? focus->GetName() : "(none)";
        KeyPress(w, ui::key::Escape);
    });
    EXPECT_EQ(dialog.ShowModal(), 2u) << "Escape is the dialog's Cancel";
    EXPECT_EQ(focusAtStart, "okbtn") << "a dialog opens with the focus on its first control";
    ASSERT_NE(owner->GetPaintManager().GetFocus(), nullptr);
    EXPECT_EQ(owner->GetPaintManager().GetFocus()->GetName(), "closebtn") << "the owner's focus is where it was";
    SetModalScript({});

    // The main window is no dialog: Escape does not press its close button.
    KeyPress(*owner, ui::key::Escape);
    EXPECT_TRUE(owner->Of("click", "closebtn").empty());
    EXPECT_TRUE(IsWindow(owner->GetHWND()));
}

TEST_F(ModalTest, ShowModalReturnsWhatTheDialogClosedWith) {
    struct Case {
        const char* button; // clicked by the user; null: nobody closes the dialog
        unsigned result;
    } cases[] = {
        {"ok", 1},        // OK button
        {"cancel", 2},    // Cancel button
        {nullptr, 0},     // a dialog left open ends with 0 instead of hanging the test
    };
    const std::string skin = uitest::InlineSkin(kDialog);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button ? c.button : "nobody");
        auto owner = uitest::Open(R"(<Window size="400,300"><Button name="main"/></Window>)");
        ConfirmDialog dialog(skin);
        ASSERT_TRUE(dialog.Create(owner->GetHWND(), "confirm", ui::style::Popup, 0));
        ASSERT_TRUE(dialog.SkinErrors().empty());

        bool scriptRan = false, ownerEnabledDuring = true, dialogVisibleDuring = false;
        SetModalScript([&](ui::CWindowWnd& w) {
            scriptRan = true;
            EXPECT_EQ(&w, &dialog);
            ownerEnabledDuring = IsWindowEnabled(owner->GetHWND());
            dialogVisibleDuring = IsWindowVisible(w.GetHWND());
            if (!c.button) return;
            uitest::Settle(w);
            ClickControl(w, dialog.GetPaintManager().FindControl(c.button));
        });
        EXPECT_EQ(dialog.ShowModal(), c.result);
        EXPECT_TRUE(scriptRan);
        EXPECT_FALSE(ownerEnabledDuring);
        EXPECT_TRUE(dialogVisibleDuring);
        EXPECT_TRUE(IsWindowEnabled(owner->GetHWND()));
        EXPECT_FALSE(IsWindow(dialog.GetHWND()));
        EXPECT_TRUE(IsWindow(owner->GetHWND()));
        // The owner works normally again.
        ClickControl(*owner, owner->Find("main"));
        EXPECT_EQ(owner->Of("click", "main").size(), 1u);
        Reset();
    }
}

} // namespace
