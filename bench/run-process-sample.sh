#!/bin/sh
# Builds the programs and runs the long process-level sample in one Wine run:
# seeded argument texts and settings files through duvir and Tarrywick. Not a
# test: it prints every fault with its seed and the figures.
# Usage: bench/run-process-sample.sh [cases [first seed]]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh" >/dev/null
"$root/scripts/build.sh" >/dev/null
export WINEPREFIX="$build/wineprefix"
xvfb-run -a -s "-screen 0 1024x768x24" "$root/scripts/wine-session.sh" \
    timeout 7200 wine "$build/bench/bench-process-sample.exe" "$@"
