#!/bin/sh
# End to end: the Windows installer in a fresh Wine prefix. A silent install puts the
# program, its device libraries, factory files and skin into Program Files with a
# Start-menu shortcut and an entry in the list of installed programs; the installed program
# starts and shows its window; a silent uninstall removes all of it (also the start with
# Windows) and leaves the user's own folder (macros, settings) alone.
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

wine "$setup" /S || fail "the silent install failed"
/usr/lib/wine/wineserver -w
for f in Halvoren.exe halvoren-cli.exe Uninstall.exe devsim_engine.dll Corvantis_Tern.dll KVMXTernBData_Cfg1.bin \
         res/Skin/XML/main_frame.xml res/Skin/Languages/French.xml; do
    [ -f "$app/$f" ] || fail "not installed: $f"
done
shortcut=$(find "$prefix/drive_c" -path '*Start Menu/Programs/Halvoren/Halvoren.lnk' | head -1)
[ -n "$shortcut" ] || fail "no Start-menu shortcut"
[ "$(reg_value DisplayName)" = Halvoren ] || fail "no uninstall entry: '$(reg_value DisplayName)'"
version=$(sed -n 's/^Version \([0-9.]*\) .*/\1/p' "$HV_ROOT/README.md")
[ "$(reg_value DisplayVersion)" = "$version" ] || fail "uninstall entry version '$(reg_value DisplayVersion)', want '$version'"
[ -n "$(reg_value Publisher)" ] || fail "uninstall entry without publisher"
case "$(reg_value DisplayIcon)" in *Halvoren.exe*) ;; *) fail "uninstall entry without the icon" ;; esac
size=$(reg_value EstimatedSize)
[ $((size)) -gt 1000 ] || fail "uninstall entry size '$size' KiB"

# The installed program starts and shows its window.
hv_start
hv_wait_control tab_switch || fail "the installed program showed no window"
hv_wait_control device_combo || fail "the installed program's window is empty"
# A file of the user's own in the macro folder, which the uninstaller must keep.
user_folder=$(find "$prefix/drive_c/users" -maxdepth 4 -type d -name CorVant_MacroBin | head -1)
[ -n "$user_folder" ] || fail "the program made no macro folder"
echo keep > "$user_folder/mine.txt"
hv_stop
/usr/lib/wine/wineserver -k >/dev/null 2>&1

# The program's start with Windows, as its option sets it: the uninstaller removes it too.
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
wine reg add "$run_key" /v Halvoren /d '"C:\Program Files\Halvoren\Halvoren.exe" --tray' /f >/dev/null 2>&1 ||
    fail "cannot set the Run value"
wine reg query "$run_key" /v Halvoren >/dev/null 2>&1 || fail "the Run value was not set"
# The uninstaller runs a copy of itself from the temp folder: wait for every process.
wine "$app/Uninstall.exe" /S || fail "the silent uninstall failed"
/usr/lib/wine/wineserver -w
[ ! -e "$app" ] || fail "left behind: $(find "$app" | head -5 | tr '\n' ' ')"
[ -z "$(find "$prefix/drive_c" -path '*Start Menu/Programs/Halvoren*' | head -1)" ] || fail "the shortcut stayed"
[ -z "$(reg_value DisplayName)" ] || fail "the uninstall entry stayed"
[ -f "$user_folder/mine.txt" ] || fail "the uninstaller removed the user's macro folder"
wine reg query "$run_key" /v Halvoren >/dev/null 2>&1 && fail "the start with Windows stayed in the Run key"
echo "installer: install, start and uninstall under Wine OK (version $version, $((size)) KiB)"
