// The keyboard's key dialog, headless, with the shipped skin: where it opens and what it
// shows, keys from the desktop's hook reaching the captured text, what OK, the default
// button, Cancel, the close button and Escape do to the keyboard state, refused choices,
// and that no hook outlives the key tab or the dialog.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "keyboard/key_edit_window.h"
#include "keyboard/keyboard_key_dialog.h"
#include "keyboard_key_fixture.h"
#include "keys/keyboard_layout.h"
#include "keys/media_keys.h"
#include "platform/low_level_hooks.h"
#include "ui/core/button.h"
#include "ui/core/combo.h"
#include "ui/core/list.h"
#include "ui_test_support.h"

namespace {

using namespace ui::headless;
using keyboard::KeyEdit;
using keyboard::KeyKind;
using keyboard::KeyRef;

// The skin folder is resolved from the fixtures directory the build defines; SetUp points the
// resource manager at it, so the dialog's layout, control names and texts all come from that skin.
const std::string kSkinFolder = std::string(HALVOREN_FIXTURES_DIR) + "/../../skin/";
// Virtual-key codes as the desktop hook reports them; the keyboard's own codes for the same
// letters are 0x04, 0x05 and 0x06, as the expected results below show.
constexpr int kA = 0x41, kB = 0x42, kC = 0x43;

// Each test gets an owner window, a fresh keyboard state and a record of the message boxes closed
// on its behalf; TearDown then requires that no keyboard hook is still installed.
class KeyboardKeyEdit : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // KeyEdit takes the owner's window handle, so the owner must be a real window; the dialog
        // is also expected to centre on it.
        owner_ = uitest::Open(R"(<Window size="900,700"><Control name="page"/></Window>)");
        // A known owner rectangle, (100,50) to (1000,750), which the centring checks measure
        // against.
        owner_->MoveWindow({100, 50, 1000, 750});
        ui::CResourceManager& rm = ui::CResourceManager::Instance();
        rm.SetResourcePath(kSkinFolder);
        // The dialog builds its "Current:" line from these texts: a key with its default shows
        // "Current: D", and a key playing the macro "Burst" shows "Current: Macro--Burst".
        rm.SetText("*009", "Current:");
        rm.SetText("*039", "Macro");
        // Key and modifier names are language-dependent, so expected strings such as "Ctrl+C" and
        // "Space bar" hold only in English.
        halvoren::FollowLanguage("English");
        // MakeState gives 24 keys per profile with letter defaults (KB_02 is C, KB_03 is D),
        // twelve function-layer entries and eight library macros.
        state = kbtest::MakeState();
    }
    void TearDown() override {
        // Clears the modal script so a script captured by one test cannot act on a window from a
        // later one.
        SetModalScript({});
        // Checked again here because some tests run the dialog without going through Edit.
        EXPECT_EQ(platform::InstalledKeyboardHooks(), 0);
        UiTest::TearDown();
    }

    using Script = std::function<void(KeyEdit&)>;
    // Runs the dialog for a key; the script acts in it, message boxes are noted and closed.
    bool Edit(const KeyRef& key, const Script& script) {
        // The clock lambda reads `now` each time the dialog asks for the time, so Press controls
        // when each key is seen and pair timing does not depend on the real clock.
        KeyEdit dialog(owner_->GetHWND(), state, key, [this] { return now; });
        bool ran = false;
        // The script runs for every window that goes modal during Run. Any window other than the
        // dialog counts as a message box: its class name is recorded in `told` and it is closed
        // with result 1, so Run can continue.
        SetModalScript([&](ui::CWindowWnd& w) {
            if (&w != &dialog) {
                told.emplace_back(w.GetWindowClassName());
                w.Close(1);
                return;
            }
            // `ran` shows that the script reached the dialog itself; if Run returned without
            // showing it, the check after Run fails.
            ran = true;
            for (const std::string& e : dialog.SkinErrors()) ADD_FAILURE() << "skin error: " << e;
            // Layout and focus are settled first, so positions, visibility and focus are read in
            // their final state.
            uitest::Settle(w);
            script(dialog);
        });
        // Run blocks until the dialog's window is gone; its result is whether the user's choice
        // was confirmed.
        const bool confirmed = dialog.Run();
        EXPECT_TRUE(ran);
        EXPECT_FALSE(IsWindow(dialog.GetHWND())) << "the dialog's window outlives Run";
        EXPECT_EQ(platform::InstalledKeyboardHooks(), 0) << "a hook is left after the dialog closed";
        return confirmed;
    }
    template <class T = ui::CControlUI>
    static T* Find(KeyEdit& d, std::string_view name) {
        // Controls are found by their skin names. The cast yields null both for an absent name and
        // for a control of another type, and either case fails the test with the name attached.
        auto* c = dynamic_cast<T*>(d.GetPaintManager().FindControl(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void Click(KeyEdit& d, std::string_view name) {
        // Activate must report that the button took the click; Pump then delivers whatever the
        // click posted, which may close the dialog.
        if (auto* b = Find<ui::CButtonUI>(d, name)) EXPECT_TRUE(b->Activate()) << name;
        Pump();
    }
    // A key pressed and released on the desktop, as the hook reports it, at a time.
    void Press(int vk, std::int64_t at) {
        // The clock is set before injecting, so both messages are stamped with `at`.
        now = at;
        // Injection fails when no low-level hook is installed, so this doubles as a check that the
        // dialog is capturing; only the key-down's result is checked.
        EXPECT_TRUE(platform::InjectLowLevelKey({vk, ui::msg::KeyDown})) << "no hook to report the key";
        platform::InjectLowLevelKey({vk, ui::msg::KeyUp});
        Pump();
    }
    static std::string Text(KeyEdit& d, std::string_view name) {
        ui::CControlUI* c = Find(d, name);
        // A missing control gives an empty string, after Find has already failed the test.
        return c ? c->GetText() : std::string();
    }
    // Dereferenced without a check: every reference passed here names a key that MakeState
    // creates.
    keyboard::KeyboardKey& Key(const KeyRef& ref) { return *keyboard::FindKey(state, ref); }

    keyboard::KeyboardState state;
    std::int64_t now = 10000;
    // Window class names of the message boxes closed during Edit, in the order they appeared.
    std::vector<std::string> told;
    std::unique_ptr<uitest::TestWindow> owner_;
};

TEST_F(KeyboardKeyEdit, OpensCentredWithTheKeysFunctionTheLibraryAndTheMediaFunctions) {
    // Profile 0's KB_03, not on the function layer; its default is D.
    const KeyRef key{0, false, "KB_03"};
    struct Case {
        bool macro;
        const char* current;
    } cases[] = {{false, "Current: D"}, {true, "Current: Macro--Burst"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        if (c.macro) ASSERT_EQ(keyboard::ApplyAssignment(state, key, keyboard::MacroAssignment(state.library[0])), keyboard::ApplyOutcome::Applied);
        // A snapshot to prove that OK with no tab chosen leaves the whole state unchanged.
        const std::string before = kbtest::Picture(state);
        const bool confirmed = Edit(key, [&](KeyEdit& d) {
            EXPECT_EQ(d.GetWindowClassName(), "KeyEdit");
            EXPECT_EQ(d.GetOwner(), owner_->GetHWND());
            const ui::Rect own = owner_->GetWindowRect(), mine = d.GetWindowRect();
            // Centring is checked as equal margins on opposite sides, allowing one pixel for
            // rounding.
            EXPECT_NEAR(mine.left - own.left, own.right - mine.right, 1);
            EXPECT_NEAR(mine.top - own.top, own.bottom - mine.bottom, 1);
            EXPECT_EQ(Text(d, "current_value"), c.current);
            // The function-layer selector stays hidden for a key that is not on the function
            // layer.
            EXPECT_FALSE(Find(d, "FN_key_setting")->IsVisible());
            EXPECT_EQ(d.SelectedTab(), KeyEdit::Tab::None);
            EXPECT_FALSE(Find(d, "result_key_value")->IsVisible());
            EXPECT_FALSE(Find(d, "result_macro_value")->IsVisible());
            EXPECT_FALSE(Find(d, "result_mulitmedia_value")->IsVisible());
            EXPECT_EQ(platform::InstalledKeyboardHooks(), 0) << "no capture before the key tab";
            // Initial focus is on the key tab's button, even though no tab is selected yet.
            EXPECT_EQ(d.GetPaintManager().GetFocus(), Find(d, "key_setting"));

            auto* macros = Find<ui::CListUI>(d, "result_macro_value");
            // One row per library macro, in library order, so row 1 is the fixture's second macro.
            ASSERT_EQ(macros->GetCount(), static_cast<int>(state.library.size()));
            EXPECT_EQ(macros->GetItemAt(1)->GetText(), "Reload");
            // -1 means no row is selected, which is the case when the key plays no macro.
            EXPECT_EQ(macros->GetCurSel(), c.macro ? 0 : -1) << "the macro tab starts at the key's macro";
            auto* media = Find<ui::CComboUI>(d, "result_mulitmedia_value");
            // 24 media functions; row 4 is code 0xA4, which the item keeps as the decimal string
            // "164" in its user data.
            ASSERT_EQ(media->GetCount(), 24);
            EXPECT_EQ(media->GetItemAt(4)->GetText(), halvoren::MediaKeyName(0xA4));
            EXPECT_EQ(media->GetItemAt(4)->GetUserData(), "164");
            // OK without a tab keeps the key.
            Click(d, "btn_ok");
        });
        // OK confirms even when it changes nothing.
        EXPECT_TRUE(confirmed);
        EXPECT_EQ(kbtest::Picture(state), before);
    }
}

TEST_F(KeyboardKeyEdit, KeysFromTheHookShowAsTheKeyWillGetThemAndOkGivesThemToTheKey) {
    // An action: a key pressed at a time (ms), or a modifier box clicked.
    struct Action {
        int vk;
        std::int64_t at;
        // When `box` is set, `vk` and `at` are ignored and the named modifier checkbox is clicked
        // instead.
        const char* box = nullptr;
    };
    // Worked cases: A at +0 and B at +300 ms pair into 0x0405, shown as "A+B", while +500 ms is
    // too late, leaving B alone (0x05). A ticked Ctrl box makes the high byte 0x81, giving 0x8106
    // for C. Alt and Shift make 0x86, giving 0x862C with Space. A fresh state means the
    // combination is the only one, so it takes entry 0 and code 0xE0.
    struct Case {
        const char* what;
        std::vector<Action> actions;
        const char* shown;
        KeyKind kind;
        int code;               // a plain key's code
        std::uint16_t bytes;    // a combination's two bytes
        bool nothing = false;   // nothing captured: OK says so, the key keeps its function
    } cases[] = {
        {"A then B within half a second", {{kA, 0}, {kB, 300}}, "A+B", KeyKind::Combination, 0xE0, 0x0405},
        {"A then B later", {{kA, 0}, {kB, 500}}, "B", KeyKind::Key, 0x05, 0},
        {"Ctrl ticked, then C", {{0, 0, "ctrl_check"}, {kC, 100}}, "Ctrl+C", KeyKind::Combination, 0xE0, 0x8106},
        {"C, then Ctrl ticked", {{kC, 0}, {0, 0, "ctrl_check"}}, "Ctrl+C", KeyKind::Combination, 0xE0, 0x8106},
        {"Ctrl ticked and unticked", {{kC, 0}, {0, 0, "ctrl_check"}, {0, 0, "ctrl_check"}}, "C", KeyKind::Key, 0x06, 0},
        {"Alt and Shift with Space", {{0, 0, "alt_check"}, {0, 0, "shift_check"}, {0x20, 50}}, "Shift+Alt+Space bar", KeyKind::Combination, 0xE0, 0x862C},
        {"modifier keys alone", {{0xA0, 0}, {0xA2, 100}, {0x5B, 200}}, "", KeyKind::Key, 0x07, 0, true},
    };
    // Profile 1's KB_03, whose default D (0x07) is what it keeps when nothing is captured.
    const KeyRef key{1, false, "KB_03"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh state, so a combination from an earlier case cannot take
        // entry 0.
        state = kbtest::MakeState();
        const bool confirmed = Edit(key, [&](KeyEdit& d) {
            Click(d, "key_setting");
            EXPECT_TRUE(Find(d, "result_key_value")->IsVisible());
            // Choosing the key tab installs exactly one hook.
            EXPECT_EQ(platform::InstalledKeyboardHooks(), 1);
            // Only the differences between key times matter for pairing; the 50000 offset just
            // keeps every stamp apart from the fixture's starting time.
            for (const Action& a : c.actions) {
                if (a.box) Click(d, a.box);
                else Press(a.vk, 50000 + a.at);
            }
            EXPECT_EQ(Text(d, "result_key_value"), c.shown);
            // Clears any earlier record so that only the message boxes caused by OK are compared.
            told.clear();
            Click(d, "btn_ok");
            // With nothing captured, OK shows a message box and leaves the dialog open, so Cancel
            // is needed to end Run, which then returns false.
            if (c.nothing) {
                EXPECT_EQ(told, std::vector<std::string>{"MessageBox"});
                Click(d, "btn_cancel");
            }
        });
        EXPECT_EQ(confirmed, !c.nothing);
        const keyboard::KeyboardKey& k = Key(key);
        EXPECT_EQ(k.kind, c.kind);
        EXPECT_EQ(k.code, c.code);
        // For a combination, the key's name is the shown text and its bytes are the state's only
        // combination entry.
        if (c.kind == KeyKind::Combination) {
            ASSERT_EQ(state.combinations.size(), 1u);
            EXPECT_EQ(state.combinations[0].bytes, c.bytes);
            EXPECT_EQ(k.name, c.shown);
        }
    }
}

TEST_F(KeyboardKeyEdit, EveryWayOutEndsTheCaptureAndOnlyOkOrTheDefaultChangeTheKey) {
    // KB_02 of profile 0, whose default is C (0x06).
    const KeyRef key{0, false, "KB_02"};
    // OK gives the captured A (0x04). The default button restores C (0x06) and also confirms.
    // Cancel, the close button and Escape all leave the key at 0x20.
    struct Case {
        const char* way;
        bool confirmed;
        int code; // of the key afterwards; 0x20 is what it had
    } cases[] = {
        {"btn_ok", true, 0x04},
        {"btn_reset", true, 0x06},
        {"btn_cancel", false, 0x20},
        {"btn_colse", false, 0x20},
        {"escape", false, 0x20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        state = kbtest::MakeState();
        // The key is first given 0x20, so both the captured A and the default C can be told apart
        // from what it held.
        ASSERT_EQ(keyboard::ApplyAssignment(state, key, keyboard::KeyTabAssignment(0x20, 0)), keyboard::ApplyOutcome::Applied);
        const std::string before = kbtest::Picture(state);
        const bool confirmed = Edit(key, [&](KeyEdit& d) {
            Click(d, "key_setting");
            Press(kA, 0);
            EXPECT_EQ(Text(d, "result_key_value"), "A");
            EXPECT_TRUE(d.Capturing());
            if (std::string(c.way) == "escape") {
                // While the key tab captures, Escape is a key like any other...
                KeyPress(d, ui::key::Escape);
                Press(ui::key::Escape, 1000);
                EXPECT_TRUE(IsWindow(d.GetHWND()));
                EXPECT_EQ(Text(d, "result_key_value"), "Esc");
                // ...and on another tab it closes the dialog as Cancel does.
                Click(d, "macro_setting");
                EXPECT_EQ(platform::InstalledKeyboardHooks(), 0) << "the capture ends with the key tab";
                KeyPress(d, ui::key::Escape);
            } else {
                Click(d, c.way);
            }
        });
        EXPECT_EQ(confirmed, c.confirmed);
        EXPECT_EQ(Key(key).code, c.code);
        // A way out that does not confirm must leave every key, combination and device macro as it
        // was.
        if (!c.confirmed) EXPECT_EQ(kbtest::Picture(state), before);
    }
}

TEST_F(KeyboardKeyEdit, MacroAndMultimediaTabsAndTheChoicesTheKeyboardCannotHold) {
    // A name longer than the keyboard holds; the rules tests set the limit at 16 characters.
    state.library.push_back(kbtest::LibraryMacro(u"A name far too long for the keyboard"));
    // 200 steps is more than the 144 a keyboard macro may hold.
    state.library.push_back(kbtest::LibraryMacro(u"Huge", 200));
    // The two macros just appended, at indices 8 and 9 of the fixture's library.
    const int longName = static_cast<int>(state.library.size()) - 2, longSteps = longName + 1;
    // FN_4 on profile 0's function layer.
    const KeyRef key{0, true, "FN_4"};
    // Picks a row on the macro tab and presses OK. After a refusal the dialog stays open with a
    // message box recorded, so Cancel ends it and Choose returns false.
    auto Choose = [&](int macro) {
        told.clear();
        return Edit(key, [&](KeyEdit& d) {
            Click(d, "macro_setting");
            EXPECT_TRUE(Find(d, "result_macro_value")->IsVisible());
            Find<ui::CListUI>(d, "result_macro_value")->SelectItem(macro);
            Pump();
            Click(d, "btn_ok");
            if (!told.empty()) Click(d, "btn_cancel"); // still open after a refusal
        });
    };
    // "Reload" becomes the only device macro, so it plays as code 0xC0.
    EXPECT_TRUE(Choose(1));
    EXPECT_EQ(Key(key).kind, KeyKind::Macro);
    EXPECT_EQ(Key(key).code, 0xC0);
    EXPECT_EQ(Key(key).name, "Reload");
    EXPECT_TRUE(told.empty());

    // Each too-large macro is refused with one message box and no change to the state.
    for (int refused : {longName, longSteps}) {
        SCOPED_TRACE(refused);
        const std::string before = kbtest::Picture(state);
        EXPECT_FALSE(Choose(refused));
        EXPECT_EQ(told, std::vector<std::string>{"MessageBox"});
        EXPECT_EQ(kbtest::Picture(state), before);
    }
    // Six different macros in use: a seventh is refused with a message.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(keyboard::ApplyAssignment(state, {1, false, kbtest::KeyName(i)}, keyboard::MacroAssignment(state.library[2 + i])),
                  keyboard::ApplyOutcome::Applied);
    // KB_00 to KB_04 of profile 1 now play library macros 2 to 6, and FN_4 plays "Reload": six
    // different macros, the keyboard's maximum.
    const std::string before = kbtest::Picture(state);
    told.clear();
    // "Burst" (row 0) is none of the six, so giving it to KB_10 would need a seventh place.
    EXPECT_FALSE(Edit({1, false, "KB_10"}, [&](KeyEdit& d) {
        Click(d, "macro_setting");
        Find<ui::CListUI>(d, "result_macro_value")->SelectItem(0);
        Click(d, "btn_ok");
        EXPECT_TRUE(IsWindow(d.GetHWND())) << "the user may choose another function";
        Click(d, "btn_cancel");
    }));
    EXPECT_EQ(told, std::vector<std::string>{"MessageBox"});
    EXPECT_EQ(kbtest::Picture(state), before);

    // Giving FN_4 a media function drops its "Reload", the only key that played it.
    EXPECT_TRUE(Edit(key, [&](KeyEdit& d) {
        Click(d, "multimedia_setting");
        EXPECT_TRUE(Find(d, "result_mulitmedia_value")->IsVisible());
        EXPECT_FALSE(Find(d, "result_macro_value")->IsVisible());
        Find<ui::CComboUI>(d, "result_mulitmedia_value")->SelectItem(4);
        Pump();
        Click(d, "btn_ok");
    }));
    EXPECT_EQ(Key(key).kind, KeyKind::Media);
    EXPECT_EQ(Key(key).code, 0xA4);
    EXPECT_EQ(Key(key).name, halvoren::MediaKeyName(0xA4));
    EXPECT_EQ(state.deviceMacros.size(), 5u) << "the function-layer key gave its macro's place back";
    EXPECT_FALSE(Edit(key, [&](KeyEdit& d) {
        // Reopening the dialog on the key preselects the media row it now plays; Cancel then
        // returns false.
        EXPECT_EQ(Find<ui::CComboUI>(d, "result_mulitmedia_value")->GetCurSel(), 4) << "the tab starts at the key's function";
        Click(d, "btn_cancel");
    }));
}

// The dialog gives the key the macro the user chose, whatever happened to the library's
// order meanwhile.
TEST_F(KeyboardKeyEdit, TheChosenMacroIsTheOneGiven) {
    const KeyRef key{0, false, "KB_04"};
    EXPECT_TRUE(Edit(key, [&](KeyEdit& d) {
        Click(d, "macro_setting");
        Find<ui::CListUI>(d, "result_macro_value")->SelectItem(1); // "Reload"
        Pump();
        // After the erase, index 1 holds "Heal"; the key must still get "Reload", the macro that
        // was selected.
        state.library.erase(state.library.begin()); // "Burst" leaves the library
        Click(d, "btn_ok");
    }));
    ASSERT_EQ(Key(key).kind, KeyKind::Macro);
    EXPECT_EQ(Key(key).name, "Reload");
}

// OK on the key tab with nothing captured says so and keeps the dialog.
TEST_F(KeyboardKeyEdit, OkWithNothingCapturedSaysSo) {
    const KeyRef key{0, false, "KB_04"};
    const std::string before = kbtest::Picture(state);
    EXPECT_FALSE(Edit(key, [&](KeyEdit& d) {
        Click(d, "key_setting");
        Click(d, "btn_ok");
        EXPECT_TRUE(IsWindow(d.GetHWND())) << "the user may still press a key";
        Click(d, "btn_cancel");
    }));
    // Exactly one message box, the one that refused OK.
    EXPECT_EQ(told, std::vector<std::string>{"MessageBox"});
    EXPECT_EQ(kbtest::Picture(state), before);
}

TEST_F(KeyboardKeyEdit, TheFunctionLayerDialogSwitchesBetweenItsTwelveEntries) {
    // With profile 1 current, the dialog edits profile 1's function layer.
    state.currentProfile = 1;
    // RunKeyboardKeyDialog builds the dialog itself, so the script is set directly. No message box
    // is expected here, so any other modal window fails the cast assertion.
    SetModalScript([&](ui::CWindowWnd& w) {
        auto* d = dynamic_cast<KeyEdit*>(&w);
        ASSERT_NE(d, nullptr);
        uitest::Settle(w);
        auto* fn = Find<ui::CComboUI>(*d, "FN_key_setting");
        ASSERT_TRUE(fn && fn->IsVisible());
        // The selector starts at its first entry, FN_1, whose default is F1 (0x3A).
        EXPECT_EQ(fn->GetCurSel(), 0);
        ASSERT_EQ(fn->GetCount(), 12);
        EXPECT_EQ(Text(*d, "current_value"), "Current: F1");
        // Row 9 is FN_10, whose default is F10.
        fn->SelectItem(9);
        Pump();
        EXPECT_EQ(Text(*d, "current_value"), "Current: F10");
        Click(*d, "key_setting");
        // A single key-down is enough for the capture to hold A.
        EXPECT_TRUE(platform::InjectLowLevelKey({kA, ui::msg::KeyDown}));
        Pump();
        Click(*d, "btn_ok");
    });
    // The change lands on the entry chosen in the selector, FN_10 of profile 1.
    EXPECT_TRUE(keyboard::RunKeyboardKeyDialog(owner_->GetHWND(), state, "KB_00", true));
    EXPECT_EQ(platform::InstalledKeyboardHooks(), 0);
    EXPECT_EQ(state.fnLayer[1]["FN_10"].code, 0x04);
    EXPECT_EQ(state.fnLayer[1]["FN_10"].name, "A");
    // FN_1, the entry shown first, keeps its default.
    EXPECT_EQ(state.fnLayer[1]["FN_1"].code, 0x3A);
    EXPECT_EQ(state.fnLayer[0]["FN_10"].code, 0x43) << "the other profile's layer is not touched";
    // KB_FF is not among the state's 24 keys, so the call returns false.
    EXPECT_FALSE(keyboard::RunKeyboardKeyDialog(owner_->GetHWND(), state, "KB_FF", false)) << "no such key";
}

} // namespace
