// Texts: the resource text table, "%{N}" references, inline markup and how a list row
// with markup is painted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_test_support.h"
#include "ui/core/inline_text.h"

namespace {

using ui::InlineRun;
using ui::headless::PaintOp;

class TextTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ui::CResourceManager::Instance().ClearTexts();
    }
    void TearDown() override {
        ui::CResourceManager::Instance().ClearTexts();
        UiTest::TearDown();
    }
};

TEST_F(TextTest, ResourceTextsResolveThroughTheTable) {
    ui::CResourceManager& rm = ui::CResourceManager::Instance();
    rm.SetText("*054", "Hello");
    rm.SetText("*039", "Profile");
    rm.SetText("*055", "Save %{39}");
    rm.SetText("*005", "Five");

    struct Case {
        bool resource;
        const char* text;
        const char* shown;
    } cases[] = {
        {true, "*054", "Hello"},                             // an id from the table
        {true, "*999", "*999"},                              // a missing id shows as itself
        {false, "*054", "*054"},                             // not a resource text: as written
        {false, "Press %{39} now", "Press Profile now"},     // a reference in plain text
        {true, "*055", "Save Profile"},                      // a reference inside a table text
        {false, "%{5}/%{005}", "Five/Five"},                 // ids are three digits, zero padded
        {false, "%{40}", "*040"},                            // a missing reference shows its id
        {false, "%{1234} %{x} %{} %{39", "%{1234} %{x} %{} %{39"}, // not references: kept
        {true, "", ""},                                      // empty stays empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui::CControlUI label;
        label.SetResourceText(c.resource);
        label.SetText(c.text);
        EXPECT_EQ(label.GetDisplayText(), c.shown);
    }
}

TEST_F(TextTest, LanguageFilesReplaceTheirIdsAndKeepTheRest) {
    ui::CResourceManager& rm = ui::CResourceManager::Instance();
    rm.SetText("*001", "one");
    rm.SetText("*002", "two");
    ASSERT_TRUE(rm.LoadLanguageText(R"(<Language>
  <Text id="*002" value="zwei"/>
  <Text id="*003" value="drei &amp; %{1}"/>
  <Text id="*004"/>
</Language>)",
                                    "de.xml"));
    EXPECT_EQ(rm.Resolve("*001"), "one");  // kept
    EXPECT_EQ(rm.Resolve("*002"), "zwei"); // replaced
    EXPECT_EQ(rm.ExpandReferences(rm.Resolve("*003")), "drei & one");
    EXPECT_FALSE(rm.HasText("*004")); // an entry without a value is skipped

    // Files that cannot be used leave the table as it was.
    for (const char* bad : {"", "<Language><Text id=\"*001\" value=\"x\"></Language>", "not markup"}) {
        EXPECT_FALSE(rm.LoadLanguageText(bad, "bad.xml")) << bad;
        EXPECT_EQ(rm.Resolve("*001"), "one");
    }
}

TEST_F(TextTest, AResourceLabelPaintsTheResolvedText) {
    ui::CResourceManager::Instance().SetText("*054", "Connect");
    ui::CResourceManager::Instance().SetText("*039", "mouse");
    auto w = uitest::Open(R"(<Window size="300,100">
  <VerticalLayout>
    <Label name="a" text="*054" resourcetext="true" height="30"/>
    <Label name="b" text="Your %{39}" height="30"/>
  </VerticalLayout>
</Window>)");
    std::vector<std::string> texts;
    for (const PaintOp& op : ui::headless::Paint(*w))
        if (op.kind == "text") texts.push_back(op.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Connect", "Your mouse"}));
}

InlineRun Text(const char* t) {
    InlineRun r;
    r.text = t;
    return r;
}
InlineRun Space(int n) {
    InlineRun r;
    r.kind = InlineRun::Kind::Space;
    r.space = n;
    return r;
}
InlineRun Image(const char* file, int cells, int index) {
    InlineRun r;
    r.kind = InlineRun::Kind::Image;
    r.file = file;
    r.cells = cells;
    r.index = index;
    return r;
}

TEST_F(TextTest, ParseInlineText) {
    struct Case {
        const char* in;
        std::vector<InlineRun> runs;
    } cases[] = {
        {"{x 4}", {Space(4)}},                                        // space in braces
        {"<x 6>", {Space(6)}},                                        // space in angle brackets
        {"{i file.png 18 2}", {Image("file.png", 18, 2)}},            // one cell of a strip
        {"{i file.png}", {Image("file.png", 1, 0)}},                  // cells and index are optional
        {"{i  a.png   3 }", {Image("a.png", 3, 0)}},                  // extra spaces between the words
        {"Key{x 4}{i k.png 4 1}Ctrl", {Text("Key"), Space(4), Image("k.png", 4, 1), Text("Ctrl")}},
        {"", {}},                                                     // nothing at all
        {"plain", {Text("plain")}},
        // malformed tags are kept as text, merged with the text around them
        {"{x}", {Text("{x}")}},                                       // no width
        {"{x -1}", {Text("{x -1}")}},                                 // negative width
        {"{x 10001}", {Text("{x 10001}")}},                           // absurd width
        {"{x 4px}", {Text("{x 4px}")}},                               // not a number
        {"{y 4}", {Text("{y 4}")}},                                   // unknown tag
        {"<i f.png 1 0>", {Text("<i f.png 1 0>")}},                   // pictures only in braces
        {"{i f.png 0 0}", {Text("{i f.png 0 0}")}},                   // zero cells
        {"{i f.png 2 1 9}", {Text("{i f.png 2 1 9}")}},               // too many words
        {"{i}", {Text("{i}")}},                                       // no file
        {"a {x 4", {Text("a {x 4")}},                                 // unterminated
        {"a < b {x 2}c", {Text("a < b "), Space(2), Text("c")}},      // a lone bracket before a good tag
    };
    for (const Case& c : cases) EXPECT_EQ(ui::ParseInlineText(c.in), c.runs) << c.in;
}

TEST_F(TextTest, AListRowWithMarkupPaintsThePictureCell) {
    // Rows are 28 high and their text starts 10 px in; the picture strip is 48x16 with
    // three 16 px cells.
    auto w = uitest::Open(R"(<Window size="300,200">
  <VerticalLayout>
    <List name="marked" height="28" itemmarkup="true">
      <ListLabelElement text="{i images/cells.png 3 2}{x 4}Go"/>
    </List>
    <List name="own" height="28">
      <ListLabelElement text="{i images/cells.png 3 0}" markup="true"/>
    </List>
    <List name="plain" height="28">
      <ListLabelElement text="{i images/cells.png 3 1}"/>
    </List>
  </VerticalLayout>
</Window>)");
    std::vector<PaintOp> images, texts;
    for (const PaintOp& op : ui::headless::Paint(*w)) {
        if (op.kind == "image") images.push_back(op);
        if (op.kind == "text") texts.push_back(op);
    }
    ASSERT_EQ(images.size(), 2u);
    // Markup from the list's item style: the third cell, centred in the row, then 4 px of space.
    EXPECT_EQ(images[0].text, "48x16 src 32,0,48,16 frame 0");
    EXPECT_EQ(images[0].rc, (ui::Rect{10, 6, 26, 22}));
    // Markup switched on by the row itself: the first cell, in the second list.
    EXPECT_EQ(images[1].text, "48x16 src 0,0,16,16 frame 0");
    EXPECT_EQ(images[1].rc, (ui::Rect{10, 34, 26, 50}));
    // The text after the picture, and a row without markup showing its tag as written.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Go");
    EXPECT_EQ(texts[0].rc.left, 30);
    EXPECT_EQ(texts[1].text, "{i images/cells.png 3 1}");
}

} // namespace
