#!/bin/sh
# Builds everything and runs every test under Xvfb and 32-bit Wine.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
export WINEPREFIX="$build/wineprefix"
jobs=$(nproc)
xvfb-run -a -s "-screen 0 1024x768x24" "$root/scripts/wine-session.sh" \
    ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
