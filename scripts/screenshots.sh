#!/bin/sh
# Screenshots of the main window and the script editor at 100, 125, 150 and 200 % into
# docs/screenshots/: the Linux program (build/release/tavrik, scaled by QT_SCALE_FACTOR) as
# form1-<scale>.png and form3-<scale>.png, and tavrik.exe under Wine (build/windows-release,
# scaled by Windows' own setting, LogPixels, in a Wine prefix of its own) as
# form1-windows-<scale>.png and form3-windows-<scale>.png. Each on a private X server (Xvfb),
# in a copy of the sample game folder. Build both programs first (scripts/run-sample.sh,
# scripts/build-windows.sh).
set -eu
cd "$(dirname "$0")/.."

sh scripts/install-packages.sh xvfb xdotool imagemagick fonts-noto-cjk wine64
out=docs/screenshots
work=build/screenshots
native=build/release/tavrik
windows=build/windows-release/tavrik.exe
[ -x "$native" ] || { echo "screenshots: no $native (scripts/run-sample.sh builds it)" >&2; exit 1; }
[ -f "$windows" ] || { echo "screenshots: no $windows (scripts/build-windows.sh)" >&2; exit 1; }

rm -rf "$work/game"
mkdir -p "$work/game" "$out"
cp -R samples/Half-Life "$work/game/"
game="$work/game/Half-Life/cstrike"
cp "$native" "$windows" "$game/"

display_file="$work/xvfb-display"
rm -f "$display_file"
Xvfb -displayfd 9 -screen 0 1600x1200x24 -nolisten tcp 9>"$display_file" >/dev/null 2>&1 &
xvfb=$!
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=$(dirname "$wine")/wineserver64
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
WINEPREFIX="$(pwd)/$work/wineprefix"
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml="
LC_ALL=C.UTF-8
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES LC_ALL
stop() {
    "$wineserver" -k 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap stop EXIT
for _ in $(seq 100); do [ -s "$display_file" ] && break || sleep 0.1; done
DISPLAY=":$(cat "$display_file")"
export DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    "$wine" wineboot -i >/dev/null 2>&1 || true
fi

# The id of the first window with this title, once it is there.
window() {
    for _ in $(seq 300); do
        id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$id" ] && {
            echo "$id"
            return
        }
        sleep 0.1
    done
    echo "screenshots: no window \"$1\"" >&2
    return 1
}

# Shoots the running program's main window, opens the editor ("编辑脚本", at 232, 276 of
# 100 %) and shoots it, then ends the program. $1: the file suffix; $2: the scale factor.
shoot() {
    main=$(window "Tavrik V1.25")
    sleep 1  # mapped is not yet painted
    import -window "$main" "$out/form1-$1.png"
    x=$(awk "BEGIN { print int(232 * $2) }")
    y=$(awk "BEGIN { print int(276 * $2) }")
    xdotool mousemove --window "$main" "$x" "$y" click 1
    editor=$(window "编辑脚本")
    sleep 1
    import -window "$editor" "$out/form3-$1.png"
}

for scale in 100 125 150 200; do
    factor=$(awk "BEGIN { print $scale / 100 }")

    QT_SCALE_FACTOR=$factor "$game/tavrik" >/dev/null 2>&1 &
    program=$!
    shoot "$scale" "$factor"
    kill "$program"
    wait "$program" 2>/dev/null || true

    # Windows' scale: the pixels per logical inch, 96 at 100 %, read by Wine at its start.
    "$wineserver" -k 2>/dev/null || true
    dpi=$((96 * scale / 100))
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
        >/dev/null 2>&1
    "$wine" reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
        /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    (cd "$game" && exec "$wine" tavrik.exe >/dev/null 2>&1) &
    program=$!
    shoot "windows-$scale" "$factor"
    "$wineserver" -k 2>/dev/null || true
    wait "$program" 2>/dev/null || true
done
ls "$out"
