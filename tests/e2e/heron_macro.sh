#!/bin/sh
# End to end with the device emulator: on the Heron page the key dialog's macro tab gives the
# third button the default macro "Burst". The macro goes into the first slot of the library's
# copy, the button plays that slot (kind 6, 289 high byte first) and shows the macro's name;
# the write button commits it.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/heron_macro"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_fresh_devices
hv_fresh_macros
trace="$HV_WORK/trace.txt"

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_wait_field device_Mouse_Heron_page enabled 1 100 || fail "the Heron page did not come alive"
hv_click device_combo && sleep 0.4 && hv_click device_item_heron || fail "cannot choose the Heron"
hv_wait_control profile_key_Heron_3 || fail "no key buttons"
[ "$(hv_field profile_key_Heron_3 text)" != Burst ] || fail "the button already plays Burst"

devsim trace "$trace" || fail "devsim trace"
hv_click profile_key_Heron_3 && hv_wait_window KeyEdit_Heron || fail "the key dialog did not open"
sleep 0.6
hv_click base_macro_setting_Heron || fail "no macro tab"
hv_wait_field result_macro_file_value_Heron visible 1 50 || fail "the macro tab shows no macro list"
row=$(awk -F'\t' '$1=="KeyEdit_Heron" && $3=="ListLabelElement" && $5=="1" && $9=="Burst" {print $4; exit}' "$HV_INSPECT")
[ -n "$row" ] || fail "no 'Burst' row on the macro tab"
hv_click_rect "$row" && sleep 0.3
hv_click btn_ok_Heron || fail "no OK button"

hv_wait_trace "$trace" '^Device_Set_Pro_File_Data_Heron(0,2,6,1,33) -> 0' ||
    fail "the button does not play the first slot: $(tr '\n' ' ' < "$trace")"
# The name "Burst" in big-endian units, then the stream as the macro file holds it.
grep -q '^Device_Set_Macro_Buffer_Heron(289,\[00 42 00 75 00 72 00 73 00 74 00 00 .*\],\[00 14 FD 00 A1 FE 03 21 ' "$trace" ||
    fail "the macro was not put in the first slot: $(tr '\n' ' ' < "$trace")"
! grep -q '^WriteMCUDevice_Heron' "$trace" || fail "the macro was committed before the write button"
hv_wait_field profile_key_Heron_3 text Burst 50 || fail "the button shows '$(hv_field profile_key_Heron_3 text)'"
hv_wait_field pending_changes_Heron visible 1 || fail "the page does not say that changes wait"

hv_click write_data_Heron || fail "no write button"
hv_wait_trace "$trace" '^WriteMCUDevice_Heron(2048) -> 0' || fail "the write did not commit the copy: $(tr '\n' ' ' < "$trace")"
devsim trace off
hv_stop
echo "heron_macro: ok"
