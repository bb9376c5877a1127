#!/bin/sh
# End to end with the device emulator: on the Heron page, dragging the third stage's slider
# changes only the library's copy (a setter, no commit) and shows that changes wait; the
# write button then commits the copy (WriteMCUDevice_Heron(2048)) and the note goes away.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/heron_page"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_fresh_devices
trace="$HV_WORK/trace.txt"

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_wait_field device_Mouse_Heron_page enabled 1 100 || fail "the Heron page did not come alive"
hv_click device_combo && sleep 0.4 && hv_click device_item_heron || fail "cannot choose the Heron"
hv_wait_control advanced_Settings_Heron || fail "the Heron page is not shown"
hv_click advanced_Settings_Heron || fail "cannot open the performance section"
hv_wait_control result_DPI3_slider_Heron || fail "the stage sliders are not shown"
hv_wait_field result_DPI3_slider_Heron enabled 1 50 || fail "the third stage is disabled (the factory mouse has three)"
[ "$(hv_field pending_changes_Heron visible)" != 1 ] || fail "changes wait before any change"

before=$(hv_field result_DPI3_slider_Heron value)
target=90
[ "${before:-0}" -gt 9 ] && target=10
devsim trace "$trace" || fail "devsim trace"
hv_drag_slider result_DPI3_slider_Heron 0 13 "$target" || fail "cannot drag the slider"

hv_wait_trace "$trace" '^Device_Set_CPI_Value_Heron([0-9]*,2) -> 0' ||
    fail "the third stage was not set in the copy: $(tr '\n' ' ' < "$trace" 2>/dev/null)"
after=$(hv_field result_DPI3_slider_Heron value)
[ "$after" != "$before" ] || fail "the slider did not move ($before)"
grep -q "^Device_Set_CPI_Value_Heron($after,2) -> 0" "$trace" ||
    fail "the copy got '$(grep -m1 '^Device_Set_CPI_Value_Heron([0-9]*,2)' "$trace")', the slider shows $after"
! grep -q '^WriteMCUDevice_Heron' "$trace" || fail "a slider change committed the copy at once"
hv_wait_field pending_changes_Heron visible 1 || fail "the page does not say that changes wait"

hv_click write_data_Heron || fail "no write button"
hv_wait_trace "$trace" '^WriteMCUDevice_Heron(2048) -> 0' ||
    fail "the write did not commit the copy: $(tr '\n' ' ' < "$trace")"
hv_wait_field pending_changes_Heron visible 0 || fail "changes still shown as waiting after the write"
devsim trace off
hv_stop
echo "heron_page: ok"
