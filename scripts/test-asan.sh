#!/bin/sh
# Builds the program and every native test with clang's address and undefined-behaviour
# sanitizers and runs the whole suite: any report (a bad access, a leak, undefined behaviour)
# fails its test.
set -eu
cd "$(dirname "$0")/.."

sh scripts/install-packages.sh cmake ninja-build clang-14 libclang-rt-14-dev qt6-base-dev \
    libgl-dev googletest fonts-noto-cjk python3-fonttools xvfb libx11-dev libxtst-dev

cmake --preset asan
cmake --build --preset asan
ctest --preset asan -j "$(nproc)"
