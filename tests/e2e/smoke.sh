#!/bin/sh
# End-to-end smoke of the installed program under Wine: it starts and lays out its main
# window, a second start exits at once with code 0, the device selector switches pages
# with real clicks, a double click on the title does nothing, and the close button ends
# the program with code 0.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/smoke"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
sleep 0.5

root=$(awk -F'\t' 'NR==1 {print $1 " " $4}' "$HV_INSPECT")
size=$(echo "$root" | awk '{split($2, r, ","); print r[3]-r[1] "x" r[4]-r[2]}')
[ "${root%% *}" = "Halvoren" ] || fail "first window in the inspector is '${root%% *}', not the Halvoren main window"
[ "$size" = "1310x749" ] || fail "main window is $size, expected 1310x749"

# A second instance finds the running window and leaves at once with code 0.
start=$(date +%s)
timeout 30 "$HV_ROOT/tools/wine-exec" "$HV_DIST/Halvoren.exe"
code=$?
elapsed=$(( $(date +%s) - start ))
[ "$code" = 0 ] || fail "second instance exited with $code"
[ "$elapsed" -le 10 ] || fail "second instance took ${elapsed}s to leave"
hv_running || fail "the first instance died when the second started"

# Pick the Tern, the fourth device in the selector: the fourth page shows.
hv_click device_combo || fail "cannot click the device selector"
sleep 0.4
hv_click device_item_tern
hv_wait_field tab_switch value 3 || fail "the device selector did not switch to the fourth page"
[ "$(hv_field page_Tern visible)" = 1 ] || fail "the Tern page is not visible"
[ "$(hv_field page_Wren visible)" = 0 ] || fail "the Wren page is still visible"

# A double click on the title area neither maximises nor moves the window.
before=$(hv_field title_bar rect)
x=$(echo "$before" | awk -F, '{print int(($1+$3)/2)}')
y=$(echo "$before" | awk -F, '{print int(($2+$4)/2)}')
xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
sleep 0.5
[ "$(hv_field title_bar rect)" = "$before" ] || fail "double click on the title changed the window"

# The close button ends the program with exit code 0.
hv_click closebtn || fail "cannot click the close button"
for i in $(seq 1 50); do hv_running || break; sleep 0.1; done
hv_running && fail "the program is still running after the close button"
wait "$HV_PID"
code=$?
[ "$code" = 0 ] || fail "the program exited with $code"
echo "smoke: ok"
