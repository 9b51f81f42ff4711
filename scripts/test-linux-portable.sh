#!/bin/sh
# Tests the player's portable Linux program as another Linux starts it: builds it
# (scripts/build-linux.sh) and a minimal Debian without Qt or a CJK font (scripts/debian-root.sh),
# then runs portable_program_test of the ci build, which starts the program on its own X server
# on this machine and inside that system (as root: chroot), compares the two main windows pixel
# for pixel, applies a change there, and checks that ldd lists no Qt library. The two
# screenshots are left in build/linux-portable/shots.
set -eu
cd "$(dirname "$0")/.."

sh scripts/install-packages.sh xvfb util-linux libx11-dev libxtst-dev
sh scripts/build-linux.sh
root=$(sh scripts/debian-root.sh)
cmake --preset ci >/dev/null
cmake --build --preset ci --target portable_program_test
TAVRIK_PORTABLE_PROGRAM="$(pwd)/build/linux-portable/tavrik" TAVRIK_DEBIAN_ROOT="$root" \
    TAVRIK_SHOTS="$(pwd)/build/linux-portable/shots" build/ci/tests/program/portable_program_test
