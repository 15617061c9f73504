#!/bin/sh
# Makes sure this machine runs 32-bit x86 Linux programs (Wine's 32-bit loader
# is one). Some virtual machines cannot: there the programs are handed to
# QEMU's user-mode emulator through binfmt_misc. QEMU 10 or later is needed
# (older ones make every Wine start crawl), so it comes from backports.
set -eu
SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive

probe=/lib/ld-linux.so.2
[ -e "$probe" ] || { echo "enable-i386: $probe is missing (is libc6:i386 installed?)" >&2; exit 1; }
if "$probe" --version >/dev/null 2>&1; then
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

misc=/proc/sys/fs/binfmt_misc
if [ ! -e "$misc/register" ]; then
    $SUDO mount -t binfmt_misc binfmt_misc "$misc"
fi
if [ -e "$misc/qemu-i386" ]; then
    # An entry made before QEMU was upgraded still holds the old binary open.
    echo -1 | $SUDO tee "$misc/qemu-i386" >/dev/null
fi
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
printf ':qemu-i386:M::%s:%s:%s:F\n' "$magic" "$mask" "$qemu" | $SUDO tee "$misc/register" >/dev/null

if ! "$probe" --version >/dev/null 2>&1; then
    echo "enable-i386: 32-bit programs still do not run" >&2
    exit 1
fi
