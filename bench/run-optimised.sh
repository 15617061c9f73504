#!/bin/sh
# Builds one benchmark program with optimisation in its own build folder and
# runs it once under Wine. Not a test: the programs print times and ratios.
# Usage: bench/run-optimised.sh <target> <its folder below bench/> [arguments]
set -eu
target=$1
folder=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARRYWICK_TESTS=OFF >/dev/null
ninja -C "$build" "$target" >/dev/null
WINEPREFIX="$build/wineprefix" xvfb-run -a "$root/scripts/wine-session.sh" \
    timeout 900 wine "$build/bench/$folder/$target.exe" "$@"
