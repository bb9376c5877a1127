# Shell helpers for driving the real program under Wine on an X display: start it with the
# inspector on, find controls by name in the inspector file, click them with real X input,
# take screenshots. Sourced by the end-to-end tests and the screenshot script.

HV_ROOT=${HV_ROOT:-$(cd "$(dirname "$0")/.." && pwd)}
HV_DIST=${HV_DIST:-$HV_ROOT/build/dist}
HV_WORK=${HV_WORK:-$HV_ROOT/build/e2e}
HV_INSPECT="$HV_WORK/inspect.txt"
HV_PID=""

# The emulator's control tool of the installed program.
devsim() { "$HV_ROOT/tools/wine-exec" "$HV_DIST/devsim.exe" "$@"; }

# Ends a test: says why, keeps the inspector file for a look, stops the program.
fail() {
    echo "FAIL: $*" >&2
    [ -f "$HV_INSPECT" ] && cp "$HV_INSPECT" "$HV_WORK/inspect-at-failure.txt"
    hv_stop
    exit 1
}

# A fresh work folder with its own emulated devices (factory state).
hv_fresh_devices() {
    rm -rf "$HV_WORK"
    mkdir -p "$HV_WORK"
    export HALVOREN_DEVSIM_DIR="$HV_WORK/state"
}

# The user's macro folder in the Wine prefix removed: the program starts with its default
# macros, as on a first run.
hv_fresh_macros() {
    find "${WINEPREFIX:-$HV_ROOT/build/wineprefix}/drive_c/users" -maxdepth 4 -type d -name CorVant_MacroBin \
        -exec rm -rf {} + 2>/dev/null
    return 0
}

hv_start() {
    mkdir -p "$HV_WORK"
    rm -f "$HV_INSPECT"
    # The program starts in the language chosen last; every run here starts from the first.
    find "${WINEPREFIX:-$HV_ROOT/build/wineprefix}/drive_c/users" -maxdepth 5 -path '*/Halvoren/settings.ini' \
        -exec rm -f {} + 2>/dev/null
    HALVOREN_INSPECT="$HV_INSPECT" "$HV_ROOT/tools/wine-exec" "$HV_DIST/Halvoren.exe" "$@" &
    HV_PID=$!
}

# Waits until the inspector lists a visible control of that name (default: 30 s).
hv_wait_control() {
    _hv_tries=${2:-300}
    while [ "$_hv_tries" -gt 0 ]; do
        if [ -s "$HV_INSPECT" ] && awk -F'\t' -v n="$1" 'tolower($2)==tolower(n) && $5=="1" {found=1} END {exit !found}' "$HV_INSPECT"; then
            return 0
        fi
        sleep 0.1
        _hv_tries=$((_hv_tries - 1))
    done
    echo "control '$1' did not appear" >&2
    return 1
}

# Rectangle of the n-th (1-based) control of a class, e.g. the rows of an open drop-down.
hv_nth_rect() {
    awk -F'\t' -v cls="$1" -v want="$2" '$3==cls {n++; if (n==want) {print $4; exit}}' "$HV_INSPECT"
}

# Rectangle of the first visible control of a class whose text ends with the given text
# (list rows and tree nodes have no names); rows of a closed drop-down have no size and
# are passed over. Usage: hv_text_rect CLASS TEXT
hv_text_rect() {
    awk -F'\t' -v cls="$1" -v t="$2" '$3==cls && $5=="1" && substr($9, length($9)-length(t)+1)==t {
        split($4, r, ","); if (r[3] > r[1] && r[4] > r[2]) {print $4; exit}}' "$HV_INSPECT"
}

# Prints one column of a control's inspector line: rect, visible, enabled, selected, value, text.
hv_field() {
    _hv_col=4
    case $2 in rect) _hv_col=4 ;; visible) _hv_col=5 ;; enabled) _hv_col=6 ;; selected) _hv_col=7 ;; value) _hv_col=8 ;; text) _hv_col=9 ;; focused) _hv_col=10 ;; esac
    awk -F'\t' -v n="$1" -v c="$_hv_col" 'tolower($2)==tolower(n) {print $c; exit}' "$HV_INSPECT"
}

# Clicks the centre of a control with the real X pointer.
hv_click() {
    _hv_rect=$(hv_field "$1" rect)
    [ -n "$_hv_rect" ] || { echo "no control '$1'" >&2; return 1; }
    hv_click_rect "$_hv_rect"
}

# Clicks the centre of a rectangle "left,top,right,bottom".
hv_click_rect() {
    _hv_x=$(echo "$1" | awk -F, '{print int(($1+$3)/2)}')
    _hv_y=$(echo "$1" | awk -F, '{print int(($2+$4)/2)}')
    xdotool mousemove "$_hv_x" "$_hv_y" sleep 0.05 click 1
}

# Waits until a control's field has the expected value (default 5 s).
hv_wait_field() {
    _hv_tries=${4:-50}
    while [ "$_hv_tries" -gt 0 ]; do
        [ "$(hv_field "$1" "$2")" = "$3" ] && return 0
        sleep 0.1
        _hv_tries=$((_hv_tries - 1))
    done
    echo "control '$1': $2 is '$(hv_field "$1" "$2")', expected '$3'" >&2
    return 1
}

# Saves a PNG of the main window (the first control's rectangle) or of the whole screen.
hv_shot() {
    _hv_out=$1
    mkdir -p "$(dirname "$_hv_out")"
    _hv_rect=$(awk -F'\t' 'NR==1 {print $4}' "$HV_INSPECT")
    if [ -n "$_hv_rect" ]; then
        _hv_geo=$(echo "$_hv_rect" | awk -F, '{printf "%dx%d+%d+%d", $3-$1, $4-$2, $1, $2}')
        import -window root -crop "$_hv_geo" +repage "$_hv_out"
    else
        import -window root "$_hv_out"
    fi
}

# Saves a PNG of the first control of a window class (its root: the whole window).
hv_shot_window() {
    _hv_rect=$(awk -F'\t' -v c="$1" '$1==c {print $4; exit}' "$HV_INSPECT")
    [ -n "$_hv_rect" ] || { echo "no window of class $1" >&2; return 1; }
    _hv_geo=$(echo "$_hv_rect" | awk -F, '{printf "%dx%d+%d+%d", $3-$1, $4-$2, $1, $2}')
    import -window root -crop "$_hv_geo" +repage "$2"
}

# Waits until a window of that class is in the inspector file.
hv_wait_window() {
    _hv_tries=${2:-100}
    while [ "$_hv_tries" -gt 0 ]; do
        [ -s "$HV_INSPECT" ] && awk -F'\t' -v c="$1" '$1==c {f=1} END {exit !f}' "$HV_INSPECT" && return 0
        sleep 0.1
        _hv_tries=$((_hv_tries - 1))
    done
    echo "window $1 did not appear" >&2
    return 1
}

# Waits up to 5 s for a line matching PATTERN (grep) in the emulator's trace FILE.
# Usage: hv_wait_trace FILE PATTERN
hv_wait_trace() {
    _hv_t=50
    while [ $_hv_t -gt 0 ] && ! grep -q "$2" "$1" 2>/dev/null; do sleep 0.1; _hv_t=$((_hv_t - 1)); done
    grep -q "$2" "$1" 2>/dev/null
}

hv_running() { [ -n "$HV_PID" ] && kill -0 "$HV_PID" 2>/dev/null; }

hv_stop() {
    if hv_running; then
        hv_click closebtn 2>/dev/null
        for _hv_i in $(seq 1 30); do hv_running || break; sleep 0.1; done
        hv_running && kill "$HV_PID" 2>/dev/null
    fi
    wait "$HV_PID" 2>/dev/null
    HV_PID=""
}

# Drags a slider's thumb with the real X pointer: from the thumb's place (its value in
# the inspector over the given range) to a fraction (0..100) of the control's width.
# Usage: hv_drag_slider NAME MIN MAX TO_PERCENT
hv_drag_slider() {
    _hv_rect=$(hv_field "$1" rect)
    [ -n "$_hv_rect" ] || { echo "no control '$1'" >&2; return 1; }
    _hv_value=$(hv_field "$1" value)
    _hv_y=$(echo "$_hv_rect" | awk -F, '{print int(($2+$4)/2)}')
    # The track keeps half a thumb (about 8 px) free at each end.
    _hv_from=$(echo "$_hv_rect" | awk -F, -v v="$_hv_value" -v lo="$2" -v hi="$3" \
        '{inset=8; print int($1+inset+($3-$1-2*inset)*(v-lo)/(hi-lo))}')
    _hv_to=$(echo "$_hv_rect" | awk -F, -v p="$4" '{inset=8; print int($1+inset+($3-$1-2*inset)*p/100)}')
    xdotool mousemove "$_hv_from" "$_hv_y" sleep 0.1 mousedown 1 sleep 0.1
    _hv_step=1
    while [ "$_hv_step" -le 5 ]; do
        xdotool mousemove $((_hv_from + (_hv_to - _hv_from) * _hv_step / 5)) "$_hv_y" sleep 0.05
        _hv_step=$((_hv_step + 1))
    done
    xdotool mouseup 1
}

# The per-user folder (%LOCALAPPDATA%) of the Wine prefix, as a Linux path.
hv_local_data() {
    find "${WINEPREFIX:-$HV_ROOT/build/wineprefix}/drive_c/users" -maxdepth 3 -type d -path '*/AppData/Local' \
        ! -path '*/Public/*' | head -1
}

# Right-clicks the program's icon in the notification area and waits for its menu. Without
# a system tray on the X display, Wine shows the icons in a window of its own, "Wine System
# Tray": 20-pixel squares side by side at its bottom, inside the frame Wine may draw round it.
hv_open_tray_menu() {
    _hv_tray=$(xdotool search --onlyvisible --name '^Wine System Tray$' | head -1)
    [ -n "$_hv_tray" ] || { echo "no icon in the notification area" >&2; return 1; }
    eval "$(xdotool getwindowgeometry --shell "$_hv_tray")"
    _hv_frame=$(( (WIDTH % 20) / 2 ))
    xdotool mousemove $((X + _hv_frame + 10)) $((Y + HEIGHT - _hv_frame - 10)) sleep 0.1 click 3
    hv_wait_window HalvorenMenu 50 || return 1
    sleep 0.3
}
