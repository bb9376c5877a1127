#!/bin/sh
# End to end: on the keyboard page the user picks the second profile, drags its brightness
# slider to the top and writes; the keyboard gets both profile blocks, the second profile
# as its active one and the new brightness.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/keyboard_page"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_fresh_devices
trace="$HV_WORK/trace.txt"

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_wait_field device_keyboard_page enabled 1 100 || fail "the keyboard page did not come alive"
hv_wait_control KB_00 || fail "no key buttons"
[ "$(hv_field KB_00 text)" = "Esc" ] || fail "the first key shows '$(hv_field KB_00 text)'"

devsim trace "$trace" || fail "devsim trace"
hv_click profile1 && hv_wait_field profile1 selected 1 30 || fail "the second profile was not chosen"
hv_drag_slider led_light 0 4 100 || fail "no brightness slider"
hv_wait_field led_light_display text 4 30 || fail "the brightness shows '$(hv_field led_light_display text)'"
hv_click write_data_Wren || fail "no write button"

hv_wait_trace "$trace" '^Device_ReloadDevice() -> 0' || fail "the write did not end: $(tr '\n' ' ' < "$trace")"
for call in '^Device_WriteProFileData(0,\[' '^Device_WriteProFileData(1,\[' '^Device_WriteProFileIndex(1) -> 0' \
    '^Device_WriteLedData(1,2,1,4,1) -> 0'; do
    grep -q "$call" "$trace" || fail "missing $call in: $(tr '\n' ' ' < "$trace")"
done
grep -q '^Device_GetProFileData' "$trace" && fail "choosing a profile or a brightness read the keyboard again"
devsim trace off
hv_wait_field device_keyboard_page enabled 1 50 || fail "the page stayed disabled after the write"
hv_stop
echo "keyboard_page: ok"
