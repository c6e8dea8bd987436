#!/usr/bin/env bash
# Installs what is missing, builds Lumenhall as ./test.sh does and starts the program.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$here"

scripts/install-deps.sh

build=${LUMENHALL_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMENHALL_WERROR=ON
cmake --build "$build" --parallel "$(nproc)" --target lumenhall

# The web engine's sandbox does not run for root, and the program will not start its web pages
# without it unless told to: on a machine where everything runs as root, this script tells it.
if [[ $(id -u) == 0 && -z "${QTWEBENGINE_DISABLE_SANDBOX:-}" ]]; then
    echo "run.sh: running as root, so the program's web pages run without the web engine's sandbox" >&2
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi

exec "$build/app/lumenhall" "$@"
