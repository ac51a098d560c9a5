#!/usr/bin/env bash
# Runs the whole test suite (ctest -j2) three times in a row while two busy processes load both
# cores, to show that no test depends on an idle machine. Prints each run's time; stops at the
# first failing run. The load is ended when the script ends, whatever ends it, and each busy
# process also stops by itself after an hour.
#
# Usage: scripts/stress-tests.sh [BUILD_DIR]   (default: build, already built)
set -euo pipefail

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$repo_root/build}
runs=3
logs=$(mktemp -d)

busy=()
stop_load() {
    local pid
    for pid in "${busy[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    busy=()
}
finish() {
    stop_load
    rm -rf "$logs"
}
trap finish EXIT
trap 'exit 130' INT TERM

if [ ! -f "$build/CTestTestfile.cmake" ]; then
    echo "stress-tests: no built tests in $build" >&2
    exit 2
fi

for _ in 1 2; do
    timeout 3600 sh -c 'while :; do :; done' &
    busy+=("$!")
done

export QT_QPA_PLATFORM=offscreen
status=0
for run in $(seq 1 "$runs"); do
    start=$(date +%s.%N)
    if ctest --test-dir "$build" -j2 --output-on-failure >"$logs/run$run.log" 2>&1; then
        result=passed
    else
        result=FAILED
        status=1
    fi
    end=$(date +%s.%N)
    awk -v run="$run" -v result="$result" -v start="$start" -v end="$end" \
        'BEGIN { printf "run %d: %s in %.1f s (two busy processes)\n", run, result, end - start }'
    if [ "$status" -ne 0 ]; then
        grep -E 'Failed|\*\*\*|tests passed' "$logs/run$run.log" | tail -n 30 >&2
        break
    fi
done
exit "$status"
