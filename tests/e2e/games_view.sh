#!/bin/sh
# End to end: the Games view as a user works it. Switching per-game profiles on, giving the
# Tern a default profile, adding a game through the system's file dialog and binding it to
# the Tern's second profile all land in the per-user games.ini at once.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/games_view"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_fresh_devices
games_ini="$(find "${WINEPREFIX:-$HV_ROOT/build/wineprefix}/drive_c/users" -maxdepth 4 -type d -path '*/AppData/Local' | head -1)/Halvoren/games.ini"
rm -f "$games_ini"
finish() { rm -f "$games_ini"; }
trap finish EXIT

# Waits up to 5 s for games.ini to hold a line (grep pattern, carriage returns ignored).
wait_ini() {
    _t=50
    while [ $_t -gt 0 ]; do
        tr -d '\r' < "$games_ini" 2>/dev/null | grep -q "$1" && return 0
        sleep 0.1
        _t=$((_t - 1))
    done
    return 1
}
# Opens a device's profile choice and picks the row with that text.
choose_profile() {
    hv_click "games_profile_$1" && sleep 0.5 && hv_click_rect "$(hv_text_rect ListLabelElement "$2")" && sleep 0.3
}

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_wait_field device_Mouse_Tern_page enabled 1 100 || fail "the Tern page did not come alive"
hv_click view_games || fail "no Games button"
hv_wait_control games_list || fail "the Games view did not open"
hv_wait_control games_row_tern || fail "no row for the connected Tern"

hv_click games_enabled || fail "no on/off switch"
wait_ini '^enabled=1$' || fail "switching on did not reach games.ini: $(cat "$games_ini" 2>/dev/null)"
choose_profile tern "Profile 1" || fail "cannot choose the Tern's default"
wait_ini '^tern=1$' || fail "the Tern's default did not reach games.ini: $(cat "$games_ini")"

# A game by its program file, typed into the system's open dialog.
hv_click games_add_file || fail "no add-a-game button"
dialog=""
for _i in $(seq 1 50); do
    dialog=$(xdotool search --name "Choose the game" 2>/dev/null | head -1)
    [ -n "$dialog" ] && break
    sleep 0.1
done
[ -n "$dialog" ] || fail "the file dialog did not open"
sleep 0.5
xdotool type --delay 40 'C:\windows\notepad.exe'
xdotool key Return
wait_ini '^\[game:notepad.exe\]$' || fail "the game was not added: $(cat "$games_ini")"
hv_wait_field games_selected text notepad.exe 30 || fail "the new game is not the chosen entry"
choose_profile tern "Profile 2" || fail "cannot choose the game's profile"
wait_ini '^tern=2$' || fail "the game's profile did not reach games.ini: $(cat "$games_ini")"
[ "$(tr -d '\r' < "$games_ini" | sed -n '/^\[game:notepad.exe\]$/,$p' | grep -c '^tern=2$')" = 1 ] ||
    fail "profile 2 is not under the game: $(cat "$games_ini")"

hv_stop
echo "games_view: ok"
