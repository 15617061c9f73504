#!/bin/sh
# Runs a command inside one Wine session: the prefix $WINEPREFIX (made on
# first use, 32-bit), one persistent wineserver for the whole command. When
# the command returns, the session is ended whole: every process of the
# prefix is killed and the server is waited for. A process of the prefix that
# is still there afterwards fails the run. Meant to run inside xvfb-run. The
# time limits (in seconds) hold on a machine ten times slower than a native
# one and more: they only catch a hang.
set -u
: "${WINEPREFIX:?}"
export WINEPREFIX WINEARCH=win32 WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-winedbg.exe=d;mscoree=d;mshtml=d}"

server=/usr/lib/wine/wineserver
[ -x "$server" ] || server=$(command -v wineserver)
# Every process of this session carries the marker, which nothing outside it has.
WINE_SESSION_MARK="$WINEPREFIX:$$"
export WINE_SESSION_MARK
mkdir -p "$WINEPREFIX"
"$server" -f -p >/dev/null 2>&1 &
server_pid=$!

# The pids of the processes of this session (the server included).
prefix_processes() {
    for e in /proc/[0-9]*/environ; do
        pid=${e#/proc/}; pid=${pid%/environ}
        [ "$pid" = "$$" ] && continue
        if { tr "\0" "\n" <"$e"; } 2>/dev/null | grep -qxF "WINE_SESSION_MARK=$WINE_SESSION_MARK"; then
            echo "$pid"
        fi
    done
}

finish() {
    status=$?
    trap - EXIT INT TERM
    timeout 300 "$server" -k >/dev/null 2>&1
    i=0
    while kill -0 "$server_pid" 2>/dev/null && [ $i -lt 3000 ]; do
        sleep 0.1; i=$((i + 1))
    done
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
    left=$(prefix_processes)
    if [ -n "$left" ]; then
        echo "wine-session: processes of the session in $WINEPREFIX outlived it:" >&2
        for pid in $left; do
            echo "  $pid $(tr '\0' ' ' </proc/"$pid"/cmdline 2>/dev/null | cut -c1-120)" >&2
            kill -9 "$pid" 2>/dev/null
        done
        status=1
    fi
    exit "$status"
}
trap finish EXIT
trap 'exit 130' INT TERM

# The first start builds the prefix; later ones take a moment.
timeout 900 wine wineboot --init >/dev/null 2>&1 || { echo "wine-session: wineboot failed" >&2; exit 1; }
# Xvfb has no window manager: Wine manages its windows itself (otherwise it
# waits for a manager at every window's end) and draws their frames.
timeout 300 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

"$@"
