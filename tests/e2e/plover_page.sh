#!/bin/sh
# End to end with the device emulator: on the Plover page, chosen in the device selector,
# dragging the third stage's slider writes that stage's value to the device
# (Device_Set_CPI_Value_Plover(2,...)) and the stage's edit shows the DPI of the new position;
# a factory reset makes the mouse restart and the page comes back once it has returned.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/plover_page"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_fresh_devices
trace="$HV_WORK/trace.txt"

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_wait_field device_Mouse_Plover_page enabled 1 100 || fail "the Plover page did not come alive"
hv_click device_combo && sleep 0.4 && hv_click device_item_plover || fail "cannot choose the Plover"
hv_wait_control advanced_Settings_Plover || fail "the Plover page is not shown"
hv_click advanced_Settings_Plover || fail "cannot open the performance section"
hv_wait_control result_DPI3_slider_Plover || fail "the stage sliders are not shown"
# Three stages at least, so that the third slider takes input.
if [ "$(hv_field result_DPI3_slider_Plover enabled)" != 1 ]; then
    hv_click result_DPI_count_setting_Plover && sleep 0.4 && hv_click_rect "$(hv_nth_rect ListLabelElement 11)" ||
        fail "cannot choose more stages"
    hv_wait_field result_DPI3_slider_Plover enabled 1 50 || fail "the third stage stayed disabled"
fi

before=$(hv_field result_DPI3_slider_Plover value)
target=90
[ "${before:-0}" -gt 9 ] && target=10
devsim trace "$trace" || fail "devsim trace"
hv_drag_slider result_DPI3_slider_Plover 0 13 "$target" || fail "cannot drag the slider"

# The write runs on the worker; wait for it in the device's trace.
tries=50
while [ $tries -gt 0 ] && ! grep -q '^Device_Set_CPI_Value_Plover(2,' "$trace" 2>/dev/null; do sleep 0.1; tries=$((tries - 1)); done
line=$(grep -m1 '^Device_Set_CPI_Value_Plover(2,' "$trace")
[ -n "$line" ] || fail "no Device_Set_CPI_Value_Plover(2,...) in the trace: $(cat "$trace" 2>/dev/null | tr '\n' ' ')"
after=$(hv_field result_DPI3_slider_Plover value)
[ "$after" != "$before" ] || fail "the slider did not move ($before)"
echo "$line" | grep -q "^Device_Set_CPI_Value_Plover(2,$after) -> 0" || fail "wrote '$line', the slider shows $after"
grep -q '^Device_Set_CPI_Color_Plover(2,' "$trace" || fail "the stage's colour was not written with its value"

# A factory reset restarts the mouse without a reset report: the page stays disabled until
# the mouse has left and arrived again, and then shows it once more.
hv_click reset_data2_Plover || fail "cannot click the second factory reset"
tries=50
while [ $tries -gt 0 ] && ! grep -q '^EEPROM_Write_Configuration_Plover(.*,1) -> 0' "$trace" 2>/dev/null; do sleep 0.1; tries=$((tries - 1)); done
grep -q '^EEPROM_Write_Configuration_Plover(.*,1) -> 0' "$trace" || fail "the factory image was not written with marker 1"
hv_wait_field device_Mouse_Plover_page enabled 1 150 || fail "the Plover page did not come back after the restart"
grep -q '^Device_SetCallBack_Plover' "$trace" || fail "the mouse was not read again after its restart"

devsim trace off
hv_stop
echo "plover_page: ok"
