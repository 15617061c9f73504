#!/bin/sh
# Runs a Windows program of the build under the test run's Wine prefix.
# With WINE_RUN_EXPECT_GTEST=1 the program must be a GoogleTest program that
# ran at least one test and reported them all passed: a program that silently
# does nothing fails.
set -u
: "${WINEPREFIX:?WINEPREFIX must name the test run\'s prefix}"
export WINEPREFIX
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
# No crash debugger (a crash ends the test), no Mono or Gecko installers.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-winedbg.exe=d;mscoree=d;mshtml=d}"
# The program's time limit in seconds (tests/CMakeLists.txt sets it per entry).
limit="${WINE_RUN_TIMEOUT:-1800}"

if [ "${WINE_RUN_EXPECT_GTEST:-0}" != 1 ]; then
    exec timeout -k 10 "$limit" wine "$@"
fi

passed() {
    grep -q '^\[  PASSED  \] [1-9][0-9]* test' "$out" && ! grep -q '^\[  FAILED  \]' "$out"
}

out=$(mktemp)
trap 'rm -f "$out"' EXIT
timeout -k 10 "$limit" wine "$@" >"$out" 2>&1
rc=$?
cat "$out"
# Wine's own process, not the program, ended by a signal (SIGSEGV) while the
# process was ending, after every test had passed: seen rarely under load, in
# programs of every kind. That one case is run once more; a program's own
# crash ends Wine with the exception's code instead and is not retried.
if [ "$rc" -eq 139 ] && passed; then
    echo "wine-run: wine ended by SIGSEGV after the tests passed; running again" >&2
    timeout -k 10 "$limit" wine "$@" >"$out" 2>&1
    rc=$?
    cat "$out"
fi
if [ "$rc" -ne 0 ]; then
    echo "wine-run: exit status $rc" >&2
    exit 1
fi
if ! passed; then
    echo "wine-run: no passing GoogleTest result in the output" >&2
    exit 1
fi
exit 0
