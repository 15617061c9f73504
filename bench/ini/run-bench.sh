#!/bin/sh
# Builds the INI benchmark with optimisation in its own build folder and runs
# it once under Wine. Not a test: it prints times and ratios.
# Usage: bench/ini/run-bench.sh [look-up rounds [decompressions [lines]]]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARRYWICK_TESTS=OFF >/dev/null
ninja -C "$build" ini_bench ovzlibwapi >/dev/null
scratch="$build/ini-bench-scratch"
rm -rf "$scratch"
mkdir -p "$scratch"
win() { echo "Z:$1" | tr / '\\'; }
status=0
WINEPREFIX="$build/wineprefix" xvfb-run -a "$root/scripts/wine-session.sh" \
    timeout 900 wine "$build/bench/ini/ini_bench.exe" "$(win "$scratch")" \
    "$(win "$build/src/ovzlibwapi/ovzlibwapi.dll")" "$@" || status=$?
rm -rf "$scratch"
exit $status
