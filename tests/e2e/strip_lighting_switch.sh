#!/bin/sh
# End to end: on the Tern's LED-strip model, whose eight modes play effects 0, 4, 8 ... 28
# when it leaves the factory, a button gets the lighting switch in the key dialog. Its
# lists offer the strip's effects and start at what each mode plays: confirming as they
# stand sends only the key, never a block over the user's modes. Giving mode 3 "Loop"
# (effect 5) then sends the block with that one change.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/strip_lighting_switch"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_fresh_devices
trace="$HV_WORK/trace.txt"
devsim model tern strip || fail "cannot make the Tern the strip model"

# Opens the key dialog of a button on its lighting-switch tab.
open_switch_tab() {
    hv_click "profile_key_Tern_$1" && hv_wait_window KeyEdit_Tern || fail "the key dialog did not open"
    hv_wait_control led_switch_setting_Tern || fail "no lighting-switch tab"
    sleep 0.3
    hv_click led_switch_setting_Tern && hv_wait_control result_led_switch_Tern_8 || fail "no mode lists"
    sleep 0.3
}

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_wait_field device_Mouse_Tern_page enabled 1 100 || fail "the Tern page did not come alive"
hv_click device_combo && sleep 0.4 && hv_click device_item_tern || fail "cannot choose the Tern"
hv_wait_control profile_key_Tern_3 || fail "no key buttons"

devsim trace "$trace" || fail "devsim trace"
open_switch_tab 3
# Each mode's list shows the effect the mode plays (its value: the chosen row).
for mode in 1 2 3 4 5 6 7 8; do
    shown=$(awk -F'\t' -v n="result_led_switch_Tern_$mode" '$1=="KeyEdit_Tern" && $2==n {print $8; exit}' "$HV_INSPECT")
    [ "$shown" = $(( (mode - 1) * 4 )) ] || fail "mode $mode shows effect '$shown', not $(( (mode - 1) * 4 ))"
done
hv_click btn_ok_Tern || fail "no OK button"
hv_wait_trace "$trace" '^Devcie_Set_Macro_Key_Tern(1,3,7,' || fail "the key was not written: $(tr '\n' ' ' < "$trace")"
sleep 0.5
if grep -q '^Devcie_Set_Led_Mode_Data_Tern' "$trace"; then
    fail "the unchanged block was sent: $(grep '^Devcie_Set_Led_Mode_Data_Tern' "$trace")"
fi

open_switch_tab 4
# The list opens under the combo, rows of 28 pixels from 21 below its bottom edge to their
# middle; "Loop" is row 5. (The clicks are slow: a quick one may reach the list before the
# pointer does.)
slow_click() { xdotool mousemove "$1" "$2" sleep 0.3 mousedown 1 sleep 0.15 mouseup 1; }
# (The strip editor of the page has lists of the same names: the dialog's own are meant.)
rect=$(awk -F'\t' '$1=="KeyEdit_Tern" && $2=="result_led_switch_Tern_3" {print $4; exit}' "$HV_INSPECT")
x=$(echo "$rect" | awk -F, '{print int(($1+$3)/2)}')
y=$(echo "$rect" | awk -F, '{print int(($2+$4)/2)}')
bottom=$(echo "$rect" | awk -F, '{print $4}')
slow_click "$x" "$y" && sleep 0.5
slow_click "$x" $((bottom + 21 + 5 * 28)) && sleep 0.5
hv_click btn_ok_Tern || fail "no OK button"
hv_wait_trace "$trace" '^Devcie_Set_Led_Mode_Data_Tern' || fail "the changed block was not sent"
block=$(grep '^Devcie_Set_Led_Mode_Data_Tern' "$trace" | tail -n 1 | sed 's/.*\[\([^]]*\)\].*/\1/')
[ "$block" = "00 04 05 0C 10 14 18 1C" ] || fail "the block sent was '$block'"
hv_wait_trace "$trace" '^Devcie_Set_Macro_Key_Tern(1,4,7,' || fail "the second key was not written"
devsim trace off
hv_stop
echo "strip_lighting_switch: ok"
