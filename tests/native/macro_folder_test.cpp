// The macro editor's folder arrangement with the real skin and step dialog, over a macro
// folder of the test's own: files as tree nodes, names unique across the folder, file
// renames and deletes on disk, imports into the selected file, and what the device is asked
// to follow (through a host that records it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>

#include "macro/macro_editor_page.h"
#include "macro/macro_file.h"
#include "macro/macro_folder_page.h"
#include "macro/macro_store.h"
#include "platform/native/file_dialog_native.h"
#include "ui/core/button.h"
#include "ui/core/list.h"
#include "ui/core/markup.h"
#include "ui/core/menu.h"
#include "ui/core/resource_manager.h"
#include "ui/core/tree.h"
#include "ui/headless/headless.h"
#include "ui_test_support.h"

namespace {

namespace fs = std::filesystem;
using halvoren::MacroRecord;
using halvoren::Variant;

struct RecordingHost : halvoren::MacroEditorHost {
    explicit RecordingHost(const fs::path& root) : store((root / "user").string(), (root / "program").string()) {}
    halvoren::MacroStore& Store() override { return store; }
    void Tell(std::string_view textId, std::string_view) override { told.emplace_back(textId); }
    // As the mouse page does, only macros linked to a device macro reach the device.
    void RenameOnDevice(const MacroRecord& m) override { Note("rename", m); }
    void RemoveFromDevice(const MacroRecord& m) override { Note("remove", m); }
    void UpdateOnDevice(const MacroRecord& m) override { Note("update", m); }
    void Note(const char* what, const MacroRecord& m) {
        if (m.deviceId != -1) device.push_back(what + (" " + Utf8(m.name)) + " " + std::to_string(m.deviceId));
    }
    int DeviceIdFor(const std::u16string& name) override {
        for (const auto& [stored, id] : onDevice)
            if (ui::EqualsNoCase(Utf8(stored), Utf8(name))) return id;
        return -1;
    }
    static std::string Utf8(const std::u16string& s) { return std::string(s.begin(), s.end()); }

    halvoren::MacroStore store;
    std::vector<std::string> told, device;
    std::map<std::u16string, int> onDevice;
};

MacroRecord Named(const char16_t* name) {
    MacroRecord m;
    m.name = name;
    m.data = {0xFD, 0x01, 0xA1, 0x21, 0xFC, 0x00};
    return m;
}

class MacroFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::current_path() / ("macro_folder_" + std::to_string(getpid()));
        fs::remove_all(root_);
        const halvoren::MacroLayout& layout = halvoren::MacroLayoutOf(Variant::Tern);
        // The program's default folder: A with M1 and M2, B with M3. M3 is on the device.
        fs::create_directories(root_ / "program" / layout.subfolder);
        Write(root_ / "program" / layout.subfolder / "A.hex", {Named(u"M1"), Named(u"M2")});
        Write(root_ / "program" / layout.subfolder / "B.hex", {Named(u"M3")});
        host_ = std::make_unique<RecordingHost>(root_);
        host_->onDevice[u"M3"] = 7;
        OpenEditor("MacroSettingFolderPage_Tern", Variant::Tern);
        ui::headless::SetModalScript([this](ui::CWindowWnd& w) {
            if (answers_.empty()) return w.Close(2);
            auto answer = std::move(answers_.front());
            answers_.pop_front();
            answer(static_cast<ui::WindowImplBase&>(w));
        });
        platform::FileDialogScript() = {};
    }
    // A window with the editor of that class, which reads the variant's macros afresh.
    void OpenEditor(const std::string& className, Variant variant) {
        window_.reset();
        variant_ = variant;
        halvoren::MacroCollectionsOf(variant) = {};
        ui::CResourceManager::Instance().SetResourcePath(HALVOREN_FIXTURES_DIR "/../../skin/");
        const fs::path skin = root_ / "window.xml";
        std::ofstream(skin) << R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="1000,620"><Include source="XML\common_styles.xml"/>
<VerticalLayout><)" << className << R"(/></VerticalLayout></Window>)";
        window_ = std::make_unique<uitest::TestWindow>(fs::relative(skin, HALVOREN_FIXTURES_DIR "/../../skin/").string());
        window_->factory = [this](const std::string& cls) -> ui::CControlUI* {
            return halvoren::CreateMacroEditor(cls, &window_->GetPaintManager(), variant_, *host_);
        };
        ASSERT_TRUE(window_->Create(nullptr, "test", ui::style::Popup | ui::style::Visible, 0));
        uitest::Settle(*window_);
    }
    void TearDown() override {
        ui::headless::SetModalScript({});
        window_.reset();
        ui::headless::Reset();
        halvoren::MacroCollectionsOf(Variant::Tern) = {};
        halvoren::MacroCollectionsOf(variant_) = {};
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    static void Write(const fs::path& file, const halvoren::MacroList& list) {
        const auto bytes = halvoren::SerializeMacroRecords(halvoren::MacroLayoutOf(Variant::Tern), list);
        ASSERT_TRUE(bytes.ok);
        std::ofstream(file, std::ios::binary) << bytes.bytes;
    }
    static std::vector<std::u16string> NamesIn(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::u16string> out;
        const auto span = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        for (const MacroRecord& m : halvoren::ParseMacroRecords(halvoren::MacroLayoutOf(Variant::Tern), span))
            out.push_back(m.name);
        return out;
    }
    fs::path UserFile(const std::string& name) const { return root_ / "user" / "MacroMouseTernData" / name; }

    ui::CTreeViewUI* Tree() { return window_->Find<ui::CTreeViewUI>("Macro_Info_list_Tern"); }
    halvoren::MacroFolderPage* Page() {
        return dynamic_cast<halvoren::MacroFolderPage*>(window_->Find("macro_edit_container_Tern")->GetParent());
    }
    std::vector<std::string> TreeTexts() {
        std::vector<std::string> out;
        for (int i = 0; i < Tree()->GetCount(); ++i) {
            auto* node = dynamic_cast<ui::CTreeNodeUI*>(Tree()->GetItemAt(i));
            out.push_back(std::string(node->GetTreeLevel(), '-') + node->GetText());
        }
        return out;
    }
    int IndexOf(const std::string& text) {
        for (int i = 0; i < Tree()->GetCount(); ++i)
            if (Tree()->GetItemAt(i)->GetText() == text) return i;
        return -1;
    }
    void Command(const std::string& selected, const char* command) {
        if (!selected.empty()) Tree()->SelectItem(IndexOf(selected));
        else Tree()->SelectItem(-1);
        window_->GetPaintManager().SendNotify(Tree(), command);
        ui::headless::Pump();
    }
    static std::function<void(ui::WindowImplBase&)> Type(std::string text) {
        return [text](ui::WindowImplBase& w) {
            w.GetPaintManager().FindControl("result_value_Tern")->SetText(text);
            dynamic_cast<ui::CButtonUI*>(w.GetPaintManager().FindControl("btn_ok_Tern"))->Activate();
        };
    }
    static std::function<void(ui::WindowImplBase&)> Confirm() {
        return [](ui::WindowImplBase& w) { dynamic_cast<ui::CButtonUI*>(w.GetPaintManager().FindControl("btn_ok_Tern"))->Activate(); };
    }

    fs::path root_;
    Variant variant_ = Variant::Tern;
    std::unique_ptr<RecordingHost> host_;
    std::unique_ptr<uitest::TestWindow> window_;
    std::deque<std::function<void(ui::WindowImplBase&)>> answers_;
};

TEST_F(MacroFolderTest, FirstUseCopiesTheDefaultFilesAndShowsThemAsATree) {
    EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"A", "-M1", "-M2", "B", "-M3"}));
    EXPECT_TRUE(fs::exists(UserFile("A.hex")));
    EXPECT_TRUE(fs::exists(UserFile("B.hex")));
    EXPECT_EQ(halvoren::MacroCollectionsOf(Variant::Tern).folder["B.hex"][0].deviceId, 7) << "linked to the device by name";
    Tree()->SelectItem(IndexOf("M2"));
    EXPECT_EQ(Page()->SelectedFileKey(), "A.hex");
    ASSERT_NE(Page()->SelectedMacro(), nullptr);
    EXPECT_EQ(Page()->SelectedMacro()->name, u"M2");
    EXPECT_EQ(Page()->Steps()->RowCount(), 2);
}

TEST_F(MacroFolderTest, MacroNamesAreUniqueAcrossTheWholeFolder) {
    answers_ = {Type("M3")};
    Command("M1", "menu_Name_New");
    EXPECT_EQ(TreeTexts().size(), 5u);
    EXPECT_EQ(host_->told, (std::vector<std::string>{"macro.name_taken"}));
    answers_ = {Type("M4")};
    Command("M1", "menu_Name_New");
    EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"A", "-M1", "-M2", "-M4", "B", "-M3"}));
    EXPECT_EQ(NamesIn(UserFile("A.hex")), (std::vector<std::u16string>{u"M1", u"M2", u"M4"}));
}

TEST_F(MacroFolderTest, FilesAreCreatedRenamedAndDeletedOnDisk) {
    answers_ = {Type("C")};
    Command("", "menu_Name_New_File");
    EXPECT_TRUE(fs::exists(UserFile("C.hex")));
    EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"A", "-M1", "-M2", "B", "-M3", "C"}));

    // Renaming A to C would lose C: refused with a message. To D: the file moves, its
    // macros stay.
    answers_ = {Type("C")};
    Command("A", "menu_Name_ChangeName");
    EXPECT_TRUE(fs::exists(UserFile("A.hex")));
    EXPECT_EQ(host_->told.size(), 1u);
    answers_ = {Type("D")};
    Command("A", "menu_Name_ChangeName");
    EXPECT_FALSE(fs::exists(UserFile("A.hex")));
    EXPECT_EQ(NamesIn(UserFile("D.hex")), (std::vector<std::u16string>{u"M1", u"M2"}));

    // Names that would leave the folder are refused.
    for (const char* bad : {"..", "x\\y", "CON", "a:b"}) {
        answers_ = {Type(bad)};
        Command("", "menu_Name_New_File");
    }
    EXPECT_EQ(host_->told.size(), 5u);
    EXPECT_EQ(fs::directory_iterator(root_ / "user" / "MacroMouseTernData") == fs::directory_iterator(), false);

    // Deleting B removes its file and asks the device to drop its macros.
    answers_ = {Confirm()};
    Command("B", "menu_Name_Delete");
    EXPECT_FALSE(fs::exists(UserFile("B.hex")));
    EXPECT_EQ(host_->device, (std::vector<std::string>{"remove M3 7"}));
    EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"C", "D", "-M1", "-M2"}));
}

TEST_F(MacroFolderTest, ImportGoesIntoTheSelectedFileOrAFileOfItsOwnName) {
    const fs::path outside = root_ / "shared.hex";
    Write(outside, {Named(u"X1"), Named(u"X2")});
    platform::FileDialogScript().answers = {outside.string()};
    Command("M2", "menu_Name_Import");
    EXPECT_EQ(NamesIn(UserFile("A.hex")), (std::vector<std::u16string>{u"M1", u"M2", u"X1", u"X2"}));
    platform::FileDialogScript().answers = {outside.string()};
    Command("", "menu_Name_Import");
    EXPECT_EQ(NamesIn(UserFile("shared.hex")), (std::vector<std::u16string>{u"X1", u"X2"}));
    EXPECT_NE(IndexOf("shared"), -1);
}

TEST_F(MacroFolderTest, RenamingAStoredMacroAsksTheDeviceToFollow) {
    answers_ = {Type("Burst")};
    Command("M3", "menu_Name_ChangeName");
    EXPECT_EQ(host_->device, (std::vector<std::string>{"rename Burst 7"}));
    EXPECT_EQ(NamesIn(UserFile("B.hex")), (std::vector<std::u16string>{u"Burst"}));
    // A macro the device does not store asks nothing of it.
    answers_ = {Type("Other")};
    Command("M1", "menu_Name_ChangeName");
    EXPECT_EQ(host_->device.size(), 1u);
}

TEST_F(MacroFolderTest, TheNameMenuOpensOnTheTreeWithItsItems) {
    Tree()->SelectItem(IndexOf("M1"));
    window_->GetPaintManager().SendNotify(Tree()->GetItemAt(IndexOf("M1")), ui::notify::Menu);
    ui::headless::Pump();
    ui::CMenuWnd* menu = nullptr;
    for (ui::CWindowWnd* w : ui::headless::Windows())
        if (auto* m = dynamic_cast<ui::CMenuWnd*>(w)) menu = m;
    ASSERT_NE(menu, nullptr);
    for (const char* item : {"menu_Name_New", "menu_Name_New_File", "menu_Name_ChangeName", "menu_Name_Delete",
                             "menu_Name_Export", "menu_Name_Import", "menu_Name_Export_Single", "menu_Name_Import_Single"})
        EXPECT_NE(menu->GetPaintManager().FindControl(item), nullptr) << item;
    menu->Close(0);
    ui::headless::Pump();
}

// A file read only in part (cut at the read limit) or not at all is never saved over: the
// change stays in the editor, the user is told, and the file keeps what was not read.
TEST_F(MacroFolderTest, AFileNotReadWholeIsNeverSavedOver) {
    // 101 Heron_Driver macros: the 2048-byte records fill the read limit after 100.
    const halvoren::MacroLayout& driver = halvoren::MacroLayoutOf(Variant::Heron_Driver);
    halvoren::MacroList hundredAndOne;
    for (int i = 0; i < 101; ++i) {
        MacroRecord m;
        m.name = u"D" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + std::u16string(1, static_cast<char16_t>(u'a' + i / 26));
        m.data.assign(driver.dataField, 0);
        hundredAndOne.push_back(m);
    }
    const auto bytes = halvoren::SerializeMacroRecords(driver, hundredAndOne);
    ASSERT_TRUE(bytes.ok);
    fs::create_directories(root_ / "user");
    const fs::path driverFile = root_ / "user" / driver.fileName;
    std::ofstream(driverFile, std::ios::binary) << bytes.bytes;
    OpenEditor("MacroSettingFilePage_Heron_Driver", Variant::Heron_Driver);
    EXPECT_EQ(host_->told, (std::vector<std::string>{"macro.file.truncated"}));
    auto* names = window_->Find<ui::CListUI>("Macro_Info_list_Heron_Driver");
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->GetCount(), 100);
    answers_ = {[](ui::WindowImplBase& w) {
        w.GetPaintManager().FindControl("result_value_Heron_Driver")->SetText("New");
        dynamic_cast<ui::CButtonUI*>(w.GetPaintManager().FindControl("btn_ok_Heron_Driver"))->Activate();
    }};
    window_->GetPaintManager().SendNotify(names, "menu_Name_New");
    ui::headless::Pump();
    EXPECT_EQ(names->GetCount(), 101) << "the new macro stays in the editor";
    EXPECT_EQ(fs::file_size(driverFile), 101u * driver.RecordSize()) << "the 101st macro is still in the file";
    EXPECT_EQ(host_->told.back(), "macro.file.notwhole");

    // In the folder: a cut file keeps its bytes however its macros are edited; the other
    // files are saved as before.
    host_->told.clear();
    halvoren::MacroList many;
    for (int i = 0; i < 860; ++i) many.push_back(Named(i % 2 ? u"Odd" : u"Even"));
    Write(UserFile("Big.hex"), many);
    OpenEditor("MacroSettingFolderPage_Tern", Variant::Tern);
    EXPECT_EQ(host_->told, (std::vector<std::string>{"macro.file.truncated"}));
    const auto bigSize = fs::file_size(UserFile("Big.hex"));
    answers_ = {Type("Late")};
    Command("Big", "menu_Name_New");
    EXPECT_EQ(fs::file_size(UserFile("Big.hex")), bigSize);
    EXPECT_EQ(host_->told.back(), "macro.file.notwhole");
    answers_ = {Type("M9")};
    Command("M1", "menu_Name_New");
    EXPECT_EQ(NamesIn(UserFile("A.hex")), (std::vector<std::u16string>{u"M1", u"M2", u"M9"}));
}

// Windows names ignore case: a name that differs from a file's only in case names that file.
// It is refused for a new file or a rename onto another file, and an import of such a name
// goes into that file instead of replacing it. (On this file system the two names would be
// two files: what the page writes shows what it asked for.)
TEST_F(MacroFolderTest, FileNamesThatDifferOnlyInCaseNameTheSameFile) {
    answers_ = {Type("a")};
    Command("", "menu_Name_New_File");
    EXPECT_FALSE(fs::exists(UserFile("a.hex")));
    EXPECT_EQ(host_->told, (std::vector<std::string>{"macro.file.exists"}));

    answers_ = {Type("b")};
    Command("A", "menu_Name_ChangeName");
    EXPECT_TRUE(fs::exists(UserFile("A.hex")));
    EXPECT_FALSE(fs::exists(UserFile("b.hex")));
    EXPECT_EQ(host_->told.size(), 2u);

    const fs::path outside = root_ / "b.HEX";
    Write(outside, {Named(u"X1")});
    platform::FileDialogScript().answers = {outside.string()};
    Command("", "menu_Name_Import");
    EXPECT_EQ(NamesIn(UserFile("B.hex")), (std::vector<std::u16string>{u"M3", u"X1"}));
    EXPECT_FALSE(fs::exists(UserFile("b.hex")));
    EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"A", "-M1", "-M2", "B", "-M3", "-X1"}));

    // A change of case of a file's own name is a rename like any other.
    answers_ = {Type("a")};
    Command("A", "menu_Name_ChangeName");
    EXPECT_EQ(NamesIn(UserFile("a.hex")), (std::vector<std::u16string>{u"M1", u"M2"}));
    EXPECT_EQ(host_->told.size(), 2u);
}

TEST_F(MacroFolderTest, ImportsAreKeptAsHexFilesAndAFileWithoutAWholeRecordChangesNothing) {
    const fs::path bin = root_ / "shared.bin";
    Write(bin, {Named(u"X1")});
    platform::FileDialogScript().answers = {bin.string()};
    Command("", "menu_Name_Import");
    EXPECT_EQ(NamesIn(UserFile("shared.hex")), (std::vector<std::u16string>{u"X1"})) << "listed at the next start";
    EXPECT_FALSE(fs::exists(UserFile("shared.bin")));
    EXPECT_NE(IndexOf("shared"), -1);

    // Shorter than one record: no file is made, no list changes, the user is told.
    const fs::path tiny = root_ / "tiny.hex";
    std::ofstream(tiny, std::ios::binary) << "tiny";
    for (const char* selected : {"", "M1"}) {
        platform::FileDialogScript().answers = {tiny.string()};
        Command(selected, "menu_Name_Import");
    }
    EXPECT_FALSE(fs::exists(UserFile("tiny.hex")));
    EXPECT_EQ(NamesIn(UserFile("A.hex")), (std::vector<std::u16string>{u"M1", u"M2"}));
    EXPECT_EQ(host_->told, (std::vector<std::string>{"macro.file.norecord", "macro.file.norecord"}));

    // The file arrangement: a whole-file import of it would have emptied the list and its file.
    OpenEditor("MacroSettingFilePage_Tern", Variant::Tern);
    auto* names = window_->Find<ui::CListUI>("Macro_Info_list_Tern");
    ASSERT_NE(names, nullptr);
    platform::FileDialogScript().answers = {bin.string(), tiny.string()};
    window_->GetPaintManager().SendNotify(names, "menu_Name_Import");
    ui::headless::Pump();
    window_->GetPaintManager().SendNotify(names, "menu_Name_Import");
    ui::headless::Pump();
    EXPECT_EQ(names->GetCount(), 1);
    EXPECT_EQ(NamesIn(root_ / "user" / halvoren::MacroLayoutOf(Variant::Tern).fileName), (std::vector<std::u16string>{u"X1"}));
    EXPECT_EQ(host_->told.back(), "macro.file.norecord");

    // A file the folder holds with the extension in capitals shows without it.
    Write(UserFile("Caps.HEX"), {Named(u"C1")});
    OpenEditor("MacroSettingFolderPage_Tern", Variant::Tern);
    EXPECT_NE(IndexOf("Caps"), -1);
}

} // namespace
