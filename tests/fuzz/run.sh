#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a bounded time.
#   tests/fuzz/run.sh [seconds per target] [target ...]
# New inputs go to a working corpus under build-fuzz/fuzz-work/<target>/; crashes, hangs and
# out-of-memory inputs to build-fuzz/fuzz-work/artifacts/<target>/. Copy each one that shows
# a fault to tests/fuzz/data/<target>/ under a name that says what it is, and fix the fault:
# tst_fuzzreplay runs them all in every test run.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$here"
seconds=${1:-180}
shift || true
build=build-fuzz
jobs=${LUMENHALL_FUZZ_JOBS:-5}

all=(attribbytes auxiliarydata documentsreply categoriesreply filesreply signinreply inifile
     backupdata imagelinks multipart iotstream iotsensorsxml iotsensorsjson iotcontrolsxml
     iotcontrolsjson iotvaluetext iotvaluebinary iotdashboardxml)
targets=("$@")
((${#targets[@]})) || targets=("${all[@]}")

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DLUMENHALL_FUZZ=ON -DLUMENHALL_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
work="$build/fuzz-work"
status=0
run_one() {
    local target=$1
    mkdir -p "$work/$target" "$work/artifacts/$target"
    "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -artifact_prefix="$work/artifacts/$target/" -print_final_stats=1 \
        "$work/$target" tests/fuzz/corpus/$target >"$work/$target.log" 2>&1
}
pids=()
for target in "${targets[@]}"; do
    run_one "$target" &
    pids+=($!)
    if ((${#pids[@]} >= jobs)); then
        wait "${pids[0]}" || status=1
        pids=("${pids[@]:1}")
    fi
done
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
for target in "${targets[@]}"; do
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$target.log" | grep -o '[0-9]*$' || true)
    found=$(ls "$work/artifacts/$target" | wc -l)
    echo "$target: ${runs:-?} runs, $found faulty inputs"
done
exit $status
