#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (folder build-fuzz) and runs each
# for a set time. Fails on a crash, a sanitizer report, a leak or a time-out.
#
#   bash scripts/fuzz.sh [seconds per target] [target ...]
#
# Default: 600 seconds, every target. Two targets run at a time, under nice.
# New corpus entries go to build-fuzz/corpus/<target>; findings to
# build-fuzz/findings/<target>; the figures to build-fuzz/fuzz-summary.txt.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
shift || true

# The fuzz-only packages are installed here, not by the normal set-up.
bash "$root/scripts/deps.sh" --fuzz

build="$root/build-fuzz"
export CCACHE_BASEDIR="$root"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKELM_FUZZ=ON -DKELM_BUILD_TESTS=OFF -DKELM_BUILD_BENCHMARKS=OFF >/dev/null

if [ $# -eq 0 ]; then
    mapfile -t targets < <(cd "$root/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')
else
    targets=("$@")
fi
cmake --build "$build" -j"${KELM_FUZZ_JOBS:-3}" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:fast_unwind_on_malloc=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0"
summary="$build/fuzz-summary.txt"
: > "$summary"

run_one() {
    local t="$1"
    local corpus="$build/corpus/$t" findings="$build/findings/$t" log="$build/logs/$t.log"
    mkdir -p "$corpus" "$findings" "$(dirname "$log")"
    local seeds=("$root/fuzz/corpus/$t")
    [ -d "$root/fuzz/regressions/$t" ] && seeds+=("$root/fuzz/regressions/$t")
    local dict=()
    [ -f "$root/fuzz/$t.dict" ] && dict=(-dict="$root/fuzz/$t.dict")
    local rc=0
    (cd "$build/fuzz" && nice -n 10 "./$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" \
        "$corpus" "${seeds[@]}") > "$log" 2>&1 || rc=$?
    local last
    last="$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)"
    local execs
    execs="$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}' || true)"
    if [ "$rc" -eq 0 ]; then
        echo "$t: ok, ${execs:-?} executions, ${seconds}s; last: $last" >> "$summary"
    else
        echo "$t: FAILED (exit $rc), see $log; last: $last" >> "$summary"
    fi
    return "$rc"
}

failed=0
pids=()
names=()
for t in "${targets[@]}"; do
    run_one "$t" &
    pids+=("$!")
    names+=("$t")
    if [ ${#pids[@]} -ge 2 ]; then
        wait "${pids[0]}" || failed=1
        pids=("${pids[@]:1}")
        names=("${names[@]:1}")
    fi
done
for p in "${pids[@]}"; do
    wait "$p" || failed=1
done

cat "$summary"
exit "$failed"
