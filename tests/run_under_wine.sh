#!/bin/sh
# Runs one Windows test program under Wine for CTest:
#   run_under_wine.sh <rerun log> <wine loader> <program.exe> [arguments...]
#
# Without address randomization: Debian's wine64 has no preloader, so the fixed address of
# Windows' shared user data (0x7ffe0000) is claimed only once the loader runs, and the kernel
# puts the loader's heap at a random place up to about 1 GiB above it; about one start in two
# thousand the heap lies there and Wine ends at once, with status 1 and no output ("wine:
# failed to map the shared user data: c0000018"). With randomization off the heap always sits
# right after the loader, far below.
#
# Wine's error channel is kept for every run, apart from the program's output, and shown with
# the output when the run fails. A program that never started (it printed nothing at all,
# failed, and Wine reported an error of its loader or of the wineserver) is run again, at most
# twice; each rerun is printed with what Wine said and added to the rerun log, which the test
# script shows. A program that printed anything ran: its result stands, whatever it is.
set -u

rerun_log=$1
wine=$2
shift 2

norandom=""
if setarch -R true 2>/dev/null; then
    norandom="setarch -R"
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/wine-run.XXXXXX") || exit 1
pid=""
trap 'rm -rf "$scratch"' EXIT
# A bound on a hang ends this script: the program goes with it.
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null; exit 143' TERM INT HUP

# Wine's debug lines: "0024:err:module:import_dll ...", or before a thread exists
# "err:virtual:virtual_alloc_first_teb ...".
wine_line='^\([0-9a-f]\{4,\}:\)*\(err\|fixme\|warn\|trace\):'
# What Wine says when the program never got to run: the process's memory, its loader or its
# wineserver failed. A program's own crash ("wine: Unhandled exception") is not among them.
not_started='^\([0-9a-f]\{4,\}:\)*err:\(virtual\|module\|process\|server\):'
not_started="$not_started"'\|^wine: \(failed\|could not\|cannot\)\|^wine client error'

attempt=1
while :; do
    # shellcheck disable=SC2086
    WINEDEBUG=-all,err+all $norandom "$wine" "$@" >"$scratch/out" 2>"$scratch/err" &
    pid=$!
    wait "$pid"
    status=$?
    pid=""
    own_output=yes
    if [ ! -s "$scratch/out" ] && ! grep -v "$wine_line" "$scratch/err" | grep -q .; then
        own_output=""
    fi
    if [ "$status" -ne 0 ] && [ -z "$own_output" ] && [ "$attempt" -le 2 ] &&
        grep -q "$not_started" "$scratch/err"; then
        {
            echo "run_under_wine: $* did not start (status $status, run $attempt); Wine said:"
            cat "$scratch/err"
            echo "run_under_wine: running it again"
        } >"$scratch/note"
        cat "$scratch/note" >&2
        cat "$scratch/note" >>"$rerun_log"
        attempt=$((attempt + 1))
        continue
    fi
    cat "$scratch/out"
    if [ "$status" -eq 0 ]; then
        grep -v "$wine_line" "$scratch/err" >&2
    else
        cat "$scratch/err" >&2
    fi
    exit "$status"
done
