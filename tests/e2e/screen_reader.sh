#!/bin/sh
# End to end: what a screen reader finds in the running program, read from another
# process as a reader reads it (accreader.exe, through the window's IAccessible objects):
# the keyboard page's controls with their roles, names and values; then the reader presses
# "Write to keyboard" and the keyboard gets the write.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/screen_reader"
. "$HV_ROOT/tools/e2e-lib.sh"

reader="$HV_ROOT/build/win64/e2e/accreader.exe"
[ -f "$reader" ] || fail "no $reader"
hv_fresh_devices
trace="$HV_WORK/trace.txt"
tree="$HV_WORK/tree.txt"

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_wait_field device_keyboard_page enabled 1 100 || fail "the keyboard page did not come alive"

"$HV_ROOT/tools/wine-exec" "$reader" dump > "$tree" || fail "the reader found no accessible window"
# Roles as Windows numbers them: 0x2B push button, 0x33 slider, 0x2E combo box, 0x2D radio
# button, 0x0A the client area.
has() { grep -q "$1" "$tree" || fail "the reader does not find $2: $(head -c 600 "$tree")"; }
has '^0	10	Halvoren	' "the window's client area named by its title"
has '	43	Write to keyboard		' "the write button"
has '	51	Brightness	[0-9]*	' "the brightness slider and its value"
has '	46	[^	]*	Wren keyboard	' "the device selector showing the keyboard"
has '	43	Key Esc		' "the Esc key's button, named as a key"
# Every object a user works with has a name.
nameless=$(awk -F'\t' '($2==43 || $2==44 || $2==45 || $2==46 || $2==51 || $2==42) && $3=="" {print}' "$tree" | head -3)
[ -z "$nameless" ] || fail "objects without a name: $nameless"

devsim trace "$trace" || fail "devsim trace"
"$HV_ROOT/tools/wine-exec" "$reader" press "Write to keyboard" || fail "the reader could not press the write button"
hv_wait_trace "$trace" '^Device_ReloadDevice() -> 0' || fail "the reader's press did not write: $(tr '\n' ' ' < "$trace")"
devsim trace off
hv_stop
echo "screen_reader: ok"
