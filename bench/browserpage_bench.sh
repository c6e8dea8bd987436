#!/bin/sh
# The main window's "Web browser" button to the browser's address line shown, under Xvfb as a
# new user meets it: bench_browserpage makes a fresh home and user each run, clicks the button
# with xdotool and times it. Prints every run and the verdict of each; fails when a run fails.
# Run: bench/browserpage_bench.sh [build folder] [runs]   (needs Xvfb; xdotool for a real pointer)
set -eu
. "$(dirname "$0")/xvfb.sh"

build=$(cd "${1:-build}" && pwd)
runs=${2:-3}
bench="$build/bench/bench_browserpage"
if [ ! -x "$bench" ]; then
    echo "browserpage_bench: $bench is missing: build the target bench_browserpage first" >&2
    exit 2
fi
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "browserpage_bench: Xvfb is missing; install it with: sudo apt-get install xvfb" >&2
    exit 2
fi
command -v xdotool >/dev/null 2>&1 ||
    echo "browserpage_bench: xdotool is missing: the button is clicked by QTest instead" >&2

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

start_xvfb browserpage_bench 141 190 "$work"

status=0
for i in $(seq 1 "$runs"); do
    echo "run $i"
    # Each run's own temporary folder, so nothing a run leaves can hide among others' files.
    mkdir "$work/tmp$i"
    if ! TMPDIR="$work/tmp$i" DISPLAY="$display" QT_QPA_PLATFORM=xcb "$bench" \
        --benchmark_format=console 2>>"$work/run.log" | grep -E 'ms|target|platform'; then
        echo "browserpage_bench: run $i failed:" >&2
        tail -20 "$work/run.log" >&2
        status=1
    fi
    left=$(ls -A "$work/tmp$i")
    if [ -n "$left" ]; then
        echo "browserpage_bench: run $i left in the temporary folder: $left" >&2
        status=1
    fi
done
exit $status
