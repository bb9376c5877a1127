#!/bin/sh
# End to end with the keyboard alone: Tab to the device selector, open it with Alt+Down,
# choose the Tern, Tab to its Performance section and open it with Space, Tab to the first
# stage's slider and move it one step with the Right arrow; the stage's new value reaches
# the device once, when the key goes up.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/keyboard_only"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_fresh_devices
trace="$HV_WORK/trace.txt"

# Tab until the control has the focus (at most N presses).
tab_to() {
    _n=${2:-80}
    while [ "$(hv_field "$1" focused)" != 1 ]; do
        [ "$_n" -gt 0 ] || return 1
        xdotool key Tab
        sleep 0.1
        _n=$((_n - 1))
    done
}

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_wait_field device_keyboard_page enabled 1 100 || fail "the keyboard page did not come alive"
# The window takes the keyboard when it comes up; nothing is clicked from here on.
hv_wait_field device_combo focused 0 10 || fail "the inspector has no focus column"
tab_to device_combo 3 || fail "Tab does not reach the device selector first"
xdotool key alt+Down
sleep 0.3
xdotool key Down Down Down
sleep 0.3
xdotool key Return
hv_wait_field device_Mouse_Tern_page visible 1 50 || fail "the keyboard did not choose the Tern"
hv_wait_field device_Mouse_Tern_page enabled 1 100 || fail "the Tern's page did not come alive"

tab_to advanced_Settings_Tern || fail "Tab does not reach the Tern's Performance section"
xdotool key space
hv_wait_field result_DPI1_slider_Tern visible 1 50 || fail "Space did not open the Performance section"
tab_to result_DPI1_slider_Tern || fail "Tab does not reach the first stage's slider"
before=$(hv_field result_DPI1_slider_Tern value)

devsim trace "$trace" || fail "devsim trace"
xdotool key Right
hv_wait_trace "$trace" '^Device_Set_CPI_Value_Tern(0,' || fail "the stage's value did not reach the device: $(tr '\n' ' ' < "$trace")"
after=$(hv_field result_DPI1_slider_Tern value)
[ "$after" = $((before + 1)) ] || fail "the slider moved from $before to $after"
grep -q "^Device_Set_CPI_Value_Tern(0,$after) -> 0" "$trace" || fail "wrote other than $after: $(grep CPI_Value "$trace")"
[ "$(grep -c '^Device_Set_CPI_Value_Tern' "$trace")" = 1 ] || fail "one key press wrote more than once"
devsim trace off
hv_stop
echo "keyboard_only: ok"
