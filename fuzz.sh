#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz, then runs every target for SECONDS each (default 60),
# starting from its seed corpus in fuzz/corpus/<target>. Prints the executions run per target.
# An input that makes a target fail is kept in build-fuzz/findings/<target>/; copy it into
# fuzz/corpus/<target>/ so the ordinary tests replay it from then on.
#
#   ./fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

seconds=${1:-60}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
    echo "usage: ./fuzz.sh [SECONDS]   (whole seconds per target, default 60)" >&2
    exit 2
fi

scripts/install-deps.sh --fuzz
configure_and_build build-fuzz -DTQ_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++

# The targets, in order, from their one list in fuzz/CMakeLists.txt.
read -r -a targets <<<"$(sed -n 's/^set(TQ_FUZZ_TARGETS \(.*\))$/\1/p' fuzz/CMakeLists.txt)"
if [ "${#targets[@]}" -eq 0 ]; then
    echo "fuzz.sh: no TQ_FUZZ_TARGETS list found in fuzz/CMakeLists.txt" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

summary=build-fuzz/fuzz-summary.txt
printf '%-12s %14s  %s\n' target executions result | tee "$summary"
failed=0
for target in "${targets[@]}"; do
    findings=$repo_root/build-fuzz/findings/$target
    mkdir -p "$work/$target/new" "$work/$target/run" "$findings"
    log=$work/$target/log
    status=0
    # The targets run in a scratch folder: the command-line tool's files land there.
    (cd "$work/$target/run" &&
        "$repo_root/build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
            -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 \
            -artifact_prefix="$findings/" "$work/$target/new" "$repo_root/fuzz/corpus/$target") \
        >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    if [ "$status" -eq 0 ]; then
        result=clean
    else
        result="FAILED (input kept in build-fuzz/findings/$target)"
        failed=1
        grep -E 'property failed|ERROR|runtime error|SUMMARY' "$log" | head -n 5 >&2 || true
    fi
    printf '%-12s %14s  %s\n' "$target" "${runs:-?}" "$result" | tee -a "$summary"
done
exit "$failed"
