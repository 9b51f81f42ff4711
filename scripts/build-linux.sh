#!/bin/sh
# Builds the player's tavrik for 64-bit Linux: one file with Qt, its xcb platform plugin, the C++
# runtime and a CJK font linked in, loading from the system only what every Linux desktop has
# (the README lists it). Qt for Linux is built once per machine (scripts/qt-linux.sh).
set -eu
cd "$(dirname "$0")/.."

sh scripts/install-packages.sh cmake ninja-build g++ fonts-noto-cjk python3-fonttools
qt=$(sh scripts/qt-linux.sh)
cmake --preset linux-portable -DCMAKE_PREFIX_PATH="$qt" >/dev/null
cmake --build --preset linux-portable
echo "The program for Linux: build/linux-portable/tavrik"
