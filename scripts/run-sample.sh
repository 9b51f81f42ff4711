#!/bin/sh
# Builds tavrik, lays out a made-up game installation from samples/ in build/sample, copies the
# program into its cstrike folder and starts it there. With no display it runs on a virtual
# display (Xvfb), saves a screenshot of the window as build/release/form1.png and closes it.
set -eu
cd "$(dirname "$0")/.."

sh scripts/install-packages.sh cmake ninja-build g++ qt6-base-dev libgl-dev \
    xvfb xauth x11-utils xdotool imagemagick fonts-noto-cjk python3-fonttools
cmake --preset release >/dev/null
cmake --build --preset release

rm -rf build/sample
mkdir -p build/sample
cp -R samples/Half-Life build/sample/
game=build/sample/Half-Life/cstrike
cp build/release/tavrik "$game/"
echo "Sample game folder: $game"

if [ -n "${DISPLAY:-}" ]; then
    exec "$game/tavrik"
fi

# Xvfb picks a free display and writes its number once it accepts connections.
display_file=build/sample/xvfb-display
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$display_file" >build/sample/xvfb.log 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 200); do [ -s "$display_file" ] && break || sleep 0.1; done
if [ ! -s "$display_file" ]; then
    echo "Xvfb did not start (build/sample/xvfb.log)." >&2
    exit 1
fi
export DISPLAY=":$(cat "$display_file")"

"$game/tavrik" &
tavrik=$!
window=""
for _ in $(seq 300); do
    window=$(xdotool search --name "Tavrik V1.25" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "The main window did not appear." >&2
    kill "$tavrik" 2>/dev/null || true
    exit 1
fi
sleep 1
import -window "$window" build/release/form1.png
echo "Screenshot of the main window: build/release/form1.png"
kill "$tavrik"
wait "$tavrik" 2>/dev/null || true
