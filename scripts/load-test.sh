#!/usr/bin/env bash
# Runs the built tests (all, or a part chosen as with ctest) beside a full CPU load, with every
# window test (CTest label "window") run as several copies side by side, and names the tests
# that failed or needed a second try. A test that only passes on an idle machine waits for a
# time instead of a condition, or races something; this is the way to find it.
#
#   scripts/load-test.sh                      the whole suite, window tests as 10 copies
#   scripts/load-test.sh -L window            only the window tests
#   scripts/load-test.sh -R 'tst_downloads' -n 20
#
# Build the tests first (cmake --build build). Exits 1 when a test failed every try.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

usage() {
    cat <<EOF
usage: ${0##*/} [options]
  -b DIR      build folder (default: \$LUMENHALL_BUILD_DIR or build)
  -R REGEX    only the tests whose names match, as ctest -R
  -E REGEX    leave out the tests whose names match, as ctest -E
  -L REGEX    only the tests with a matching label, as ctest -L (window: the window tests)
  -n COPIES   copies of each window test run side by side (default 10)
  -j JOBS     tests run at once (default: the number of CPUs)
  -s COUNT    CPU stressors of stress-ng (default: the number of CPUs; 0: no load)
  -t TRIES    tries of a failing test (default 2, as test.sh gives)
  -T SECONDS  time-out of a test that sets none itself (default 900)
EOF
}

build=${LUMENHALL_BUILD_DIR:-build}
select=()
copies=10
jobs=$(nproc)
stressors=$(nproc)
tries=2
timeout=900
while getopts 'b:R:E:L:n:j:s:t:T:h' option; do
    case $option in
    b) build=$OPTARG ;;
    R | E | L) select+=("-$option" "$OPTARG") ;;
    n) copies=$OPTARG ;;
    j) jobs=$OPTARG ;;
    s) stressors=$OPTARG ;;
    t) tries=$OPTARG ;;
    T) timeout=$OPTARG ;;
    h) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if (($#)); then
    usage >&2
    exit 2
fi
for number in "$copies" "$jobs" "$stressors" "$tries" "$timeout"; do
    if [[ ! $number =~ ^[0-9]+$ ]]; then
        echo "${0##*/}: not a count: $number" >&2
        exit 2
    fi
done
if ((copies < 1 || jobs < 1 || tries < 1 || timeout < 1)); then
    echo "${0##*/}: copies, jobs, tries and the time-out are at least 1" >&2
    exit 2
fi

[[ $build = /* ]] || build=$here/$build
if [[ ! -f $build/CTestTestfile.cmake ]]; then
    echo "${0##*/}: no tests in $build: configure and build first (see README.md)" >&2
    exit 2
fi
if ((stressors)) && ! command -v stress-ng >/dev/null 2>&1; then
    echo "${0##*/}: stress-ng is missing: scripts/install-deps.sh installs it" >&2
    exit 2
fi

# The copies live in a CTest file of their own, beside the build's, with the same commands,
# environments, working folders and time-outs; ctest runs them, so its time-outs and tries
# hold as in test.sh. Each copy makes its own throw-away home, as every test does.
work=$build/load-test
rm -rf "$work"
mkdir -p "$work"
ctest --test-dir "$build" --show-only=json-v1 "${select[@]}" >"$work/tests.json"
python3 - "$work/tests.json" "$copies" "$work/CTestTestfile.cmake" <<'EOF'
import json
import sys

source, copies, target = sys.argv[1], int(sys.argv[2]), sys.argv[3]
tests = json.load(open(source))['tests']

def bracket(value):
    text = ';'.join(str(v) for v in value) if isinstance(value, list) else str(value)
    if isinstance(value, bool):
        text = 'ON' if value else 'OFF'
    return '[==[' + text + ']==]'

missing = [t['name'] for t in tests if not t.get('command')]
if missing:
    sys.exit('not built: ' + ', '.join(missing))
if not tests:
    sys.exit('no test matches')
with open(target, 'w') as out:
    for test in tests:
        properties = {p['name']: p['value'] for p in test.get('properties', [])}
        # Names of other tests would point at the originals, not at the copies.
        for name in ('DEPENDS', 'FIXTURES_SETUP', 'FIXTURES_CLEANUP', 'FIXTURES_REQUIRED'):
            properties.pop(name, None)
        count = copies if 'window' in properties.get('LABELS', []) else 1
        for copy in range(1, count + 1):
            name = test['name'] + ('@%d' % copy if count > 1 else '')
            out.write('add_test(%s %s)\n' % (bracket(name),
                                              ' '.join(bracket(a) for a in test['command'])))
            if properties:
                out.write('set_tests_properties(%s PROPERTIES %s)\n' % (bracket(name), ' '.join(
                    '%s %s' % (key, bracket(value)) for key, value in properties.items())))
EOF
runs=$(grep -c '^add_test' "$work/CTestTestfile.cmake")

stress_pid=
sampler_pid=
stop_helpers() {
    if [[ -n $stress_pid ]]; then
        kill -TERM "$stress_pid" 2>/dev/null || true
        wait "$stress_pid" 2>/dev/null || true
        stress_pid=
    fi
    if [[ -n $sampler_pid ]]; then
        kill -TERM "$sampler_pid" 2>/dev/null || true
        wait "$sampler_pid" 2>/dev/null || true
        sampler_pid=
    fi
}
trap stop_helpers EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

if ((stressors)); then
    # Its own time-out is only a back-stop should this script be killed outright.
    stress-ng --cpu "$stressors" --timeout 6h --quiet &
    stress_pid=$!
fi
# The one-minute load average every 15 seconds, for the figures at the end.
(
    trap 'kill "$nap" 2>/dev/null; exit 0' TERM
    while :; do
        sleep 15 &
        nap=$!
        wait "$nap"
        cut -d' ' -f1 /proc/loadavg
    done
) >"$work/load.txt" &
sampler_pid=$!

echo "Running $runs test runs ($copies copies of each window test), $jobs at once," \
    "beside $stressors CPU stressors"
started=$(date +%s)
status=0
QT_QPA_PLATFORM=offscreen ctest --test-dir "$work" --output-on-failure --parallel "$jobs" \
    --timeout "$timeout" --repeat "until-pass:$tries" 2>&1 | tee "$work/ctest.log" || status=$?
elapsed=$(($(date +%s) - started))
stop_helpers

echo
printf 'Load test: %d runs in %d min %02d s, %d at once, %d CPU stressors on %d CPUs\n' \
    "$runs" $((elapsed / 60)) $((elapsed % 60)) "$jobs" "$stressors" "$(nproc)"
awk '{ sum += $1; if (n == 0 || $1 < min) min = $1; if ($1 > max) max = $1; n++ }
     END { if (n) printf "Load average: %.1f (from %.1f to %.1f)\n", sum / n, min, max }' \
    "$work/load.txt"
python3 "$here/scripts/ctest-tries.py" --failed "$work/ctest.log"
echo "ctest's output: $work/ctest.log"
((status == 0)) || exit 1
