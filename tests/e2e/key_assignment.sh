#!/bin/sh
# End to end: a click on the Tern's third key button opens the key assignment dialog; on its
# mouse-button tab the user picks "Button 4" and confirms. The key's slot is written to the
# device and the button shows its new function.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/key_assignment"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_fresh_devices
trace="$HV_WORK/trace.txt"

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_wait_field device_Mouse_Tern_page enabled 1 100 || fail "the Tern page did not come alive"
hv_click device_combo && sleep 0.4 && hv_click device_item_tern || fail "cannot choose the Tern"
hv_wait_control profile_key_Tern_3 || fail "no key buttons"
before=$(hv_field profile_key_Tern_3 text)
[ "$before" != "Button 4" ] || fail "the key already plays Button 4"

devsim trace "$trace" || fail "devsim trace"
hv_click profile_key_Tern_3 && hv_wait_window KeyEdit_Tern || fail "the key dialog did not open"
hv_wait_control result_standard_mouse_keys_value_Tern || fail "no mouse-button tab"
sleep 0.3
row=$(awk -F'\t' '$1=="KeyEdit_Tern" && $3=="ListLabelElement" && $5=="1" && $9=="Button 4" {print $4; exit}' "$HV_INSPECT")
[ -n "$row" ] || fail "no 'Button 4' row on the mouse-button tab"
hv_click_rect "$row" && sleep 0.3
hv_click btn_ok_Tern || fail "no OK button"

hv_wait_trace "$trace" '^Devcie_Set_Macro_Key_Tern(1,3,' || fail "the key slot was not written: $(tr '\n' ' ' < "$trace")"
hv_wait_field profile_key_Tern_3 text "Button 4" 50 || fail "the button shows '$(hv_field profile_key_Tern_3 text)'"
devsim trace off
hv_stop
echo "key_assignment: ok"
