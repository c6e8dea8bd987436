#!/usr/bin/env bash
# Installs what is missing, builds Lumenhall warning-free and runs every test (again under
# the sanitizers in CI, see README.md).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$here"

scripts/install-deps.sh
# Modules include only modules below them (README.md, Layout); fails before the long build.
python3 scripts/check-layering.py

build=${LUMENHALL_BUILD_DIR:-build}
# The disk the build folders take, printed when the run ends, passed or failed (README.md
# gives what a full CI run needs).
build_sizes() {
    echo "test.sh: disk taken by the build folders:"
    for folder in "$build" "${LUMENHALL_SANITIZE_BUILD_DIR:-build-sanitize}"; do
        if [[ -d "$folder" ]]; then du -sh "$folder"; fi
    done
}
trap build_sizes EXIT
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMENHALL_WERROR=ON
cmake --build "$build" --parallel "$(nproc)"

# A test that fails is run once more before the run counts as failed, as a last guard only:
# the pass ends with a line naming every test that needed its second try, so a test that
# depends on the machine's speed shows in the log (scripts/load-test.sh finds such tests).
# <log> <ctest arguments>: runs ctest, prints that line, and fails as ctest did.
run_tests() {
    local log=$1 status=0
    shift
    ctest "$@" --output-on-failure --parallel "$(nproc)" --repeat until-pass:2 2>&1 \
        | tee "$log" || status=$?
    python3 scripts/ctest-tries.py "$log"
    return "$status"
}

export QT_QPA_PLATFORM=offscreen
run_tests "$build/ctest-output.log" --test-dir "$build" --timeout 600

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer, in CI or on demand.
# Leak checking is off: Qt and its plug-ins keep process-wide objects until exit. Warnings
# are the normal build's business: GCC's flow warnings are unreliable on instrumented code.
if [[ "${CI:-}" == true || "${LUMENHALL_SANITIZE:-}" == 1 ]]; then
    sanitize=${LUMENHALL_SANITIZE_BUILD_DIR:-build-sanitize}
    cmake -S . -B "$sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMENHALL_SANITIZE=ON \
        -DLUMENHALL_BENCH=OFF
    cmake --build "$sanitize" --parallel "$(nproc)"
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        run_tests "$sanitize/ctest-output.log" --test-dir "$sanitize" --timeout 900
fi
