#!/bin/sh
# End to end with the device emulator: the Tern refuses a stage value once. Dragging the
# second stage's slider then shows the value the mouse kept, and the status line under the
# device selector says the mouse did not accept the change, until a change it accepts.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/refused_change"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_fresh_devices
trace="$HV_WORK/trace.txt"

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_wait_field device_Mouse_Tern_page enabled 1 100 || fail "the Tern page did not come alive"
hv_click device_combo && sleep 0.4 && hv_click device_item_tern || fail "cannot choose the Tern"
hv_click advanced_Settings_Tern && hv_wait_control result_DPI2_slider_Tern || fail "no performance section"
hv_wait_field device_status text "Connected" 30 || fail "the status line does not say connected"

before=$(hv_field result_DPI2_slider_Tern value)
target=90
[ "${before:-0}" -gt 60 ] && target=10
devsim fail tern Device_Set_CPI_Value_Tern 1 || fail "devsim fail"
devsim trace "$trace" || fail "devsim trace"
hv_drag_slider result_DPI2_slider_Tern 0 13 "$target" || fail "cannot drag the slider"
hv_wait_trace "$trace" '^Device_Set_CPI_Value_Tern(1,[0-9]*) -> 1' || fail "the refused write is not in the trace: $(tr '\n' ' ' < "$trace")"

# The page reads the mouse again and shows what it kept; the status line says why.
hv_wait_field device_status text "The mouse did not accept the last change" 50 ||
    fail "no notice of the refused change"
hv_wait_field result_DPI2_slider_Tern value "$before" 50 || fail "the slider shows $(hv_field result_DPI2_slider_Tern value), the mouse holds $before"
[ "$(awk -F'\t' '$1=="WarrningMessage"' "$HV_INSPECT" | wc -l)" = 0 ] || fail "a message box opened"

# A change the mouse accepts clears the notice.
hv_drag_slider result_DPI2_slider_Tern 0 13 "$target" || fail "cannot drag the slider again"
hv_wait_trace "$trace" '^Device_Set_CPI_Value_Tern(1,[0-9]*) -> 0' || fail "the second write did not reach the mouse"
hv_wait_field device_status text "Connected" 50 || fail "the notice stayed after an accepted change"

devsim trace off
hv_stop
echo "refused_change: ok"
