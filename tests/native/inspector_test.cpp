// The inspector file end-to-end tests read to find controls on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ui_test_support.h"
#include "ui/core/inspector.h"
#include "ui/core/list.h"
#include "ui/core/slider.h"

namespace {

using namespace ui::headless;

// Fixture that gives each test its own inspector file, named by process id so that test processes
// running at the same time write different files. The file is removed before the inspector is
// pointed at it and again after the test.
class InspectorTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        path_ = (std::filesystem::current_path() / ("inspect_" + std::to_string(getpid()) + ".txt")).string();
        // Removes a file left over from an earlier run, so Read sees only what this test's windows
        // write.
        std::filesystem::remove(path_);
        ui::InspectorSetPath(path_);
    }
    void TearDown() override {
        // An empty path switches the inspector off, as the second test relies on. It is switched
        // off before the file is removed, so the file is not written again afterwards.
        ui::InspectorSetPath("");
        std::filesystem::remove(path_);
        UiTest::TearDown();
    }

    // The file's lines split into columns, keyed by control name.
    std::map<std::string, std::vector<std::string>> Read(std::size_t* lineCount = nullptr) {
        // Binary mode reads the bytes as written, with no line-end translation.
        std::ifstream in(path_, std::ios::binary);
        EXPECT_TRUE(in) << path_;
        std::map<std::string, std::vector<std::string>> rows;
        std::string line;
        std::size_t n = 0;
        while (std::getline(in, line)) {
            ++n;
            std::vector<std::string> cols;
            std::stringstream ss(line);
            std::string col;
            while (std::getline(ss, col, '\t')) cols.push_back(col);
            // getline with a tab delimiter yields no final empty field, so "x\t" would give one
            // column instead of two; this adds the empty last column back.
            if (!line.empty() && line.back() == '\t') cols.emplace_back();
            // Each line must have ten columns: window, name, class, rect, visible, enabled,
            // selected, value, text and focus, in that order, as the tests index them.
            EXPECT_EQ(cols.size(), 10u) << line;
            // Only named rows are kept, and a later line with the same name replaces an earlier
            // one. Unnamed lines still count toward lineCount.
            if (cols.size() == 10 && !cols[1].empty()) rows[cols[1]] = cols;
        }
        if (lineCount) *lineCount = n;
        return rows;
    }

    std::string path_;
};

// Nine controls in all: root, volume, device, its two rows, opt, off, gone and odd. The heights
// stack from the top of the 300x200 window.
const char* kSkin = R"(<Window size="300,200">
  <VerticalLayout name="root">
    <Slider name="volume" height="20" min="0" max="100" value="40"/>
    <Combo name="device" height="30" cursel="1">
      <ListLabelElement name="dev0" text="Wren"/>
      <ListLabelElement name="dev1" text="Heron"/>
    </Combo>
    <Option name="opt" height="20" selected="true" text="On"/>
    <Button name="off" height="20" enabled="false" text="Off"/>
    <Label name="gone" height="20" visible="false"/>
    <Label name="odd" height="20" text="a&#9;b&#10;c\d"/>
  </VerticalLayout>
</Window>)";

TEST_F(InspectorTest, ListsEveryControlWithItsState) {
    auto w = std::make_unique<uitest::TestWindow>(uitest::InlineSkin(kSkin));
    // The last two arguments place the window at 100,50, so every expected rect is offset by that
    // origin.
    ASSERT_TRUE(w->Create(nullptr, "t", ui::style::Popup | ui::style::Visible, 0, 100, 50));
    uitest::Settle(*w);

    std::size_t lines = 0;
    auto rows = Read(&lines);
    EXPECT_EQ(lines, 9u); // one line per control, rows of the combo included

    struct Expect {
        const char* name;
        const char* cls;
        const char* rect;     // screen coordinates: the window is at 100,50
        const char* visible;
        const char* enabled;
        const char* selected;
        const char* value;
        const char* text;
    } expected[] = {
        {"root", "VerticalLayout", "100,50,400,250", "1", "1", "0", "", ""},
        {"volume", "Slider", "100,50,400,70", "1", "1", "0", "40", ""},       // slider value
        {"device", "Combo", "100,70,400,100", "1", "1", "0", "1", ""},       // combo selection
        {"dev1", "ListLabelElement", "100,50,100,50", "1", "1", "1", "", "Heron"}, // the selected row
        {"opt", "Option", "100,100,400,120", "1", "1", "1", "", "On"},       // selected option
        {"off", "Button", "100,120,400,140", "1", "0", "0", "", "Off"},      // disabled
        {"gone", "Label", "100,50,100,50", "0", "1", "0", "", ""},           // hidden: never laid out
        {"odd", "Label", "100,140,400,160", "1", "1", "0", "", "a\\tb\\nc\\\\d"}, // escaped text
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        ASSERT_EQ(rows.count(e.name), 1u);
        const auto& c = rows[e.name];
        EXPECT_EQ(c[0], "TestWindow");
        EXPECT_EQ(c[2], e.cls);
        EXPECT_EQ(c[3], e.rect);
        EXPECT_EQ(c[4], e.visible);
        EXPECT_EQ(c[5], e.enabled);
        EXPECT_EQ(c[6], e.selected);
        EXPECT_EQ(c[7], e.value);
        EXPECT_EQ(c[8], e.text);
        EXPECT_EQ(c[9], "0") << "nothing has the focus yet";
    }

    // Changes show up after the next layout.
    w->Find("volume")->SetFocus();
    // End takes the slider to its max of 100. Tab moves the focus to the combo, and Up there
    // selects row 0.
    KeyPress(*w, ui::key::End);
    KeyPress(*w, ui::key::Tab); // to the combo
    KeyPress(*w, ui::key::Up);
    w->Find("off")->SetEnabled(true);
    uitest::Settle(*w);
    rows = Read();
    EXPECT_EQ(rows["volume"][7], "100");
    EXPECT_EQ(rows["device"][7], "0");
    EXPECT_EQ(rows["dev0"][6], "1");
    EXPECT_EQ(rows["dev1"][6], "0");
    EXPECT_EQ(rows["off"][5], "1");
    EXPECT_EQ(rows["device"][9], "1") << "the focus, which Tab moved to the combo";
    EXPECT_EQ(rows["volume"][9], "0");

    // A closed window leaves the file.
    w.reset();
    rows = Read(&lines);
    EXPECT_EQ(lines, 0u);
}

// What a window asks its host to repaint.
struct RecordingHost : ui::IWindowHost {
    std::vector<ui::Rect> invalid;
    void HostInvalidate(const ui::Rect& rc) override { invalid.push_back(rc); }
    void HostStartTimer(unsigned, unsigned) override {}
    void HostStopTimer(unsigned) override {}
    void HostSetCapture(bool) override {}
    bool HostWake() override { return true; }
    ui::Point HostClientOrigin() override { return {}; }
    void HostSetCursorHand(bool) override {}
    void HostTrackMouseLeave() override {}
    unsigned HostModifiers() override { return 0; }
    bool AsksForAPaint(ui::Size client) const {
        for (const ui::Rect& rc : invalid)
            if (!rc.intersect({0, 0, client.cx, client.cy}).empty()) return true;
        return false;
    }
};

// Draws nothing, so Paint can run layout and the inspector without a real surface.
struct NullRenderer : ui::IRenderer {
    void FillRect(const ui::Rect&, ui::Color, int) override {}
    void FillGradient(const ui::Rect&, ui::Color, ui::Color, int) override {}
    void DrawBorder(const ui::Rect&, ui::Color, int, int) override {}
    void FillEllipse(const ui::Rect&, ui::Color) override {}
    void DrawEllipse(const ui::Rect&, ui::Color, int) override {}
    void DrawLine(ui::Point, ui::Point, ui::Color, int) override {}
    void FillPolygon(const std::vector<ui::Point>&, ui::Color) override {}
    void DrawText(const ui::Rect&, std::string_view, const ui::FontSpec&, ui::Color, unsigned) override {}
    void DrawImage(const ui::Image&, const ui::Rect&, const ui::Rect&, int, int) override {}
    void PushClip(const ui::Rect&) override {}
    void PopClip() override {}
};

// A state change repaints the control alone, so a control out of sight repaints nothing.
// With the inspector on, a paint still follows, and the file it writes has the new state.
TEST_F(InspectorTest, AStateChangeOutOfSightIsReportedAfterThePaintItAsksFor) {
    // The 150-high spacer pushes the slider to 150..170, the button to 170..190 and the list to
    // 190..250, all below the 100-high client.
    const char* skin = R"(<Window size="200,100"><VerticalLayout>
  <Control height="150"/>
  <Slider name="far_slider" height="20" min="0" max="100" value="10"/>
  <Button name="far_button" height="20" text="x"/>
  <List name="far_list" height="60"><ListLabelElement name="far_row" text="a"/></List>
</VerticalLayout></Window>)";
    // Runs the same changes with the inspector off, where nothing should ask for a paint, and then
    // with it on.
    for (const bool inspect : {false, true}) {
        SCOPED_TRACE(inspect ? "inspector on" : "inspector off");
        ui::InspectorSetPath(inspect ? path_ : std::string());
        RecordingHost host;
        ui::CPaintManagerUI pm;
        pm.Init(&host, "Far");
        ui::CDialogBuilder b;
        ASSERT_TRUE(pm.AttachDialog(b.CreateFromText(skin, "far.xml", nullptr, &pm)));
        pm.SetClientSize({200, 100});
        NullRenderer r;
        // A first full paint lays out the controls and writes the initial file before any change.
        pm.Paint(r, {0, 0, 200, 100});
        struct Case {
            const char* what;
            std::function<void()> change;
            const char* name;
            int column;
            const char* value;
        } cases[] = {
            {"value", [&] { dynamic_cast<ui::CProgressUI*>(pm.FindControl("far_slider"))->SetValue(70); }, "far_slider", 7, "70"},
            {"enabled", [&] { pm.FindControl("far_button")->SetEnabled(false); }, "far_button", 5, "0"},
            {"selection", [&] { dynamic_cast<ui::CListUI*>(pm.FindControl("far_list"))->SelectItem(0); }, "far_row", 6, "1"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            host.invalid.clear();
            c.change();
            // Off: the change invalidates only the out-of-sight control. On: some rect inside the
            // client is invalidated as well, so a paint that rewrites the file is bound to come.
            EXPECT_EQ(host.AsksForAPaint({200, 100}), inspect);
            if (!inspect) continue;
            // A 1x1 paint is enough for the inspector to rewrite the file with the changed state.
            pm.Paint(r, {0, 0, 1, 1});
            auto rows = Read();
            ASSERT_EQ(rows.count(c.name), 1u);
            EXPECT_EQ(rows[c.name][c.column], c.value);
        }
    }
}

} // namespace
