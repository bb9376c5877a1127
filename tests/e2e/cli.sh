#!/bin/sh
# End to end: halvoren-cli.exe against the emulated devices under Wine. Each command, its
# exit code and what it leaves on the device and in the backups; a missing device and bad
# arguments; the macro files beside the program through "macro show" and "macro build".
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/cli"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_fresh_devices
cli() { "$HV_ROOT/tools/wine-exec" "$HV_DIST/halvoren-cli.exe" "$@" > "$HV_WORK/out.txt" 2> "$HV_WORK/err.txt"; }
expect() { # expect CODE COMMAND...
    want=$1
    shift
    cli "$@"
    got=$?
    [ "$got" = "$want" ] || fail "halvoren-cli $* gave $got, want $want: $(cat "$HV_WORK/out.txt" "$HV_WORK/err.txt")"
}
local_app=$(find "${WINEPREFIX:-$HV_ROOT/build/wineprefix}/drive_c/users" -maxdepth 4 -type d -path '*/AppData/Local' | head -1)
rm -rf "$local_app/Halvoren/Backups/tern" "$local_app/Halvoren/settings.ini"
win() { printf 'Z:%s' "$1" | tr / '\\'; }

expect 0 list
[ "$(grep -c connected "$HV_WORK/out.txt")" = 6 ] || fail "list: $(cat "$HV_WORK/out.txt")"
expect 0 export tern "$(win "$HV_WORK/tern.bin")"
[ "$(wc -c < "$HV_WORK/tern.bin")" = 2048 ] || fail "export wrote no whole image"
expect 0 reset tern 2
expect 0 backups tern
grep -q 'before factory reset 2' "$HV_WORK/out.txt" || fail "no backup of the reset: $(cat "$HV_WORK/out.txt")"
id=$(cut -f1 "$HV_WORK/out.txt" | head -1)
cmp -s "$local_app/Halvoren/Backups/tern/$id.bin" "$HV_WORK/tern.bin" || fail "the backup is not what the mouse held"
expect 0 restore tern "$id"
expect 0 export tern "$(win "$HV_WORK/again.bin")"
cmp -s "$HV_WORK/again.bin" "$HV_WORK/tern.bin" || fail "the restore did not bring the bytes back"
expect 0 import tern "$(win "$HV_WORK/tern.bin")"
expect 0 backups tern
[ "$(wc -l < "$HV_WORK/out.txt")" = 3 ] || fail "three overwrites, three backups: $(cat "$HV_WORK/out.txt")"

# Refusals.
printf 'short' > "$HV_WORK/short.bin"
expect 2 import tern "$(win "$HV_WORK/short.bin")"
expect 2 export falcon x.bin
expect 2
expect 2 reset tern 7
devsim unplug avocet >/dev/null || fail "devsim unplug"
expect 1 export avocet "$(win "$HV_WORK/avocet.bin")"
grep -q 'not connected' "$HV_WORK/err.txt" || fail "the message does not say why: $(cat "$HV_WORK/err.txt")"
[ ! -e "$HV_WORK/avocet.bin" ] || fail "a file was written for a missing mouse"
expect 0 import --help
grep -q 'import DEVICE FILE' "$HV_WORK/out.txt" || fail "no help for import"

# Every macro file beside the program, as text and back.
for f in "$HV_DIST"/*.hex; do
    name=$(basename "$f")
    expect 0 macro show "$(win "$f")"
    cp "$HV_WORK/out.txt" "$HV_WORK/$name.txt"
    grep -q '^layout ' "$HV_WORK/$name.txt" || fail "$name: no layout line"
    expect 0 macro build "$(win "$HV_WORK/$name.txt")" "$(win "$HV_WORK/$name")"
    cmp -s "$f" "$HV_WORK/$name" || fail "$name did not come back byte for byte"
done
# While the program works with the devices (its first read, slowed down here), the tool
# leaves them alone and says why.
export HALVOREN_DEVSIM_LATENCY_MS=40
hv_start
hv_wait_control tab_switch || fail "main window did not appear"
busy=""
for i in $(seq 1 40); do
    cli export tern "$(win "$HV_WORK/busy.bin")"
    if [ $? = 1 ] && grep -q 'working with a device' "$HV_WORK/err.txt"; then busy=1; break; fi
    # (Before the program's read took the devices, the tool may have had its turn.)
    rm -f "$HV_WORK/busy.bin"
    sleep 0.1
done
hv_stop
unset HALVOREN_DEVSIM_LATENCY_MS
[ -n "$busy" ] || fail "the tool did not wait for the program's device job: $(cat "$HV_WORK/err.txt")"
echo "cli: ok"
