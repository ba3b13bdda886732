#!/usr/bin/env bash
# Builds Kelmworks as scripts/run.sh builds it, with the tests and benchmarks,
# and runs every test. Arguments go to ctest.
#
# Then, unless arguments chose tests or KELM_SANITIZED=0 is set, it runs the
# memory checks: the tests of what parses outside input, built with
# AddressSanitizer and UndefinedBehaviorSanitizer (scripts/test-sanitized.sh).
#
# KELM_SANITIZE=1 builds everything with the sanitizers in build-asan instead
# (about four times the compile time) and runs every test there.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

if [ "${KELM_SANITIZE:-0}" = 1 ]; then
    build=${KELM_TEST_BUILD_DIR:-build-asan}
    bash scripts/build.sh "$build" -DKELM_BUILD_TESTS=ON -DKELM_BUILD_BENCHMARKS=ON -DKELM_SANITIZE=ON
    # Leak detection is off: Qt keeps process-wide caches (fonts, plugins,
    # meta-types, thread data) that it never frees and LeakSanitizer reports them.
    export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:${ASAN_OPTIONS:-}"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
else
    build=${KELM_TEST_BUILD_DIR:-build-test}
    bash scripts/build.sh "$build" -DKELM_BUILD_TESTS=ON -DKELM_BUILD_BENCHMARKS=ON -DKELM_SANITIZE=OFF
fi

memoryChecks=0
if [ "${KELM_SANITIZE:-0}" != 1 ] && [ "${KELM_SANITIZED:-1}" = 1 ] && [ $# -eq 0 ]; then
    memoryChecks=1
fi

status=0
(
    export QT_QPA_PLATFORM=offscreen
    cd "$build"
    # Twice the cores: most tests wait on sockets and timers, and the suite
    # is made to pass on a machine that busy.
    ctest --output-on-failure -j "${KELM_TEST_JOBS:-$((2 * $(nproc)))}" "$@"
) || status=$?
if [ "$status" != 0 ]; then
    if [ "$memoryChecks" = 1 ]; then
        echo "Tests failed: the memory checks (scripts/test-sanitized.sh) were left out." >&2
    fi
    exit "$status"
fi

if [ "$memoryChecks" = 1 ]; then
    bash scripts/test-sanitized.sh
fi
