#!/bin/sh
# Builds the number benchmark with optimisation in its own build folder and
# runs it once under Wine. Not a test: it prints times and ratios.
# Usage: bench/numbers/run-bench.sh [values]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARRYWICK_TESTS=OFF >/dev/null
ninja -C "$build" number_bench >/dev/null || ninja -C "$build" number_bench
WINEPREFIX="$build/wineprefix" xvfb-run -a "$root/scripts/wine-session.sh" \
    timeout 900 wine "$build/bench/numbers/number_bench.exe" "$@"
