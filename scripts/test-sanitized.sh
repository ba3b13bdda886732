#!/usr/bin/env bash
# The memory checks of the test run: the programs that parse outside input
# and own memory, built with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-sanitized, and run there. Only the targets these tests run are
# built. scripts/test.sh calls it after the whole suite.
#
#   bash scripts/test-sanitized.sh [regex]
#
# The regex chooses the tests by name (default: the set below). The set is
# chosen to keep a cold run of .ci/run on 2 cores under an hour
# (scripts/build-cost.sh --cores 2 ci measures it).
set -euo pipefail
cd "$(dirname "$0")/.."

# The fuzz corpora, the core, protocol and database libraries, then what the
# budget holds: records, sync, the instrument types and families. Import and
# exports tests link the widgets, whose sanitized build the budget does not hold.
default_set='^(fuzz_[a-z]+_replay|(core|protocol|database|records|sync|instruments|vorel|trennic|quibex|dallix|ombrel3|fennick)_tst_[a-z0-9_]+)$'
# Of the search tables' equivalence against the templates, one listing (the
# browser's meters): its rows take every way of reading; the other listings
# and the conditions run the same code on other columns.
default_skip='^database_tst_localsearchtables_((meters|meter_sites|cts|vts|evse)(_defaults)?|(ct|vt|meter_site|evse_charger)_items(_defaults)?|conditions(_more)?)$'
set_regex="${1:-$default_set}"
skip_regex=$([ $# -gt 0 ] || echo "$default_skip")

build=${KELM_SANITIZED_BUILD_DIR:-build-sanitized}
jobs=${KELM_BUILD_JOBS:-$(nproc)}

export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-10G}

cmake -G Ninja -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKELM_BUILD_TESTS=ON -DKELM_BUILD_BENCHMARKS=OFF -DKELM_SANITIZE=ON >/dev/null

# The programs of the chosen tests, from the list the configuration writes.
mapfile -t targets < <(awk -v chosen="$set_regex" -v skip="${skip_regex:-^$}" \
    'NF == 2 && $1 ~ chosen && $1 !~ skip && !seen[$2]++ { print $2 }' "$build/test-programs.txt")
if [ ${#targets[@]} -eq 0 ]; then
    echo "test-sanitized.sh: no test matches $set_regex" >&2
    exit 1
fi
echo "Sanitized build: ${#targets[@]} test programs"
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
# Sources that include headers generated from changed forms need a second pass.
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# Leak detection is off: Qt keeps process-wide caches (fonts, plugins,
# meta-types, thread data) that it never frees and LeakSanitizer reports them.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
cd "$build"
status=0
ctest --output-on-failure -j "${KELM_TEST_JOBS:-$(nproc)}" -R "$set_regex" ${skip_regex:+-E "$skip_regex"} || status=$?
# The share of this part: its wall time and the CPU time of what it ran
# (times runs in this shell only with its output redirected to a file).
times_file=$(mktemp)
times > "$times_file"
cpu=$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$times_file")
rm -f "$times_file"
echo "Sanitized part: wall $((SECONDS / 60)) min $((SECONDS % 60)) s, CPU $((cpu / 60)) min $((cpu % 60)) s"
exit $status
