#!/bin/sh
# Builds everything with warnings as errors and runs all tests: the native suites (the core and the
# window tests on Qt's offscreen platform), the same suites again under the address and
# undefined-behaviour sanitizers, every fuzz target for about a minute, then the suites
# cross-built for Windows and run under Wine.
set -eu
cd "$(dirname "$0")/.."

# The window tests measure Chinese text, so they need the font the windows fall back to; the
# program test drives the built program on its own X server.
sh scripts/install-packages.sh cmake ninja-build g++ qt6-base-dev libgl-dev googletest \
    libbenchmark-dev clang-format fonts-noto-cjk python3-fonttools xvfb libx11-dev libxtst-dev
# File names are passed NUL-separated, so any name (a space, a quote) reaches clang-format whole.
find core ui tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 -r clang-format --dry-run -Werror

cmake --preset ci
cmake --build --preset ci
QT_QPA_PLATFORM=offscreen ctest --preset ci -j "$(nproc)"
# The player's portable Linux program, in a minimal Debian without Qt or a CJK font.
sh scripts/test-linux-portable.sh

sh scripts/test-asan.sh
sh scripts/fuzz.sh

sh scripts/test-windows.sh
