#!/bin/sh
# End to end with the device emulator: per-game profiles. A games.ini binds the stand-in
# game (fakegame.exe) to the Tern's second profile, with the first as the Tern's default.
# When the game's window comes to the front the Tern's active profile 2 is written
# (Devcie_Set_Key_Mode_Tern(1)) within a second; closing the game writes the default back
# within a second; the game in front for less than the debounce time writes nothing. With
# the main window closed to the notification area the switches go on.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/games"
. "$HV_ROOT/tools/e2e-lib.sh"

game_exe="$HV_ROOT/build/win64/e2e/fakegame.exe"
[ -f "$game_exe" ] || { echo "FAIL: no $game_exe (make dist-dir builds it)" >&2; exit 1; }

hv_fresh_devices
trace="$HV_WORK/trace.txt"
switch_to_2='^Devcie_Set_Key_Mode_Tern(1) -> 0'
switch_to_1='^Devcie_Set_Key_Mode_Tern(0) -> 0'
any_switch='^Devcie_Set_Key_Mode_Tern('

# The user's games.ini in the Wine prefix (%LOCALAPPDATA%\Halvoren), gone again at the end
# whatever the outcome, so no other test starts with per-game profiles on.
local_appdata=$("$HV_ROOT/tools/wine-exec" cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')
games_dir=$("$HV_ROOT/tools/wine-exec" winepath -u "$local_appdata\\Halvoren" | tr -d '\r')
case $games_dir in /*) ;; *) echo "FAIL: no per-user folder in the Wine prefix ($local_appdata)" >&2; exit 1 ;; esac
games_ini="$games_dir/games.ini"
game_pid=""
cleanup() {
    rm -f "$games_ini"
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    return 0
}
trap cleanup EXIT
mkdir -p "$games_dir"
printf '[options]\r\nenabled=1\r\n[default]\r\ntern=1\r\n[game:fakegame.exe]\r\ntern=2\r\n' > "$games_ini"

now_ms() { date +%s%3N; }

# The game's title says whether Wine has it in front: "Fake Game", or "Fake Game (behind)".
in_front='^Fake Game$'
behind='^Fake Game \(behind\)$'

# Waits up to 5 s until a window of the game has a title matching the pattern; prints the
# time of the last look that did not see it yet.
wait_game_title() {
    _t=500
    _before=$(now_ms)
    while ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; do
        _t=$((_t - 1))
        [ $_t -gt 0 ] || return 1
        _before=$(now_ms)
        sleep 0.01
    done
    echo "$_before"
}

# Waits up to 5 s until no window of the game is on the screen.
wait_game_gone() {
    _t=500
    while xdotool search --onlyvisible --name '^Fake Game' >/dev/null 2>&1; do
        _t=$((_t - 1))
        [ $_t -gt 0 ] || return 1
        sleep 0.01
    done
}

# Milliseconds from START until a trace line matches PATTERN (gives up after 5 s).
ms_until_trace() {
    _t=500
    while [ $_t -gt 0 ] && ! grep -q "$2" "$trace" 2>/dev/null; do sleep 0.01; _t=$((_t - 1)); done
    grep -q "$2" "$trace" 2>/dev/null || return 1
    echo $(($(now_ms) - $1))
}

switches() { grep -c "$any_switch" "$trace" 2>/dev/null; }

start_game() {
    "$HV_ROOT/tools/wine-exec" "$game_exe" &
    game_pid=$!
}

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_wait_field device_Mouse_Tern_page enabled 1 100 || fail "the Tern page did not come alive"
devsim trace "$trace" || fail "devsim trace"

# The game starts and comes to the front: the Tern takes profile 2.
start_game
shown=$(wait_game_title "$in_front") || fail "the game's window did not come to the front"
took=$(ms_until_trace "$shown" "$switch_to_2") || fail "no switch to profile 2: $(tr '\n' ' ' < "$trace")"
echo "games: profile 2 written ${took} ms after the game came to the front"
[ "$took" -le 1000 ] || fail "the switch to profile 2 took ${took} ms"

# The user closes the game's window (Alt+F4): the Tern goes back to its default.
xdotool key alt+F4
wait_game_gone || fail "the game's window did not close"
closed=$(now_ms)
took=$(ms_until_trace "$closed" "$switch_to_1") || fail "no switch back to profile 1: $(tr '\n' ' ' < "$trace")"
echo "games: profile 1 written ${took} ms after the game's window closed"
[ "$took" -le 1000 ] || fail "the switch back to profile 1 took ${took} ms"
wait "$game_pid"
game_pid=""

# A glance at the game shorter than the debounce time (400 ms): it starts, comes to the
# front, and the user clicks the main window at once. Nothing is written. The main
# window is clicked in its bottom right corner, beside the page's buttons and away from
# the game's window.
corner=$(awk -F'\t' 'NR==1 {split($4, r, ","); print r[3]-40, r[4]-10}' "$HV_INSPECT")
# The pointer waits there, so the click needs no move.
xdotool mousemove $corner
start_game
since=$(wait_game_title "$in_front") || fail "the game's window did not come to the front again"
xdotool click 1
wait_game_title "$behind" >/dev/null || fail "a click on the main window did not bring it to the front"
glance=$(($(now_ms) - since))
if [ "$glance" -lt 400 ]; then
    # Well past the debounce time (the watch looks every 100 ms): a switch would be written
    # by now, and so would a second write for one of the changes before.
    sleep 1.5
    [ "$(switches)" = 2 ] || fail "one write per change expected, none for the glance: $(tr '\n' ' ' < "$trace")"
    echo "games: the game ${glance} ms in front wrote nothing"
else
    echo "games: not checked: the glance at the game took ${glance} ms on this machine, too long for the debounce"
fi

# The window closed to the notification area: the program still switches. The game is
# still open; the user closes Halvoren's window, confirms the one-time notice and clicks
# the game.
hv_click closebtn || fail "cannot close the main window"
hv_wait_window MessageBox 50 || fail "no notice when the window went to the notification area"
hv_click btn_ok || fail "cannot confirm the notice"
sleep 0.5
hv_running || fail "the program ended when its window closed"
rm -f "$trace"
devsim trace "$trace" || fail "devsim trace"
game_window=$(xdotool search --onlyvisible --name '^Fake Game' | head -1)
[ -n "$game_window" ] || fail "the game's window is gone"
eval "$(xdotool getwindowgeometry --shell "$game_window")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) sleep 0.05 click 1
shown=$(wait_game_title "$in_front") || fail "the game did not come to the front"
took=$(ms_until_trace "$shown" "$switch_to_2") || fail "closed to the icon: no switch to profile 2: $(tr '\n' ' ' < "$trace")"
echo "games: window closed to the icon: profile 2 written ${took} ms after the game came to the front"
[ "$took" -le 1000 ] || fail "closed to the icon: the switch to profile 2 took ${took} ms"
xdotool key alt+F4
wait_game_gone || fail "the game's window did not close"
closed=$(now_ms)
took=$(ms_until_trace "$closed" "$switch_to_1") || fail "closed to the icon: no switch back: $(tr '\n' ' ' < "$trace")"
echo "games: window closed to the icon: profile 1 written ${took} ms after the game's window closed"
[ "$took" -le 1000 ] || fail "closed to the icon: the switch back to profile 1 took ${took} ms"
wait "$game_pid"
game_pid=""

devsim trace off
# Quit from the icon's menu.
hv_open_tray_menu || fail "the icon's menu did not open"
hv_click tray_quit || fail "no quit in the icon's menu"
for _i in $(seq 1 50); do hv_running || break; sleep 0.1; done
hv_running && fail "quit from the icon did not end the program"
hv_stop
echo "games: ok"
