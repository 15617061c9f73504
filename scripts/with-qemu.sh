#!/bin/sh
# Runs one command with every 32-bit x86 program it starts handed to QEMU's
# user-mode emulator, as on a machine that can't run 32-bit code itself; the
# rest of the machine is left as it is. The command runs as root of a user
# namespace of its own (mapped to the caller) with a binfmt_misc instance of
# its own, so nothing is left to undo.
#
#   scripts/with-qemu.sh ./scripts/test.sh -j 2
set -eu
[ $# -gt 0 ] || { echo "usage: $0 command [argument ...]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/enable-i386.sh" --qemu-install
exec unshare --user --map-root-user --mount sh -c '
    set -eu
    misc=/proc/sys/fs/binfmt_misc
    mount -t binfmt_misc binfmt_misc "$misc"
    "$0" >"$misc/register"
    /lib/ld-linux.so.2 --version >/dev/null
    grep -qx enabled "$misc/qemu-i386"
    shift
    exec "$@"' "$root/scripts/qemu-binfmt-entry.sh" - "$@"
