#!/bin/sh
# End to end with the device emulator: at start the program opens the devices in the
# order Wren, Heron, Heron_Driver, Tern, Plover, Avocet; a connected device's area is
# enabled; unplugging the Tern disables its page within a second, plugging it in again
# enables it.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/devices"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_fresh_devices
trace="$HV_WORK/trace.txt"

devsim trace "$trace" || fail "devsim trace"
hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_wait_field device_Mouse_Tern_page enabled 1 100 || fail "the Tern page did not come alive"

# The first call of each library, in the order the start-up read made them.
order=$(grep -o '^InitMCUDevice[A-Za-z_]*(' "$trace" | awk '!seen[$0]++' | tr -d '(' | tr '\n' ' ')
[ "$order" = "InitMCUDevice InitMCUDevice_Heron InitMCUDevice_Heron_Driver InitMCUDevice_Tern InitMCUDevice_Plover InitMCUDevice_Avocet " ] ||
    fail "devices opened in the order: $order"
# The Tern is opened with the skin's ids (decimal 12058 / 43009).
grep -q '^InitMCUDevice_Tern(12058,43009,' "$trace" || fail "the Tern was not opened with the skin's ids: $(grep -m1 InitMCUDevice_Tern "$trace")"

# Unplugged: the page goes dark within a second.
devsim unplug tern || fail "devsim unplug"
hv_wait_field device_Mouse_Tern_page enabled 0 10 || fail "the Tern page stayed enabled after unplugging"
[ "$(hv_field device_Mouse_Plover_page enabled)" = 1 ] || fail "the Plover page went dark with the Tern"

# Plugged in again: the page reads the device and comes back.
devsim plug tern || fail "devsim plug"
hv_wait_field device_Mouse_Tern_page enabled 1 30 || fail "the Tern page did not come back after plugging in"

devsim trace off
hv_stop
echo "devices: ok"
