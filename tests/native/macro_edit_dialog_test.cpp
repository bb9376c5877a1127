// The step value dialog of the macro editors, headless, with the shipped skins: which fields
// each question shows, the limits typing meets (name length, movement and delay ranges), the
// key capture from raw keyboard input, and what OK, Cancel, the close button, Return and
// Escape give back. Also the two popup menus of the macro editors.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "keys/key_names.h"
#include "keys/keyboard_layout.h"
#include "macro/macro_edit_dialog.h"
#include "platform/low_level_hooks.h"
#include "platform/raw_input.h"
#include "ui/core/combo.h"
#include "ui/core/edit.h"
#include "ui/core/list.h"
#include "ui/core/menu.h"
#include "ui_test_support.h"

namespace {

using namespace ui::headless;
using halvoren::MacroEditDialog;
using halvoren::MacroLayoutOf;
using halvoren::StepDialogMode;
using halvoren::StepDialogResult;
using halvoren::Variant;

// Resolved from the fixtures directory given at build time. SetUp hands it to the resource
// manager, so every dialog skin and menu skin below is loaded from this folder.
const std::string kSkinFolder = std::string(HALVOREN_FIXTURES_DIR) + "/../../skin/";

// Each test gets its own owner window. Every dialog runs modally over that owner and is driven by
// a script that Ask installs for the time the dialog is open.
class MacroEditDialogTest : public uitest::UiTest {
protected:
    // The order matters. The base setup runs first, then the owner is opened and placed. The
    // resource path is set before any dialog loads its skin. Raw input registrations are forgotten
    // so that LastKeyboardRegistration reports only what this test's dialog registered.
    void SetUp() override {
        UiTest::SetUp();
        owner_ = uitest::Open(R"(<Window size="900,700"><Control name="page"/></Window>)");
        // The owner is placed at a fixed screen rectangle, 900 by 700 at (100, 50), so that
        // centring can be checked against its window rectangle.
        owner_->MoveWindow({100, 50, 1000, 750});
        ui::CResourceManager::Instance().SetResourcePath(kSkinFolder);
        halvoren::FollowLanguage("English");
        platform::ForgetRawInputRegistrations();
    }
    // The modal script is cleared first, so that a script left by one test can never drive a
    // dialog opened by the next. Raw input registrations made by the dialog are then dropped
    // before the base teardown.
    void TearDown() override {
        SetModalScript({});
        platform::ForgetRawInputRegistrations();
        UiTest::TearDown();
    }

    // ok is what Run returned and result is what Run wrote. scriptRan proves the dialog actually
    // went modal and the script got to act on it.
    struct Outcome {
        bool ok = false;
        StepDialogResult result;
        bool scriptRan = false;
    };
    // Runs the dialog of a variant in a mode over the owner window; the script acts as the
    // user while it is open.
    Outcome Ask(Variant v, StepDialogMode mode, const std::function<void(MacroEditDialog&)>& script,
                const StepDialogResult* initial = nullptr) {
        // Lives on this stack frame for the whole of Run. The script captures it by reference, and
        // the script only runs while Run is blocked inside the modal loop.
        MacroEditDialog dialog(owner_->GetHWND(), MacroLayoutOf(v), mode);
        Outcome out;
        // A sentinel value: a test that closes the dialog without OK can check that Run left
        // result.text as it was.
        out.result.text = "untouched";
        // Runs once the dialog is shown modally. It reports every skin error as a failure and
        // settles the layout, so positions and focus are final. Only then does it hand the dialog
        // to the test's own script.
        SetModalScript([&](ui::CWindowWnd& w) {
            out.scriptRan = true;
            for (const std::string& e : dialog.SkinErrors()) ADD_FAILURE() << "skin error: " << e;
            uitest::Settle(w);
            script(dialog);
        });
        // Blocks until the dialog closes. When initial is given, its values seed the fields, as
        // the tests that edit an existing step show.
        out.ok = dialog.Run(out.result, initial);
        // Three checks after every run: the script must have run, the dialog's window must be
        // gone, and the owner must accept input again.
        EXPECT_TRUE(out.scriptRan);
        EXPECT_FALSE(IsWindow(dialog.GetHWND())) << "the dialog's window outlives Run";
        EXPECT_TRUE(IsWindowEnabled(owner_->GetHWND()));
        return out;
    }

    template <class T = ui::CControlUI>
    static T* Find(MacroEditDialog& d, std::string_view base) {
        // d.Find resolves the base name with the dialog's suffix, which is why the failure message
        // prints base_suffix. A missing control or one of another type records a failure and comes
        // back as null.
        auto* c = dynamic_cast<T*>(d.Find(base));
        EXPECT_NE(c, nullptr) << base << "_" << d.Suffix();
        return c;
    }
    static void TypeInto(MacroEditDialog& d, std::string_view base, const std::string& text) {
        auto* e = Find<ui::CEditUI>(d, base);
        e->SetFocus();
        // Without the full selection, typed characters would join what the field already holds.
        // With it, typing "12" into a field showing "0" leaves "12", not "012".
        e->SetSel(0, e->GetText().size()); // typing replaces what the field holds
        TypeText(d, text);
    }
    // Sends a synthetic raw input event with the given virtual key and message, which is a key
    // release by default. The same helper is also used for presses. The event is posted, not sent,
    // so Pump is needed for the dialog to handle it before the caller checks anything.
    static void Release(MacroEditDialog& d, int virtualKey, unsigned message = ui::msg::KeyUp) {
        platform::RawInputEvent event;
        event.virtualKey = virtualKey;
        event.keyMessage = message;
        d.PostMessage(ui::msg::Input, 0, platform::InjectedRawInput(event));
        Pump();
    }

    std::unique_ptr<uitest::TestWindow> owner_;
};

// Base names of the controls whose visibility the first test checks. The three that start with
// "btn_" are expected to be shown in every mode.
constexpr const char* kDialogControls[] = {"result_value",    "result_value2",   "result_mouse_combo",
                                          "waring_messgae",  "x_value_message", "y_value_message",
                                          "btn_ok",          "btn_cancel",      "btn_colse"};

// Runs every mode on two variants and checks the same things each time: which controls are shown,
// which one has the focus, that each shown field fits, the centring, and the owner.
TEST_F(MacroEditDialogTest, EachQuestionShowsItsOwnFieldsCentredOverTheOwner) {
    struct Case {
        StepDialogMode mode;
        std::set<std::string> shown; // besides the three buttons
        const char* focus;           // null: nothing has the focus
    } cases[] = {
        {StepDialogMode::Name, {"result_value"}, "result_value"},
        {StepDialogMode::Rename, {"result_value"}, "result_value"},
        {StepDialogMode::ConfirmDelete, {"waring_messgae"}, "btn_ok"},
        {StepDialogMode::CaptureKey, {"result_value", "result_value2"}, nullptr},
        {StepDialogMode::Movement, {"result_value", "result_value2", "x_value_message", "y_value_message"}, "result_value"},
        {StepDialogMode::Delay, {"result_value"}, "result_value"},
        {StepDialogMode::XOnly, {"result_value", "x_value_message"}, "result_value"},
        {StepDialogMode::YOnly, {"result_value2", "y_value_message"}, "result_value2"},
        {StepDialogMode::MouseButton, {"result_mouse_combo"}, "result_mouse_combo"},
    };
    // Each variant loads its own skin. The window class name carries the variant's name, so both
    // skins are checked case by case.
    for (Variant v : {Variant::Tern, Variant::Heron_Driver}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(halvoren::InfoOf(v).name) + " mode " + std::to_string(int(c.mode)));
            Ask(v, c.mode, [&](MacroEditDialog& d) {
                EXPECT_EQ(d.GetWindowClassName(), "MacroEdit_" + std::string(halvoren::InfoOf(v).name));
                for (const char* base : kDialogControls) {
                    const bool button = std::string_view(base).starts_with("btn_");
                    // A control counts as shown only if it is a button or is listed for the mode.
                    // Any other control that is visible fails the test.
                    EXPECT_EQ(Find(d, base)->IsVisible(), button || c.shown.count(base) != 0) << base;
                }
                ui::CControlUI* focus = d.GetPaintManager().GetFocus();
                // Only CaptureKey expects no focus at all, so that keystrokes reach no field while
                // a key is being captured.
                if (c.focus) EXPECT_EQ(focus, Find(d, c.focus));
                else EXPECT_EQ(focus, nullptr);
                // Every field shown lies inside the window, with room to show its content.
                const ui::Size client = d.GetPaintManager().GetClientSize();
                // Each listed field must start at or after the left edge, end at or before the
                // client width, and be at least 16 pixels both wide and high.
                for (const std::string& base : c.shown) {
                    const ui::Rect rc = Find(d, base)->GetPos();
                    EXPECT_GE(rc.left, 0) << base;
                    EXPECT_LE(rc.right, client.cx) << base;
                    EXPECT_GE(rc.height(), 16) << base;
                    EXPECT_GE(rc.width(), 16) << base;
                }
                // Centred over the owner, as a window owned by it.
                const ui::Rect own = owner_->GetWindowRect(), mine = d.GetWindowRect();
                // A tolerance of one pixel absorbs an odd difference in width. For example, a
                // 401-pixel dialog over the 900-pixel owner leaves margins of 249 and 250.
                EXPECT_NEAR(mine.left - own.left, own.right - mine.right, 1);
                EXPECT_NEAR(mine.top - own.top, own.bottom - mine.bottom, 1);
                EXPECT_EQ(d.GetOwner(), owner_->GetHWND());
                // Cancel closes the dialog so that Run returns and the next case can start with a
                // fresh dialog.
                ClickControl(d, Find(d, "btn_cancel"));
            });
        }
    }
}

// Each case types text into one field and checks what the field shows while typing goes on, then
// what Return gives back. For example, "1-2x" loses the inner minus and the letter and shows "12".
// A lone "-" stays on screen but comes back as number 0 and text "0". The same typed "70000" is
// cut to 65534, 255 or 2040, depending on the variant.
TEST_F(MacroEditDialogTest, NumbersAreClampedWhileTypedAndOkGivesThemBack) {
    struct Case {
        Variant variant;
        StepDialogMode mode;
        const char* field;
        const char* typed;
        const char* shown;
        int number;        // the result's number
        const char* text;  // the result's text of that field
    } cases[] = {
        {Variant::Tern, StepDialogMode::Movement, "result_value", "200", "127", 127, "127"},
        {Variant::Tern, StepDialogMode::Movement, "result_value", "-300", "-128", -128, "-128"},
        {Variant::Tern, StepDialogMode::Movement, "result_value", "1-2x", "12", 12, "12"}, // a sign leads or nothing
        {Variant::Tern, StepDialogMode::Movement, "result_value", "-", "-", 0, "0"},       // a lone sign is no number
        {Variant::Tern, StepDialogMode::Delay, "result_value", "70000", "65534", 65534, "65534"},
        {Variant::Heron, StepDialogMode::Delay, "result_value", "70000", "255", 255, "255"},
        {Variant::Heron_Driver, StepDialogMode::Delay, "result_value", "3000", "2040", 2040, "2040"},
        {Variant::Tern, StepDialogMode::Delay, "result_value", "-4a2", "42", 42, "42"}, // digits only
        {Variant::Tern, StepDialogMode::Delay, "result_value", "", "", 0, "0"},
        {Variant::Heron, StepDialogMode::XOnly, "result_value", "128", "127", 127, "127"},
        {Variant::Heron, StepDialogMode::YOnly, "result_value2", "-129", "-128", -128, "-128"},
        {Variant::Heron, StepDialogMode::YOnly, "result_value2", "-77", "-77", -77, "-77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(halvoren::InfoOf(c.variant).name) + " mode " + std::to_string(int(c.mode)) + " typed '" +
                     c.typed + "'");
        const auto out = Ask(c.variant, c.mode, [&](MacroEditDialog& d) {
            TypeInto(d, c.field, c.typed);
            EXPECT_EQ(Find(d, c.field)->GetText(), c.shown);
            KeyPress(d, ui::key::Return); // Return confirms
        });
        ASSERT_TRUE(out.ok);
        EXPECT_EQ(out.result.number, c.number);
        // text always holds result_value and text2 holds result_value2, so the YOnly cases compare
        // text2.
        EXPECT_EQ(std::string_view(c.field) == "result_value" ? out.result.text : out.result.text2, c.text);
    }
}

// The second axis is seeded with "900", outside the range, and is shown clamped to 127. number
// follows the first axis (-20) even though only the second axis was edited.
TEST_F(MacroEditDialogTest, MovementGivesBothAxesAndStartsFromTheStepEdited) {
    StepDialogResult initial;
    initial.text = "-20";
    initial.text2 = "900"; // out of range: shown at the limit
    const auto out = Ask(Variant::Tern, StepDialogMode::Movement, [&](MacroEditDialog& d) {
        EXPECT_EQ(Find(d, "result_value")->GetText(), "-20");
        EXPECT_EQ(Find(d, "result_value2")->GetText(), "127");
        TypeInto(d, "result_value2", "-5");
        ClickControl(d, Find(d, "btn_ok"));
    }, &initial);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.result.text, "-20");
    EXPECT_EQ(out.result.text2, "-5");
    EXPECT_EQ(out.result.number, -20);
}

// Name limits count UTF-16 units. Tern keeps 7, so "Ünïcødé!" loses only the "!", since each of
// its letters is one unit. Each four-byte UTF-8 sequence here is a character outside the basic
// plane and costs two units. Four of them need 8 units, so only three fit. In the last case, "ab"
// plus two such characters uses 6 units. The third would make 8 and is refused, but the trailing
// "x" still fits at 7. This shows that a refused character does not stop later ones.
TEST_F(MacroEditDialogTest, NamesAreLimitedToWhatTheRecordHolds) {
    struct Case {
        Variant variant;
        const char* typed;
        const char* shown;
    } cases[] = {
        {Variant::Tern, "ABCDEFGHIJ", "ABCDEFG"},
        {Variant::Plover, "1234567", "1234567"},
        {Variant::Heron, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
        {Variant::Heron_Driver, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
        {Variant::Tern, "Ünïcødé!", "Ünïcødé"},
        // Characters outside the basic plane take two units of the name field each.
        {Variant::Tern, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
        {Variant::Tern, "ab\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80x", "ab\xF0\x9F\x98\x80\xF0\x9F\x98\x80x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(halvoren::InfoOf(c.variant).name) + " typed '" + c.typed + "'");
        const auto out = Ask(c.variant, StepDialogMode::Name, [&](MacroEditDialog& d) {
            // The name field has the focus at once: typing goes there.
            TypeText(d, c.typed);
            EXPECT_EQ(Find(d, "result_value")->GetText(), c.shown);
            ClickControl(d, Find(d, "btn_ok"));
        });
        ASSERT_TRUE(out.ok);
        EXPECT_EQ(out.result.text, c.shown);
    }
}

TEST_F(MacroEditDialogTest, RenameStartsFromTheCurrentNameSelectedSoTypingReplacesIt) {
    StepDialogResult initial;
    initial.text = "Combo1";
    // Rename shows the current name already selected, so the first typed letter replaces all of
    // "Combo1".
    const auto out = Ask(Variant::Avocet, StepDialogMode::Rename, [&](MacroEditDialog& d) {
        EXPECT_EQ(Find(d, "result_value")->GetText(), "Combo1");
        TypeText(d, "Jump");
        KeyPress(d, ui::key::Return);
    }, &initial);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.result.text, "Jump");
}

// Each case posts raw events, then checks both fields and whether OK is enabled. number must equal
// capturedCode for every captured key.
TEST_F(MacroEditDialogTest, KeyCaptureTakesTheLastKeyReleasedFromRawInput) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, unsigned>> events; // virtual key, key message
        bool captured;
        const char* name;
        const char* second;
        int code;
    } cases[] = {
        {"right shift", {{0xA1, ui::msg::KeyDown}, {0xA1, ui::msg::KeyUp}}, true, "Shift", "Special", 0x02},
        {"A: its key code", {{'A', ui::msg::KeyDown}, {'A', ui::msg::KeyUp}}, true, "A", "", 0x04},
        {"left alt as a system key", {{0xA4, ui::msg::SysKeyDown}, {0xA4, ui::msg::SysKeyUp}}, true, "Alt", "Special", 0x04},
        {"right control", {{0xA3, ui::msg::KeyUp}}, true, "Control", "Special", 0x01},
        {"generic shift", {{0x10, ui::msg::KeyUp}}, true, "Shift", "Special", 0x02},
        {"left windows", {{0x5B, ui::msg::KeyUp}}, true, "LWin", "Special", 0x08},
        {"right windows", {{0x5C, ui::msg::KeyUp}}, true, "RWin", "Special", 0x80},
        {"the last release wins", {{0xA0, ui::msg::KeyUp}, {'B', ui::msg::KeyUp}}, true, "B", "", 0x05},
        {"escape is a key like any other", {{0x1B, ui::msg::KeyUp}}, true, "Esc", "", 0x29},
        {"presses alone capture nothing", {{'A', ui::msg::KeyDown}, {0xA1, ui::msg::SysKeyDown}}, false, "", "", 0},
        {"a key without a key code captures nothing", {{0xFF, ui::msg::KeyUp}}, false, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto out = Ask(Variant::Tern, StepDialogMode::CaptureKey, [&](MacroEditDialog& d) {
            // The dialog must have registered the raw keyboard for its own window, because capture
            // listens to raw input and not to ordinary key messages.
            EXPECT_EQ(platform::LastKeyboardRegistration().window, d.GetHWND()) << "the dialog takes the raw keyboard";
            // OK stays disabled until a release has been captured.
            EXPECT_FALSE(Find(d, "btn_ok")->IsEnabled()) << "nothing captured yet";
            // Only releases capture. That is why the case with presses alone, and the key that has
            // no key code, leave both fields empty and OK disabled.
            for (const auto& [vk, message] : c.events) Release(d, vk, message);
            EXPECT_EQ(Find(d, "result_value")->GetText(), c.name);
            EXPECT_EQ(Find(d, "result_value2")->GetText(), c.second);
            EXPECT_EQ(Find(d, "btn_ok")->IsEnabled(), c.captured);
            ClickControl(d, Find(d, "btn_ok"));
        });
        // When nothing was captured, OK is disabled. The click then does not confirm, and Run
        // returns false.
        EXPECT_EQ(out.ok, c.captured);
        if (!c.captured) continue;
        EXPECT_EQ(out.result.text, c.name);
        EXPECT_EQ(out.result.text2, c.second);
        EXPECT_EQ(out.result.capturedCode, c.code);
        EXPECT_EQ(out.result.number, c.code);
    }
}

TEST_F(MacroEditDialogTest, DuringKeyCaptureKeysAreNeitherCommandsNorTyping) {
    const auto out = Ask(Variant::Tern, StepDialogMode::CaptureKey, [&](MacroEditDialog& d) {
        // The handle is taken first, so IsWindow can show that none of the keys below closed the
        // dialog.
        const ui::NativeHandle h = d.GetHWND();
        Release(d, 'Q');
        // The window's own key messages: Return does not confirm, Escape does not cancel,
        // Alt+F4 does not close, Tab moves nothing, letters type nothing.
        KeyPress(d, ui::key::Return);
        KeyPress(d, ui::key::Escape);
        KeyPress(d, ui::key::F4, ui::mod::Alt);
        KeyPress(d, ui::key::Tab);
        TypeText(d, "zz");
        ASSERT_TRUE(IsWindow(h));
        EXPECT_EQ(d.GetPaintManager().GetFocus(), nullptr);
        EXPECT_EQ(Find(d, "result_value")->GetText(), "Q");
        // Their releases, seen by raw input, are what gets captured.
        Release(d, ui::key::Return);
        EXPECT_EQ(Find(d, "result_value")->GetText(), "Enter");
        ClickControl(d, Find(d, "btn_ok"));
    });
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.result.text, "Enter");
    EXPECT_EQ(out.result.capturedCode, 0x28);
}

TEST_F(MacroEditDialogTest, EditingAKeyStepStartsFromItsKey) {
    StepDialogResult initial;
    initial.text = "Control";
    initial.text2 = "Special";
    initial.capturedCode = 0x01;
    // The initial key has a code, so OK is enabled at once, without any capture.
    const auto out = Ask(Variant::Heron, StepDialogMode::CaptureKey, [&](MacroEditDialog& d) {
        EXPECT_EQ(Find(d, "result_value")->GetText(), "Control");
        EXPECT_EQ(Find(d, "result_value2")->GetText(), "Special");
        EXPECT_TRUE(Find(d, "btn_ok")->IsEnabled());
        ClickControl(d, Find(d, "btn_ok"));
    }, &initial);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.result.capturedCode, 0x01);
    EXPECT_EQ(out.result.text2, "Special");
}

// An initial index of 2 selects the third of the three rows. Without an initial value the combo
// starts at index 0.
TEST_F(MacroEditDialogTest, MouseButtonGivesTheChosenIndex) {
    StepDialogResult initial;
    initial.index = 2;
    auto out = Ask(Variant::Plover, StepDialogMode::MouseButton, [&](MacroEditDialog& d) {
        auto* combo = Find<ui::CComboUI>(d, "result_mouse_combo");
        EXPECT_EQ(combo->GetCount(), 3);
        EXPECT_EQ(combo->GetCurSel(), 2);
        combo->SelectItem(1);
        // Return is consumed as confirmation even though a combo has the focus. The combo's own
        // arrow handling is not involved.
        KeyPress(d, ui::key::Return); // the combo has the focus: Return confirms, opens nothing
    }, &initial);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.result.index, 1);

    out = Ask(Variant::Plover, StepDialogMode::MouseButton, [&](MacroEditDialog& d) {
        EXPECT_EQ(Find<ui::CComboUI>(d, "result_mouse_combo")->GetCurSel(), 0) << "left unless told otherwise";
        ClickControl(d, Find(d, "btn_ok"));
    });
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.result.index, 0);
}

// Four ways of closing, each tried in three modes. ConfirmDelete has no field, so nothing is typed
// there. Each way must return false and leave the result's text at its sentinel.
TEST_F(MacroEditDialogTest, AnythingButOkReturnsFalseAndLeavesTheResultAlone) {
    struct Case {
        const char* how;
        std::function<void(MacroEditDialog&)> close;
    } cases[] = {
        {"close button", [](MacroEditDialog& d) { ClickControl(d, Find(d, "btn_colse")); }},
        {"cancel button", [](MacroEditDialog& d) { ClickControl(d, Find(d, "btn_cancel")); }},
        {"escape", [](MacroEditDialog& d) { KeyPress(d, ui::key::Escape); }},
        {"return on the focused cancel button", [](MacroEditDialog& d) {
             Find(d, "btn_cancel")->SetFocus();
             KeyPress(d, ui::key::Return);
         }},
    };
    for (StepDialogMode mode : {StepDialogMode::Name, StepDialogMode::ConfirmDelete, StepDialogMode::Delay}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.how) + ", mode " + std::to_string(int(mode)));
            const auto out = Ask(Variant::Tern, mode, [&](MacroEditDialog& d) {
                if (mode != StepDialogMode::ConfirmDelete) TypeInto(d, "result_value", "12");
                c.close(d);
            });
            EXPECT_FALSE(out.ok);
            EXPECT_EQ(out.result.text, "untouched");
        }
    }
    // The delete confirmation answers Return with OK.
    EXPECT_TRUE(Ask(Variant::Tern, StepDialogMode::ConfirmDelete, [](MacroEditDialog& d) { KeyPress(d, ui::key::Return); }).ok);
}

// The script would record any modal window. RunStepDialog must return false for this mode without
// ever reaching a modal loop.
TEST_F(MacroEditDialogTest, AModeWithoutAQuestionOpensNothing) {
    bool opened = false;
    SetModalScript([&](ui::CWindowWnd&) { opened = true; });
    StepDialogResult out;
    EXPECT_FALSE(halvoren::RunStepDialog(owner_->GetHWND(), MacroLayoutOf(Variant::Tern), static_cast<StepDialogMode>(4), out));
    EXPECT_FALSE(opened);
}

// The modal script receives the base window. dynamic_cast to a reference throws std::bad_cast if
// RunStepDialog opened some other kind of window.
TEST_F(MacroEditDialogTest, RunStepDialogAsksAndAnswers) {
    SetModalScript([&](ui::CWindowWnd& w) {
        uitest::Settle(w);
        auto& d = dynamic_cast<MacroEditDialog&>(w);
        EXPECT_EQ(d.Mode(), StepDialogMode::Delay);
        // Typed without SetFocus, which relies on the Delay mode focusing result_value at once.
        TypeText(d, "250");
        KeyPress(d, ui::key::Return);
    });
    StepDialogResult out;
    ASSERT_TRUE(halvoren::RunStepDialog(owner_->GetHWND(), MacroLayoutOf(Variant::Avocet), StepDialogMode::Delay, out));
    EXPECT_EQ(out.number, 250);
    EXPECT_EQ(out.text, "250");
}

// ---- the keyboard's dialog ----------------------------------------------------------------

TEST_F(MacroEditDialogTest, KeyboardDialogAllowsMovesTo128AndAsksDelaysInItsSteps) {
    // The keyboard variant uses one skin file and a class name without a variant suffix. Its
    // movement range reaches 128 upward, where the other variants stop at 127, but it still stops
    // at -128 downward.
    auto out = Ask(Variant::Wren, StepDialogMode::Movement, [&](MacroEditDialog& d) {
        EXPECT_EQ(d.GetWindowClassName(), "MacroEdit");
        EXPECT_EQ(d.GetSkinFile(), "XML\\MacroEdit.xml");
        TypeInto(d, "result_value", "300");
        EXPECT_EQ(Find(d, "result_value")->GetText(), "128");
        TypeInto(d, "result_value2", "-300");
        EXPECT_EQ(Find(d, "result_value2")->GetText(), "-128");
        ClickControl(d, Find(d, "btn_ok"));
    });
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.result.number, 128);
    EXPECT_EQ(out.result.text2, "-128");

    out = Ask(Variant::Wren, StepDialogMode::Delay, [&](MacroEditDialog& d) {
        EXPECT_EQ(Find(d, "step_prompt")->GetText(), "macro.dialog.prompt.keyboard_delay");
        // "7x5" loses the letter and keeps 75, the same digits-only rule the other variants apply
        // to delays.
        TypeInto(d, "result_value", "7x5");
        EXPECT_EQ(Find(d, "result_value")->GetText(), "75") << "digits only";
        KeyPress(d, ui::key::Return);
    });
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.result.number, 75);
}

// The keyboard variant captures through a low-level hook rather than raw input. Exactly one hook
// exists while the dialog is open, and none after it closes by OK or by the close button.
TEST_F(MacroEditDialogTest, KeyboardDialogCapturesReleasedKeysThroughTheHookWhileItIsOpen) {
    struct Case {
        int virtualKey;
        int code;
    } cases[] = {{'A', 0x04}, {0xA0, 0x82}}; // A, and left Shift by the catalogue's own code
    for (const Case& c : cases) {
        // The expected field text comes from the key catalogue's name for the code. It must not be
        // empty, or the comparison after the release would prove nothing.
        const std::string name(halvoren::KeyCodeName(static_cast<std::uint8_t>(c.code)));
        SCOPED_TRACE(name);
        ASSERT_FALSE(name.empty());
        const auto out = Ask(Variant::Wren, StepDialogMode::CaptureKey, [&](MacroEditDialog& d) {
            EXPECT_EQ(platform::InstalledKeyboardHooks(), 1);
            ASSERT_TRUE(platform::InjectLowLevelKey({c.virtualKey, ui::msg::KeyDown}));
            EXPECT_EQ(Find(d, "result_value")->GetText(), "") << "presses are not taken";
            ASSERT_TRUE(platform::InjectLowLevelKey({c.virtualKey, ui::msg::KeyUp}));
            EXPECT_EQ(Find(d, "result_value")->GetText(), name);
            // result_value2 stays hidden even for left Shift. This variant gives a modifier no
            // second text.
            EXPECT_FALSE(Find(d, "result_value2")->IsVisible()) << "a modifier is a key like any other";
            ClickControl(d, Find(d, "btn_ok"));
        });
        ASSERT_TRUE(out.ok);
        EXPECT_EQ(out.result.capturedCode, c.code);
        EXPECT_EQ(platform::InstalledKeyboardHooks(), 0) << "the hook goes with the dialog";
    }
    // Closing without capturing must remove the hook as well.
    Ask(Variant::Wren, StepDialogMode::CaptureKey, [&](MacroEditDialog& d) { ClickControl(d, Find(d, "btn_colse")); });
    EXPECT_EQ(platform::InstalledKeyboardHooks(), 0);
}

// "Seventeen letters" has 17 characters and is refused: the dialog stays open and the prompt shows
// the reason key. "Sixteen letters!" has exactly 16 characters and is accepted.
TEST_F(MacroEditDialogTest, KeyboardNamesLongerThanSixteenCharactersAreRefusedWithAReason) {
    const auto out = Ask(Variant::Wren, StepDialogMode::Name, [&](MacroEditDialog& d) {
        TypeInto(d, "result_value", "Seventeen letters");
        ClickControl(d, Find(d, "btn_ok"));
        // Pumping after the refused OK means any close it had caused would already have happened
        // before IsWindow is checked.
        Pump();
        EXPECT_TRUE(IsWindow(d.GetHWND())) << "still open";
        EXPECT_EQ(Find(d, "step_prompt")->GetText(), "macro.dialog.name_too_long");
        TypeInto(d, "result_value", "Sixteen letters!");
        ClickControl(d, Find(d, "btn_ok"));
    });
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.result.text, "Sixteen letters!");
}

// ---- the popup menus of the macro editors ----------------------------------------------

class MacroMenuTest : public MacroEditDialogTest {};

// Each menu skin is opened twice, once choosing its first row and once its last. Both ends of the
// list are therefore clicked, and the row order is checked each time.
TEST_F(MacroMenuTest, MenusShowTheirRowsWithinTheWindowAndSendTheChosenName) {
    struct Case {
        const char* skin;
        std::vector<std::string> rows; // the rows offered, top to bottom
    } cases[] = {
        {"XML\\MacroNameMenu.xml",
         {"menu_Name_New", "menu_Name_New_File", "menu_Name_ChangeName", "menu_Name_Delete", "menu_Name_Export",
          "menu_Name_Import", "menu_Name_Export_Single", "menu_Name_Import_Single"}},
        {"XML\\MacroNameMenu_File.xml",
         {"menu_Name_New", "menu_Name_ChangeName", "menu_Name_Delete", "menu_Name_Export", "menu_Name_Import",
          "menu_Name_Export_Single", "menu_Name_Import_Single"}},
        {"XML\\MacroContentMenu.xml", {"menu_Content_Edit", "menu_Content_Delete"}},
    };
    ui::CControlUI* page = owner_->GetPaintManager().FindControl("page");
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        for (const std::string& chosen : {c.rows.front(), c.rows.back()}) {
            // Opened from the owner's "page" control at point (300, 300). The notification of the
            // choice is later expected with "page" as its sender.
            ui::CMenuWnd* menu = ui::CMenuWnd::Open(page, c.skin, {300, 300});
            ASSERT_NE(menu, nullptr);
            for (const std::string& e : menu->SkinErrors()) ADD_FAILURE() << "skin error: " << e;
            uitest::Settle(*menu);
            const ui::Size client = menu->GetPaintManager().GetClientSize();
            std::vector<std::string> shown;
            int lastBottom = 0;
            std::function<void(ui::CControlUI*)> walk = [&](ui::CControlUI* ctl) {
                // A hidden control is skipped together with everything inside it. Only rows
                // actually shown are compared with the expected list.
                if (!ctl->IsVisible()) return;
                // Only named list label elements count as rows. A label element with an empty name
                // is walked into but not counted.
                if (auto* row = dynamic_cast<ui::CListLabelElementUI*>(ctl); row && !row->GetName().empty()) {
                    shown.push_back(row->GetName());
                    const ui::Rect rc = row->GetPos();
                    // Whole rows, inside the window, one under the other.
                    EXPECT_EQ(rc.height(), 28) << row->GetName();
                    EXPECT_GE(rc.top, lastBottom) << row->GetName();
                    // Rows must be 28 pixels high and must not overlap the previous row. They must
                    // end at least one pixel above the client bottom and lie strictly inside the
                    // left and right edges.
                    EXPECT_LE(rc.bottom, client.cy - 1) << row->GetName() << " is cut off";
                    EXPECT_GT(rc.left, 0);
                    EXPECT_LT(rc.right, client.cx);
                    lastBottom = rc.bottom;
                }
                for (int i = 0; i < ctl->GetChildCount(); ++i) walk(ctl->GetChildAt(i));
            };
            walk(menu->GetPaintManager().GetRoot());
            EXPECT_EQ(shown, c.rows);
            // No empty band under the last row (the window fits what it offers).
            EXPECT_LE(client.cy - lastBottom, 8);

            // Notes are cleared so that only the notification caused by this choice is counted.
            owner_->notes.clear();
            // The handle is taken before the click because choosing a row closes the menu.
            // IsWindow then checks that it is gone.
            const ui::NativeHandle h = menu->GetHWND();
            ClickControl(*menu, menu->GetPaintManager().FindControl(chosen));
            EXPECT_FALSE(IsWindow(h));
            // The owner's notification arrives through its message queue, so Pump must run before
            // the notes are read. Exactly one note, named after the chosen row, must arrive.
            Pump();
            ASSERT_EQ(owner_->Of(chosen).size(), 1u) << chosen;
            EXPECT_EQ(owner_->Of(chosen)[0].sender, "page");
        }
    }
}

} // namespace
