/*
 * SmoothWheel turns each wheel notch into a speed that fades over timer ticks. MacroListUI starts
 * a 50 ms timer on each wheel event and scrolls by Tick's pixels on every tick. It stops once the
 * momentum runs out or the scroll position no longer moves. steps_ mirrors the rows by index, and
 * every row operation changes both.
 */
#include "macro/macro_list_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ui/core/markup.h"
#include "ui/core/paint_manager.h"

namespace halvoren {

void SmoothWheel::Notch(int direction) {
    // The speed still pending scales down with the ticks left. Example: from rest a notch gives 8,
    // and totalTicks becomes floor(sqrt(8)) * 5 = 10. A second notch at once gives 8 + 8 = 16 over
    // 20 ticks. An opposite notch against a pending 16 gives 16 - 12 = 4. The clamp keeps the
    // speed within ±100, so at most 50 ticks.
    const int pending = totalTicks_ > 0 ? velocity_ * ticksLeft_ / totalTicks_ : 0;
    const bool reverses = pending != 0 && (pending > 0) != (direction > 0);
    velocity_ = std::clamp(pending + direction * (reverses ? 12 : 8), -100, 100);
    totalTicks_ = static_cast<int>(std::sqrt(std::abs(velocity_))) * 5;
    ticksLeft_ = totalTicks_;
}

int SmoothWheel::Tick() {
    if (ticksLeft_ <= 0 || totalTicks_ <= 0) return 0;
    // The share is taken before the decrement, so the first tick scrolls the full speed. With
    // speed 8 over 10 ticks, the first tick gives 8 and the second gives 8 * 0.81 = 6.48,
    // truncated to 6. Late ticks can give 0 while Running still holds.
    const double share = static_cast<double>(ticksLeft_) / totalTicks_;
    --ticksLeft_;
    return static_cast<int>(velocity_ * share * share); // toward zero
}

void MacroListUI::DoEvent(ui::TEventUI& event) {
    if (event.type == ui::EventType::ScrollWheel && GetManager()) {
        // A positive wheelDelta scrolls up. Wheel events are not passed to the base list.
        wheel_.Notch(event.wheelDelta > 0 ? -1 : 1);
        GetManager()->SetTimer(this, kWheelTimer, SmoothWheel::kTickMs);
        return;
    }
    if (event.type == ui::EventType::Timer && event.key == kWheelTimer) {
        const int step = wheel_.Tick();
        const int before = GetScrollPos();
        if (step != 0) SetScrollPos(before + step);
        // A nonzero step that leaves the position unchanged means the list is at its top or
        // bottom.
        const bool atEnd = step != 0 && GetScrollPos() == before;
        if (!wheel_.Running() || atEnd) {
            wheel_.Stop();
            if (GetManager()) GetManager()->KillTimer(this, kWheelTimer);
        }
        return;
    }
    // Other events, including timers with other keys, go to the base list.
    ui::CListUI::DoEvent(event);
}

ui::CListLabelElementUI* MacroListUI::MakeElement(const MacroStep& step) const {
    auto* row = new ui::CListLabelElementUI();
    // SetRow writes the same prefix, so text set later keeps the indent.
    row->SetText("<x 6>" + step.text);
    return row;
}

void MacroListUI::AddRow(const MacroStep& step) { InsertRow(RowCount(), step); }

void MacroListUI::InsertRow(int index, const MacroStep& step) {
    // An out-of-range index inserts at the front or the end. The step and the row go in at the
    // same index.
    index = std::clamp(index, 0, RowCount());
    steps_.insert(steps_.begin() + index, step);
    AddAt(MakeElement(step), index);
}

void MacroListUI::RemoveRow(int index) {
    // An index out of range is ignored.
    if (index < 0 || index >= RowCount()) return;
    steps_.erase(steps_.begin() + index);
    RemoveAt(index);
}

void MacroListUI::RemoveAllRows() {
    steps_.clear();
    RemoveAll();
}

void MacroListUI::SetRow(int index, const MacroStep& step) {
    if (index < 0 || index >= RowCount()) return;
    steps_[static_cast<std::size_t>(index)] = step;
    if (ui::CControlUI* row = GetItemAt(index)) row->SetText("<x 6>" + step.text);
}

void MacroListUI::SetRows(std::span<const MacroStep> steps) {
    RemoveAllRows();
    for (const MacroStep& s : steps) AddRow(s);
}

} // namespace halvoren
