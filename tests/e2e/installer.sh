#!/bin/sh
# End to end: the Windows installer in a fresh Wine prefix. A silent install puts the
# program and its skin into Program Files with a Start-menu shortcut and an entry in the
# list of installed programs, and nothing of the device emulator: the installed program
# starts, shows its window and finds no device. A silent install with /DEMO adds the demo
# devices, which the program then finds; installing again without it takes them away. A
# silent uninstall removes all of it (also the start with Windows), and leaves the user's
# own folder (macros, settings) and a device library the user put there alone.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/installer"
setup="$HV_ROOT/build/Halvoren-Setup.exe"
prefix="$HV_WORK/prefix"
export WINEPREFIX="$prefix" HALVOREN_WINEPREFIX="$prefix"
app="$prefix/drive_c/Program Files/Halvoren"
HV_DIST="$app"
. "$HV_ROOT/tools/e2e-lib.sh"

wine() { "$HV_ROOT/tools/wine-exec" "$@"; }
finish() {
    /usr/lib/wine/wineserver -k >/dev/null 2>&1
    rm -rf "$prefix"
}
trap finish EXIT
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Halvoren'
reg_value() { wine reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v v="$1" '$1==v {$1=""; $2=""; sub(/^  */, ""); print}'; }

[ -f "$setup" ] || fail "no installer at $setup (make installer)"
hv_fresh_devices
/usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
/usr/lib/wine/wineserver -w
"$HV_ROOT/tools/wine-prefix-setup" unmanaged

# The demo devices: the emulator's libraries under the device libraries' names, its engine
# and control tool, and the factory files it made.
demo_files="devsim_engine.dll devsim.exe Corvantis_Tern.dll Corvantis_Wren.dll Corvantis_heron.dll KVMXTernBData_Cfg1.bin DefaultData_1.bin"
no_demo_files() {
    for f in $demo_files; do [ ! -e "$app/$f" ] || fail "$1: the demo file $f is installed"; done
    left=$(cd "$app" && ls | grep -i -e '^Corvantis_' -e '^devsim' -e '_Cfg[0-9]*\.bin$' -e '^DefaultData' | head -3)
    [ -z "$left" ] || fail "$1: demo files installed: $left"
}

wine "$setup" /S || fail "the silent install failed"
/usr/lib/wine/wineserver -w
for f in Halvoren.exe halvoren-cli.exe Uninstall.exe res/Skin/XML/main_frame.xml res/Skin/Languages/French.xml; do
    [ -f "$app/$f" ] || fail "not installed: $f"
done
no_demo_files "a default install"
# Without the device libraries the program finds no device.
hv_start
hv_wait_control device_combo || fail "the installed program showed no window"
hv_wait_field device_status text "The device library is not there" 100 ||
    fail "a device shows as there without its library: $(hv_field device_status text)"
# The notice over the page names the keyboard's library and where the program looked.
hv_wait_field library_notice visible 1 || fail "no notice of the missing library"
case "$(hv_field library_notice_text text)" in
    *Corvantis_Wren.dll*Halvoren*) ;;
    *) fail "the notice does not name the library and the folder: $(hv_field library_notice_text text)" ;;
esac
[ "$(hv_field demo_mark visible)" = 0 ] || fail "the demo mark shows without the demo devices"
# The device selector's rows say it too.
[ "$(hv_field device_item_tern value)" = "No library" ] || fail "the Tern's row does not say its library is missing: '$(hv_field device_item_tern value)'"
hv_stop
/usr/lib/wine/wineserver -k >/dev/null 2>&1

# With /DEMO the demo devices come too, and the program finds them.
wine "$setup" /S /DEMO || fail "the silent install with the demo devices failed"
/usr/lib/wine/wineserver -w
for f in $demo_files; do [ -f "$app/$f" ] || fail "the demo install lacks $f"; done
shortcut=$(find "$prefix/drive_c" -path '*Start Menu/Programs/Halvoren/Halvoren.lnk' | head -1)
[ -n "$shortcut" ] || fail "no Start-menu shortcut"
[ "$(reg_value DisplayName)" = Halvoren ] || fail "no uninstall entry: '$(reg_value DisplayName)'"
version=$(sed -n 's/^Version \([0-9.]*\) .*/\1/p' "$HV_ROOT/README.md")
[ "$(reg_value DisplayVersion)" = "$version" ] || fail "uninstall entry version '$(reg_value DisplayVersion)', want '$version'"
[ -n "$(reg_value Publisher)" ] || fail "uninstall entry without publisher"
case "$(reg_value DisplayIcon)" in *Halvoren.exe*) ;; *) fail "uninstall entry without the icon" ;; esac
size=$(reg_value EstimatedSize)
[ $((size)) -gt 1000 ] || fail "uninstall entry size '$size' KiB"

# The installed program starts and shows its window, with the demo devices connected.
hv_start
hv_wait_control tab_switch || fail "the installed program showed no window"
hv_wait_control device_combo || fail "the installed program's window is empty"
hv_wait_field device_status text "Connected" 100 || fail "the demo devices are not found: $(hv_field device_status text)"
hv_wait_field demo_mark visible 1 || fail "the window does not say that the devices are the demo's"
[ "$(hv_field library_notice visible)" != 1 ] || fail "a library notice shows with the demo devices"
[ "$(hv_field device_item_wren value)" = "Demo" ] || fail "the keyboard's row does not say it is a demo device: '$(hv_field device_item_wren value)'"
# A file of the user's own in the macro folder, which the uninstaller must keep.
user_folder=$(find "$prefix/drive_c/users" -maxdepth 4 -type d -name CorVant_MacroBin | head -1)
[ -n "$user_folder" ] || fail "the program made no macro folder"
echo keep > "$user_folder/mine.txt"
hv_stop
/usr/lib/wine/wineserver -k >/dev/null 2>&1

# Installed again without /DEMO, the demo devices go; a device library the user put beside
# the program stays, also through the uninstall.
# A factory file of the device maker's that the user copied over the demo's own (the same
# size, another time) is theirs, and stays.
cp "$app/KVMXTernBData_Cfg2.bin" "$app/KVMXTernBData_Cfg1.bin"
wine "$setup" /S || fail "the silent install over the demo install failed"
/usr/lib/wine/wineserver -w
[ -f "$app/KVMXTernBData_Cfg1.bin" ] || fail "an install without the demo devices removed the user's factory file"
rm "$app/KVMXTernBData_Cfg1.bin"
no_demo_files "an install over the demo install"
echo "the user's library" > "$app/Corvantis_Plover.dll"

# The program's start with Windows, as its option sets it: the uninstaller removes it too.
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
wine reg add "$run_key" /v Halvoren /d '"C:\Program Files\Halvoren\Halvoren.exe" --tray' /f >/dev/null 2>&1 ||
    fail "cannot set the Run value"
wine reg query "$run_key" /v Halvoren >/dev/null 2>&1 || fail "the Run value was not set"
# The uninstaller runs a copy of itself from the temp folder: wait for every process.
wine "$app/Uninstall.exe" /S || fail "the silent uninstall failed"
/usr/lib/wine/wineserver -w
[ -f "$app/Corvantis_Plover.dll" ] || fail "the uninstaller removed a device library the user put there"
rm -f "$app/Corvantis_Plover.dll"
rmdir "$app" 2>/dev/null
[ ! -e "$app" ] || fail "left behind: $(find "$app" | head -5 | tr '\n' ' ')"
[ -z "$(find "$prefix/drive_c" -path '*Start Menu/Programs/Halvoren*' | head -1)" ] || fail "the shortcut stayed"
[ -z "$(reg_value DisplayName)" ] || fail "the uninstall entry stayed"
[ -f "$user_folder/mine.txt" ] || fail "the uninstaller removed the user's macro folder"
wine reg query "$run_key" /v Halvoren >/dev/null 2>&1 && fail "the start with Windows stayed in the Run key"
echo "installer: install, start and uninstall under Wine OK (version $version, $((size)) KiB)"
