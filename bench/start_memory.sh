#!/bin/sh
# Under Wine on a display (run it inside tools/with-xvfb): the installed program's start
# and its memory, with the six emulated devices (factory state, 1 ms per device call).
#   start:  from launching Halvoren.exe to the first paint of its main window (the first
#           layout, done in the first WM_PAINT, writes the window's controls to the
#           inspector file; the file is polled every 5 ms)
#   memory: VmRSS of the program's process (the wine process running Halvoren.exe) 1.5 s
#           after that, when the start-up read of the devices is long over
# Each run starts with fresh devices; prints every run and the median.
# Usage: bench/start_memory.sh DIST_FOLDER WORK_FOLDER [RUNS]
here=$(cd "$(dirname "$0")/.." && pwd)
dist=$(cd "$1" && pwd) || exit 1
work=$2
runs=${3:-5}
mkdir -p "$work" && work=$(cd "$work" && pwd) || exit 1
inspect="$work/inspect.txt"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

starts=""
rsss=""
i=1
while [ "$i" -le "$runs" ]; do
    rm -rf "$work/state" "$inspect"
    t0=$(now_ms)
    (cd "$dist" && HALVOREN_DEVSIM_DIR="$work/state" HALVOREN_INSPECT="$inspect" exec "$here/tools/wine-exec" ./Halvoren.exe) &
    pid=$!
    # wine-exec and wine itself exec, so $pid ends up being the program's process.
    tries=0
    until grep -qs '^Halvoren	' "$inspect"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 6000 ] || ! kill -0 "$pid" 2>/dev/null; then
            echo "start_memory: the main window did not appear" >&2
            kill "$pid" 2>/dev/null
            exit 1
        fi
        sleep 0.005
    done
    start=$(($(now_ms) - t0))
    sleep 1.5
    rss=$(awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$pid/status")
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    echo "  run $i: start to main window $start ms, memory $rss MiB"
    starts="$starts $start"
    rsss="$rsss $rss"
    i=$((i + 1))
done
echo "program start to main window shown: median $(echo $starts | tr ' ' '\n' | median) ms ($runs runs)"
echo "memory of the running program (VmRSS 1.5 s after the window): median $(echo $rsss | tr ' ' '\n' | median) MiB"
