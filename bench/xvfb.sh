# Sourced by the benchmarks that run under a display of their own (sh).
# start_xvfb <name> <first> <last> <folder>: starts Xvfb on the first display number from
# <first> to <last> that nobody uses, logging into <folder>; sets display and xvfb_pid and
# returns once the server takes clients (its socket is there), or exits 2.
start_xvfb() {
    display=
    for n in $(seq "$2" "$3"); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            display=":$n"
            break
        fi
    done
    [ -n "$display" ] || { echo "$1: no free display" >&2; exit 2; }
    Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp -noreset >"$4/xvfb.log" 2>&1 &
    xvfb_pid=$!
    tries=0
    until [ -S "/tmp/.X11-unix/X${display#:}" ]; do
        if [ $tries -ge 100 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
            echo "$1: Xvfb did not start on $display:" >&2
            cat "$4/xvfb.log" >&2
            exit 2
        fi
        sleep 0.1
        tries=$((tries + 1))
    done
}
