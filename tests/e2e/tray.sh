#!/bin/sh
# End to end in the notification area, with per-game profiles switched on in games.ini:
# the close button hides the window and the program keeps running behind its icon; the
# user is told so the first time only; the icon's menu turns per-game profiles off and on,
# opens the window and quits. Started with --tray, the window stays hidden while the
# devices are read. (The icon is right-clicked in Wine's own tray window: see
# hv_open_tray_menu.)
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/tray"
. "$HV_ROOT/tools/e2e-lib.sh"

local_data=$(hv_local_data)
[ -n "$local_data" ] || { echo "FAIL: no per-user folder in the Wine prefix" >&2; exit 1; }
games="$local_data/Halvoren/games.ini"
settings="$local_data/Halvoren/settings.ini"
mkdir -p "$local_data/Halvoren"
printf '[options]\nenabled=1\n' > "$games"
trap 'rm -f "$games"' EXIT

# True when a top-level X window of exactly this title is shown.
shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
# Waits (5 s) until the main window is shown (1) or hidden (0).
wait_main() {
    for _i in $(seq 1 50); do
        if shown Halvoren; then [ "$1" = 1 ] && return 0; else [ "$1" = 0 ] && return 0; fi
        sleep 0.1
    done
    return 1
}
open_menu() { hv_open_tray_menu || fail "the icon's menu did not open"; }
# Clicks a row of the open menu; the menu closes.
choose() {
    hv_click "$1" || fail "no menu row $1"
    for _i in $(seq 1 30); do
        awk -F'\t' '$1=="HalvorenMenu" {f=1} END {exit f}' "$HV_INSPECT" && return 0
        sleep 0.1
    done
    fail "the menu did not close after $1"
}
enabled_in_file() { sed -n 's/^enabled=//p' "$games" | tr -d '\r'; }
message_box_up() { awk -F'\t' '$1=="MessageBox" {f=1} END {exit !f}' "$HV_INSPECT"; }

hv_fresh_devices
hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_wait_field device_Mouse_Tern_page enabled 1 100 || fail "the devices were not read"
shown 'Wine System Tray' || fail "no icon while per-game profiles are on"

# Closing hides the window; the program runs on and says so, the first time.
hv_click closebtn || fail "cannot click the close button"
wait_main 0 || fail "the window did not hide"
hv_wait_window MessageBox 50 || fail "no notice the first time the window went to the icon"
hv_running || fail "the program ended when its window closed"
grep -q '^tray_notice_shown=1' "$settings" || fail "the notice is not remembered in settings.ini"
hv_click btn_ok || fail "cannot confirm the notice"
sleep 0.5
hv_running || fail "the program ended after the notice"
shown Halvoren && fail "the window came back after the notice"

# The menu turns per-game profiles off, and the same row turns them on again.
open_menu
[ "$(hv_field tray_games text)" = "Turn per-game profiles off" ] || fail "games row reads '$(hv_field tray_games text)'"
choose tray_games
[ "$(enabled_in_file)" = 0 ] || fail "games.ini holds enabled='$(enabled_in_file)' after turning it off"
open_menu
[ "$(hv_field tray_games text)" = "Turn per-game profiles on" ] || fail "games row reads '$(hv_field tray_games text)' while off"
choose tray_games
[ "$(enabled_in_file)" = 1 ] || fail "games.ini holds enabled='$(enabled_in_file)' after turning it on"

# Open brings the window back; a second close hides it without a notice.
open_menu
choose tray_open
wait_main 1 || fail "the menu's open did not show the window"
hv_click closebtn || fail "cannot click the close button again"
wait_main 0 || fail "the window did not hide the second time"
sleep 1.5
message_box_up && fail "the notice came a second time"
hv_running || fail "the program ended on the second close"

# Starting the program again ends the second start at once and shows the hidden window.
"$HV_ROOT/tools/wine-exec" "$HV_DIST/Halvoren.exe" || fail "the second start did not end with code 0"
wait_main 1 || fail "starting the program again did not show its hidden window"
hv_click closebtn || fail "cannot click the close button a third time"
wait_main 0 || fail "the window did not hide the third time"

# Quit ends the program, with code 0.
open_menu
choose tray_quit
for i in $(seq 1 50); do hv_running || break; sleep 0.1; done
hv_running && fail "the program still runs after the menu's quit"
wait "$HV_PID"
code=$?
[ "$code" = 0 ] || fail "the program exited with $code after quit"
HV_PID=""

# Started with --tray: hidden from the start, with its icon, and the devices are read.
trace="$HV_WORK/trace.txt"
devsim trace "$trace" || fail "devsim trace"
hv_start --tray
read=0
for i in 1 2 3 4; do hv_wait_trace "$trace" '^ReadDeviceData_Tern(' && { read=1; break; }; done
[ "$read" = 1 ] || fail "the devices were not read in a --tray start"
sleep 1
hv_running || fail "the --tray start ended"
shown Halvoren && fail "the window shows in a --tray start"
open_menu
choose tray_quit
for i in $(seq 1 50); do hv_running || break; sleep 0.1; done
hv_running && fail "the --tray start did not quit from its menu"
HV_PID=""
devsim trace off
echo "tray: ok"
