#!/bin/sh
# Start (exec) to the main window mapped, measured from outside under Xvfb: the program starts
# in a home with a local user signed in automatically, once with 10,000 documents and once with
# none, alternately, five times each; the map event of the window named "main window" stops
# the clock (mapclock). Prints every run, the medians and the targets.
# Run: bench/startup_bench.sh [build folder]   (needs Xvfb; asks to install it when missing)
# STARTUP_VIEW_MODE=<n> starts the objects pane in that view mode (0-5) instead of the default.
set -eu
. "$(dirname "$0")/xvfb.sh"

build=$(cd "${1:-build}" && pwd)
program="$build/app/lumenhall"
home_maker="$build/bench/startuphome"
clock="$build/bench/mapclock"
runs=5

for tool in "$program" "$home_maker" "$clock"; do
    if [ ! -x "$tool" ]; then
        echo "startup_bench: $tool is missing: build the program and the benchmarks first" >&2
        exit 2
    fi
done
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "startup_bench: Xvfb is missing; install it with: sudo apt-get install xvfb" >&2
    exit 2
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
# The program's single-instance lock lives here: a start elsewhere on the machine never meets it.
mkdir -m 700 "$work/run"
XDG_RUNTIME_DIR="$work/run"
export XDG_RUNTIME_DIR

start_xvfb startup_bench 91 140 "$work"

# The web engine runs no sandbox for root; the program refuses root unless told.
if [ "$(id -u)" = 0 ]; then
    QTWEBENGINE_DISABLE_SANDBOX=1
    export QTWEBENGINE_DISABLE_SANDBOX
fi
unset TZ

for size in 0 10000; do
    mkdir -p "$work/home$size"
    HOME="$work/home$size" "$home_maker" "$size" ${STARTUP_VIEW_MODE:-} >/dev/null 2>"$work/home$size.log" || {
        echo "startup_bench: the home with $size documents could not be made:" >&2
        cat "$work/home$size.log" >&2
        exit 1
    }
done

echo "Start (exec) to the main window mapped, local user signed in automatically," \
    "pane view mode ${STARTUP_VIEW_MODE:-as by default}"
for i in $(seq 1 "$runs"); do
    for size in 10000 0; do
        ms=$(HOME="$work/home$size" DISPLAY="$display" QT_QPA_PLATFORM=xcb \
            "$clock" "main window" 60 "$program" 2>>"$work/run.log") || {
            echo "startup_bench: run $i with $size documents failed:" >&2
            tail -20 "$work/run.log" >&2
            exit 1
        }
        echo "$size $ms" >>"$work/times"
        printf '  run %d, %5d documents: %8.1f ms\n' "$i" "$size" "$ms"
    done
done

median() {
    grep "^$1 " "$work/times" | cut -d' ' -f2 | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
full=$(median 10000)
empty=$(median 0)
awk -v full="$full" -v empty="$empty" 'BEGIN {
    printf "\n%-28s %10s\n", "median of 5", "ms"
    printf "%-28s %10.1f\n", "empty storage", empty
    printf "%-28s %10.1f\n", "10,000 documents", full
    printf "\nTargets\n"
    printf "  start to main window, 10,000 documents: %.0f ms (target < 1000 ms)  %s\n", full, full < 1000 ? "met" : "MISSED"
    printf "  start with 10,000 documents / with an empty storage: %.2fx (target <= 1.5x)  %s\n", full / empty, full / empty <= 1.5 ? "met" : "MISSED"
}'
