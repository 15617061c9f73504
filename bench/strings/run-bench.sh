#!/bin/sh
# Builds the string benchmark with optimisation in its own build folder and
# runs it once under Wine. Not a test: it prints times and ratios.
# Usage: bench/strings/run-bench.sh [replace-all runs [std::string copies]]
# (DynamicString makes a thousand times as many copies: each takes far less time.)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARRYWICK_TESTS=OFF >/dev/null
ninja -C "$build" string_bench >/dev/null
WINEPREFIX="$build/wineprefix" xvfb-run -a "$root/scripts/wine-session.sh" \
    timeout 900 wine "$build/bench/strings/string_bench.exe" "$@"
