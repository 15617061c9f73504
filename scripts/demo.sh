#!/bin/sh
# Builds the programs and runs the whole chain on the sample deployment under
# Xvfb and Wine: a stand-in installer starts duvir, duvir starts Tarrywick from
# the deployment's Setup folder, Tarrywick runs the sample's commands. Prints
# the log box, saves a screenshot of the "Command Progress" window to
# build/demo/command-progress.png and presses OK. The demo has a Wine prefix of
# its own, with Wine's fonts for the window frames Wine draws itself (Xvfb has
# no window manager).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
# Only what the demo runs: the two programs and the driver.
"$root/scripts/build.sh" Tarrywick duvir demo-driver

demo="$build/demo"
rm -rf "$demo"
mkdir -p "$demo"
cp -r "$root/samples/deployment" "$demo/deployment"
cp "$build/src/tarrywick/Tarrywick.exe" "$demo/deployment/Setup/Tarrywick.exe"

export WINEPREFIX="$build/demo-prefix"
export DEMO_DIR="$demo" DEMO_BUILD="$build"
xvfb-run -a -s "-screen 0 1024x768x24" "$root/scripts/wine-session.sh" sh -c '
    win() { echo "Z:$1" | tr / "\\\\"; }
    # The caption buttons are drawn with Wine'"'"'s symbol font.
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
    rm -f "$DEMO_DIR/ready" "$DEMO_DIR/go"
    wine "$DEMO_BUILD/tools/demo/demo-driver.exe" "$(win "$DEMO_BUILD/src/duvir/duvir.exe")" \
        "$(win "$DEMO_DIR/deployment")" "$(win "$DEMO_DIR/ready")" "$(win "$DEMO_DIR/go")" &
    driver=$!
    i=0
    while [ ! -e "$DEMO_DIR/ready" ] && [ $i -lt 2400 ] && kill -0 $driver 2>/dev/null; do
        sleep 0.1; i=$((i + 1))
    done
    if [ -e "$DEMO_DIR/ready" ]; then
        read -r left top width height <"$DEMO_DIR/ready"
        xwd -root -silent | convert xwd:- -crop "${width}x${height}+${left}+${top}" +repage \
            "png:$DEMO_DIR/command-progress.png"
        echo "demo: screenshot saved to $DEMO_DIR/command-progress.png"
    fi
    touch "$DEMO_DIR/go"
    wait $driver
'
