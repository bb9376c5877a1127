// The step list of the macro editors: one label row per step, the step's code and value
// kept beside the row, and a smoothed mouse wheel for long macros.
#pragma once

#include <span>
#include <vector>

#include "macro/macro_step.h"
#include "ui/core/list.h"

namespace halvoren {

// The wheel's momentum: each notch adds speed (more when it reverses the direction) to
// what is still pending, and the speed fades over a number of 50 ms ticks.
class SmoothWheel {
public:
    static constexpr int kTickMs = 50;
    // direction: +1 scrolls down (towards the end), -1 up.
    void Notch(int direction);
    // The pixels to scroll on this tick (0 once the ticks ran out).
    int Tick();
    bool Running() const { return ticksLeft_ > 0; }
    void Stop() { ticksLeft_ = 0; }
    int Velocity() const { return velocity_; }

private:
    int velocity_ = 0;
    int ticksLeft_ = 0;
    int totalTicks_ = 0;
};

class MacroListUI : public ui::CListUI {
public:
    std::string_view GetClass() const override { return "MacroList"; }
    void DoEvent(ui::TEventUI& event) override;

    // Rows, each showing the step's text after a small indent.
    void AddRow(const MacroStep& step);
    void InsertRow(int index, const MacroStep& step);
    void RemoveRow(int index);
    void RemoveAllRows();
    void SetRow(int index, const MacroStep& step);
    void SetRows(std::span<const MacroStep> steps);

    int RowCount() const { return static_cast<int>(steps_.size()); }
    const MacroStep& Row(int index) const { return steps_[static_cast<std::size_t>(index)]; }
    const std::vector<MacroStep>& Rows() const { return steps_; }

private:
    ui::CListLabelElementUI* MakeElement(const MacroStep& step) const;
    static constexpr int kWheelTimer = 1;
    std::vector<MacroStep> steps_;
    SmoothWheel wheel_;
};

} // namespace halvoren
