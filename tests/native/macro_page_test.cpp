// The macro editor of the Tern page (macro file arrangement) in the real main window, with
// the real skin and step dialog, against the device emulator: what the user does, what is
// saved to the macro file and what the device is sent.
#include <deque>
#include <filesystem>

#include "macro/macro_collections.h"
#include "macro/macro_editor_page.h"
#include "platform/raw_input.h"
#include "tern_page_fixture.h"
#include "ui/core/edit.h"
#include "ui/core/list.h"

namespace {

namespace fs = std::filesystem;
using mousetest::Lines;
using mousetest::TernPageTest;
using mouse::Variant;
using Bytes = std::vector<unsigned char>;

class MacroEditorTest : public TernPageTest {
public:
    void SetUp() override {
        TernPageTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Click("macro_manager_Tern");
        editor = dynamic_cast<halvoren::MacroEditorPage*>(Control<ui::CControlUI>("macro_edit_container_Tern")->GetParent());
        ASSERT_NE(editor, nullptr) << "the Tern skin embeds the macro file editor";
        ui::headless::SetModalScript([this](ui::CWindowWnd& w) {
            shown.emplace_back(w.GetWindowClassName());
            if (answers.empty()) return w.Close(2);
            auto answer = std::move(answers.front());
            answers.pop_front();
            answer(static_cast<ui::WindowImplBase&>(w));
        });
    }

    // The next modal windows get these answers in turn; one without an answer is cancelled.
    using Answer = std::function<void(ui::WindowImplBase&)>;
    std::deque<Answer> answers;
    std::vector<std::string> shown;

    static void Ok(ui::WindowImplBase& w) {
        auto* ok = dynamic_cast<ui::CButtonUI*>(w.GetPaintManager().FindControl("btn_ok_Tern"));
        ASSERT_NE(ok, nullptr);
        ok->Activate();
    }
    static Answer Type(std::string first, std::string second = {}) {
        return [first, second](ui::WindowImplBase& w) {
            w.GetPaintManager().FindControl("result_value_Tern")->SetText(first);
            if (!second.empty()) w.GetPaintManager().FindControl("result_value2_Tern")->SetText(second);
            Ok(w);
        };
    }
    static Answer Confirm() { return [](ui::WindowImplBase& w) { Ok(w); }; }
    // The key capture: a key released anywhere, then OK.
    static Answer Release(int virtualKey) {
        return [virtualKey](ui::WindowImplBase& w) {
            platform::RawInputEvent e;
            e.virtualKey = virtualKey;
            e.keyMessage = 257;
            w.SendMessage(ui::msg::Input, 0, platform::InjectedRawInput(e));
            Ok(w);
        };
    }
    static Answer Button(int index) {
        return [index](ui::WindowImplBase& w) {
            dynamic_cast<ui::CComboUI*>(w.GetPaintManager().FindControl("result_mouse_combo_Tern"))->SelectItem(index);
            Ok(w);
        };
    }
    // A message box: OK.
    static Answer Message() {
        return [](ui::WindowImplBase& w) { w.Close(1); };
    }

    ui::CListUI* Names() { return Control<ui::CListUI>("Macro_Info_list_Tern"); }
    halvoren::MacroListUI* Steps() { return editor->Steps(); }
    std::vector<std::string> NameTexts() {
        std::vector<std::string> out;
        for (int i = 0; i < Names()->GetCount(); ++i) out.push_back(Names()->GetItemAt(i)->GetText());
        return out;
    }
    std::vector<int> StepCodes() {
        std::vector<int> out;
        for (const auto& s : Steps()->Rows()) out.push_back(s.code);
        return out;
    }
    void NewMacro(const std::string& name) {
        answers.push_back(Type(name));
        Click("AddMacroButton_Tern");
        ASSERT_TRUE(Settle());
    }
    void Insert(int kind) {
        auto* combo = Control<ui::CComboUI>("macro_insert_combo_Tern");
        combo->SelectItem(kind);
        ASSERT_TRUE(Settle());
    }
    void SendFromSteps(const char* type) { frame->GetPaintManager().SendNotify(Steps(), type); }
    fs::path MacroFile() { return files_ / "CorVant_MacroBin" / "MacroMouseTernData.hex"; }
    // The stream bytes of record n of the saved macro file, up to its last non-zero byte.
    Bytes SavedStream(std::size_t n) {
        const Bytes file = mousetest::ReadBytes(MacroFile());
        if (file.size() < (n + 1) * 240) return {};
        Bytes data(file.begin() + static_cast<long>(n * 240 + 16), file.begin() + static_cast<long>((n + 1) * 240));
        while (!data.empty() && data.back() == 0) data.pop_back();
        data.push_back(0); // the terminator the walk stops at
        return data;
    }
    void Input(const platform::RawInputEvent& e) { frame->SendMessage(ui::msg::Input, 0, platform::InjectedRawInput(e)); }
    void Key(int vk, unsigned message) {
        platform::RawInputEvent e;
        e.virtualKey = vk;
        e.keyMessage = message;
        Input(e);
    }
    void Buttons(unsigned flags) {
        platform::RawInputEvent e;
        e.kind = platform::RawInputEvent::Kind::Mouse;
        e.buttonFlags = flags;
        Input(e);
    }

    halvoren::MacroEditorPage* editor = nullptr;
};

TEST_F(MacroEditorTest, NewRenameAndDeleteAreSavedAndATakenNameIsRefusedWithAMessage) {
    NewMacro("Copy");
    NewMacro("Paste");
    EXPECT_EQ(NameTexts(), (std::vector<std::string>{"Copy", "Paste"}));
    EXPECT_EQ(mousetest::ReadBytes(MacroFile()).size(), 2u * 240);
    const Bytes saved = mousetest::ReadBytes(MacroFile());
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 8), (Bytes{0, 'C', 0, 'o', 0, 'p', 0, 'y'}));

    // A second "Copy": nothing is added, and the user is told why.
    answers = {Type("Copy"), Message()};
    shown.clear();
    Click("AddMacroButton_Tern");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(shown, (std::vector<std::string>{"MacroEdit_Tern", "MessageBox"}));
    EXPECT_EQ(NameTexts().size(), 2u);

    // Renaming to the other macro's name changes nothing; to a free name renames.
    Names()->SelectItem(0);
    answers = {Type("Paste"), Message()};
    frame->GetPaintManager().SendNotify(Names(), "menu_Name_ChangeName");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(NameTexts(), (std::vector<std::string>{"Copy", "Paste"}));
    answers = {Type("Cut")};
    frame->GetPaintManager().SendNotify(Names(), "menu_Name_ChangeName");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(NameTexts(), (std::vector<std::string>{"Cut", "Paste"}));

    // A cancelled confirmation deletes nothing; a confirmed one deletes and saves.
    Click("DeleteMacroButton_Tern");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(NameTexts().size(), 2u);
    answers = {Confirm()};
    Click("DeleteMacroButton_Tern");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(NameTexts(), (std::vector<std::string>{"Paste"}));
    EXPECT_EQ(mousetest::ReadBytes(MacroFile()).size(), 240u);
    EXPECT_EQ(Steps()->RowCount(), 0);
}

TEST_F(MacroEditorTest, InsertedAndEditedStepsBecomeTheSavedDeviceStream) {
    NewMacro("Click");
    Names()->SelectItem(0);
    Insert(3); // left click: press, 50 ms, release
    EXPECT_EQ(StepCodes(), (std::vector<int>{0xA1, 0xFE, 0x21}));
    EXPECT_EQ(SavedStream(0), (Bytes{0xFD, 0x01, 0xA1, 0xFE, 0x00, 0x32, 0x21, 0xFC, 0x00}));

    // A key press after the first step, captured from a released key; Shift becomes a
    // modifier row.
    Steps()->SelectItem(0);
    answers = {Release(0x41)};
    Insert(0);
    answers = {Release(161)};
    Insert(1);
    EXPECT_EQ(StepCodes(), (std::vector<int>{0xA1, 0x82, 0x01, 0xFE, 0x21}));
    EXPECT_EQ(Steps()->Row(2).value, 0x02);

    // Editing the release row to the right button keeps it a release; the delay takes the
    // typed value.
    Steps()->SelectItem(4);
    answers = {Button(1)};
    SendFromSteps("menu_Content_Edit");
    ASSERT_TRUE(Settle());
    Steps()->SelectItem(3);
    answers = {Type("120")};
    SendFromSteps("menu_Content_Edit");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(StepCodes(), (std::vector<int>{0xA1, 0x82, 0x01, 0xFE, 0x22}));
    EXPECT_EQ(SavedStream(0), (Bytes{0xFD, 0x01, 0xA1, 0x82, 0x04, 0x01, 0x02, 0xFE, 0x00, 0x78, 0x22, 0xFC, 0x00}));

    // Deleting a step asks first.
    Steps()->SelectItem(1);
    answers = {Confirm()};
    SendFromSteps("menu_Content_Delete");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(StepCodes(), (std::vector<int>{0xA1, 0x01, 0xFE, 0x22}));
}

TEST_F(MacroEditorTest, DelayAndRepeatEditsKeepTheirLimitsAndTheRepeatCountIsStored) {
    NewMacro("Loop");
    Names()->SelectItem(0);
    auto* delay = Control<ui::CEditUI>("delay_edit_Tern");
    delay->SetText("70000");
    frame->GetPaintManager().SendNotify(delay, ui::notify::TextChanged);
    EXPECT_EQ(delay->GetText(), "65534");

    auto* repeat = Control<ui::CEditUI>("circle_edit_Tern");
    repeat->SetText("7");
    frame->GetPaintManager().SendNotify(repeat, ui::notify::TextChanged);
    EXPECT_EQ(SavedStream(0), (Bytes{0xFD, 0x07, 0xFC, 0x00}));
    repeat->SetText("0");
    frame->GetPaintManager().SendNotify(repeat, ui::notify::TextChanged);
    EXPECT_EQ(repeat->GetText(), "1");
    EXPECT_EQ(SavedStream(0), (Bytes{0xFD, 0x01, 0xFC, 0x00}));

    // "While held" is loop byte 0; selecting the macro again shows it.
    Click("circle_all_Tern");
    EXPECT_EQ(SavedStream(0), (Bytes{0xFD, 0x00, 0xFC, 0x00}));
    EXPECT_FALSE(repeat->IsEnabled());
}

TEST_F(MacroEditorTest, RecordingTakesKeysAndClicksButNotTheRecordButtonsOwnClicks) {
    NewMacro("Rec");
    Names()->SelectItem(0);
    Click("delay_setting_Tern");
    auto* delay = Control<ui::CEditUI>("delay_edit_Tern");
    delay->SetText("30");
    frame->GetPaintManager().SendNotify(delay, ui::notify::TextChanged);

    Click("recordButton_Tern");
    ASSERT_TRUE(editor->Recording());
    EXPECT_EQ(Control("recordButton_Tern")->GetText(), "*043");
    // While recording, the lists offer no menu.
    const std::size_t windows = ui::headless::Windows().size();
    frame->GetPaintManager().SendNotify(Names(), ui::notify::Menu);
    EXPECT_EQ(ui::headless::Windows().size(), windows);

    Buttons(platform::rawbutton::kLeftDown); // the click that started it: over the button
    Key(0x41, 256);
    Key(0x41, 256); // auto-repeat
    Key(0x41, 257);
    frame->GetPaintManager().SendNotify(Control("recordButton_Tern"), ui::notify::MouseLeave);
    Buttons(platform::rawbutton::kRightDown);
    Buttons(platform::rawbutton::kRightUp);
    Buttons(platform::rawbutton::kWheel);
    Key(0x42, 256); // still held when the recording stops
    frame->GetPaintManager().SendNotify(Control("recordButton_Tern"), ui::notify::MouseEnter);
    Buttons(platform::rawbutton::kLeftDown);
    EXPECT_EQ(Steps()->RowCount(), 9) << "rows appear while recording";

    Click("recordButton_Tern");
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(editor->Recording());
    EXPECT_EQ(Control("recordButton_Tern")->GetText(), "*042");
    EXPECT_EQ(StepCodes(), (std::vector<int>{0x82, 0xFE, 0x02, 0xFE, 0xA2, 0xFE, 0x22, 0xFE}));
    EXPECT_EQ(SavedStream(0), (Bytes{0xFD, 0x01, 0x82, 0x04, 0xFE, 0x00, 0x1E, 0x02, 0x04, 0xFE, 0x00, 0x1E, 0xA2, 0xFE,
                                     0x00, 0x1E, 0x22, 0xFE, 0x00, 0x1E, 0xFC, 0x00}));
}

TEST_F(MacroEditorTest, RawInputIsAskedForOnlyWhileRecordingOrCapturingAKey) {
    NewMacro("Keys");
    Names()->SelectItem(0);
    platform::ForgetRawInputRegistrations();
    ui::NativeHandle captureWindow = nullptr;
    answers = {[&](ui::WindowImplBase& w) {
        captureWindow = platform::LastKeyboardRegistration().window;
        EXPECT_EQ(captureWindow, w.GetHWND()) << "the key capture takes the keyboard";
        Release(0x41)(w);
    }};
    Insert(0);
    EXPECT_NE(captureWindow, nullptr);
    EXPECT_EQ(platform::LastKeyboardRegistration().window, nullptr) << "given back when the dialog closes";
    // Recording takes both again, also after the capture had the keyboard, and gives them
    // back when it stops.
    Click("recordButton_Tern");
    EXPECT_EQ(platform::LastKeyboardRegistration().window, frame->GetHWND());
    EXPECT_EQ(platform::LastMouseRegistration().window, frame->GetHWND());
    Click("recordButton_Tern");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(platform::LastKeyboardRegistration().window, nullptr);
    EXPECT_EQ(platform::LastMouseRegistration().window, nullptr);
}

// The system refuses the raw input a recording needs: the user is told, and the editor does
// not pretend to record.
TEST_F(MacroEditorTest, ARecordingWithoutRawInputSaysSoAndDoesNotStart) {
    NewMacro("Rec");
    Names()->SelectItem(0);
    platform::RefuseRawInputRegistrations(true);
    answers = {Message()};
    shown.clear();
    Click("recordButton_Tern");
    ASSERT_TRUE(Settle());
    platform::RefuseRawInputRegistrations(false);
    EXPECT_EQ(shown, std::vector<std::string>{"MessageBox"});
    EXPECT_FALSE(editor->Recording());
    EXPECT_EQ(Control("recordButton_Tern")->GetText(), "*042");
    EXPECT_TRUE(Names()->IsEnabled());
    // Once the system gives the input, recording starts as ever.
    Click("recordButton_Tern");
    EXPECT_TRUE(editor->Recording());
    Click("recordButton_Tern");
    ASSERT_TRUE(Settle());
}

// The device stores a macro "Burst", assigned to key 5 of profile 1, and the macro file holds
// "burst", with no steps yet, when the program starts.
class StoredMacroTest : public MacroEditorTest {
public:
    const Bytes stored{0xFD, 0x01, 0xA1, 0x21, 0xFC, 0x00};
    void BeforeStart() override {
        mouse::MouseDeviceState state(Variant::Tern);
        int id = -1;
        ASSERT_TRUE(mouse::TernFamilyDevice(state).Open());
        ASSERT_TRUE(mouse::TernFamilyDevice(state).AddDeviceMacro(u"Burst", stored, &id));
        ASSERT_EQ(mouse::TernFamilyLibraryOf(Variant::Tern).Devcie_Set_Macro_Key(1, 5, 16, id >> 8, id & 0xFF, 0), 0);
        const auto file = halvoren::SerializeMacroRecords(halvoren::MacroLayoutOf(Variant::Tern), halvoren::MacroList{{u"burst", Bytes{0x00, 0x00}, -1}});
        ASSERT_TRUE(file.ok);
        fs::create_directories(MacroFile().parent_path());
        mousetest::WriteBytes(MacroFile(), Bytes(file.bytes.begin(), file.bytes.end()));
    }
};

TEST_F(StoredMacroTest, AMacroTheDeviceStoresFollowsEditsRenamesAndTheDelete) {
    // The file's macro of the same name (case aside) when the device connected is that macro.
    Names()->SelectItem(0);
    const Lines edit = CallsOf([&] { Insert(4); });
    EXPECT_NE(std::find(edit.begin(), edit.end(), "Device_Check_Change_Macro_Length_Tern(0,9) -> 0"), edit.end())
        << ::testing::PrintToString(edit);
    ASSERT_EQ(State().macros.size(), 1u);
    EXPECT_EQ(State().macros[0].data, (Bytes{0xFD, 0x01, 0xA2, 0xFE, 0x00, 0x32, 0x22, 0xFC, 0x00}));
    // The key follows the macro to the id the device gave it when it was stored again.
    const int newId = State().macros[0].id;
    const mouse::KeySlot& key5 = State().keyTables[0][4];
    EXPECT_EQ(key5.b1 << 8 | key5.b2, newId);

    answers = {Type("Triple")};
    const Lines rename = CallsOf([&] { frame->GetPaintManager().SendNotify(Names(), "menu_Name_ChangeName"); });
    ASSERT_FALSE(rename.empty());
    EXPECT_EQ(mousetest::NameOf(rename.back()), "Device_Set_Macro_Name_Tern");
    EXPECT_EQ(State().macros[0].name, u"Triple");

    answers = {Confirm()};
    const Lines removal = CallsOf([&] { Click("DeleteMacroButton_Tern"); });
    EXPECT_NE(std::find(removal.begin(), removal.end(), "Device_Set_Macro_Data_Tern(0,null,null,0) -> 0"), removal.end())
        << ::testing::PrintToString(removal);
    // Key 5 of profile 1 played it: it gets no function.
    EXPECT_NE(std::find_if(removal.begin(), removal.end(),
                           [](const std::string& l) { return l.rfind("Devcie_Set_Macro_Key_Tern(1,5,0,0,0,0)", 0) == 0; }),
              removal.end())
        << ::testing::PrintToString(removal);
    EXPECT_TRUE(State().macros.empty());
}

// A macro made or imported after the device connected is not the device's macro of its
// name: recording or editing it would overwrite a macro the user never linked to it. It
// stays unlinked after later reads too.
TEST_F(MacroEditorTest, AMacroMadeOrImportedLaterIsNotTheDevicesMacroOfItsName) {
    int id = -1;
    const Bytes stored{0xFD, 0x01, 0xA1, 0x21, 0xFC, 0x00};
    ASSERT_TRUE(mouse::TernFamilyDevice(State()).AddDeviceMacro(u"Burst", stored, &id));
    frame->RequestRead(Variant::Tern);
    ASSERT_TRUE(Settle());
    Click("macro_manager_Tern");

    NewMacro("burst");
    const std::string single = (files_ / "burst.hex").string();
    const auto file = halvoren::SerializeMacroRecords(halvoren::MacroLayoutOf(Variant::Tern), halvoren::MacroList{{u"Burst", stored, -1}});
    ASSERT_TRUE(file.ok);
    mousetest::WriteBytes(single, Bytes(file.bytes.begin(), file.bytes.end()));
    platform::FileDialogScript().answers = {single};
    frame->GetPaintManager().SendNotify(Names(), "menu_Name_Import_Single");
    ASSERT_TRUE(Settle());
    ASSERT_EQ(NameTexts(), (std::vector<std::string>{"burst", "Burst"}));
    for (int round = 0; round < 2; ++round) {
        for (int row : {0, 1}) {
            Names()->SelectItem(row);
            const Lines edit = CallsOf([&] { Insert(4); });
            EXPECT_TRUE(Without(edit, "Device_Get_").empty()) << round << " " << row << ": " << ::testing::PrintToString(edit);
        }
        frame->RequestRead(Variant::Tern); // a later read links nothing either
        ASSERT_TRUE(Settle());
    }
    ASSERT_EQ(State().macros.size(), 1u);
    EXPECT_EQ(State().macros[0].data, stored);
}

TEST_F(MacroEditorTest, ExportAndImportGoThroughTheFileDialogs) {
    NewMacro("One");
    NewMacro("Two");
    const std::string all = (files_ / "all.hex").string();
    const std::string single = (files_ / "one.hex").string();
    platform::FileDialogScript().answers = {all};
    frame->GetPaintManager().SendNotify(Names(), "menu_Name_Export");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(mousetest::ReadBytes(all), mousetest::ReadBytes(MacroFile()));

    Names()->SelectItem(0);
    platform::FileDialogScript().answers = {single};
    frame->GetPaintManager().SendNotify(Names(), "menu_Name_Export_Single");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(mousetest::ReadBytes(single).size(), 240u);

    // One macro is appended even when its name is taken; a whole file replaces the list.
    platform::FileDialogScript().answers = {single};
    frame->GetPaintManager().SendNotify(Names(), "menu_Name_Import_Single");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(NameTexts(), (std::vector<std::string>{"One", "Two", "One"}));
    platform::FileDialogScript().answers = {single};
    frame->GetPaintManager().SendNotify(Names(), "menu_Name_Import");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(NameTexts(), (std::vector<std::string>{"One"}));
    EXPECT_EQ(mousetest::ReadBytes(MacroFile()), mousetest::ReadBytes(single));
    EXPECT_EQ(platform::FileDialogScript().shown, (std::vector<std::string>{"save", "save", "open", "open"}));
    // Each dialog belongs to the main window, which cannot be closed under it.
    EXPECT_EQ(platform::FileDialogScript().owners, std::vector<void*>(4, frame->GetHWND()));
}

TEST_F(MacroEditorTest, StepRowsFollowALanguageChange) {
    NewMacro("Click");
    Names()->SelectItem(0);
    Insert(3);
    ui::CResourceManager& texts = ui::CResourceManager::Instance();
    const std::string before = texts.Resolve("*054");
    ASSERT_NE(Steps()->Row(0).text.find(before), std::string::npos);
    texts.SetText("*054", "Bouton gauche");
    frame->GetPaintManager().SendNotify(nullptr, "Change_Language_Profile", 0, 0, true);
    const bool settled = Settle();
    const std::string after = Steps()->Row(0).text;
    texts.SetText("*054", before);
    ASSERT_TRUE(settled);
    EXPECT_NE(after.find("Bouton gauche"), std::string::npos) << after;
    EXPECT_EQ(Steps()->RowCount(), 3);
}

} // namespace
