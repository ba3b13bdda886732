#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (folder build-fuzz) and runs each
# for a set time. Fails on a crash, a sanitizer report, a leak or a time-out.
#
#   bash scripts/fuzz.sh [seconds per target] [target ...]
#
# Default: 600 seconds, every target, one target at a time.
# KELM_FUZZ_PARALLEL=N runs N targets at a time instead (figures then share
# the machine). New corpus entries go to build-fuzz/corpus/<target>;
# findings to build-fuzz/findings/<target>; the figures (runs, runs a second,
# coverage, findings, the load average as each target started and ended) to
# build-fuzz/fuzz-summary.txt.
#
# AddressSanitizer and UndefinedBehaviorSanitizer check every input. Leaks
# are looked for when a target ends (LeakSanitizer at exit), not after every
# input: the per-input check rescans the whole heap whenever an input leaves
# memory allocated, which Qt's caches do on purpose.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
shift || true
parallel="${KELM_FUZZ_PARALLEL:-1}"

# The fuzz-only packages are installed here, not by the normal set-up.
bash "$root/scripts/deps.sh" --fuzz

build="$root/build-fuzz"
export CCACHE_BASEDIR="$root"
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKELM_FUZZ=ON -DKELM_BUILD_TESTS=OFF -DKELM_BUILD_BENCHMARKS=OFF >/dev/null

if [ $# -eq 0 ]; then
    mapfile -t targets < <(cd "$root/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')
else
    targets=("$@")
fi
cmake --build "$build" -j"${KELM_FUZZ_JOBS:-3}" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
# Leaks at exit; malloc and free stacks by frame pointers (the build keeps
# them). Freed memory stays poisoned for the next 64 MB of frees (ASan's
# default is 256 MB, whose page faults and cache misses cost a third of the
# time of an in-memory target).
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:fast_unwind_on_malloc=1:quarantine_size_mb=64"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0"
summary="$build/fuzz-summary.txt"
rows="$build/fuzz-rows"
rm -rf "$rows"
mkdir -p "$rows"

# Longest input per target: the JSON stream target needs room past its
# 4096-byte receive limit, the packet target for a frame past 4096 bytes.
max_len() {
    case "$1" in
    fuzz_jsonunit) echo 16384 ;;
    fuzz_bpp) echo 4608 ;;
    fuzz_xlsx) echo 65536 ;; # a whole small workbook
    # The default standard set is 4.5 KB; hex images span many records.
    fuzz_testpoints | fuzz_intelhex) echo 8192 ;;
    *) echo 4096 ;;
    esac
}

run_one() {
    local t="$1"
    local corpus="$build/corpus/$t" findings="$build/findings/$t" log="$build/logs/$t.log"
    mkdir -p "$corpus" "$findings" "$(dirname "$log")"
    local seeds=("$root/fuzz/corpus/$t")
    [ -d "$root/fuzz/regressions/$t" ] && seeds+=("$root/fuzz/regressions/$t")
    local dict=()
    [ -f "$root/fuzz/$t.dict" ] && dict=(-dict="$root/fuzz/$t.dict")
    local before load_start
    before="$(find "$findings" -type f | wc -l)"
    load_start="$(cut -d' ' -f1 /proc/loadavg)"
    local rc=0
    (cd "$build/fuzz" && "./$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len="$(max_len "$t")" -detect_leaks=0 -print_final_stats=1 -artifact_prefix="$findings/" \
        "${dict[@]}" "$corpus" "${seeds[@]}") > "$log" 2>&1 || rc=$?
    local execs rate last cov ft after status
    execs="$(awk '/^stat::number_of_executed_units/ {print $2}' "$log")"
    rate="$(awk '/^stat::average_exec_per_sec/ {print $2}' "$log")"
    last="$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)"
    cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")"
    ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")"
    after="$(find "$findings" -type f | wc -l)"
    if [ "$rc" -eq 0 ]; then
        status=ok
    else
        status="FAILED($rc)"
    fi
    printf '%-16s %-10s %10s %8s %7s %7s %8s %11s  %s\n' "$t" "$status" "${execs:--}" "${rate:--}" \
        "${cov:--}" "${ft:--}" "$((after - before))" "$load_start/$(cut -d' ' -f1 /proc/loadavg)" "$log" \
        > "$rows/$t"
    return "$rc"
}

failed=0
pids=()
for t in "${targets[@]}"; do
    run_one "$t" &
    pids+=("$!")
    if [ ${#pids[@]} -ge "$parallel" ]; then
        wait "${pids[0]}" || failed=1
        pids=("${pids[@]:1}")
    fi
done
for p in "${pids[@]}"; do
    wait "$p" || failed=1
done

{
    echo "${seconds}s per target, $parallel at a time, $(nproc) cores"
    printf '%-16s %-10s %10s %8s %7s %7s %8s %11s  %s\n' target status runs runs/s cov ft findings load log
    for t in "${targets[@]}"; do
        cat "$rows/$t"
    done
} > "$summary"
cat "$summary"
exit "$failed"
