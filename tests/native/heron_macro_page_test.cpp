// Macros on the Heron family's pages, in the real main window against the emulator: the key
// dialog places a chosen macro in the macro memory of the library's copy, and the macro
// editor's rename, delete and step changes keep that memory and the keys in step.
#include "keys/key_edit_dialog.h"
#include "macro/heron_slots.h"
#include "macro/macro_collections.h"
#include "mouse/mouse_page_heron.h"
#include "tern_page_fixture.h"
#include "ui/core/list.h"

namespace mousetest {
namespace {

using halvoren::MacroRecord;
using mouse::KeySlot;

// A stream of `steps` left presses: stop mode, length field, loop all, steps, end, checksum.
Bytes Stream(Variant v, std::uint8_t stopMode, std::size_t steps) {
    const bool driver = v == Variant::Heron_Driver;
    Bytes s{stopMode, 0};
    if (driver) s.push_back(0);
    s.push_back(0xFD);
    s.push_back(0xFF);
    s.insert(s.end(), steps, 0xA1);
    s.push_back(0xFC);
    const std::size_t length = s.size() - (driver ? 3 : 2) + 1;
    if (driver) s[1] = static_cast<std::uint8_t>(length >> 8);
    s[driver ? 2 : 1] = static_cast<std::uint8_t>(length & 0xFF);
    s.push_back(halvoren::HeronChecksum(std::span(s).subspan(1)));
    return s;
}

std::string Suffix(Variant v) { return v == Variant::Heron_Driver ? "_Heron_Driver" : "_Heron"; }
std::string BufferLine(Variant v, int address) {
    // Both mice take 224 bytes of stream, whatever the Heron_Driver's macro file can hold.
    return "Device_Set_Macro_Buffer" + Suffix(v) + "(" + std::to_string(address) + ",[32 bytes],[224 bytes]) -> 0";
}
std::string KeyLine(Variant v, int profile, int key, int kind, int address) {
    return "Device_Set_Pro_File_Data" + Suffix(v) + "(" + std::to_string(profile) + "," + std::to_string(key) + "," +
           std::to_string(kind) + "," + std::to_string(address >> 8) + "," + std::to_string(address & 0xFF) + ") -> 0";
}
KeySlot Key(int kind, int address, int index) {
    return {static_cast<mouse::Byte>(kind), static_cast<mouse::Byte>(address >> 8), static_cast<mouse::Byte>(address & 0xFF), 0,
            index};
}

class HeronMacroPageTest : public MainWindowTest {
public:
    void SetUp() override {
        EmulatedMouseTest::SetUp();
        if (IsSkipped()) return;
        for (Variant v : {Variant::Heron, Variant::Heron_Driver}) control_->reset(EmulatorVariant(v));
        halvoren::Shell().config = halvoren::SkinConfig{};
        // The Heron's macro file as the editor finds it.
        auto& heron = halvoren::MacroCollectionsOf(Variant::Heron);
        heron = {};
        heron.fileList = {{u"A", Stream(Variant::Heron, 0, 2), -1}, {u"B", Stream(Variant::Heron, 0, 3), -1}};
        heron.loaded = true;
        OpenWindow();
    }
    void TearDown() override {
        CloseWindow();
        for (Variant v : {Variant::Heron, Variant::Heron_Driver}) halvoren::MacroCollectionsOf(v) = {};
        EmulatedMouseTest::TearDown();
    }
    mouse::HeronFamilyPage* Show(Variant v) {
        Control<ui::CComboUI>("device_combo")->SelectItem(static_cast<int>(v) - 1);
        return dynamic_cast<mouse::HeronFamilyPage*>(frame->Page(v));
    }
    // The mouse unplugged and plugged in again, as Windows reports it.
    void Reconnect(Variant v) {
        const std::uint32_t record[8] = {32, 5, 0}; // size, device interface
        control_->setPresent(EmulatorVariant(v), false);
        frame->SendMessage(ui::msg::DeviceChange, 0x8004, reinterpret_cast<ui::LParam>(record));
        ASSERT_TRUE(Settle());
        control_->setPresent(EmulatorVariant(v), true);
        frame->SendMessage(ui::msg::DeviceChange, 0x8000, reinterpret_cast<ui::LParam>(record));
        ASSERT_TRUE(Settle());
    }
    halvoren::MacroList& Macros(Variant v) {
        auto& c = halvoren::MacroCollectionsOf(v);
        c.folderMode = false;
        return c.fileList;
    }
    // Chooses file macro `item` for key `key` (1-based) in the key dialog; the windows that
    // showed (a refused macro's message among them) go to `shown`.
    void AssignMacro(Variant v, int key, int item, std::vector<std::string>* shown = nullptr) {
        ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
            ui::headless::Pump();
            if (shown) shown->emplace_back(w.GetWindowClassName());
            if (auto* d = dynamic_cast<halvoren::KeyEditDialog*>(&w)) {
                ASSERT_TRUE(dynamic_cast<ui::CButtonUI*>(d->Find("base_macro_setting"))->Activate());
                dynamic_cast<ui::CListUI*>(d->Find("result_macro_file_value"))->SelectItem(item);
                ASSERT_TRUE(dynamic_cast<ui::CButtonUI*>(d->Find("btn_ok"))->Activate());
            } else {
                w.Close(1);
            }
            ui::headless::Pump();
        });
        Click("profile_key" + Suffix(v) + "_" + std::to_string(key));
        // A macro that does not fit is told once the job that tried it has ended.
        EXPECT_TRUE(Settle());
        ui::headless::SetModalScript({});
    }
    // What the mouse holds after the write button.
    mouse::MouseDeviceState Committed(Variant v) {
        CallsOf([&] { Click("write_data" + Suffix(v)); });
        mouse::MouseDeviceState fresh = FreshState(v);
        EXPECT_TRUE(mouse::HeronFamilyDevice(fresh, *manager_, "").ReadAll());
        return fresh;
    }
};

TEST_F(HeronMacroPageTest, TheKeyDialogPlacesAMacroAndTheKeyPlaysItsSlot) {
    for (Variant v : {Variant::Heron, Variant::Heron_Driver}) {
        SCOPED_TRACE(Suffix(v));
        mouse::HeronFamilyPage* page = Show(v);
        ASSERT_NE(page, nullptr);
        const Bytes burst = Stream(v, 1, 3), tap = Stream(v, 0, 1);
        Macros(v) = {MacroRecord{u"Burst", burst, -1}, MacroRecord{u"Tap", tap, -1}};
        const mouse::MouseDeviceState& s = mouse::MouseState(v);

        // Stop mode 1 plays as kind 14, at the first slot.
        EXPECT_EQ(CallsOf([&] { AssignMacro(v, 5, 0); }), (Lines{BufferLine(v, 289), KeyLine(v, 0, 4, 14, 289)}));
        EXPECT_EQ(s.keyTables[0][4], Key(14, 289, 4));
        EXPECT_EQ(Control("profile_key" + Suffix(v) + "_5")->GetText(), "Burst");
        EXPECT_EQ(Macros(v)[0].deviceId, 289) << "the list links the macro to its slot";
        // Any other stop mode plays as kind 6, in the next slot: right after the first.
        const int next = 289 + 32 + static_cast<int>(burst.size());
        EXPECT_EQ(CallsOf([&] { AssignMacro(v, 6, 1); }), (Lines{BufferLine(v, next), KeyLine(v, 0, 5, 6, next)}));
        // A macro the mouse keeps keeps its slot.
        EXPECT_EQ(CallsOf([&] { AssignMacro(v, 7, 0); }), (Lines{KeyLine(v, 0, 6, 14, 289)}));
        EXPECT_TRUE(page->ChangesPending());

        const mouse::MouseDeviceState fresh = Committed(v);
        EXPECT_EQ(fresh.macros, (std::vector<mouse::DeviceMacro>{{u"Burst", burst, 289}, {u"Tap", tap, next}}))
            << "names and streams reached the mouse, and its read finds them through the keys";
        EXPECT_EQ(fresh.keyTables[0][5], Key(6, next, 5));
    }
}

TEST_F(HeronMacroPageTest, AMacroThatDoesNotFitIsRefusedAndNothingChanges) {
    const Variant v = Variant::Heron;
    mouse::HeronFamilyPage* page = Show(v);
    // Four streams of the whole data field and a short one nearly fill the Heron's memory.
    const Bytes full = Stream(v, 0, 218);
    ASSERT_EQ(full.size(), 224u);
    Macros(v) = {MacroRecord{u"A", full, -1}, MacroRecord{u"B", full, -1}, MacroRecord{u"C", full, -1},
                 MacroRecord{u"D", full, -1}, MacroRecord{u"Short", Stream(v, 0, 1), -1},
                 MacroRecord{u"E", full, -1}, MacroRecord{u"Long", Stream(v, 0, 219), -1}};
    // (Key 1, the left button, keeps its left click.)
    for (int i = 0; i < 5; ++i) CallsOf([&] { AssignMacro(v, i + 2, i); });
    EXPECT_EQ(mouse::MouseState(v).keyTables[0][5], Key(6, 289 + 4 * 256, 5));

    struct Case {
        const char* what;
        int item;
    } cases[] = {{"the memory is full", 5}, {"the stream is longer than the data field", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KeySlot before = mouse::MouseState(v).keyTables[0][6];
        const std::string label = Control("profile_key_Heron_7")->GetText();
        std::vector<std::string> shown;
        EXPECT_TRUE(CallsOf([&] { AssignMacro(v, 7, c.item, &shown); }).empty());
        EXPECT_EQ(shown, (std::vector<std::string>{"KeyEdit_Heron", "MessageBox"}));
        EXPECT_EQ(mouse::MouseState(v).keyTables[0][6], before);
        EXPECT_EQ(Control("profile_key_Heron_7")->GetText(), label);
    }

    // A change of steps the memory has no room for: the user is told, the slot stays.
    MacroRecord changed = Macros(v)[4];
    changed.data = Stream(v, 0, 150);
    const std::vector<mouse::DeviceMacro> before = mouse::MouseState(v).macros;
    std::vector<std::string> shown;
    ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
        shown.emplace_back(w.GetWindowClassName());
        w.Close(1);
    });
    EXPECT_TRUE(CallsOf([&] { page->UpdateOnDevice(changed); }).empty());
    ui::headless::SetModalScript({});
    EXPECT_EQ(shown, std::vector<std::string>{"MessageBox"});
    EXPECT_EQ(mouse::MouseState(v).macros, before);
}

// The Heron_Driver's macro file holds streams of up to 2016 bytes, its macro slots 224: a
// longer macro stays in the file, and no button gets it.
TEST_F(HeronMacroPageTest, AHeronDriverMacroLongerThanTheMousesSlotStaysInTheFile) {
    const Variant v = Variant::Heron_Driver;
    ASSERT_NE(Show(v), nullptr);
    const Bytes fits = Stream(v, 0, 217), longer = Stream(v, 0, 218);
    ASSERT_EQ(fits.size(), 224u);
    Macros(v) = {MacroRecord{u"Fits", fits, -1}, MacroRecord{u"Longer", longer, -1}};
    const KeySlot before = mouse::MouseState(v).keyTables[0][6];
    std::vector<std::string> shown;
    EXPECT_TRUE(CallsOf([&] { AssignMacro(v, 7, 1, &shown); }).empty());
    EXPECT_EQ(shown, (std::vector<std::string>{"KeyEdit_Heron_Driver", "MessageBox"}));
    EXPECT_EQ(mouse::MouseState(v).keyTables[0][6], before);
    EXPECT_EQ(Macros(v)[1].data, longer) << "the macro stays as it is in the file";
    EXPECT_EQ(Macros(v)[1].deviceId, -1);

    EXPECT_EQ(CallsOf([&] { AssignMacro(v, 7, 0); }), (Lines{BufferLine(v, 289), KeyLine(v, 0, 6, 6, 289)}));
    // Steps that make the stored macro longer than its slot never reach it.
    MacroRecord grown = Macros(v)[0];
    grown.data = longer;
    shown.clear();
    ui::headless::SetModalScript([&](ui::CWindowWnd& w) {
        shown.emplace_back(w.GetWindowClassName());
        w.Close(1);
    });
    EXPECT_TRUE(CallsOf([&] { Show(v)->UpdateOnDevice(grown); }).empty());
    ui::headless::SetModalScript({});
    EXPECT_EQ(shown, std::vector<std::string>{"MessageBox"});
    const mouse::MouseDeviceState fresh = Committed(v);
    EXPECT_EQ(fresh.macros, (std::vector<mouse::DeviceMacro>{{u"Fits", fits, 289}}));
}

// Three macros on the mouse (the third on two keys, one in each profile), read back by the
// page; deleting the first packs the other two from the first slot.
TEST_F(HeronMacroPageTest, DeletingAMacroPacksTheOthersAndTheirKeysFollow) {
    const Variant v = Variant::Heron;
    mouse::HeronFamilyPage* page = Show(v);
    const Bytes a = Stream(v, 0, 4), b = Stream(v, 1, 2), c = Stream(v, 0, 7);
    const int atA = 289, atB = atA + 32 + static_cast<int>(a.size()), atC = atB + 32 + static_cast<int>(b.size());
    {
        mouse::MouseDeviceState& s = mouse::MouseState(v);
        mouse::HeronFamilyDevice device(s, *manager_, "");
        int address = -1;
        for (const auto& [name, data] : {std::pair{u"A", a}, {u"B", b}, {u"C", c}})
            ASSERT_EQ(device.PlaceMacro(name, data, &address), mouse::MacroSlotResult::Ok);
        s.keyTables[0][0] = Key(6, atA, 0);
        s.keyTables[0][1] = Key(14, atB, 1);
        s.keyTables[0][2] = Key(6, atC, 2);
        s.keyTables[1][3] = Key(6, atC, 3);
        for (auto [profile, key] : {std::pair{0, 0}, {0, 1}, {0, 2}, {1, 3}}) ASSERT_TRUE(device.SetKeySlot(profile, key));
        ASSERT_TRUE(device.Commit());
    }
    Macros(v) = {MacroRecord{u"A", a, -1}, MacroRecord{u"B", b, -1}, MacroRecord{u"C", c, -1}};
    CallsOf([&] { Reconnect(v); });
    EXPECT_EQ(Macros(v)[0].deviceId, atA) << "the read at connect finds the macros the keys play and links them by name";
    EXPECT_EQ(Macros(v)[2].deviceId, atC);
    EXPECT_EQ(Control("profile_key_Heron_3")->GetText(), "C");

    const int newC = atA + 32 + static_cast<int>(b.size());
    EXPECT_EQ(CallsOf([&] { page->RemoveFromDevice(Macros(v)[0]); }),
              (Lines{BufferLine(v, atA), BufferLine(v, newC), KeyLine(v, 0, 0, 0, 0), KeyLine(v, 0, 1, 14, atA),
                     KeyLine(v, 0, 2, 6, newC), KeyLine(v, 1, 3, 6, newC)}));
    EXPECT_TRUE(page->ChangesPending());
    EXPECT_EQ(Macros(v)[1].deviceId, atA);
    EXPECT_EQ(Control("profile_key_Heron_2")->GetText(), "B");

    const mouse::MouseDeviceState fresh = Committed(v);
    EXPECT_EQ(fresh.macros, (std::vector<mouse::DeviceMacro>{{u"B", b, atA}, {u"C", c, newC}}));
    EXPECT_EQ(fresh.keyTables[0][0], Key(0, 0, 0));
    EXPECT_EQ(fresh.keyTables[1][3], Key(6, newC, 3));
}

// The editor of the Heron page: a rename rewrites the slot in place, a new stop mode the
// slot and the kind of its keys; a longer stream moves the slots after it.
TEST_F(HeronMacroPageTest, TheEditorsChangesRewriteTheSlot) {
    const Variant v = Variant::Heron;
    mouse::HeronFamilyPage* page = Show(v);
    const Bytes a = Stream(v, 0, 2), b = Stream(v, 0, 3);
    ASSERT_EQ(Macros(v), (halvoren::MacroList{{u"A", a, -1}, {u"B", b, -1}})) << "the editor shows these";
    CallsOf([&] { AssignMacro(v, 2, 0); });
    CallsOf([&] { AssignMacro(v, 3, 1); });
    const int atB = 289 + 32 + static_cast<int>(a.size());

    Click("macro_manager_Heron");
    auto* names = Control<ui::CListUI>("Macro_Info_list_Heron");
    names->SelectItem(0);
    ui::headless::SetModalScript([](ui::CWindowWnd& w) {
        auto& pm = static_cast<ui::WindowImplBase&>(w).GetPaintManager();
        pm.FindControl("result_value_Heron")->SetText("Alpha");
        dynamic_cast<ui::CButtonUI*>(pm.FindControl("btn_ok_Heron"))->Activate();
    });
    EXPECT_EQ(CallsOf([&] { frame->GetPaintManager().SendNotify(names, "menu_Name_ChangeName"); }),
              (Lines{BufferLine(v, 289)}));
    ui::headless::SetModalScript({});
    EXPECT_EQ(Control("profile_key_Heron_2")->GetText(), "Alpha");

    // Stop mode 1: the same length, so only the slot and its key's kind change.
    EXPECT_EQ(CallsOf([&] { Click("circle_stop_Heron"); }), (Lines{BufferLine(v, 289), KeyLine(v, 0, 1, 14, 289)}));
    EXPECT_EQ(Macros(v)[0].data[0], 1);

    // Three steps more: B moves three bytes on.
    halvoren::MacroRecord changed = Macros(v)[0];
    changed.data = Stream(v, 1, 5);
    // The copy follows in a device job, under the session's lock like every library call.
    const HeldCalls update = CallsWhileHeldElsewhere([&] { page->UpdateOnDevice(changed); });
    EXPECT_TRUE(update.held.empty()) << "the library waits for the other program: " << update.held.front();
    EXPECT_EQ(update.after, (Lines{BufferLine(v, 289), BufferLine(v, atB + 3), KeyLine(v, 0, 2, 6, atB + 3)}));

    const mouse::MouseDeviceState fresh = Committed(v);
    EXPECT_EQ(fresh.macros, (std::vector<mouse::DeviceMacro>{{u"Alpha", changed.data, 289}, {u"B", b, atB + 3}}));
}

} // namespace
} // namespace mousetest
