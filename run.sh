#!/usr/bin/env bash
# Installs what is missing, builds Lumenhall as ./test.sh does and starts the program.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$here"

scripts/install-deps.sh

build=${LUMENHALL_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMENHALL_WERROR=ON
cmake --build "$build" --parallel "$(nproc)" --target lumenhall

exec "$build/app/lumenhall" "$@"
