#!/bin/sh
# End to end: on the Tern page's macro editor, create a macro, record two typed keys and a
# click elsewhere with real X input, stop with the record button (whose own click is not
# recorded), and find the rows in the step list and the macro in the saved macro file.
HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
HV_WORK="$HV_ROOT/build/e2e/macro_recording"
. "$HV_ROOT/tools/e2e-lib.sh"

hv_fresh_devices
# The user's macro folder starts empty: the program copies its defaults on first use.
hv_fresh_macros
prefix=${WINEPREFIX:-$HV_ROOT/build/wineprefix}

rows_ending() {
    awk -F'\t' -v t="$1" '$3=="ListLabelElement" && substr($9, length($9)-length(t)+1)==t' "$HV_INSPECT" | wc -l
}

hv_start
hv_wait_control tab_switch || fail "main window did not appear"
hv_wait_field device_Mouse_Tern_page enabled 1 100 || fail "the Tern page did not come alive"
hv_click device_combo && sleep 0.4 && hv_click device_item_tern || fail "cannot choose the Tern"
hv_wait_control macro_manager_Tern || fail "the Tern page is not shown"
hv_click macro_manager_Tern && hv_wait_control recordButton_Tern || fail "no macro editor"
# The default macros were copied and are listed.
[ -n "$(hv_text_rect ListLabelElement Burst)" ] || fail "the default macros are not listed"

# A new macro through the step dialog.
hv_click AddMacroButton_Tern && hv_wait_window MacroEdit_Tern || fail "no name dialog"
hv_wait_control result_value_Tern || fail "no name field"
xdotool type --delay 60 "Rec"
sleep 0.3
hv_click btn_ok_Tern || fail "no OK button"
hv_wait_control recordButton_Tern && sleep 0.5
[ -n "$(hv_text_rect ListLabelElement Rec)" ] || fail "the new macro is not listed"

hv_click delay_no_Tern || fail "no delay choice"
hv_click recordButton_Tern || fail "no record button"
hv_wait_field recordButton_Tern text "Stop" 30 || fail "the record button did not turn into a stop button"
xdotool key --delay 120 a b
sleep 0.3
# A click in the step list (not on the record button) is recorded.
hv_click Macro_Content_list_Tern
sleep 0.5
hv_click recordButton_Tern
hv_wait_field recordButton_Tern text "Record" 30 || fail "recording did not stop"
sleep 0.5

# Rows: press and release of A and B, then the left button's press and release.
[ "$(rows_ending '}A')" = 2 ] || fail "expected two rows of A, inspector has $(rows_ending '}A')"
[ "$(rows_ending '}B')" = 2 ] || fail "expected two rows of B"
[ "$(rows_ending 'Left button')" = 2 ] || fail "expected press and release of the left button"

# The saved file: the record named "Rec" holds the stream.
file=$(find "$prefix/drive_c/users" -path '*CorVant_MacroBin/MacroMouseTernData.hex' | head -1)
[ -f "$file" ] || fail "no macro file saved"
stream=$(od -An -v -tx1 "$file" | tr -s ' \n' ' ' | awk '{
    n = split($0, b, " ")
    for (r = 0; r * 240 + 240 <= n; r++) {
        name = ""
        for (i = 1; i <= 16; i += 2) name = name b[r*240+i] b[r*240+i+1]
        if (substr(name, 1, 12) != "005200650063") continue
        out = ""
        for (i = 17; i <= 240 && b[r*240+i] != ""; i++) out = out b[r*240+i] " "
        print out
    }
}')
expected="fd 01 82 04 02 04 82 05 02 05 a1 21 fc 00"
case "$stream" in
    "$expected"*) ;;
    *) fail "saved stream is '$stream', expected '$expected ...'" ;;
esac
hv_stop
echo "macro_recording: ok"
