#!/bin/sh
# End to end on the Tern page with the emulator: the mouse's own stage and profile buttons
# (the page follows; a reported third profile becomes the first and is written back), a
# factory reset from the page, and the Windows pointer speed reaching the registry.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/tern_device"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_fresh_devices
export HALVOREN_DEVSIM_RESTART_MS=300
trace="$HV_WORK/trace.txt"

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_wait_field device_Mouse_Tern_page enabled 1 100 || fail "the Tern page did not come alive"
hv_click device_combo && sleep 0.4 && hv_click device_item_tern || fail "cannot choose the Tern"
hv_click advanced_Settings_Tern && hv_wait_control result_DPI3_check_Tern || fail "no performance section"
devsim trace "$trace" || fail "devsim trace"

# The mouse's stage button: the page checks the stage the device reports.
devsim press tern stage 3 || fail "devsim press stage"
hv_wait_field result_DPI3_check_Tern selected 1 30 || fail "the page did not follow the device's stage"

# Its profile button to the third profile: the page takes the first and writes it back.
devsim press tern profile 3 || fail "devsim press profile"
hv_wait_trace "$trace" '^Devcie_Set_Key_Mode_Tern(0) -> 0' || fail "the reported third profile was not written back as the first"

# Factory reset 2 from the page: the image goes to the device with the default marker,
# and after the restart the page reads the device again.
: > "$trace"
hv_click reset_data_Tern_2 || fail "cannot click reset 2"
hv_wait_trace "$trace" '^EEPROM_Write_Configuration_Tern(\[2048 bytes\]\|\[[0-9a-f ]*\],1) -> 0' ||
    grep -q '^EEPROM_Write_Configuration_Tern(.*,1) -> 0' "$trace" || fail "no factory image written with the default marker"
hv_wait_trace "$trace" '^ReadDeviceData_Tern(' || fail "the page did not read the device after its restart"
hv_wait_field device_Mouse_Tern_page enabled 1 50 || fail "the page stayed disabled after the reset"

# The pointer speed slider at its top: level 11 is system speed 20, in the registry too.
# (A full read shows the buttons section again.)
hv_click advanced_Settings_Tern && hv_wait_control mouse_system_speed_Tern || fail "no performance section after the reset"
sleep 0.3
hv_drag_slider mouse_system_speed_Tern 1 11 100 || fail "cannot drag the pointer speed slider"
hv_wait_field mouse_system_speed_Tern value 11 30 || fail "the pointer speed slider is at $(hv_field mouse_system_speed_Tern value)"
sleep 0.5
reg=$("$HV_ROOT/tools/wine-exec" reg query 'HKCU\Control Panel\Mouse' /v MouseSensitivity 2>/dev/null | tr -d '\r' | awk '/MouseSensitivity/ {print $NF}')
[ "$reg" = 20 ] || fail "the registry holds MouseSensitivity '$reg', expected 20"
# Put the pointer back as Windows ships it.
hv_click result_default_mouse_system_Tern

devsim trace off
hv_stop
echo "tern_device: ok"
