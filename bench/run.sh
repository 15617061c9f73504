#!/bin/sh
# Builds the programs and runs the benchmarks side by side in one Wine run.
#   bench/run.sh [row [repetitions]]
#       only the rows whose name holds that text, each run that many times
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh" >/dev/null
"$root/scripts/build.sh" Tarrywick bench-noop bench-startup-baseline bench-driver >/dev/null
scratch="$build/bench-scratch"
rm -rf "$scratch"
mkdir -p "$scratch"
win() { echo "Z:$1" | tr / '\\'; }
export WINEPREFIX="$build/wineprefix"
xvfb-run -a "$root/scripts/wine-session.sh" wine "$build/bench/bench-driver.exe" \
    "$(win "$build/src/tarrywick/Tarrywick.exe")" "$(win "$build/bench/bench-startup-baseline.exe")" \
    "$(win "$build/bench/bench-noop.exe")" "$(win "$scratch")" "$@"
rm -rf "$scratch"
