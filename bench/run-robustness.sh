#!/bin/sh
# Builds the tests' readers and runs the long seeded robustness runs in one
# Wine run: every reader in the system's code page, then again under code
# page 932. Not a test: it prints the figures of each run.
# Usage: bench/run-robustness.sh [cases per reader [first seed]]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh" >/dev/null
"$root/scripts/build.sh" >/dev/null
export WINEPREFIX="$build/wineprefix"
program="$build/bench/bench-robustness.exe"
work="$build/bench-robustness"
mkdir -p "$work"
cd "$work"
status=0
xvfb-run -a "$root/scripts/wine-session.sh" sh -c '
    status=0
    timeout 7200 wine "$0" "$@" || status=1
    LC_ALL=ja_JP.UTF-8 timeout 7200 wine "$0" "$@" || status=1
    exit $status' "$program" "$@" || status=1
# A crash leaves the record of the case it was in.
for record in seeded-run-*.txt; do
    [ -e "$record" ] || continue
    echo "last case started: $(cat "$record")"
    rm -f "$record"
done
rm -rf engine-*
exit $status
