// The inspector file end-to-end tests read to find controls on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ui_test_support.h"
#include "ui/core/inspector.h"

namespace {

using namespace ui::headless;

class InspectorTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        path_ = (std::filesystem::current_path() / ("inspect_" + std::to_string(getpid()) + ".txt")).string();
        std::filesystem::remove(path_);
        ui::InspectorSetPath(path_);
    }
    void TearDown() override {
        ui::InspectorSetPath("");
        std::filesystem::remove(path_);
        UiTest::TearDown();
    }

    // The file's lines split into columns, keyed by control name.
    std::map<std::string, std::vector<std::string>> Read(std::size_t* lineCount = nullptr) {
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
            if (!line.empty() && line.back() == '\t') cols.emplace_back();
            EXPECT_EQ(cols.size(), 9u) << line;
            if (cols.size() == 9 && !cols[1].empty()) rows[cols[1]] = cols;
        }
        if (lineCount) *lineCount = n;
        return rows;
    }

    std::string path_;
};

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
    }

    // Changes show up after the next layout.
    w->Find("volume")->SetFocus();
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

    // A closed window leaves the file.
    w.reset();
    rows = Read(&lines);
    EXPECT_EQ(lines, 0u);
}

} // namespace
