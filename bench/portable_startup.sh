#!/bin/sh
# Start-up of the player's portable program (scripts/build-linux.sh: static Qt, the font inside)
# against today's program of the system's Qt 6 and fonts (the release build without the linked
# font), both whole on a private X server from the start to the main window painted, in paired
# runs (bench/startup_pair.cpp); also the system-Qt program with the linked font, which tells
# the font's share from the static Qt's. TAVRIK_BENCH_PAIRS sets the pairs (default 21).
set -eu
cd "$(dirname "$0")/.."

sh scripts/install-packages.sh cmake ninja-build g++ qt6-base-dev libgl-dev libbenchmark-dev \
    libx11-dev fonts-noto-cjk python3-fonttools xvfb
sh scripts/build-linux.sh >/dev/null
for variant in system-font:OFF linked-font:ON; do
    cmake -S . -B "build/bench-${variant%:*}" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTAVRIK_BUILD_TESTS=OFF -DTAVRIK_EMBED_CJK_FONT="${variant#*:}" >/dev/null
    cmake --build "build/bench-${variant%:*}" --target tavrik startup_pair >/dev/null
done

work=build/bench-data/startup
rm -rf "$work"
mkdir -p "$work"
cp -R samples/Half-Life "$work/"
pairs=${TAVRIK_BENCH_PAIRS:-21}
baseline=build/bench-system-font/tavrik
row() {
    printf '%s\t' "$1"
    build/bench-system-font/bench/startup_pair "$2" "$baseline" "$work/Half-Life/cstrike" "$pairs" |
        awk -F '\t' '{ printf "%s ms\t%s ms\t%s\n", $1, $2, $3 }'
}
{
    printf 'figure\tprogram\ttoday'"'"'s program\tratio\n'
    row "start-up to a painted Form1, portable program" build/linux-portable/tavrik
    row "start-up to a painted Form1, system Qt with the linked font" build/bench-linked-font/tavrik
} | column -t -s "$(printf '\t')"
echo "(median of $pairs paired runs; sizes: portable $(stat -c %s build/linux-portable/tavrik)" \
    "bytes, today's $(stat -c %s "$baseline") bytes plus the system's Qt)"
rm -rf "$work"
