#!/usr/bin/env bash
# Installs the Debian packages Lumenhall builds, runs and tests with; only what is missing.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build ccache pkg-config git
    # Qt 5.15
    qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite libqt5serialport5-dev libqt5svg5-dev
    qtwebengine5-dev libqt5webchannel5-dev qttools5-dev-tools qttools5-dev
    # Qt platform headers: tests queue input as the window system does
    qtbase5-private-dev
    # other libraries
    libqwt-qt5-dev libxml2-dev libqrencode-dev libkf5archive-dev libssl-dev libsqlite3-dev
    # test peers
    python3 python3-pyftpdlib python3-serial openssl socat sqlite3 zbar-tools
    # the math documents' Octave server, which ships with the program, runs octave-cli
    octave
    # the image package stream is read back by an independent decoder of its JPEG layers
    libjpeg-turbo-progs
    # the editor's PDF export is checked for its text
    poppler-utils
    # the photo album tests' picture files and the image editor's (16-bit, palette, grayscale,
    # CMYK) are made by imagemagick
    imagemagick
    # benchmarks
    libbenchmark-dev
    # only for scripts/load-test.sh: the full CPU load beside the tests
    stress-ng
    # only for bench/browserpage_bench.sh: a real X server and pointer for the button's click
    xvfb xdotool
    # a font for the offscreen widget tests, which measure text
    fonts-dejavu-core
)

# The editor page scripts need Node.js with npm; a Node.js that brings its own npm is kept.
if ! command -v npm >/dev/null 2>&1; then
    packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Editor page scripts (pinned in the lock file); only when the editor module is present.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Installed again when the lock file changed since the last install (npm keeps its own copy of
# the lock in node_modules); install scripts of the packages never run.
js="$here/editor/js"
if [[ -f "$js/package.json" ]]; then
    lock_matches() {
        (cd "$js" && node -e '
            const want = require("./package-lock.json").packages;
            const have = require("./node_modules/.package-lock.json").packages;
            delete want[""];
            const key = p => JSON.stringify(Object.keys(p).sort().map(k => [k, p[k].version, p[k].integrity]));
            process.exit(key(want) === key(have) ? 0 : 1);' 2>/dev/null)
    }
    if [[ ! -d "$js/node_modules" ]] || ! lock_matches; then
        (cd "$js" && npm ci --no-audit --no-fund --ignore-scripts)
    fi
fi
