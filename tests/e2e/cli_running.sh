#!/bin/sh
# End to end: what halvoren-cli.exe writes while the program runs shows in the program and
# survives its next write. The keyboard is switched to its second profile behind the
# program's back, a configuration holding that profile is imported with the tool, and the
# program's "Write to keyboard" afterwards leaves the keyboard exactly as imported.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/cli_running"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_fresh_devices
cli() { "$HV_ROOT/tools/wine-exec" "$HV_DIST/halvoren-cli.exe" "$@" > "$HV_WORK/out.txt" 2> "$HV_WORK/err.txt"; }
win() { printf 'Z:%s' "$1" | tr / '\\'; }
trace="$HV_WORK/trace.txt"

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_wait_field device_keyboard_page enabled 1 100 || fail "the keyboard page did not come alive"
hv_wait_field profile0 selected 1 30 || fail "the keyboard should start on its first profile"

# A configuration file whose active profile is the second: the keyboard's own button makes
# it, the tool saves it, and the button puts the keyboard back (the program sees none of it).
devsim press wren profile 2 >/dev/null || fail "devsim press"
cli export wren "$(win "$HV_WORK/game.bin")" || fail "export: $(cat "$HV_WORK/err.txt")"
devsim press wren profile 1 >/dev/null || fail "devsim press"

devsim trace "$trace" || fail "devsim trace"
cli import wren "$(win "$HV_WORK/game.bin")" --yes || fail "import: $(cat "$HV_WORK/err.txt")"
# The program reads the keyboard again and shows what the tool put there.
hv_wait_field profile1 selected 1 50 || fail "the page still shows the first profile after the tool's import"
hv_wait_field device_keyboard_page enabled 1 50 || fail "the page stayed disabled after its read"
grep -q '^Device_GetProFileIndex' "$trace" || fail "the program did not read the keyboard again"

# The program's next write sends what the keyboard holds now, not what it held before.
: > "$trace"
hv_click write_data_Wren || fail "no write button"
hv_wait_trace "$trace" '^Device_ReloadDevice() -> 0' || fail "the write did not end: $(tr '\n' ' ' < "$trace")"
grep -q '^Device_WriteProFileIndex(1) -> 0' "$trace" || fail "the write put another profile back: $(grep ProFileIndex "$trace")"
hv_wait_field device_keyboard_page enabled 1 50 || fail "the page stayed disabled after the write"
devsim trace off
cli export wren "$(win "$HV_WORK/after.bin")" || fail "export: $(cat "$HV_WORK/err.txt")"
cmp -s "$HV_WORK/game.bin" "$HV_WORK/after.bin" || fail "the program's write changed what the tool imported: $(cmp -l "$HV_WORK/game.bin" "$HV_WORK/after.bin" | head -5 | tr '\n' ' ')"
hv_stop
echo "cli_running: ok"
