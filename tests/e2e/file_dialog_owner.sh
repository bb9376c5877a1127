#!/bin/sh
# End to end: while a page's file dialog is open, the main window belongs to it: its close
# button does nothing and the program keeps running; once the dialog is cancelled the
# window closes as usual.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/file_dialog_owner"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_fresh_devices
shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_wait_field device_Mouse_Tern_page enabled 1 100 || fail "the Tern page did not come alive"
hv_click device_combo && sleep 0.4 && hv_click device_item_tern || fail "cannot choose the Tern"
hv_wait_control import_data_Tern || fail "the Tern page is not shown"
hv_click import_data_Tern || fail "cannot click the import button"
for i in $(seq 1 50); do shown 'Please Seleted File' && break; sleep 0.1; done
shown 'Please Seleted File' || fail "the open dialog did not appear"

hv_click closebtn || fail "cannot click the close button"
sleep 1
hv_running || fail "the program ended under its open dialog"
shown Halvoren || fail "the main window closed under its open dialog"
shown 'Please Seleted File' || fail "the open dialog went"

# Cancelled, the dialog gives the window back.
dialog=$(xdotool search --onlyvisible --name '^Please Seleted File$' | head -1)
xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog"
xdotool key --window "$dialog" Escape
for i in $(seq 1 50); do shown 'Please Seleted File' || break; sleep 0.1; done
shown 'Please Seleted File' && fail "the dialog did not close on Escape"
hv_click closebtn || fail "cannot click the close button"
for i in $(seq 1 50); do hv_running || break; sleep 0.1; done
hv_running && fail "the window did not close after the dialog"
wait "$HV_PID"
code=$?
HV_PID=""
[ "$code" = 0 ] || fail "the program exited with $code"
echo "file_dialog_owner: ok"
