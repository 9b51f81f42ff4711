#!/bin/sh
# Builds the player's tavrik.exe for 64-bit Windows: one file, Qt and the C++ runtime linked in,
# importing only Windows' own DLLs. Qt for Windows is built once per machine (scripts/qt-windows.sh).
set -eu
cd "$(dirname "$0")/.."

sh scripts/install-packages.sh cmake ninja-build g++-mingw-w64-x86-64-posix
qt=$(sh scripts/qt-windows.sh)
cmake --preset windows-release -DCMAKE_PREFIX_PATH="$qt" >/dev/null
cmake --build --preset windows-release
echo "The program for Windows: build/windows-release/tavrik.exe"
