#!/bin/sh
# End to end with the device emulator: on the Avocet page, dragging the third stage's
# slider writes that stage's value to the device (Device_Set_CPI_Value_Avocet(2,...));
# a factory reset writes the configuration, the page stays disabled while the mouse
# restarts and comes back once Windows reports the mouse arriving again.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/avocet_page"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_fresh_devices
trace="$HV_WORK/trace.txt"

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_wait_field device_Mouse_Avocet_page enabled 1 100 || fail "the Avocet page did not come alive"
hv_click device_combo && sleep 0.4 && hv_click device_item_avocet || fail "cannot choose the Avocet"
hv_wait_field tab_switch value 5 || fail "the device selector did not show the Avocet page"
hv_wait_control advanced_Settings_Avocet || fail "the Avocet page is not shown"
hv_click advanced_Settings_Avocet || fail "cannot open the performance section"
hv_wait_control result_DPI3_slider_Avocet || fail "the stage sliders are not shown"
# Three stages at least, so that the third slider takes input.
if [ "$(hv_field result_DPI3_slider_Avocet enabled)" != 1 ]; then
    hv_click result_DPI_count_setting_Avocet && sleep 0.4 && hv_click_rect "$(hv_nth_rect ListLabelElement 11)" ||
        fail "cannot choose more stages"
    hv_wait_field result_DPI3_slider_Avocet enabled 1 50 || fail "the third stage stayed disabled"
fi

before=$(hv_field result_DPI3_slider_Avocet value)
target=90
[ "${before:-0}" -gt 9 ] && target=10
devsim trace "$trace" || fail "devsim trace"
hv_drag_slider result_DPI3_slider_Avocet 0 13 "$target" || fail "cannot drag the slider"

# The write runs on the worker; wait for it in the device's trace.
tries=50
while [ $tries -gt 0 ] && ! grep -q '^Device_Set_CPI_Value_Avocet(2,' "$trace" 2>/dev/null; do sleep 0.1; tries=$((tries - 1)); done
line=$(grep -m1 '^Device_Set_CPI_Value_Avocet(2,' "$trace")
[ -n "$line" ] || fail "no Device_Set_CPI_Value_Avocet(2,...) in the trace: $(cat "$trace" 2>/dev/null | tr '\n' ' ')"
after=$(hv_field result_DPI3_slider_Avocet value)
[ "$after" != "$before" ] || fail "the slider did not move ($before)"
echo "$line" | grep -q "^Device_Set_CPI_Value_Avocet(2,$after) -> 0" || fail "wrote '$line', the slider shows $after"

# Factory configuration 2: the mouse restarts, leaves and arrives again; the page reads it.
reads_before=$(grep -c '^Device_SetCallBack_Avocet' "$trace")
hv_click reset_data_Avocet_2 || fail "cannot click the factory reset"
tries=50
while [ $tries -gt 0 ] && ! grep -q '^EEPROM_Write_Configuration_Avocet(.*,1) -> 0' "$trace" 2>/dev/null; do sleep 0.1; tries=$((tries - 1)); done
grep -q '^EEPROM_Write_Configuration_Avocet(.*,1) -> 0' "$trace" || fail "the factory configuration was not written"
tries=100
while [ $tries -gt 0 ] && [ "$(grep -c '^Device_SetCallBack_Avocet' "$trace")" -le "$reads_before" ]; do sleep 0.1; tries=$((tries - 1)); done
[ "$(grep -c '^Device_SetCallBack_Avocet' "$trace")" -gt "$reads_before" ] || fail "the mouse was not read again after its restart"
hv_wait_field device_Mouse_Avocet_page enabled 1 100 || fail "the Avocet page stayed disabled after the restart"

devsim trace off
hv_stop
echo "avocet_page: ok"
