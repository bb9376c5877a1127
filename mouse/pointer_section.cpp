/*
 * Maps the pointer section's control names to PointerControl values and back, turns a
 * PointerSettings record into what the controls show, and turns one user action into a change of
 * the record. A name is a fixed prefix per control followed by the variant word.
 * ApplyPointerAction keeps a copy of the record so that only the parts the action changed reach
 * the system.
 */
#include "mouse/pointer_section.h"

#include <array>

#include "ui/core/markup.h"

namespace halvoren {

namespace {

struct ControlPrefix {
    PointerControl control;
    std::string_view prefix;
};
// There is one row per PointerControl enumerator, so both name lookups are linear scans over six
// entries.
constexpr std::array<ControlPrefix, 6> kControlPrefixes{{
    {PointerControl::AccelerationCheck, "result_mouse_system_iscontrol_"},
    {PointerControl::PageScrollCheck, "result_mouse_system_isscreen_"},
    {PointerControl::SpeedSlider, "mouse_system_speed_"},
    {PointerControl::DoubleClickSlider, "mouse_system_double_speed_"},
    {PointerControl::WheelSlider, "mouse_system_screen_speed_"},
    {PointerControl::DefaultsButton, "result_default_mouse_system_"},
}};

} // namespace

std::string PointerControlName(PointerControl control, std::string_view variantWord) {
    for (const ControlPrefix& entry : kControlPrefixes)
        if (entry.control == control) return std::string(entry.prefix) + std::string(variantWord);
    return {};
}

std::optional<PointerControl> FindPointerControl(std::string_view controlName, std::string_view variantWord) {
    for (const ControlPrefix& entry : kControlPrefixes)
        if (ui::EqualsNoCase(controlName, PointerControlName(entry.control, variantWord))) return entry.control;
    return std::nullopt;
}

PointerSectionView ViewOfPointerSettings(const PointerSettings& settings) {
    PointerSectionView view{};
    view.accelerationChecked = settings.acceleration != 0;
    view.speedPosition = settings.speedLevel;
    view.doubleClickPosition = settings.doubleClickLevel;
    view.pageScrollChecked = settings.pageScroll != 0;
    view.wheelSliderEnabled = !view.pageScrollChecked;
    // While scrolling by pages the record holds -1 lines, so the position stays empty rather than
    // putting -1 on the slider.
    if (view.wheelSliderEnabled) view.wheelPosition = settings.wheelLines;
    return view;
}

bool ApplyPointerAction(platform::PointerSystem& system, PointerSettings& settings, const PointerAction& action) {
    // ApplyPointerChanges compares against this copy, so a slider moved back to the level it
    // already had writes nothing and returns true.
    const PointerSettings before = settings;
    switch (action.control) {
    case PointerControl::AccelerationCheck:
        settings.acceleration = action.checked ? 1 : 0;
        settings.speedLevel = action.position;
        break;
    case PointerControl::PageScrollCheck:
        settings.pageScroll = action.checked ? 1 : 0;
        settings.wheelLines = action.position;
        break;
    case PointerControl::SpeedSlider: settings.speedLevel = action.position; break;
    case PointerControl::DoubleClickSlider: settings.doubleClickLevel = action.position; break;
    case PointerControl::WheelSlider: settings.wheelLines = action.position; break;
    case PointerControl::DefaultsButton: return RestorePointerDefaults(system, settings);
    }
    return ApplyPointerChanges(system, before, settings);
}

} // namespace halvoren
