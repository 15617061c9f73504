#!/bin/sh
# Installs what the build and the tests need: the i686 MinGW-w64 cross
# compiler, CMake and Ninja, zlib for MinGW, GoogleTest sources, 32-bit Wine
# and its fonts, Xvfb and the ja_JP.UTF-8 locale. Safe to run again: only what
# is missing is installed, and the package lists are refreshed only then. Where
# this machine cannot run 32-bit x86 programs itself, 32-bit programs are run
# through QEMU's user-mode emulator instead.
set -eu
SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

PKGS="cmake ninja-build g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix \
binutils-mingw-w64-i686 mingw-w64-i686-dev libz-mingw-w64-dev googletest \
wine wine32:i386 fonts-wine xvfb xauth x11-apps imagemagick locales python3"
missing=
for p in $PKGS; do
    installed "$p" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $SUDO dpkg --add-architecture i386
    fi
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q --no-install-recommends $missing
fi

if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    $SUDO localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi

"$(dirname "$0")/enable-i386.sh"
