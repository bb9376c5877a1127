// The pointer-settings section that every mouse page shows: its control names, what the
// controls show for a record, and what each user action changes. The page maps its
// notifications to these and sets its controls from the view.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "mouse/pointer_settings.h"

namespace halvoren {

enum class PointerControl {
    AccelerationCheck, // "result_mouse_system_iscontrol_<variant>"
    PageScrollCheck,   // "result_mouse_system_isscreen_<variant>"
    SpeedSlider,       // "mouse_system_speed_<variant>", levels 1..11
    DoubleClickSlider, // "mouse_system_double_speed_<variant>", levels 1..11
    WheelSlider,       // "mouse_system_screen_speed_<variant>"
    DefaultsButton,    // "result_default_mouse_system_<variant>"
};

// The control's name on the page of a variant ("Tern", "Heron_Driver").
std::string PointerControlName(PointerControl control, std::string_view variantWord);
// Which section control a name is (names compare without case); nothing for others.
std::optional<PointerControl> FindPointerControl(std::string_view controlName, std::string_view variantWord);

// What the section's controls show.
struct PointerSectionView {
    bool accelerationChecked;
    int speedPosition;
    int doubleClickPosition;
    bool pageScrollChecked;
    bool wheelSliderEnabled;
    std::optional<int> wheelPosition; // nothing while scrolling by pages: the slider keeps its place
    bool operator==(const PointerSectionView&) const = default;
};
PointerSectionView ViewOfPointerSettings(const PointerSettings& settings);

// One user action. `checked` is the check box's new state (check boxes only);
// `position` is the slider the action reads: the moved slider itself, the speed slider
// for the acceleration box and the wheel slider for the page-scroll box.
struct PointerAction {
    PointerControl control;
    bool checked = false;
    int position = 0;
};

// Changes the record as the action says and applies to the system what the action
// changed, leaving everything else as Windows holds it (the defaults button restores and
// applies all the defaults). True when every live setting written was accepted.
bool ApplyPointerAction(platform::PointerSystem& system, PointerSettings& settings, const PointerAction& action);

} // namespace halvoren
