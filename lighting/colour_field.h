// Controls the colour picker draws itself: the hue/saturation field with its marker, and
// the lightness bar that shows the current colour from black to white.
#pragma once

#include <functional>

#include "lighting/colour_model.h"
#include "ui/core/container.h"

namespace lighting {

// The hue/saturation field ("ColorField" in skins). Hue grows left to right, saturation
// bottom to top, drawn at lightness 0.5. The field itself is the inset rectangle of the
// control, so the marker (its first child) stays whole at the edges. Pointer input goes to
// the handler the window attaches; the arrow keys nudge the marker.
class ColourFieldUI : public ui::CContainerUI {
public:
    enum class Input {
        Down,  // button pressed at pt
        Move,  // pointer moved to pt while the button is held
        Up,    // button released at pt
        Nudge, // arrow key: pt is the step (-1, 0 or 1 on each axis; y grows downwards)
    };
    using Handler = std::function<void(Input, ui::Point)>;

    ColourFieldUI();
    std::string_view GetClass() const override { return "ColorField"; }
    void SetHandler(Handler h) { handler_ = std::move(h); }

    // The field in window pixels.
    ui::Rect FieldRect() const { return InnerRect(); }
    // Where a window point lies in the field, as fractions of its size (not clamped).
    FieldFraction FractionAt(ui::Point pt) const;
    ui::Point PointAt(FieldFraction f) const;

    // Centres the marker on a point of the field given as fractions of its size.
    void SetMarker(FieldFraction at);
    FieldFraction GetMarker() const { return marker_; }
    ui::CControlUI* Marker() const { return GetItemAt(0); }

    void SetPos(const ui::Rect& rc) override;
    void DoPaint(ui::IRenderer& r, const ui::Rect& dirty) override;
    void DoEvent(ui::TEventUI& event) override;
    // "Hue 120, saturation 50", as a listener hears where the marker is.
    std::string AccessibleValue() const override;

protected:
    void PaintBkColor(ui::IRenderer& r) override;
    void PlaceMarker();

    Handler handler_;
    FieldFraction marker_;
    bool dragging_ = false;
    ui::Point lastPoint_;
    ui::Rect dirty_;
};

// The lightness bar ("LightnessBar"): its background colour is the current hue and
// saturation at lightness 0.5; it shows that colour running from black on the left to
// white on the right, as the lightness slider under it does.
class LightnessBarUI : public ui::CControlUI {
public:
    std::string_view GetClass() const override { return "LightnessBar"; }

protected:
    void PaintBkColor(ui::IRenderer& r) override;
};

// The round marker over the field ("ColorMarker"): a white ring with a dark edge, visible
// on every colour of the field.
class ColourMarkerUI : public ui::CControlUI {
public:
    ColourMarkerUI() { SetMouseEnabled(false); }
    std::string_view GetClass() const override { return "ColorMarker"; }
    void DoPaint(ui::IRenderer& r, const ui::Rect& dirty) override;
};

// The colour a ramp from black through mid to white shows at a fraction of its length.
ui::Color LightnessRamp(ui::Color mid, float at);

} // namespace lighting
