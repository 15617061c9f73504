#!/bin/sh
# Runs a command inside one Wine session: the prefix $WINEPREFIX (made on
# first use, 32-bit), one persistent wineserver for the whole command, ended
# by its pid afterwards. Meant to run inside xvfb-run.
set -u
: "${WINEPREFIX:?}"
export WINEPREFIX WINEARCH=win32 WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-winedbg.exe=d;mscoree=d;mshtml=d}"

server=/usr/lib/wine/wineserver
[ -x "$server" ] || server=$(command -v wineserver)
mkdir -p "$WINEPREFIX"
"$server" -f -p >/dev/null 2>&1 &
server_pid=$!
finish() {
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
}
trap finish EXIT INT TERM

# The first start builds the prefix; later ones take a moment.
timeout 300 wine wineboot --init >/dev/null 2>&1 || { echo "wine-session: wineboot failed" >&2; exit 1; }

"$@"
