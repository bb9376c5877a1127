// The colour picker window, headless: what it shows for the colour handed in, how the
// field, slider and red/green/blue fields follow each other, and what OK and Cancel give
// back to the caller.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <algorithm>
#include <vector>

#include "lighting/color_picker.h"
#include "ui/core/accessible.h"
#include "ui/core/resource_manager.h"
#include "platform/cursor.h"
#include "ui/core/edit.h"
#include "ui/core/slider.h"
#include "ui_test_support.h"

namespace {

using namespace ui::headless;
using lighting::ColorPicker;

// Each test gets an 800x600 owner window and the picker's skin folder, and starts with an empty
// cursor-move log. TearDown clears the modal script and the static skin folder so neither carries
// into the next test.
class ColourPickerTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // SetSkinFolder is static, so it is process-wide state; TearDown puts it back to empty
        // after every test.
        ColorPicker::SetSkinFolder(std::string(HALVOREN_FIXTURES_DIR) + "/../../skin/HalvorenSkin/");
        // Cursor moves are counted from here, so the drag test's counts of 0 and then 1 cover only
        // that test's own moves.
        platform::ForgetCursorMoves();
        owner_ = uitest::Open(R"(<Window size="800,600"><Control/></Window>)");
    }
    void TearDown() override {
        // The modal script is cleared before the base TearDown runs, so a script that captured a
        // finished picker cannot be called again.
        SetModalScript({});
        ColorPicker::SetSkinFolder({});
        UiTest::TearDown();
    }

    // A script that never ran would let every check inside it pass without effect, so Pick also
    // checks scriptRan.
    struct Outcome {
        bool ok = false;
        std::uint32_t colour = 0;
        bool scriptRan = false;
    };
    // Opens the picker with colour over the owner window and lets the script act as the
    // user while it is open.
    Outcome Pick(std::uint32_t colour, const std::function<void(ColorPicker&)>& script) {
        // The picker is local and the script captures it by reference; Run blocks in its modal
        // loop, so the picker outlives every call of the script.
        ColorPicker picker(owner_->GetHWND());
        Outcome out;
        // The script runs while the picker is modal: it first reports skin errors, then settles
        // the layout so any position the test reads is final.
        SetModalScript([&](ui::CWindowWnd& w) {
            out.scriptRan = true;
            for (const std::string& e : picker.SkinErrors()) ADD_FAILURE() << "skin error: " << e;
            uitest::Settle(w);
            script(picker);
        });
        // Run uses the colour both ways: it receives the starting colour and gets the result back,
        // and the tests expect it to be unchanged unless the user chose OK.
        out.colour = colour;
        out.ok = picker.Run(out.colour);
        EXPECT_TRUE(out.scriptRan);
        // Run must destroy its window before it returns, not only hide it.
        EXPECT_FALSE(IsWindow(picker.GetHWND())) << "the picker's window outlives Run";
        return out;
    }

    // A name that is missing, or a control of another type, makes dynamic_cast give null, and the
    // failure names the control.
    template <class T = ui::CControlUI>
    static T* Find(ColorPicker& p, const char* name) {
        auto* c = dynamic_cast<T*>(p.GetPaintManager().FindControl(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // The three channel fields joined as "r,g,b", for example "255,0,0" for red, which is the form
    // the tables compare against.
    static std::string Edits(ColorPicker& p) {
        return Find(p, "r_edit")->GetText() + "," + Find(p, "g_edit")->GetText() + "," + Find(p, "b_edit")->GetText();
    }
    static lighting::ColourFieldUI* Field(ColorPicker& p) { return Find<lighting::ColourFieldUI>(p, "color_rainbow_control"); }
    // The marker's centre as fractions of the field, measured on screen.
    static lighting::FieldFraction MarkerOnField(ColorPicker& p) {
        // The fraction is measured in pixels: a marker centre 100 px from the left of a 400 px
        // field gives x 0.25. x follows hue/360, and y is 0 at full saturation and 1 at none.
        const ui::Rect f = Field(p)->FieldRect();
        const ui::Point c = uitest::Center(Find(p, "color_location_control"));
        return {float(c.x - f.left) / float(f.width()), float(c.y - f.top) / float(f.height())};
    }
    static void TypeInto(ColorPicker& p, const char* edit, const std::string& text) {
        auto* e = Find<ui::CEditUI>(p, edit);
        e->SetFocus();
        // Without the full selection, the typed digits would be inserted beside the old text.
        e->SetSel(0, e->GetText().size()); // typing replaces what the field holds
        TypeText(p, text);
    }

    // The owner window must stay open for the whole test, because the picker is centred over it.
    std::unique_ptr<uitest::TestWindow> owner_;
};

TEST_F(ColourPickerTest, OpensShowingTheColourHandedIn) {
    // Slider values are the HSL lightness on a 0..255 scale. For 255,0,0 the lightness is
    // (255+0)/2/255 = 0.5, which gives 128. For 64,0,0 it is 32/255, which gives 32. Blue has hue
    // 240, so its marker sits at x 2/3.
    struct Case {
        std::uint32_t colour;
        const char* edits;
        int slider;
        float markerX, markerY;
        ui::Color lightnessBar; // the hue and saturation at lightness 0.5
    } cases[] = {
        {0xFFFF0000u, "255,0,0", 128, 0, 0, 0xFFFF0000u},
        {0x000000FFu, "0,0,255", 128, 2 / 3.0f, 0, 0xFF0000FFu},
        {0x40808080u, "128,128,128", 128, 0, 1, 0xFF808080u}, // grey: bottom-left corner
        {0xFF400000u, "64,0,0", 32, 0, 0, 0xFFFF0000u},
    };
    // Each case opens and closes a picker of its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edits);
        // Read before the picker opens, so the check inside can show that the picker put the main
        // folder back.
        const std::string mainFolder = ui::CResourceManager::Instance().GetResourcePath();
        Pick(c.colour, [&](ColorPicker& p) {
            EXPECT_EQ(p.GetWindowText(), "colorpicker");
            EXPECT_EQ(Edits(p), c.edits);
            EXPECT_EQ(Find<ui::CSliderUI>(p, "color_lightness_slider")->GetValue(), c.slider);
            const lighting::FieldFraction m = MarkerOnField(p);
            EXPECT_NEAR(m.x, c.markerX, 0.02f);
            EXPECT_NEAR(m.y, c.markerY, 0.02f);
            EXPECT_EQ(Find(p, "color_lightness_control")->GetBkColor(), c.lightnessBar);
            // The swatches ignore the caller's alpha: 0x000000FF becomes 0xFF0000FF, which is
            // opaque blue.
            const ui::Color opaque = c.colour | 0xFF000000u;
            EXPECT_EQ(Find(p, "current_color_control")->GetBkColor(), opaque);
            EXPECT_EQ(Find(p, "previous_color_control")->GetBkColor(), opaque);
            // Centred over its owner.
            const ui::Rect own = owner_->GetWindowRect(), mine = p.GetWindowRect();
            // The left and right margins are equal within 1 px, which allows for a width
            // difference of one odd pixel.
            EXPECT_NEAR(mine.left - own.left, own.right - mine.right, 1);
            EXPECT_NEAR(mine.top - own.top, own.bottom - mine.bottom, 1);
            // The picker's skin folder was borrowed only while the skin was built.
            EXPECT_EQ(ui::CResourceManager::Instance().GetResourcePath(), mainFolder);
            // Each script ends by closing the picker; this is what lets Run return.
            ClickControl(p, Find(p, "cancelbtn"));
        });
    }
}

TEST_F(ColourPickerTest, TypingRedMovesFieldAndSliderAndOkReturnsItWithTheCallersAlpha) {
    // 0x7F00FF00 is green with alpha 0x7F. Only red is typed, so OK must give 0x7F80FF00: the
    // alpha and green are kept and red is 0x80.
    const Outcome out = Pick(0x7F00FF00u, [&](ColorPicker& p) {
        TypeInto(p, "r_edit", "255");
        EXPECT_EQ(Edits(p), "255,255,0");
        // Yellow: hue 60, full saturation, lightness 0.5.
        const lighting::FieldFraction m = MarkerOnField(p);
        EXPECT_NEAR(m.x, 60 / 360.0f, 0.02f);
        EXPECT_NEAR(m.y, 0, 0.02f);
        EXPECT_EQ(Find<ui::CSliderUI>(p, "color_lightness_slider")->GetValue(), 128);
        EXPECT_EQ(Find(p, "color_lightness_control")->GetBkColor(), 0xFFFFFF00u);
        EXPECT_EQ(Find(p, "current_color_control")->GetBkColor(), 0xFFFFFF00u);
        // The previous swatch keeps the colour handed in, while the current swatch follows the
        // edits.
        EXPECT_EQ(Find(p, "previous_color_control")->GetBkColor(), 0xFF00FF00u);

        // Halving red makes it darker and moves the hue, not the saturation.
        TypeInto(p, "r_edit", "128");
        // For (128,255,0) the hue is 60*(0-128)/255+120, which is about 90, and the saturation
        // stays 1. The expected value comes from RgbToHsl, not from a literal.
        EXPECT_NEAR(MarkerOnField(p).x, lighting::RgbToHsl(128, 255, 0).h / 360.0f, 0.02f);
        ClickControl(p, Find(p, "okbtn"));
    });
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.colour, 0x7F80FF00u);
}

// Each way of closing except OK must make Run return false and leave the colour exactly as it was
// handed in.
TEST_F(ColourPickerTest, AnythingButOkLeavesTheCallersColourAlone) {
    struct Case {
        const char* how;
        std::function<void(ColorPicker&)> close;
    } cases[] = {
        {"cancel", [](ColorPicker& p) { ClickControl(p, Find(p, "cancelbtn")); }},
        {"close", [](ColorPicker& p) { ClickControl(p, Find(p, "closebtn")); }},
        {"escape", [](ColorPicker& p) { KeyPress(p, ui::key::Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The red byte of 0x12345678 is 0x34, which is 52, so after green is set to 0 and blue to
        // 255 the fields read "52,0,255".
        const Outcome out = Pick(0x12345678u, [&](ColorPicker& p) {
            TypeInto(p, "g_edit", "0");
            TypeInto(p, "b_edit", "255");
            EXPECT_EQ(Edits(p), "52,0,255");
            c.close(p);
        });
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.colour, 0x12345678u);
    }
}

TEST_F(ColourPickerTest, ChannelFieldsTakeDigitsOnlyAndCapAt255) {
    struct Case {
        const char* typed;
        const char* shown;
        int green;
    } cases[] = {
        {"a1b2", "12", 12},    // letters are refused
        {"300", "255", 255},   // too large: the field says so
        {"2555", "255", 255},  // a fourth digit does not fit
        {"-7", "7", 7},
        {"0", "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Starting from opaque black, only green changes, so the result is green shifted into bits
        // 8 to 15: 12 gives 0xFF000C00.
        const Outcome out = Pick(0xFF000000u, [&](ColorPicker& p) {
            TypeInto(p, "g_edit", c.typed);
            EXPECT_EQ(Find(p, "g_edit")->GetText(), c.shown);
            EXPECT_EQ(p.GetRgb().g, c.green);
            // Enter confirms like OK, which is why out.ok is expected true.
            KeyPress(p, ui::key::Return); // Enter in a field confirms
        });
        EXPECT_TRUE(out.ok);
        EXPECT_EQ(out.colour, 0xFF000000u | (std::uint32_t(c.green) << 8));
    }
}

TEST_F(ColourPickerTest, DraggingPicksHueAndSaturationAndStaysOnTheFieldsEdge) {
    const Outcome out = Pick(0xFF808080u, [&](ColorPicker& p) {
        auto* field = Field(p);
        ui::CControlUI* marker = Find(p, "color_location_control");
        const ui::Rect f = field->FieldRect();
        // Pressing in the middle of the left half: hue 90, saturation 0.5.
        const ui::Point press{f.left + f.width() / 4, f.top + f.height() / 2};
        MouseDown(p, press);
        EXPECT_FALSE(marker->IsVisible()) << "the marker hides while dragging";
        EXPECT_NEAR(p.GetHsl().h, 90, 2);
        EXPECT_NEAR(p.GetHsl().s, 0.5f, 0.02f);
        EXPECT_EQ(Edits(p), [&] {
            const lighting::Rgb c = p.GetRgb();
            return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
        }());
        // The pointer stays inside the field, so the picker does not need to move the cursor.
        EXPECT_EQ(platform::CursorMoveCount(), 0) << "the pointer stayed inside: nothing to pull back";

        // Far above and right of the field: the colour is the top-right corner's, and the
        // pointer is put back on that corner (screen coordinates).
        const ui::Point outside{f.right + 300, f.top - 200};
        // A pointer outside the field is clamped to the nearest corner, here the top right: x 1
        // gives hue 360 and y 0 gives saturation 1.
        MouseMove(p, outside);
        EXPECT_NEAR(p.GetHsl().h, 360, 0.5f);
        EXPECT_NEAR(p.GetHsl().s, 1, 1e-5f);
        // Grey 128 is a shade lighter than one half, so red at its lightness is not pure.
        EXPECT_EQ(Edits(p), "255,1,1");
        EXPECT_EQ(Find(p, "current_color_control")->GetBkColor(), 0xFFFF0101u);
        // The lightness bar always shows lightness 0.5, so it is pure red even though the current
        // colour is 255,1,1.
        EXPECT_EQ(Find(p, "color_lightness_control")->GetBkColor(), 0xFFFF0000u);
        // Exactly one move, to the clamped corner converted to screen coordinates: the host's
        // client origin plus the field's right and top.
        ASSERT_EQ(platform::CursorMoveCount(), 1);
        int sx = 0, sy = 0;
        platform::LastCursorMove(sx, sy);
        const ui::Point origin = p.HostClientOrigin();
        EXPECT_EQ(sx, origin.x + f.right);
        EXPECT_EQ(sy, origin.y + f.top);

        // Released below the field, a third of the way across: bottom edge, no saturation.
        const ui::Point release{f.left + f.width() / 3, f.bottom + 40};
        MouseUp(p, release);
        EXPECT_TRUE(marker->IsVisible());
        const ui::Point m = uitest::Center(marker);
        EXPECT_NEAR(m.x, release.x, 1);
        EXPECT_NEAR(m.y, f.bottom, 1);
        EXPECT_NEAR(p.GetHsl().s, 0, 1e-5f);
        EXPECT_EQ(Edits(p), "128,128,128");

        // After the drag, moving the pointer changes nothing.
        MouseMove(p, {f.left + 3, f.top + 3});
        EXPECT_EQ(Edits(p), "128,128,128");
        ClickControl(p, Find(p, "okbtn"));
    });
    EXPECT_TRUE(out.ok);
    // The hue changed during the drag, but with saturation 0 the colour returned is the starting
    // grey.
    EXPECT_EQ(out.colour, 0xFF808080u);
}

TEST_F(ColourPickerTest, LightnessSliderKeepsHueAndSaturation) {
    const Outcome out = Pick(0xFFFF0000u, [&](ColorPicker& p) {
        auto* slider = Find<ui::CSliderUI>(p, "color_lightness_slider");
        slider->SetFocus();
        // End takes the slider to its maximum lightness, which is white; Home takes it to 0, which
        // is black.
        KeyPress(p, ui::key::End);
        EXPECT_EQ(Edits(p), "255,255,255");
        KeyPress(p, ui::key::Home);
        EXPECT_EQ(Edits(p), "0,0,0");
        EXPECT_EQ(Find(p, "current_color_control")->GetBkColor(), 0xFF000000u);
        // The hue survives black: back at the middle it is red again, and the marker never
        // moved off red.
        for (int i = 0; i < 64; ++i) KeyPress(p, ui::key::Right);
        EXPECT_EQ(Edits(p), "128,0,0");
        const lighting::FieldFraction m = MarkerOnField(p);
        EXPECT_NEAR(m.x, 0, 0.02f);
        EXPECT_NEAR(m.y, 0, 0.02f);
        // Dragging the thumb updates the colour while it moves, not only when let go.
        const ui::Rect t = slider->GetThumbRect();
        MouseDown(p, uitest::Center(t));
        MouseMove(p, {slider->GetPos().right, uitest::Center(t).y});
        EXPECT_EQ(Edits(p), "255,255,255");
        MouseUp(p, {slider->GetPos().right, uitest::Center(t).y});
        ClickControl(p, Find(p, "okbtn"));
    });
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.colour, 0xFFFFFFFFu);
}

TEST_F(ColourPickerTest, AScreenReaderHearsTheFieldsHueAndSaturationAndANameForEveryControl) {
    ui::CResourceManager& texts = ui::CResourceManager::Instance();
    // The texts are set before the picker opens so that its field takes them up. The two %s are
    // filled with hue in degrees and saturation in percent: pure red reads "Hue 0, saturation
    // 100".
    texts.SetText("acc.colour_field", "Colour");
    texts.SetText("acc.hue_saturation", "Hue %s, saturation %s");
    Pick(0xFFFF0000u, [&](ColorPicker& p) {
        ui::CControlUI* field = Find(p, "color_rainbow_control");
        EXPECT_EQ(ui::RoleOf(*field), ui::AccessibleRole::Slider);
        EXPECT_EQ(ui::NameOf(*field), "Colour");
        EXPECT_EQ(ui::ValueOf(*field), "Hue 0, saturation 100") << "pure red";
        // Earlier events are drained, so the list read after the key press holds only what that
        // press caused.
        ui::headless::TakeAccessibleEvents();
        KeyPress(p, ui::key::Right);
        EXPECT_NE(ui::ValueOf(*field), "Hue 0, saturation 100");
        const auto events = ui::headless::TakeAccessibleEvents();
        EXPECT_NE(std::find(events.begin(), events.end(), ui::headless::AccessibleNote{ui::AccessibleEvent::ValueChange, "color_rainbow_control"}),
                  events.end()) << "the move is told";
        // Every accessible descendant is visited. Only buttons, sliders and text controls must
        // have a name; any without one are listed by control name.
        std::vector<std::string> nameless;
        std::function<void(ui::CControlUI&)> walk = [&](ui::CControlUI& c) {
            for (ui::CControlUI* child : ui::AccessibleChildren(c)) {
                const ui::AccessibleRole role = ui::RoleOf(*child);
                const bool works = role == ui::AccessibleRole::PushButton || role == ui::AccessibleRole::Slider ||
                                   role == ui::AccessibleRole::Text;
                if (works && ui::NameOf(*child).empty()) nameless.push_back(child->GetName());
                walk(*child);
            }
        };
        walk(*p.GetPaintManager().GetRoot());
        EXPECT_TRUE(nameless.empty()) << ::testing::PrintToString(nameless);
        ClickControl(p, Find(p, "cancelbtn"));
    });
}

TEST_F(ColourPickerTest, ArrowKeysMoveTheMarkerAndTabVisitsEveryControlInOrder) {
    Pick(0xFF808080u, [&](ColorPicker& p) {
        ui::CPaintManagerUI& pm = p.GetPaintManager();
        ASSERT_NE(pm.GetFocus(), nullptr);
        EXPECT_EQ(pm.GetFocus()->GetName(), "color_rainbow_control") << "the field has the focus at first";
        // From grey at the bottom-left corner: up gains saturation, right gains hue.
        KeyPress(p, ui::key::Up);
        KeyPress(p, ui::key::Right);
        EXPECT_NEAR(p.GetHsl().s, 0.02f, 1e-4f);
        EXPECT_NEAR(p.GetHsl().h, 0.02f * 360, 1e-3f);
        const lighting::FieldFraction m = MarkerOnField(p);
        EXPECT_NEAR(m.x, 0.02f, 0.01f);
        EXPECT_NEAR(m.y, 0.98f, 0.01f);
        EXPECT_NE(Edits(p), "128,128,128");

        // Seven Tab presses pass the six other stops and come back to the field, so this also
        // checks the wrap-around.
        const char* order[] = {"color_lightness_slider", "r_edit", "g_edit", "b_edit", "cancelbtn", "okbtn",
                               "color_rainbow_control"};
        for (const char* name : order) {
            KeyPress(p, ui::key::Tab);
            ASSERT_NE(pm.GetFocus(), nullptr);
            EXPECT_EQ(pm.GetFocus()->GetName(), name);
        }
        ClickControl(p, Find(p, "cancelbtn"));
    });
}

} // namespace
