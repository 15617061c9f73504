#!/bin/sh
# Makes sure this machine runs 32-bit x86 Linux programs (Wine's 32-bit loader
# is one). Some virtual machines cannot: there the programs are handed to
# QEMU's user-mode emulator through binfmt_misc. QEMU 10 or later is needed
# (older ones make every Wine start crawl), so it comes from backports.
#
#   enable-i386.sh           32-bit programs run: natively where the machine
#                            can, through QEMU where it can't
#   enable-i386.sh --qemu    hand them to QEMU even where the machine runs them
#                            itself (machine-wide, until --native or a reboot),
#                            to try what a slower machine does
#   enable-i386.sh --native  undo --qemu: where the machine runs 32-bit code
#                            itself, take the QEMU entry away again
#   enable-i386.sh --qemu-install
#                            only install QEMU (scripts/with-qemu.sh uses it)
#
# scripts/with-qemu.sh runs one command through QEMU without touching the
# rest of the machine.
set -eu
SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive

mode=auto
case "${1:-}" in
    "") ;;
    --qemu) mode=qemu ;;
    --native) mode=native ;;
    --qemu-install) mode=install ;;
    *) echo "usage: $0 [--qemu | --native | --qemu-install]" >&2; exit 2 ;;
esac

probe=/lib/ld-linux.so.2
[ -e "$probe" ] || { echo "enable-i386: $probe is missing (is libc6:i386 installed?)" >&2; exit 1; }
misc=/proc/sys/fs/binfmt_misc
entry=$misc/qemu-i386

# 32-bit programs start (by whatever route binfmt_misc gives them).
runs_32bit() { "$probe" --version >/dev/null 2>&1; }

# Whether the kernel itself runs 32-bit programs: tried with the QEMU entry
# switched off for a moment.
runs_natively() {
    if [ -e "$entry" ] && grep -qx enabled "$entry"; then
        echo 0 | $SUDO tee "$entry" >/dev/null
        if runs_32bit; then status=0; else status=1; fi
        echo 1 | $SUDO tee "$entry" >/dev/null
        return $status
    fi
    runs_32bit
}

if [ "$mode" = auto ] && runs_32bit; then
    exit 0
fi
if [ "$mode" = native ]; then
    if [ -e "$entry" ]; then
        if ! runs_natively; then
            echo "enable-i386: this machine does not run 32-bit code itself; QEMU stays" >&2
            exit 1
        fi
        echo -1 | $SUDO tee "$entry" >/dev/null
    fi
    runs_32bit && echo "enable-i386: 32-bit programs run natively"
    exit 0
fi

# The first URI of the configured apt sources (one-line or deb822 form) that
# serves the suite $1 itself.
debian_mirror() {
    {
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -r "$f" ] || continue
        awk -v suite="$1" '$1 == "deb" {
            i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
            if ($(i + 1) == suite) { print $i; exit } }' "$f"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -r "$f" ] || continue
        awk -v suite="$1" '
            function flush() { if (deb && uri != "" && has) { print uri; found = 1; exit } deb = 0; uri = ""; has = 0 }
            /^[ \t]*$/ { flush(); next }
            /^Types:/ { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
            /^URIs:/ { uri = $2 }
            /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == suite) has = 1 }
            END { if (!found) flush() }' "$f"
    done
    } | head -n 1
}

qemu=/usr/bin/qemu-i386-static
qemu_major() { "$qemu" --version 2>/dev/null | sed -n 's/.*version \([0-9]*\)\..*/\1/p'; }
if [ ! -x "$qemu" ] || [ "$(qemu_major)" -lt 10 ]; then
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    list=/etc/apt/sources.list.d/tarrywick-backports.sources
    if ! grep -rqs "${codename}-backports" /etc/apt/sources.list /etc/apt/sources.list.d/; then
        # The backports suite comes from the mirror the machine's own sources
        # already use for its release.
        mirror=$(debian_mirror "$codename")
        [ -n "$mirror" ] || { echo "enable-i386: no configured Debian source serves $codename" >&2; exit 1; }
        $SUDO sh -c "cat > $list" <<SOURCES
Types: deb
URIs: $mirror
Suites: ${codename}-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
        $SUDO apt-get update -q
    fi
    $SUDO apt-get install -y -q --no-install-recommends -t "${codename}-backports" qemu-user-static
fi
[ "$mode" = install ] && exit 0

if [ ! -e "$misc/register" ]; then
    $SUDO mount -t binfmt_misc binfmt_misc "$misc"
fi
if [ -e "$entry" ]; then
    # An entry made before QEMU was upgraded still holds the old binary open.
    echo -1 | $SUDO tee "$entry" >/dev/null
fi
"$(dirname "$0")/qemu-binfmt-entry.sh" | $SUDO tee "$misc/register" >/dev/null

if ! runs_32bit; then
    echo "enable-i386: 32-bit programs still do not run" >&2
    exit 1
fi
[ "$mode" = qemu ] && echo "enable-i386: 32-bit programs run through QEMU (undo: $0 --native)"
exit 0
