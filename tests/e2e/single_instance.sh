#!/bin/sh
# End to end: two starts at the same moment run one program. The other start ends with
# code 0 after asking the running program to show its window, which shows even when the
# program that runs was started hidden for the notification area.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/single_instance"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_fresh_devices
second_inspect="$HV_WORK/inspect-second.txt"
rm -f "$HV_INSPECT" "$second_inspect"
# The first start hides its window (as at logon); the second is the user's.
HALVOREN_INSPECT="$HV_INSPECT" "$HV_ROOT/tools/wine-exec" "$HV_DIST/Halvoren.exe" --tray &
first=$!
HALVOREN_INSPECT="$second_inspect" "$HV_ROOT/tools/wine-exec" "$HV_DIST/Halvoren.exe" &
second=$!

# One of them leaves within 15 s.
alive() { kill -0 "$1" 2>/dev/null; }
for i in $(seq 1 150); do
    alive "$first" && alive "$second" || break
    sleep 0.1
done
if alive "$first" && alive "$second"; then
    HV_PID=$first
    kill "$second" 2>/dev/null
    fail "two programs run after two quick starts"
fi
if alive "$first"; then HV_PID=$first; gone=$second; else HV_PID=$second; gone=$first; HV_INSPECT=$second_inspect; fi
wait "$gone"
code=$?
[ "$code" = 0 ] || fail "the start that left ended with code $code"
sleep 1
hv_running || fail "no program runs after two quick starts"

# The program that runs shows its window, whichever start it was.
hv_wait_control tab_switch || fail "the main window did not appear"
shown() { xdotool search --onlyvisible --name '^Halvoren$' >/dev/null 2>&1; }
for i in $(seq 1 50); do shown && break; sleep 0.1; done
shown || fail "the main window is not shown"

hv_stop
echo "single_instance: ok"
