#!/bin/sh
# Builds the stream benchmark with optimisation in its own build folder and
# runs it once under Wine. Not a test: it prints times and ratios.
# Usage: bench/streams/run-bench.sh [typed values [distinct strings]]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARRYWICK_TESTS=OFF >/dev/null
ninja -C "$build" stream_bench >/dev/null
WINEPREFIX="$build/wineprefix" xvfb-run -a "$root/scripts/wine-session.sh" \
    timeout 900 wine "$build/bench/streams/stream_bench.exe" "$@"
