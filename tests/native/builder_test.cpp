// The skin builder: text and files, the window's own control classes, error reports,
// defaults and styles, includes with variables, fonts and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui_test_support.h"
#include "ui/core/attr_parse.h"
#include "ui/core/button.h"
#include "ui/core/container.h"
#include "ui/core/label.h"

using namespace std::literals;

namespace {

using uitest::UiTest;

// A skin built into a paint manager of its own (no window needed).
struct Built {
    ui::CPaintManagerUI pm;
    std::vector<std::string> errors;
    ui::CControlUI* root = nullptr;

    ui::CControlUI* Find(std::string_view name) const { return pm.FindControl(name); }
    bool HasError(std::string_view text) const {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(text) != std::string::npos; });
    }
};

std::unique_ptr<Built> BuildText(std::string_view text, ui::IDialogBuilderCallback* callback = nullptr) {
    auto b = std::make_unique<Built>();
    ui::CDialogBuilder builder;
    b->root = builder.CreateFromText(text, "test.xml", callback, &b->pm);
    b->errors = builder.Errors();
    if (b->root) b->pm.AttachDialog(b->root);
    return b;
}

std::unique_ptr<Built> BuildFile(std::string_view file) {
    auto b = std::make_unique<Built>();
    ui::CDialogBuilder builder;
    b->root = builder.Create(file, nullptr, &b->pm);
    b->errors = builder.Errors();
    if (b->root) b->pm.AttachDialog(b->root);
    return b;
}

using BuilderTest = UiTest;

TEST_F(BuilderTest, BuildsTheControlTreeFromText) {
    auto b = BuildText(R"(<Window size="500,300" caption="0,0,0,40">
  <VerticalLayout name="root" inset="1,2,3,4">
    <Label name="title" text="Halvoren" height="30" tooltip="tip"/>
    <HorizontalLayout name="bar">
      <Button name="ok" text="OK" width="80" enabled="false"/>
      <Edit name="field" visible="false"/>
    </HorizontalLayout>
  </VerticalLayout>
</Window>)");
    ASSERT_NE(b->root, nullptr);
    EXPECT_TRUE(b->errors.empty()) << b->errors.front();
    EXPECT_EQ(b->pm.GetInitSize(), (ui::Size{500, 300}));
    EXPECT_EQ(b->pm.GetCaptionRect(), (ui::Rect{0, 0, 0, 40}));

    EXPECT_EQ(b->root, b->Find("root"));
    EXPECT_EQ(b->root->GetClass(), "VerticalLayout");
    ASSERT_EQ(b->root->GetChildCount(), 2);
    EXPECT_EQ(b->root->GetChildAt(0), b->Find("title"));
    EXPECT_EQ(b->root->GetChildAt(1), b->Find("bar"));
    EXPECT_EQ(static_cast<ui::CContainerUI*>(b->root)->GetInset(), (ui::Rect{1, 2, 3, 4}));

    ui::CControlUI* title = b->Find("title");
    EXPECT_EQ(title->GetText(), "Halvoren");
    EXPECT_EQ(title->GetFixedHeight(), 30);
    EXPECT_EQ(title->GetToolTip(), "tip");
    ui::CControlUI* ok = b->Find("ok");
    EXPECT_EQ(ok->GetClass(), "Button");
    EXPECT_EQ(ok->GetParent(), b->Find("bar"));
    EXPECT_FALSE(ok->IsEnabled());
    EXPECT_EQ(ok->GetFixedWidth(), 80);
    EXPECT_FALSE(b->Find("field")->IsVisible());
    EXPECT_EQ(b->Find("field")->GetClass(), "Edit");
}

TEST_F(BuilderTest, BuildsASkinFileRelativeToTheResourceFolder) {
    // Skins name files with Windows separators; they must resolve on every system.
    auto b = BuildFile("xml\\basic.xml");
    ASSERT_NE(b->root, nullptr) << (b->errors.empty() ? "" : b->errors.front());
    EXPECT_TRUE(b->errors.empty());
    EXPECT_EQ(b->pm.GetInitSize(), (ui::Size{320, 200}));
    ASSERT_NE(b->Find("ok"), nullptr);
    EXPECT_EQ(b->Find("ok")->GetText(), "OK");
    EXPECT_EQ(b->Find("ok")->GetParent(), b->Find("root"));

    auto missing = BuildFile("xml\\no_such_skin.xml");
    EXPECT_EQ(missing->root, nullptr);
    ASSERT_EQ(missing->errors.size(), 1u);
    EXPECT_EQ(missing->errors[0].rfind("xml\\no_such_skin.xml:1:1: ", 0), 0u) << missing->errors[0];
}

// The window's own control classes.
class MousePageTern : public ui::CVerticalLayoutUI {
public:
    std::string_view GetClass() const override { return "MousePageTern"; }
};

class CountingButton : public ui::CButtonUI {};

struct Factory : ui::IDialogBuilderCallback {
    std::vector<std::string> asked;
    ui::CControlUI* CreateControl(const std::string& className) override {
        asked.push_back(className);
        if (ui::EqualsNoCase(className, "MousePageTern")) return new MousePageTern;
        if (ui::EqualsNoCase(className, "Button")) return new CountingButton;
        return nullptr;
    }
};

TEST_F(BuilderTest, AsksTheWindowFirstAndFallsBackToTheToolkitClasses) {
    const char* skin = R"(<Window>
  <MousePageTern name="page" inset="5,5,5,5">
    <Button name="b" text="Go"/>
    <Label name="l" text="plain"/>
  </MousePageTern>
</Window>)";
    Factory factory;
    auto b = BuildText(skin, &factory);
    ASSERT_NE(b->root, nullptr);
    EXPECT_TRUE(b->errors.empty()) << b->errors.front();

    // Asked once per element, in document order.
    ASSERT_EQ(factory.asked.size(), 3u);
    EXPECT_TRUE(ui::EqualsNoCase(factory.asked[0], "MousePageTern")) << factory.asked[0];
    EXPECT_TRUE(ui::EqualsNoCase(factory.asked[1], "Button")) << factory.asked[1];
    EXPECT_TRUE(ui::EqualsNoCase(factory.asked[2], "Label")) << factory.asked[2];

    // The window's classes win, even over a toolkit class of the same name, and get the
    // skin's attributes like any other control.
    auto* page = dynamic_cast<MousePageTern*>(b->Find("page"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetInset(), (ui::Rect{5, 5, 5, 5}));
    auto* button = dynamic_cast<CountingButton*>(b->Find("b"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetText(), "Go");
    EXPECT_EQ(button->GetParent(), page);
    // A null answer falls back to the toolkit.
    ASSERT_NE(b->Find("l"), nullptr);
    EXPECT_EQ(b->Find("l")->GetClass(), "Label");

    // Without the window's factory the custom class is unknown; its children are lost
    // with it, but the build still ends with a root.
    auto plain = BuildText(R"(<Window><VerticalLayout><MousePageTern name="page"/><Label name="l"/></VerticalLayout></Window>)");
    ASSERT_NE(plain->root, nullptr);
    EXPECT_EQ(plain->Find("page"), nullptr);
    EXPECT_NE(plain->Find("l"), nullptr);
    EXPECT_TRUE(plain->HasError("unknown control class <mousepagetern>"));
}

struct ErrorCase {
    const char* what;
    const char* skin;
    const char* error;     // exact report, "file:line:column: message"
    const char* survivor;  // a control that must still be built, or null
};

const ErrorCase kErrorCases[] = {
    // an unknown class is reported at its '<' and its siblings are still built
    {"unknown class", "<Window>\n<VerticalLayout>\n  <Bogus/>\n  <Label name=\"after\"/>\n</VerticalLayout>\n</Window>",
     "test.xml:3:3: unknown control class <bogus>", "after"},
    // an attribute no class knows names the element, attribute and value; the control stays
    {"unknown attribute", "<Window>\n  <Label name=\"lbl\"\n         colour=\"red\"/>\n</Window>",
     "test.xml:2:3: <label> has no attribute 'colour' (or its value 'red' is malformed)", "lbl"},
    // a known attribute with a value that does not parse is reported the same way
    {"malformed value", "<Window><Label name=\"lbl\" height=\"tall\"/></Window>",
     "test.xml:1:9: <label> has no attribute 'height' (or its value 'tall' is malformed)", "lbl"},
    // a style that was never declared
    {"unknown style", "<Window>\n <Label name=\"lbl\" class=\"nope\"/></Window>", "test.xml:2:2: unknown style 'nope'", "lbl"},
    // children under a control that cannot hold any
    {"children of a leaf", "<Window><VerticalLayout><Label name=\"lbl\"><Button/></Label></VerticalLayout></Window>",
     "test.xml:1:25: <label> cannot hold child controls", "lbl"},
    // a window attribute the builder does not know
    {"window attribute", "<Window sise=\"1,2\"><Label name=\"lbl\"/></Window>", "test.xml:1:1: unknown window attribute 'sise'", "lbl"},
    // a second root control is ignored, not merged
    {"two roots", "<Window><Label name=\"lbl\"/>\n<Label name=\"second\"/></Window>",
     "test.xml:2:1: a window has one root control; <label> is ignored", "lbl"},
    // a problem inside an included file names that file, not the includer
    {"error in an include", "<Window><VerticalLayout><Include source=\"bad_include.xml\"/></VerticalLayout></Window>",
     "bad_include.xml:2:3: <label> has no attribute 'colour' (or its value 'red' is malformed)", "from_bad_include"},
    // a missing include is reported where it is included
    {"missing include", "<Window><VerticalLayout name=\"lbl\">\n  <Include source=\"nothere.xml\"/></VerticalLayout></Window>",
     "test.xml:2:3: cannot read the included file 'nothere.xml'", "lbl"},
    // a font without a usable id
    {"font without id", "<Window>\n<Font name=\"x\" size=\"3\"/><Label name=\"lbl\"/></Window>", "test.xml:2:1: a <Font> needs a numeric id", "lbl"},
};

TEST_F(BuilderTest, ReportsProblemsWithFileLineAndColumnAndKeepsBuilding) {
    for (const ErrorCase& c : kErrorCases) {
        SCOPED_TRACE(c.what);
        auto b = BuildText(c.skin);
        ASSERT_NE(b->root, nullptr);
        EXPECT_EQ(b->errors, std::vector<std::string>{c.error});
        if (c.survivor) EXPECT_NE(b->Find(c.survivor), nullptr);
    }
}

TEST_F(BuilderTest, RefusesDocumentsWithoutAWindow) {
    struct Case {
        const char* skin;
        const char* errorStart;
    } cases[] = {
        // not well formed: the markup reader's own report, no tree at all
        {"<Window><Label></Window>", "test.xml:1:"},
        // the root element must be <Window>
        {"<VerticalLayout/>", "test.xml:1:1: the root element must be <Window>"},
        // a window without a root control
        {"<Window><Font id=\"1\"/></Window>", "test.xml:1:1: the window has no root control"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skin);
        auto b = BuildText(c.skin);
        EXPECT_EQ(b->root, nullptr);
        ASSERT_FALSE(b->errors.empty());
        EXPECT_EQ(b->errors.back().rfind(c.errorStart, 0), 0u) << b->errors.back();
    }
}

TEST_F(BuilderTest, DefaultsApplyFirstThenStylesInOrderThenTheElement) {
    auto b = BuildText(R"(<Window>
  <Default class="label" height="20" textcolor="#112233" tooltip="default tip"/>
  <Style name="tall" height="40" tooltip="tall tip"/>
  <Style name="red" textcolor="#FF0000" tooltip="red tip"/>
  <VerticalLayout>
    <Label name="plain"/>
    <Label name="own" height="30"/>
    <Label name="styled" class="tall red"/>
    <Label name="reversed" class="red tall"/>
    <Label name="styled_own" class="tall  red" height="50"/>
    <Button name="button"/>
  </VerticalLayout>
</Window>)");
    ASSERT_NE(b->root, nullptr);
    EXPECT_TRUE(b->errors.empty()) << b->errors.front();

    struct Row {
        const char* name;
        int height;
        ui::Color text;
        const char* tip;
    } rows[] = {
        {"plain", 20, 0xFF112233, "default tip"},   // only the class defaults
        {"own", 30, 0xFF112233, "default tip"},     // the element's own value beats the default
        {"styled", 40, 0xFFFF0000, "red tip"},      // styles beat defaults; later styles beat earlier ones
        {"reversed", 40, 0xFFFF0000, "tall tip"},   // ... so the order inside class="" matters
        {"styled_own", 50, 0xFFFF0000, "red tip"},  // the element beats its styles; repeated spaces are fine
        {"button", 0, 0, ""},                       // defaults of <Label> do not leak to other classes
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ui::CControlUI* c = b->Find(r.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetFixedHeight(), r.height);
        EXPECT_EQ(c->GetTextColor(), r.text);
        EXPECT_EQ(c->GetToolTip(), r.tip);
    }
}

TEST_F(BuilderTest, IncludeInstancesATemplateWithItsVariables) {
    auto b = BuildText(R"(<Window>
  <VerticalLayout name="list">
    <Include source="row_template.xml" suffix="a" h="20" title="First"/>
    <Include source="row_template.xml" Suffix="b" h="30" title="Second &amp; last"/>
  </VerticalLayout>
</Window>)");
    ASSERT_NE(b->root, nullptr);
    EXPECT_TRUE(b->errors.empty()) << b->errors.front();
    // The template's children land inside the includer, one instance per include.
    ASSERT_EQ(b->root->GetChildCount(), 2);
    ui::CControlUI* rowA = b->Find("row_a");
    ui::CControlUI* rowB = b->Find("row_b");
    ASSERT_NE(rowA, nullptr);
    ASSERT_NE(rowB, nullptr);
    EXPECT_EQ(b->root->GetChildAt(0), rowA);
    EXPECT_EQ(b->root->GetChildAt(1), rowB);
    EXPECT_EQ(rowA->GetFixedHeight(), 20);
    EXPECT_EQ(rowB->GetFixedHeight(), 30);
    ASSERT_NE(b->Find("label_a"), nullptr);
    ASSERT_NE(b->Find("label_b"), nullptr);
    EXPECT_EQ(b->Find("label_a")->GetText(), "First");
    EXPECT_EQ(b->Find("label_b")->GetText(), "Second & last");
    EXPECT_EQ(b->Find("label_b")->GetParent(), rowB);
    // Variable names ignore case; an unknown variable stays as written.
    ASSERT_NE(b->Find("btn_a"), nullptr);
    ASSERT_NE(b->Find("btn_b"), nullptr);
    EXPECT_NE(b->Find("btn_a"), b->Find("btn_b"));
    EXPECT_EQ(b->Find("btn_b")->GetText(), "go ${unknown}");
    // A nested include sees the variables of the one around it, and its own attributes
    // override them.
    ASSERT_NE(b->Find("cell_b_cell"), nullptr);
    EXPECT_EQ(b->Find("cell_b_cell")->GetText(), "Second & last");
    EXPECT_EQ(b->Find("cell_b_cell")->GetParent(), rowB);
    EXPECT_EQ(b->Find("cell_b"), nullptr);
}

TEST_F(BuilderTest, SubstituteVariables) {
    const std::map<std::string, std::string> vars{{"a", "1"}, {"long_name", "xyz"}, {"empty", ""}};
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"${a}", "1"},                      // the whole value
        {"x${a}y${long_name}z", "x1yxyzz"}, // several in one value
        {"${A}", "1"},                      // names ignore case
        {"${empty}!", "!"},                 // an empty value is still a value
        {"${b}", "${b}"},                   // unknown names stay as written
        {"${b:standard}", "standard"},      // ... unless they name a fallback
        {"${a:standard}", "1"},             // a set name wins over its fallback
        {"${empty:x}", ""},
        {"${a", "${a"},                     // unterminated reference stays
        {"$a}{a}", "$a}{a}"},               // not references at all
    };
    for (const Case& c : cases) EXPECT_EQ(ui::SubstituteVariables(c.in, vars), c.out) << c.in;
}

TEST_F(BuilderTest, WindowLevelIncludeBringsFontsAndStyles) {
    auto b = BuildText(R"(<Window>
  <Include source="shared_styles.xml"/>
  <Label name="title" class="shared_title" font="7"/>
</Window>)");
    ASSERT_NE(b->root, nullptr);
    EXPECT_TRUE(b->errors.empty()) << b->errors.front();
    ASSERT_TRUE(b->pm.HasFont(7));
    EXPECT_EQ(b->pm.GetFontLogical(7), (ui::FontSpec{"Shared Sans", 17, true, false, false}));
    EXPECT_EQ(b->root, b->Find("title"));
    EXPECT_EQ(b->root->GetFixedHeight(), 33);
    EXPECT_EQ(b->root->GetTextColor(), 0xFF102030u);
}

TEST_F(BuilderTest, AWindowLevelIncludeCanBeTheRootControlWithItsVariables) {
    // How a page builds its content from a shared template: the include is the window's
    // only child and its variables reach the template's root control.
    auto b = BuildText(R"(<Window><Include source="row_template.xml" suffix="z" h="44" title="Page"/></Window>)");
    ASSERT_NE(b->root, nullptr);
    EXPECT_TRUE(b->errors.empty()) << b->errors.front();
    EXPECT_EQ(b->root, b->Find("row_z"));
    EXPECT_EQ(b->root->GetFixedHeight(), 44);
    ASSERT_NE(b->Find("label_z"), nullptr);
    EXPECT_EQ(b->Find("label_z")->GetText(), "Page");
}

TEST_F(BuilderTest, AnIncludeLoopStopsAtTheDepthLimit) {
    // Inside a control: every level adds one label until the limit stops the recursion.
    auto b = BuildText(R"(<Window><VerticalLayout name="root"><Include source="include_loop.xml"/></VerticalLayout></Window>)");
    ASSERT_NE(b->root, nullptr);
    ASSERT_EQ(b->errors.size(), 1u);
    EXPECT_EQ(b->errors[0].rfind("include_loop.xml:4:3: includes nested deeper than 8", 0), 0u) << b->errors[0];
    int labels = 0;
    for (ui::CControlUI* c = b->root; c;) {
        ui::CControlUI* next = nullptr;
        for (int i = 0; i < c->GetChildCount(); ++i) {
            if (c->GetChildAt(i)->GetName() == "loop") ++labels;
            else next = c->GetChildAt(i);
        }
        c = next;
    }
    EXPECT_EQ(labels, ui::CDialogBuilder::kMaxIncludeDepth);

    // At window level: the loop is cut off and the window still gets its root.
    auto w = BuildFile("window_loop.xml");
    ASSERT_NE(w->root, nullptr);
    EXPECT_EQ(w->root->GetName(), "window_loop_root");
    EXPECT_TRUE(w->HasError("includes nested deeper than 8"));
}

TEST_F(BuilderTest, FontsById) {
    auto b = BuildText(R"(<Window>
  <Font id="1" name="Arial" size="14" bold="true"/>
  <Font id="2" name="Courier" size="11" italic="true" underline="true"/>
  <Label/>
</Window>)");
    ASSERT_NE(b->root, nullptr);
    EXPECT_EQ(b->pm.GetFontCount(), 2);
    EXPECT_EQ(b->pm.GetFont(1), (ui::FontSpec{"Arial", 14, true, false, false}));
    EXPECT_EQ(b->pm.GetFont(2), (ui::FontSpec{"Courier", 11, false, true, true}));
    // Without a font marked default, unknown ids get the toolkit's default.
    EXPECT_EQ(b->pm.GetFont(99), (ui::FontSpec{"Tahoma", 13, false, false, false}));
    EXPECT_EQ(b->pm.GetFont(-1), b->pm.GetDefaultFont());

    auto d = BuildText(R"(<Window>
  <Font id="1" name="Arial" size="14"/>
  <Font id="3" name="Verdana" size="12" default="true"/>
  <Label/>
</Window>)");
    ASSERT_NE(d->root, nullptr);
    const ui::FontSpec verdana{"Verdana", 12, false, false, false};
    EXPECT_EQ(d->pm.GetDefaultFont(), verdana);
    EXPECT_EQ(d->pm.GetFont(3), verdana);
    EXPECT_EQ(d->pm.GetFont(99), verdana);
    EXPECT_EQ(d->pm.GetFont(-1), verdana);
    EXPECT_EQ(d->pm.GetFont(1).face, "Arial");
}

TEST_F(BuilderTest, ImageSourceRectanglesAndCells) {
    struct Case {
        const char* desc;
        ui::Rect expected; // in a 48x16 picture
    } cases[] = {
        {"images/cells.png", {0, 0, 48, 16}},                                       // whole picture
        {"file='images/cells.png' source='16,0,32,16'", {16, 0, 32, 16}},           // explicit source
        {"file='images/cells.png' cells='3' cell='2'", {32, 0, 48, 16}},            // last of three cells
        {"file='images/cells.png' cells='3' cell='7'", {32, 0, 48, 16}},            // a cell past the end is the last
        {"file='images/cells.png' source='8,0,48,16' cells='2' cell='1'", {28, 0, 48, 16}}, // cells cut the source
        {"file='images/cells.png' source='40,4,60,30'", {40, 4, 48, 16}},           // clipped to the picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desc);
        ui::ImageDesc d;
        ASSERT_TRUE(ui::ParseImageDesc(c.desc, d));
        EXPECT_EQ(d.file, "images/cells.png");
        EXPECT_EQ(ui::CellSourceRect(d, 48, 16), c.expected);
    }
    for (const char* bad : {"file='a.png' source='1,2'", "file='a.png' cells='x'", "file='a.png' colour='1'", "file=a.png"}) {
        ui::ImageDesc d;
        EXPECT_FALSE(ui::ParseImageDesc(bad, d)) << bad;
    }
}

TEST_F(BuilderTest, APaintedBackgroundUsesTheSourceRectangle) {
    struct Case {
        const char* image;
        const char* op;  // what the recorder saw
        ui::Rect dest;   // where it was drawn
    } cases[] = {
        // the whole picture stretched over the control
        {"images/cells.png", "48x16 src 0,0,48,16 frame 0", {10, 10, 110, 50}},
        // one cell of a strip
        {"file='images/cells.png' cells='3' cell='1'", "48x16 src 16,0,32,16 frame 0", {10, 10, 110, 50}},
        // a source rectangle drawn at a destination relative to the control
        {"file='images/cells.png' source='0,0,16,16' dest='4,2,20,18'", "48x16 src 0,0,16,16 frame 0", {14, 12, 30, 28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        auto w = uitest::Open(std::string(R"(<Window size="200,100"><Container>
  <Control name="pic" float="true" pos="10,10,110,50" bkimage=")") + c.image + R"("/></Container></Window>)");
        std::vector<ui::headless::PaintOp> images;
        for (const auto& op : ui::headless::Paint(*w))
            if (op.kind == "image") images.push_back(op);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].text, c.op);
        EXPECT_EQ(images[0].rc, c.dest);
    }
}

} // namespace
