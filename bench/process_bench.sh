#!/bin/sh
# Whole-process figures: start-up to a painted window and peak memory, the program (form_probe,
# which starts Form1 as the program does) against bare dialogs with the same widgets
# (bare_dialog). Paired runs with the order alternating; each figure is the median of the
# per-pair ratios. Prints table rows as file_bench does: figure, program, baseline, ratio,
# target, met or missed, tab-separated.
#
# Usage: sh bench/process_bench.sh BENCH_BINARIES DATA_FOLDER
set -eu
bin=$1
data=$2
pairs=${TAVRIK_BENCH_PAIRS:-21}
[ "$pairs" -ge 9 ] || pairs=9
cd "$(dirname "$0")/.."

export QT_QPA_PLATFORM=offscreen
XDG_RUNTIME_DIR=$data/runtime
export XDG_RUNTIME_DIR
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

work=$data/process
rm -rf "$work"
mkdir -p "$work"
cp -R samples/Half-Life "$work/small"
cp -R samples/Half-Life "$work/large"
# A 100 MB config.cfg: the sample's lines, then binds up to the size.
awk 'BEGIN { while (n < 100000000) { line = sprintf("bind \"KP_%d\" \"say hello %d\"\r\n", i, i); printf "%s", line; n += length(line); i++ } }' \
    >>"$work/large/cstrike/config.cfg"
large_bytes=$(stat -c %s "$work/large/cstrike/config.cfg")
cp -R samples/Half-Life "$work/huge"
truncate -s 4G "$work/huge/cstrike/config.cfg"

# One run: elapsed nanoseconds and peak resident kilobytes, on one line.
measure() {
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$work/mem" "$@" >"$work/out" 2>"$work/err" || {
        echo "process_bench: $* failed:" >&2
        cat "$work/out" "$work/err" >&2
        exit 1
    }
    end=$(date +%s%N)
    echo "$((end - start)) $(tail -n 1 "$work/mem")"
}

# Pairs of baseline and program; writes "base_ns base_kb own_ns own_kb" lines to $work/pairs.
pairs() {
    base=$1
    shift
    : >"$work/pairs"
    i=0
    while [ "$i" -lt "$pairs" ]; do
        if [ $((i % 2)) -eq 0 ]; then
            b=$(measure $base)
            p=$(measure "$@")
        else
            p=$(measure "$@")
            b=$(measure $base)
        fi
        echo "$b $p" >>"$work/pairs"
        i=$((i + 1))
    done
}

# Median of the per-pair ratios of two columns (program over baseline, the baseline column plus
# an offset in kilobytes), with the medians of both sides, printed as one table row.
row() {
    awk -v figure="$1" -v program="$2" -v baseline="$3" -v target="$4" -v own="$5" -v base="$6" \
        -v add="${7:-0}" -v unit="$8" '
        function median(a, n,   i, j, t) {
            for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
            return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }
        { n++; o[n] = $own; b[n] = $base + add; r[n] = o[n] / b[n] }
        END {
            scale = unit == "ms" ? 1e6 : 1024
            ratio = median(r, n)
            verdict = target == "-" ? "(no target)" : ratio <= target + 0 ? "met" : "missed"
            printf "%s\t%s: %.1f %s\t%s: %.1f %s\t%.2f\t%s\t%s\n", figure, program, median(o, n) / scale, \
                unit == "ms" ? "ms" : "MiB", baseline, median(b, n) / scale, unit == "ms" ? "ms" : "MiB", \
                ratio, target, verdict
        }' "$work/pairs"
}

pairs "$bin/bare_dialog" "$bin/form_probe" "$work/small/cstrike"
row "start-up to a painted Form1" "tavrik" "bare dialog" 1.10 3 1 0 ms
row "peak memory, Form1" "tavrik" "bare dialog" - 4 2 0 KB

pairs "$bin/bare_dialog --form3" "$bin/form_probe" "$work/small/cstrike" --form3
row "peak memory with Form3 open" "tavrik" "bare dialogs" 1.20 4 2 0 KB

pairs "$bin/bare_dialog" "$bin/form_probe" "$work/large/cstrike"
row "start-up, 100 MB config.cfg" "tavrik" "bare dialog" - 3 1 0 ms
row "peak memory, 100 MB config.cfg" "tavrik" "bare dialog + file size" 1.10 4 2 \
    $((large_bytes / 1024)) KB

# A config.cfg larger than the memory allowed: a message, never an abort.
status=0
(ulimit -v 3000000 && exec "$bin/form_probe" "$work/huge/cstrike") >"$work/out" 2>"$work/err" ||
    status=$?
message=$(head -n 1 "$work/out")
case "$status:$message" in
    2:无法读取文件：*) verdict=met ;;
    *) verdict=missed ;;
esac
printf '%s\t%s\t%s\t%s\t%s\t%s\n' "4 GB config.cfg without a line end, 3 GB address space" \
    "exit $status, \"$message $(sed -n 2p "$work/out")\"" "-" "-" "message" "$verdict"
rm -rf "$work"
