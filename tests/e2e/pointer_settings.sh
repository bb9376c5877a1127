#!/bin/sh
# End to end: the Windows pointer settings the user already has are what the Tern page
# shows, and moving one pointer control changes that setting alone in the registry.
# The prefix's own values are put back at the end, whatever happens.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/pointer_settings"
. "$HV_ROOT/tools/e2e-lib.sh"

reg() { "$HV_ROOT/tools/wine-exec" reg "$@" 2>/dev/null | tr -d '\r'; }
# The stored values concerned, as Mouse:NAME or Desktop:NAME (under HKCU\Control Panel).
VALUES="Mouse:MouseSensitivity Mouse:MouseSpeed Mouse:MouseThreshold1 Mouse:MouseThreshold2 Mouse:DoubleClickSpeed
Desktop:WheelScrollLines"
key_of() { printf '%s\n' "HKCU\\Control Panel\\$1"; }

# Prints "TYPE DATA" of a stored value, nothing when it is absent.
reg_value() {
    reg query "$(key_of "$1")" /v "$2" | awk -v n="$2" 'tolower($1)==tolower(n) {t=$2; $1=""; $2=""; sub(/^ +/, ""); print t " " $0; exit}'
}
reg_data() { reg_value "$1" "$2" | cut -d' ' -f2-; }

hv_fresh_devices
saved="$HV_WORK/saved-values"
: > "$saved"
for kv in $VALUES; do
    echo "${kv%%:*}|${kv#*:}|$(reg_value "${kv%%:*}" "${kv#*:}")" >> "$saved"
done
restore_stored() {
    while IFS='|' read -r key name value; do
        if [ -n "$value" ]; then
            reg add "$(key_of "$key")" /v "$name" /t "${value%% *}" /d "${value#* }" /f >/dev/null
        else
            reg delete "$(key_of "$key")" /v "$name" /f >/dev/null
        fi
    done < "$saved"
}
# Wine keeps settings changed without being stored (live only, like a program's) in a
# volatile key that wins over the stored ones until the session ends: other programs of
# this session may have left some. Clear them, so the stored settings are the live ones,
# as after a fresh log-on.
clear_live() {
    reg delete 'HKCU\Software\Wine\Temporary System Parameters\Control Panel\Mouse' /f >/dev/null
    reg delete 'HKCU\Software\Wine\Temporary System Parameters\Control Panel\Desktop' /v WheelScrollLines /f >/dev/null
}
restore() {
    restore_stored
    clear_live
}
trap restore EXIT
clear_live

# The user's own settings, none of them the program's defaults: pointer speed 14 (level
# 8), enhance pointer precision on, double-click time 400 ms (level 9), 7 wheel lines.
set_value() { reg add "$(key_of "$1")" /v "$2" /t REG_SZ /d "$3" /f >/dev/null || fail "cannot set $2"; }
set_value Mouse MouseSensitivity 14
set_value Mouse MouseSpeed 1
set_value Mouse MouseThreshold1 6
set_value Mouse MouseThreshold2 10
set_value Mouse DoubleClickSpeed 400
set_value Desktop WheelScrollLines 7

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_wait_field device_Mouse_Tern_page enabled 1 100 || fail "the Tern page did not come alive"
hv_click device_combo && sleep 0.4 && hv_click device_item_tern || fail "cannot choose the Tern"
hv_click advanced_Settings_Tern && hv_wait_control mouse_system_double_speed_Tern || fail "no pointer settings shown"

# The page shows what Windows holds (the inspector file follows the page's refresh).
hv_wait_field result_mouse_system_iscontrol_Tern selected 1 30 || fail "enhance pointer precision is not shown on"
hv_wait_field mouse_system_speed_Tern value 8 30 || fail "pointer speed shows level $(hv_field mouse_system_speed_Tern value), expected 8"
hv_wait_field mouse_system_double_speed_Tern value 9 30 ||
    fail "double-click speed shows level $(hv_field mouse_system_double_speed_Tern value), expected 9"
hv_wait_field result_mouse_system_isscreen_Tern selected 0 30 || fail "page scrolling is shown on"
hv_wait_field mouse_system_screen_speed_Tern value 7 30 ||
    fail "wheel lines show $(hv_field mouse_system_screen_speed_Tern value), expected 7"

# One control moves: the slowest double-click speed (level 1 is 900 ms).
hv_drag_slider mouse_system_double_speed_Tern 1 11 0 || fail "cannot drag the double-click slider"
hv_wait_field mouse_system_double_speed_Tern value 1 30 || fail "the double-click slider did not reach level 1"
tries=30
while [ $tries -gt 0 ] && [ "$(reg_data Mouse DoubleClickSpeed)" != 900 ]; do sleep 0.1; tries=$((tries - 1)); done
[ "$(reg_data Mouse DoubleClickSpeed)" = 900 ] || fail "DoubleClickSpeed is '$(reg_data Mouse DoubleClickSpeed)', expected 900"

# Everything else is exactly as the user had it.
for expected in "Mouse|MouseSensitivity|14" "Mouse|MouseSpeed|1" "Mouse|MouseThreshold1|6" "Mouse|MouseThreshold2|10" \
                "Desktop|WheelScrollLines|7"; do
    key=${expected%%|*}; rest=${expected#*|}; name=${rest%%|*}; want=${rest#*|}
    got=$(reg_data "$key" "$name")
    [ "$got" = "$want" ] || fail "$name is '$got' after moving the double-click slider, expected '$want'"
done

hv_stop
echo "pointer_settings: ok"
