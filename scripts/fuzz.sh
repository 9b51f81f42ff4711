#!/bin/sh
# Builds the libFuzzer targets of fuzz/ (clang, with the address and undefined-behaviour
# sanitizers) and runs each for FUZZ_SECONDS (default 60) from its seeds in fuzz/corpus,
# FUZZ_JOBS (default 2) at a time. A crash, a sanitizer report or a broken invariant fails the
# run; the input that caused it is kept in build/fuzz/run/<target>/ to become a plain regression
# test. The seeds are only read: what the fuzzers find stays in the build folder.
set -eu
cd "$(dirname "$0")/.."

sh scripts/install-packages.sh cmake ninja-build clang-14 libclang-rt-14-dev

cmake --preset fuzz
cmake --build --preset fuzz

seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-2}
run=build/fuzz/run
rm -rf "$run"
mkdir -p "$run"
# The config fuzzer replaces a real file every run: in memory where the system has /dev/shm.
memory=$(mktemp -d /dev/shm/tavrik-fuzz.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$memory"' EXIT
export TAVRIK_FUZZ_FOLDER="$memory"

# One target: new inputs go to its own corpus in the run folder, the seeds are read alongside.
fuzz_one() {
    target=$1
    mkdir -p "$run/$target/corpus"
    if build/fuzz/fuzz/${target}_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$run/$target/" \
        "$run/$target/corpus" "fuzz/corpus/$target" >"$run/$target/log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/$target/log")
        echo "fuzz: $target: $runs runs in ${seconds} s, no failure"
    else
        echo "fuzz: $target FAILED; the end of its log ($run/$target/log):" >&2
        tail -n 40 "$run/$target/log" >&2
        return 1
    fi
}

targets="config_rewrite state_lines text_codecs sensitivity autoexec action_list liblist net_view
    settings_model key_binds"
failed=0
set -- $targets
while [ $# -gt 0 ]; do
    pids=""
    n=0
    while [ $# -gt 0 ] && [ "$n" -lt "$jobs" ]; do
        fuzz_one "$1" &
        pids="$pids $!"
        n=$((n + 1))
        shift
    done
    for pid in $pids; do
        wait "$pid" || failed=1
    done
done
exit "$failed"
