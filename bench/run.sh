#!/bin/sh
# Builds the release preset, runs every benchmark against its raw baseline and prints one table.
# The files are written in TAVRIK_BENCH_FOLDER (default build/bench-data), which must be on a
# disk: on tmpfs an fsync costs nothing and the ratios say nothing about a player's machine.
# TAVRIK_BENCH_PAIRS sets the pairs per figure (at least 9, default 21: an fsync on a virtual
# disk varies by a fifth from one run to the next). Arguments go to file_bench (Google
# Benchmark flags, e.g. --benchmark_filter=ReadConfig).
set -eu
cd "$(dirname "$0")/.."

sh scripts/install-packages.sh cmake ninja-build g++ qt6-base-dev libgl-dev libbenchmark-dev \
    fonts-noto-cjk python3-fonttools time
cmake --preset release >/dev/null
cmake --build --preset release

folder=${TAVRIK_BENCH_FOLDER:-$(pwd)/build/bench-data}
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
fstype=$(findmnt -n -o FSTYPE -T "$folder")
source=$(findmnt -n -o SOURCE -T "$folder")
case "$fstype" in
    tmpfs | ramfs)
        echo "run.sh: $folder is on $fstype; set TAVRIK_BENCH_FOLDER to a folder on a disk" >&2
        exit 1
        ;;
esac
filesystem="$fstype on $source ($folder)"

table=$folder/table.tsv
: >"$table"
bin=build/release/bench
TAVRIK_BENCH_FOLDER=$folder TAVRIK_BENCH_TABLE=$table "$bin/file_bench" "$@" \
    >"$folder/file_bench.log"
sh bench/process_bench.sh "$bin" "$folder" >>"$table"

echo
echo "Measured on: $filesystem; median of ${TAVRIK_BENCH_PAIRS:-21} paired runs per figure"
echo "(Google Benchmark report: $folder/file_bench.log)"
echo
{
    printf 'figure\tprogram\tbaseline\tratio\ttarget\tresult\tfilesystem\n'
    sed "s|\$|\t$fstype on $source|" "$table"
} | column -t -s "$(printf '\t')"
