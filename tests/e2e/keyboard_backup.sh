#!/bin/sh
# End to end: restoring the keyboard's defaults first keeps a copy of what it held in the
# per-user backups folder; "Restore a backup…" lists that copy and puts it back, keeping a
# copy of the defaults first.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/keyboard_backup"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_fresh_devices
trace="$HV_WORK/trace.txt"
backups=$(find "${WINEPREFIX:-$HV_ROOT/build/wineprefix}/drive_c/users" -maxdepth 4 -type d -path '*/AppData/Local' | head -1)/Halvoren/Backups/wren
rm -rf "$backups"

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_wait_field device_keyboard_page enabled 1 100 || fail "the keyboard page did not come alive"
# The keyboard's own profile button: it no longer holds its defaults (a copy equal to the
# newest one would not be taken again).
devsim press wren profile 2 || fail "devsim press"
devsim trace "$trace" || fail "devsim trace"
hv_click reset_data_Wren || fail "no restore-defaults button"
hv_wait_trace "$trace" '^Device_WriteEEpromData' || fail "the defaults were not written: $(tr '\n' ' ' < "$trace")"
hv_wait_field device_keyboard_page enabled 1 50 || fail "the page stayed disabled"
grep -B1 '^Device_WriteEEpromData' "$trace" | head -1 | grep -q '^Device_ReadEEPromData' ||
    fail "no read of the keyboard's image right before the write: $(tr '\n' ' ' < "$trace")"
[ "$(ls "$backups"/*.bin 2>/dev/null | wc -l)" = 1 ] || fail "no copy in $backups"
[ "$(head -1 "$backups"/*.txt | tr -d '\r')" = keyboard-defaults ] || fail "the copy does not say why it was taken"

devsim trace "$trace" || fail "devsim trace"
hv_click restore_backup_Wren || fail "no restore button"
hv_wait_window BackupRestore || fail "the restore window did not open"
sleep 0.5
hv_click_rect "$(hv_text_rect ListLabelElement 'before restoring the defaults')" || fail "the copy is not listed"
hv_wait_field btn_choose enabled 1 30 || fail "the restore button stayed disabled"
hv_click btn_choose || fail "no restore button in the window"
hv_wait_trace "$trace" '^Device_WriteEEpromData' || fail "the copy was not written: $(tr '\n' ' ' < "$trace")"
hv_wait_field device_keyboard_page enabled 1 50 || fail "the page stayed disabled after the restore"
[ "$(ls "$backups"/*.bin | wc -l)" = 2 ] || fail "restoring kept no copy of the defaults first"
devsim trace off
hv_stop
echo "keyboard_backup: ok"
