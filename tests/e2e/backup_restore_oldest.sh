#!/bin/sh
# End to end: with 20 copies kept, restoring the oldest one puts it on the keyboard and
# keeps it. The copy of what the keyboard held, taken first, pushes out the next oldest
# instead; and no copy is taken when the keyboard holds what the newest copy holds.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/backup_restore_oldest"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_fresh_devices
trace="$HV_WORK/trace.txt"
backups="$(hv_local_data)/Halvoren/Backups/wren"
rm -rf "$backups"
mkdir -p "$backups"
win() { printf 'Z:%s' "$1" | tr / '\\'; }
"$HV_ROOT/tools/wine-exec" "$HV_DIST/halvoren-cli.exe" export wren "$(win "$HV_WORK/held.bin")" >/dev/null ||
    fail "cannot export what the keyboard holds"

# Twenty copies, each differing from the keyboard past its macros: bytes 1700 and 1955 (zero
# there) become k and 255 - k, which leaves the memory's Fletcher-16 checksum as it is. The
# oldest was taken before an import of f00.bin.
byte() { printf "\\$(printf '%03o' "$1")"; }
[ "$(od -An -tu1 -j1700 -N1 "$HV_WORK/held.bin" | tr -d ' ')$(od -An -tu1 -j1955 -N1 "$HV_WORK/held.bin" | tr -d ' ')" = 00 ] ||
    fail "the keyboard's image is not blank where the copies differ"
for i in $(seq 0 19); do
    id=$(printf '20261201-0000%02d-000' "$i")
    cp "$HV_WORK/held.bin" "$backups/$id.bin"
    byte $((i + 1)) | dd of="$backups/$id.bin" bs=1 seek=1700 conv=notrunc 2>/dev/null
    byte $((254 - i)) | dd of="$backups/$id.bin" bs=1 seek=1955 conv=notrunc 2>/dev/null
    printf 'import\nf%02d.bin\n' "$i" > "$backups/$id.txt"
done
oldest="$backups/20261201-000000-000.bin"
cp "$oldest" "$HV_WORK/oldest.bin"

restore_oldest() {
    hv_click restore_backup_Wren || fail "no restore button"
    hv_wait_window BackupRestore || fail "the restore window did not open"
    sleep 0.5
    # The oldest is the last row: scroll to it with the keyboard (End) and choose it.
    hv_click_rect "$(hv_text_rect ListLabelElement 'before import of f19.bin')" || fail "the newest copy is not listed"
    xdotool key End
    sleep 0.3
    hv_wait_field btn_choose enabled 1 30 || fail "the restore button stayed disabled"
    hv_click btn_choose || fail "no restore button in the window"
    hv_wait_trace "$trace" '^Device_WriteEEpromData' || fail "nothing was written: $(tr '\n' ' ' < "$trace")"
    hv_wait_field device_keyboard_page enabled 1 50 || fail "the page stayed disabled after the restore"
}

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_wait_field device_keyboard_page enabled 1 100 || fail "the keyboard page did not come alive"
devsim trace "$trace" || fail "devsim trace"
restore_oldest
devsim trace off
[ -f "$oldest" ] || fail "restoring the oldest copy removed it"
cmp -s "$oldest" "$HV_WORK/oldest.bin" || fail "the oldest copy changed"
[ "$(ls "$backups"/*.bin | wc -l)" = 20 ] || fail "not 20 copies: $(ls "$backups")"
[ -f "$backups/20261201-000001-000.bin" ] && fail "the next oldest copy should have gone in its place"
newest=$(ls "$backups"/*.bin | sort | tail -1)
cmp -s "$newest" "$HV_WORK/held.bin" || fail "the newest copy is not what the keyboard held"

# The keyboard holds the oldest copy now. The tool restores it again: the copy of what the
# keyboard holds (the oldest copy's bytes) pushes out the next oldest; a third time that
# copy is the newest already, and none is taken.
hv_stop
cli() { "$HV_ROOT/tools/wine-exec" "$HV_DIST/halvoren-cli.exe" "$@" >/dev/null; }
cli export wren "$(win "$HV_WORK/now.bin")" || fail "cannot export what the keyboard holds"
cmp -s "$HV_WORK/now.bin" "$HV_WORK/oldest.bin" || fail "the keyboard does not hold the oldest copy"
cli restore wren 20261201-000000-000 || fail "the tool did not restore the oldest copy again"
[ -f "$oldest" ] || fail "the second restore removed the oldest copy"
[ -f "$backups/20261201-000002-000.bin" ] && fail "the second restore kept 21 copies"
cli restore wren 20261201-000000-000 || fail "the tool did not restore the oldest copy a third time"
[ "$(ls "$backups"/*.bin | wc -l)" = 20 ] || fail "not 20 copies after the third restore"
[ -f "$oldest" ] || fail "the third restore removed the oldest copy"
[ -f "$backups/20261201-000003-000.bin" ] || fail "a copy equal to the newest pushed an older one out"
echo "backup_restore_oldest: ok"
