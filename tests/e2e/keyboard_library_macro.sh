#!/bin/sh
# End to end: a macro recorded in the keyboard's macro manager is given to a Wren key in the
# key dialog; the user then records it again in the manager (B instead of A) and renames it.
# "Write to keyboard" sends the macro as the manager left it: its new name and steps.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/keyboard_library_macro"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_fresh_devices
hv_fresh_macros
trace="$HV_WORK/trace.txt"
key=KB_04

# Records one typed key into the macro selected in the open manager.
record_key() {
    hv_click delay_no || fail "no delay choice"
    hv_click recordButton || fail "no record button"
    sleep 0.5
    xdotool key --delay 120 "$1"
    sleep 0.3
    hv_click recordButton
    sleep 0.5
}

# The name dialog of the manager: types a name and confirms.
type_name() {
    hv_wait_window MacroEdit || fail "no name dialog"
    hv_wait_control result_value || fail "no name field"
    sleep 0.3
    xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
    xdotool type --delay 60 "$1"
    sleep 0.3
    hv_click btn_ok || fail "no OK button in the name dialog"
    sleep 0.5
}

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_click device_combo && sleep 0.4 && hv_click device_item_wren || fail "cannot choose the Wren"
hv_wait_field device_keyboard_page enabled 1 100 || fail "the keyboard page did not come alive"

hv_click macro_manager && hv_wait_window MacroManagerPage || fail "the macro manager did not open"
hv_wait_control AddMacroButton || fail "no add button"
hv_click AddMacroButton && type_name "Shot"
row=$(hv_text_rect ListLabelElement Shot)
[ -n "$row" ] || fail "the new macro is not listed"
hv_click_rect "$row" && sleep 0.3
record_key a
hv_click okbtn && sleep 0.5

hv_click "$key" && hv_wait_window KeyEdit || fail "the key dialog did not open"
hv_wait_control macro_setting || fail "no macro tab"
sleep 0.3
hv_click macro_setting && sleep 0.3
row=$(awk -F'\t' '$1=="KeyEdit" && $3=="ListLabelElement" && $5=="1" && $9=="Shot" {print $4; exit}' "$HV_INSPECT")
[ -n "$row" ] || fail "the key dialog does not offer 'Shot'"
hv_click_rect "$row" && sleep 0.3
hv_click btn_ok || fail "no OK button"
sleep 0.5

# The manager again: B instead of A, and a new name.
hv_click macro_manager && hv_wait_window MacroManagerPage || fail "the macro manager did not open again"
hv_wait_control recordButton && sleep 0.3
row=$(awk -F'\t' '$1=="MacroManagerPage" && $3=="ListLabelElement" && $5=="1" && $9=="Shot" {print $4; exit}' "$HV_INSPECT")
[ -n "$row" ] || fail "the manager does not list 'Shot'"
hv_click_rect "$row" && sleep 0.3
record_key b
_x=$(echo "$row" | awk -F, '{print int(($1+$3)/2)}')
_y=$(echo "$row" | awk -F, '{print int(($2+$4)/2)}')
xdotool mousemove "$_x" "$_y" sleep 0.1 click 3
hv_wait_control menu_Name_ChangeName || fail "no rename in the macro's menu"
sleep 0.3
hv_click menu_Name_ChangeName && type_name "Burst"
hv_click okbtn && sleep 0.5

devsim trace "$trace" || fail "devsim trace"
hv_click write_data_Wren || fail "no write button"
hv_wait_trace "$trace" '^Device_WriteMacroData(0,' || fail "no macro was written: $(tr '\n' ' ' < "$trace")"
line=$(grep '^Device_WriteMacroData(0,' "$trace" | tail -n 1)
name=$(echo "$line" | sed 's/^[^[]*\[\([^]]*\)\].*/\1/' | awk '{print $1 $2 $3 $4 $5 $6 $7 $8 $9 $10}')
steps=$(echo "$line" | sed 's/^[^[]*\[[^]]*\],\[\([^]]*\)\].*/\1/')
[ "$name" = "00420075007200730074" ] || fail "the macro was written as '$name', not 'Burst'"
case "$steps" in
    *"81 05"*) ;;
    *) fail "the macro's steps were written as '$steps', without the new B" ;;
esac
case "$steps" in
    *"81 04"*) fail "the macro's steps still hold the A it had when given to the key: '$steps'" ;;
esac
block=$(grep '^Device_WriteProFileData(0,' "$trace" | tail -n 1 | sed 's/.*\[\([^]]*\)\].*/\1/')
[ "$(echo "$block" | awk '{print $5}')" = C0 ] || fail "$key was not written as the keyboard's first macro"
devsim trace off
hv_stop
echo "keyboard_library_macro: ok"
