#!/bin/sh
# Cross-builds tavrik.exe and every test suite for 64-bit Windows with mingw-w64, against the
# static Qt of scripts/qt-windows.sh (built once per machine), and runs them all under Wine:
# the window tests on Qt's offscreen platform, tavrik.exe itself on a private X server (Xvfb).
# Works as root without a display; the Wine prefix lives in the build folder, so nothing here
# depends on ~/.wine. A Wine that cannot start fails the run.
set -eu
cd "$(dirname "$0")/.."

# The window tests measure Chinese text with the Noto CJK fonts; the test of tavrik.exe is a
# Linux program that clicks it on an X server; icoutils reads the icon and version of the file.
sh scripts/install-packages.sh cmake ninja-build g++ googletest g++-mingw-w64-x86-64-posix wine64 \
    fonts-noto-cjk xvfb libx11-dev libxtst-dev icoutils
qt=$(sh scripts/qt-windows.sh)

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine || true)
if [ -z "$wine" ] || [ ! -x "$wine" ]; then
    echo "test-windows: no Wine loader found (package wine64)" >&2
    exit 1
fi
wineserver=$(dirname "$wine")/wineserver64
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || echo "")

cmake --preset windows -DCMAKE_PREFIX_PATH="$qt"
cmake --build --preset windows

# The same settings the test preset gives CTest, for the start-up check below.
WINEPREFIX="$(pwd)/build/windows/wineprefix"
WINEDEBUG=-all
# No Mono or Gecko: the tests need neither, and their installers would ask on a display.
WINEDLLOVERRIDES="mscoree,mshtml="
# Wine stores Windows file names in the Unix locale's character set: without a UTF-8 locale no
# Chinese folder name can be made, as on a fresh machine where LANG is unset.
LC_ALL=C.UTF-8
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES LC_ALL
unset DISPLAY WAYLAND_DISPLAY || true

# Every Wine process runs without address randomization (setarch -R, inherited by all it
# starts): Debian's wine64 has no preloader, and a randomized heap of the loader sometimes takes
# the fixed address of Windows' shared user data, so that Wine ends before the program runs
# (tests/run_under_wine.sh says more). Where the system refuses the setting, runs go as they are.
norandom=""
if setarch -R true 2>/dev/null; then
    norandom="setarch -R"
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "test-windows: creating the Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    $norandom "$wine" wineboot -i >/dev/null 2>&1 || true
fi
wine_fails() {
    echo "test-windows: Wine cannot start Windows programs ($wine, prefix $WINEPREFIX)" >&2
    exit 1
}
[ -z "$wineserver" ] || "$wineserver" -w || true

# Wine's desktop, started below with the first program, shows every window of the run on the X
# server it was started on.
display_file="build/windows/xvfb-display"
rm -f "$display_file"
Xvfb -displayfd 9 -screen 0 1024x768x24 -br -nolisten tcp 9>"$display_file" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break || sleep 0.1; done
[ -s "$display_file" ] || {
    echo "test-windows: Xvfb did not start" >&2
    exit 1
}
DISPLAY=":$(cat "$display_file")"
export DISPLAY

# One wineserver for the whole run: one started by a test would keep CTest's output pipe open
# for its three seconds of linger after every test program.
stop() {
    [ -z "$wineserver" ] || "$wineserver" -k 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap stop EXIT
if [ -n "$wineserver" ]; then
    "$wineserver" -p || wine_fails
fi
# The first program also starts Wine's background services, which live as long as the server:
# started here, they hold /dev/null rather than the output pipe of a test, which CTest would
# wait on until its timeout.
$norandom "$wine" cmd /c exit 0 >/dev/null 2>&1 || wine_fails

# Programs that never started and were run again (by tests/run_under_wine.sh), with what Wine
# said, are listed after the run; a test that ran and failed is never run again. Arguments go
# to CTest (for example --repeat until-fail:10).
reruns="build/windows/wine-reruns.log"
: >"$reruns"
status=0
$norandom ctest --preset windows --no-tests=error -j "$(nproc)" "$@" || status=$?
if [ -s "$reruns" ]; then
    echo "test-windows: programs that did not start under Wine and were run again:"
    cat "$reruns"
fi
exit "$status"
