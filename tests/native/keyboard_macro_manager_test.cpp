// The keyboard's macro manager window, headless, with the shipped skins: recording through
// the low-level hooks (measured, fixed and no delays, mouse buttons, the record button's own
// clicks), the 144-byte limit, the hooks going with the window however it closes, and the
// library kept in the macro folder.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "pages/shell_state.h"
#include "keyboard/keyboard_key_dialog.h"
#include "keyboard/keyboard_macro_manager.h"
#include "keyboard_key_fixture.h"
#include "macro/macro_editor_page.h"
#include "macro/macro_list_ui.h"
#include "platform/low_level_hooks.h"
#include "platform/native/file_dialog_native.h"
#include "platform/raw_input.h"
#include "ui/core/button.h"
#include "ui/core/edit.h"
#include "ui/core/list.h"
#include "ui_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace ui::headless;
using halvoren::MacroFamily;
using halvoren::MacroRecord;
using halvoren::MacroStep;
using Bytes = std::vector<std::uint8_t>;
namespace code = halvoren::stepcode;

constexpr unsigned kKeyDown = 256, kKeyUp = 257;
constexpr unsigned kLeftDown = 513, kLeftUp = 514, kRightDown = 516, kRightUp = 517;
constexpr int kA = 0x41; // virtual key of A (key code 0x04)
const ui::Point kElsewhere{3000, 2000};

class KeyboardMacroManagerTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        owner_ = uitest::Open(R"(<Window size="1310,749"><Control name="page"/></Window>)");
        owner_->MoveWindow({100, 50, 1410, 799});
        ui::CResourceManager::Instance().SetResourcePath(std::string(HALVOREN_FIXTURES_DIR) + "/../../skin/");
        // A macro folder of this process alone: the tests run side by side.
        folder_ = fs::path(testing::TempDir()) / ("kbmacro_" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        halvoren::Shell().macroFolder = folder_.string();
        platform::FileDialogScript() = {};
        SetModalScript([this](ui::CWindowWnd& w) {
            shown_.emplace_back(w.GetWindowClassName());
            if (answers_.empty()) return w.Close(2);
            auto answer = std::move(answers_.front());
            answers_.pop_front();
            answer(static_cast<ui::WindowImplBase&>(w));
        });
        state_.library = {MacroRecord{u"Combo", halvoren::EmptyMacroData(MacroFamily::Keyboard), -1}};
    }
    void TearDown() override {
        SetModalScript({});
        platform::SetMillisecondsNow(std::nullopt);
        UiTest::TearDown();
        halvoren::Shell().macroFolder.clear();
        fs::remove_all(folder_);
    }

    ui::WindowImplBase& Open() {
        keyboard::OpenKeyboardMacroManager(owner_->GetHWND(), state_);
        auto* w = dynamic_cast<ui::WindowImplBase*>(keyboard::KeyboardMacroManagerWindow());
        EXPECT_NE(w, nullptr);
        for (const std::string& e : w->SkinErrors()) ADD_FAILURE() << "skin error: " << e;
        EXPECT_EQ(w->GetWindowClassName(), "MacroManagerPage");
        uitest::Settle(*w);
        return *w;
    }
    template <class T = ui::CControlUI>
    T* Control(const std::string& name) {
        auto* w = dynamic_cast<ui::WindowImplBase*>(keyboard::KeyboardMacroManagerWindow());
        T* c = w ? dynamic_cast<T*>(w->GetPaintManager().FindControl(name)) : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void Click(const std::string& name) {
        ASSERT_TRUE(Control<ui::CButtonUI>(name)->Activate()) << name;
        Pump();
    }
    void Send(const std::string& name, const char* type) {
        auto* w = dynamic_cast<ui::WindowImplBase*>(keyboard::KeyboardMacroManagerWindow());
        w->GetPaintManager().SendNotify(Control(name), type);
        Pump();
    }
    halvoren::MacroListUI* Steps() { return Control<halvoren::MacroListUI>("listex1"); }
    // Selects the first macro and starts recording (the pointer stays over the button: only
    // where a click happens tells whether it is the record button's own).
    void StartRecording() {
        Control<ui::CListUI>("listex")->SelectItem(0);
        Pump();
        Click("recordButton");
        Send("recordButton", "mouseenter");
    }
    static void Key(int vk, unsigned message, std::int64_t at) {
        platform::SetMillisecondsNow(at);
        EXPECT_TRUE(platform::InjectLowLevelKey({vk, message}));
        Pump();
    }
    static void Mouse(unsigned message, ui::Point at, std::int64_t time) {
        platform::SetMillisecondsNow(time);
        EXPECT_TRUE(platform::InjectLowLevelMouse({message, 0, at.x, at.y}));
        Pump();
    }
    ui::Point RecordButtonOnScreen() {
        const ui::Point origin = keyboard::KeyboardMacroManagerWindow()->HostClientOrigin();
        const ui::Point c = uitest::Center(Control("recordButton"));
        return {c.x + origin.x, c.y + origin.y};
    }
    std::vector<std::pair<int, int>> RowCodes() {
        std::vector<std::pair<int, int>> out;
        for (const MacroStep& s : Steps()->Rows()) out.emplace_back(s.code, s.value);
        return out;
    }
    static bool Hooked() { return platform::InstalledKeyboardHooks() + platform::InstalledMouseHooks() != 0; }

    using Answer = std::function<void(ui::WindowImplBase&)>;
    static Answer Type(std::string text) {
        return [text](ui::WindowImplBase& w) {
            w.GetPaintManager().FindControl("result_value")->SetText(text);
            dynamic_cast<ui::CButtonUI*>(w.GetPaintManager().FindControl("btn_ok"))->Activate();
        };
    }
    static Answer Ok() {
        return [](ui::WindowImplBase& w) { w.Close(1); };
    }

    std::unique_ptr<uitest::TestWindow> owner_;
    fs::path folder_;
    keyboard::KeyboardState state_;
    std::deque<Answer> answers_;
    std::vector<std::string> shown_;
};

TEST_F(KeyboardMacroManagerTest, RecordsKeysAndButtonsWithMeasuredDelaysInStepsOf8Ms) {
    Open();
    EXPECT_FALSE(Hooked()) << "the hooks are there only while recording";
    StartRecording();
    EXPECT_EQ(platform::InstalledKeyboardHooks(), 1);
    EXPECT_EQ(platform::InstalledMouseHooks(), 1);

    Key(kA, kKeyDown, 1000);
    Key(kA, kKeyDown, 1100); // held: the repeat is no new step
    Key(kA, kKeyUp, 1800);
    Mouse(kRightDown, kElsewhere, 2000);
    Mouse(kRightUp, kElsewhere, 2016);
    // The clicks that stop the recording, on the record button itself, are not taken.
    Mouse(kLeftDown, RecordButtonOnScreen(), 2500);
    Mouse(kLeftUp, RecordButtonOnScreen(), 2600);
    Click("recordButton");
    EXPECT_FALSE(Hooked());

    const std::vector<std::pair<int, int>> expected = {
        {code::kKeyPress, 0x04}, {code::kDelay, 100}, {code::kKeyRelease, 0x04}, {code::kDelay, 25},
        {code::kRightPress, code::kRightPress}, {code::kDelay, 2}, {code::kRightRelease, code::kRightRelease}};
    EXPECT_EQ(RowCodes(), expected);
    EXPECT_NE(Steps()->Row(1).text.find("800 ms"), std::string::npos) << Steps()->Row(1).text;
    const Bytes stream{0x05, 0x00, 0x81, 0x04, 0x04, 0x00, 0x64, 0x01, 0x04, 0x04, 0x00, 0x19,
                       0x82, 0x02, 0x04, 0x00, 0x02, 0x02, 0x02, 0x06};
    EXPECT_EQ(state_.library[0].data, stream);

    // Saved at once: a fresh read of the macro folder has it.
    keyboard::KeyboardState fresh;
    keyboard::LoadKeyboardMacroLibrary(fresh);
    ASSERT_EQ(fresh.library.size(), 1u);
    EXPECT_EQ(fresh.library[0].name, u"Combo");
    ASSERT_EQ(fresh.library[0].data.size(), 144u);
    EXPECT_TRUE(std::equal(stream.begin(), stream.end(), fresh.library[0].data.begin()));
    EXPECT_TRUE(shown_.empty());
}

TEST_F(KeyboardMacroManagerTest, FixedDelaysAreStoredAsTypedAndNoDelayAddsNone) {
    struct Case {
        const char* option;
        const char* typed; // into "delay_edit", or null
        std::vector<std::pair<int, int>> rows;
    } cases[] = {
        {"delay_setting", "30", {{code::kKeyPress, 4}, {code::kDelay, 30}, {code::kKeyRelease, 4}}},
        {"delay_setting", "70000", {{code::kKeyPress, 4}, {code::kDelay, 65534}, {code::kKeyRelease, 4}}},
        {"delay_no", nullptr, {{code::kKeyPress, 4}, {code::kKeyRelease, 4}}},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + (c.typed ? c.typed : ""));
        Click(c.option);
        if (c.typed) {
            Control("delay_edit")->SetText(c.typed);
            Send("delay_edit", ui::notify::TextChanged);
        }
        StartRecording();
        Key(kA, kKeyDown, 5000);
        Key(kA, kKeyUp, 9000);
        Click("recordButton");
        EXPECT_EQ(RowCodes(), c.rows);
    }
    EXPECT_NE(Steps()->Row(0).text.find("A"), std::string::npos);
}

TEST_F(KeyboardMacroManagerTest, TheHooksGoWithTheWindowHoweverItClosesAndTheRecordingIsKept) {
    const std::vector<std::pair<const char*, std::function<void()>>> closes = {
        {"closebtn", [this] { Click("closebtn"); }},
        {"cancelbtn", [this] { Click("cancelbtn"); }},
        {"okbtn", [this] { Click("okbtn"); }},
        {"the system", [] {
             keyboard::KeyboardMacroManagerWindow()->PostMessage(ui::msg::Close);
             Pump();
         }},
    };
    for (const auto& [how, close] : closes) {
        SCOPED_TRACE(how);
        state_.library[0].data = halvoren::EmptyMacroData(MacroFamily::Keyboard);
        Open();
        StartRecording();
        Key(kA, kKeyDown, 100);
        Key(kA, kKeyUp, 180);
        ASSERT_TRUE(Hooked());
        close();
        EXPECT_EQ(keyboard::KeyboardMacroManagerWindow(), nullptr);
        EXPECT_FALSE(Hooked());
        EXPECT_FALSE(platform::InjectLowLevelKey({kA, kKeyDown}));
        EXPECT_EQ(state_.library[0].data, (Bytes{0x05, 0x00, 0x81, 0x04, 0x04, 0x00, 0x0A, 0x01, 0x04, 0x06}));
    }

    // The main window going first takes the manager and its hooks along.
    Open();
    StartRecording();
    ASSERT_TRUE(Hooked());
    owner_->Close();
    Pump();
    EXPECT_EQ(keyboard::KeyboardMacroManagerWindow(), nullptr);
    EXPECT_FALSE(Hooked());
}

// The key dialog over the open manager: the manager takes no input while the dialog is
// up, and its recording keeps the desktop's keys after the dialog captured one and closed.
TEST_F(KeyboardMacroManagerTest, TheKeyDialogOverTheManagerLeavesItsRecordingItsKeys) {
    const keyboard::KeyboardState keys = kbtest::MakeState();
    state_.keyCount = keys.keyCount;
    state_.keys = keys.keys;
    state_.fnLayer = keys.fnLayer;
    ui::WindowImplBase& manager = Open();
    StartRecording();
    Key(kA, kKeyDown, 1000);
    Key(kA, kKeyUp, 1100);
    const int recorded = Steps()->RowCount();
    ASSERT_GT(recorded, 0);

    bool managerEnabled = true;
    std::string captured;
    answers_.push_back([&](ui::WindowImplBase& dialog) {
        managerEnabled = IsWindowEnabled(manager.GetHWND());
        ASSERT_TRUE(dynamic_cast<ui::CButtonUI*>(dialog.GetPaintManager().FindControl("key_setting"))->Activate());
        Pump();
        Key(0x42, kKeyDown, 2000);
        captured = dialog.GetPaintManager().FindControl("result_key_value")->GetText();
        dialog.Close(2);
    });
    EXPECT_FALSE(keyboard::RunKeyboardKeyDialog(owner_->GetHWND(), state_, "KB_03", false));
    EXPECT_EQ(shown_, std::vector<std::string>{"KeyEdit"});
    EXPECT_FALSE(managerEnabled) << "a modal dialog takes the input of every window of the program";
    EXPECT_TRUE(IsWindowEnabled(manager.GetHWND()));
    EXPECT_EQ(captured, "B");
    const int afterDialog = Steps()->RowCount();
    Key(0x43, kKeyDown, 3000);
    EXPECT_GT(Steps()->RowCount(), afterDialog) << "the recording still hears the keyboard";
    Click("recordButton");
    EXPECT_EQ(platform::InstalledKeyboardHooks(), 0);
}

TEST_F(KeyboardMacroManagerTest, AFullMacroStopsTheRecordingAndSaysSo) {
    Open();
    Click("delay_no");
    StartRecording();
    answers_.push_back(Ok());
    // Keys until the recording no longer listens (bounded).
    int events = 0;
    while (events < 200 && platform::InjectLowLevelKey({kA, events % 2 ? kKeyUp : kKeyDown})) {
        Pump();
        ++events;
    }
    EXPECT_EQ(events, 71) << "70 steps and the one that did not fit";
    EXPECT_EQ(shown_, std::vector<std::string>{"MessageBox"});
    EXPECT_FALSE(Hooked()) << "the recording ended";
    // Loop (2) + 70 key steps (2 each) + end (1) = 143: one more would pass 144 bytes.
    EXPECT_EQ(Steps()->RowCount(), 70);
    EXPECT_EQ(state_.library[0].data.size(), 143u);
}

TEST_F(KeyboardMacroManagerTest, MacrosAreAddedRenamedDeletedAndTheLibraryExportedAndImported) {
    ui::WindowImplBase& w = Open();
    keyboard::OpenKeyboardMacroManager(owner_->GetHWND(), state_);
    EXPECT_EQ(keyboard::KeyboardMacroManagerWindow(), &w) << "one manager at a time";

    answers_.push_back(Type("Reload"));
    Click("AddMacroButton");
    ASSERT_EQ(state_.library.size(), 2u);
    EXPECT_EQ(state_.library[1].name, u"Reload");
    EXPECT_EQ(state_.library[1].data, halvoren::EmptyMacroData(MacroFamily::Keyboard));
    EXPECT_EQ(shown_, std::vector<std::string>{"MacroEdit"});

    answers_.push_back(Type("Combo")); // taken: refused
    Send("listex", "menu_Name_ChangeName");
    EXPECT_EQ(state_.library[1].name, u"Reload");
    answers_.clear();

    const std::string exported = (folder_ / "export.hex").string();
    platform::FileDialogScript().answers = {exported};
    Send("listex", "menu_Name_Export");
    ASSERT_TRUE(fs::exists(exported));
    EXPECT_EQ(fs::file_size(exported), 2 * 176u);

    answers_.push_back(Ok());
    Send("listex", "menu_Name_Delete");
    ASSERT_EQ(state_.library.size(), 1u);

    platform::FileDialogScript().answers = {exported};
    Send("listex", "menu_Name_Import");
    ASSERT_EQ(state_.library.size(), 2u);
    EXPECT_EQ(Control<ui::CListUI>("listex")->GetCount(), 2);

    keyboard::KeyboardState fresh;
    keyboard::LoadKeyboardMacroLibrary(fresh);
    ASSERT_EQ(fresh.library.size(), 2u);
    EXPECT_EQ(fresh.library[1].name, u"Reload");
}

// The main window goes while the manager's delete confirmation is open (the manager and
// its dialog go with it): the editor's code after the dialog still runs on the manager, which
// is freed only when the click that opened the dialog has been handled. (Under the address
// sanitizer a manager freed earlier fails this test.)
TEST_F(KeyboardMacroManagerTest, ClosedUnderItsOwnDialogTheManagerIsFreedOnlyAfterTheClickEnds) {
    ui::WindowImplBase& w = Open();
    Control<ui::CListUI>("listex")->SelectItem(0);
    Pump();
    bool asked = false;
    answers_.push_back([&](ui::WindowImplBase&) {
        asked = true;
        owner_->SendMessage(ui::msg::Close, 0, 0);
    });
    ClickControl(w, Control("DeleteMacroButton"));
    EXPECT_TRUE(asked);
    EXPECT_EQ(keyboard::KeyboardMacroManagerWindow(), nullptr);
    EXPECT_EQ(state_.library.size(), 1u) << "the confirmation was not given";
}

TEST_F(KeyboardMacroManagerTest, ALibraryThatCannotBeReadStartsEmpty) {
    keyboard::LoadKeyboardMacroLibrary(state_);
    EXPECT_TRUE(state_.library.empty()) << "no file yet";
    fs::create_directories(folder_ / "MacroKeyBoardData_heron.hex"); // a folder where the file should be
    state_.library = {MacroRecord{u"old", {}, -1}};
    keyboard::LoadKeyboardMacroLibrary(state_);
    EXPECT_TRUE(state_.library.empty());

    // A library that is there but cannot be read (a pipe here; on Windows a file another
    // program holds locked) is not replaced by the first change: the user is told instead.
    const fs::path library = folder_ / "MacroKeyBoardData_heron.hex";
    fs::remove_all(library);
    ASSERT_EQ(mkfifo(library.c_str(), 0600), 0);
    keyboard::LoadKeyboardMacroLibrary(state_);
    Open();
    answers_ = {Type("Reload"), Ok()};
    Click("AddMacroButton");
    EXPECT_EQ(state_.library.size(), 1u) << "the change stays in the manager";
    EXPECT_TRUE(fs::is_fifo(library));
    EXPECT_EQ(shown_, (std::vector<std::string>{"MacroEdit", "MessageBox"}));
}

} // namespace
