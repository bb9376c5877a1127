#!/bin/sh
# End to end: a click on a Wren key button opens the keyboard's key dialog; on its key tab
# the user ticks Ctrl and presses C on the real keyboard (the dialog's desktop hook takes
# it), confirms, and presses the page's write button. The keyboard receives the key as its
# first combination, stored as the bytes 0x81 0x06, and the key's own byte 0xE0.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/keyboard_key_dialog"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_fresh_devices
trace="$HV_WORK/trace.txt"
key=KB_04
index=4

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_click device_combo && sleep 0.4 && hv_click device_item_wren || fail "cannot choose the Wren"
hv_wait_field device_keyboard_page enabled 1 100 || fail "the keyboard page did not come alive"
hv_wait_control "$key" || fail "no key button $key"

hv_click "$key" && hv_wait_window KeyEdit || fail "the key dialog did not open"
hv_wait_control key_setting || fail "no key tab"
sleep 0.3
hv_click key_setting && sleep 0.3
hv_click ctrl_check && sleep 0.2
xdotool key c
hv_wait_field result_key_value text "Ctrl+C" 30 || fail "the key tab shows '$(hv_field result_key_value text)'"
hv_click btn_ok || fail "no OK button"
sleep 0.5

devsim trace "$trace" || fail "devsim trace"
hv_click write_data_Wren || fail "no write button"
hv_wait_trace "$trace" '^Device_WriteProFileData(0,' || fail "profile 0 was not written: $(tr '\n' ' ' < "$trace")"
block=$(grep '^Device_WriteProFileData(0,' "$trace" | tail -n 1 | sed 's/.*\[\([^]]*\)\].*/\1/')
code=$(echo "$block" | awk -v i="$index" '{print $(i + 1)}')
combination=$(echo "$block" | awk '{print $153 " " $154}')
[ "$code" = E0 ] || fail "$key was written as $code, not E0"
[ "$combination" = "81 06" ] || fail "the first combination was written as '$combination', not '81 06'"
devsim trace off
hv_stop
echo "keyboard_key_dialog: ok"
