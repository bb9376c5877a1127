#!/bin/sh
# End to end with the device emulator: in the Heron's rapid-fire section, typing a count
# into the first part of the first preset changes only the library's copy (the fire-macro
# setters, no commit); the write button then commits the copy.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/heron_fire"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_fresh_devices
trace="$HV_WORK/trace.txt"

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_wait_field device_Mouse_Heron_page enabled 1 100 || fail "the Heron page did not come alive"
hv_click device_combo && sleep 0.4 && hv_click device_item_heron || fail "cannot choose the Heron"
hv_wait_control fire_macro_Settings_Heron || fail "the Heron page has no rapid-fire tab"
hv_click fire_macro_Settings_Heron || fail "cannot open the rapid-fire section"
hv_wait_control result_fire_count1_Heron || fail "the fire-key editor is not shown"
hv_wait_field result_fire_count1_Heron enabled 1 50 || fail "the count of the first part is disabled"

devsim trace "$trace" || fail "devsim trace"
hv_click result_fire_count1_Heron || fail "cannot click the count"
xdotool key --delay 80 End BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 80 "12"
hv_wait_trace "$trace" '^Device_Set_Fire_Buffer_Heron(0,\[FD 0B ' ||
    fail "the count did not reach the copy: $(tr '\n' ' ' < "$trace" 2>/dev/null)"
grep -q '^Device_Set_Fire_Macro_Data_Heron(0,' "$trace" || fail "the slot's record was not set"
! grep -q '^WriteMCUDevice_Heron' "$trace" || fail "typing committed the copy at once"
hv_wait_field pending_changes_Heron visible 1 || fail "the page does not say that changes wait"

hv_click write_data_Heron || fail "no write button"
hv_wait_trace "$trace" '^WriteMCUDevice_Heron(2048) -> 0' ||
    fail "the write did not commit the copy: $(tr '\n' ' ' < "$trace")"
hv_wait_field pending_changes_Heron visible 0 || fail "changes still shown as waiting after the write"
devsim trace off
hv_stop
echo "heron_fire: ok"
