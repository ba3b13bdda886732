#!/usr/bin/env bash
# Builds Kelmworks with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build=${KELM_TEST_BUILD_DIR:-build-test}
jobs=$(nproc)
# ccache keys on paths below the checkout, so another clone reuses the cache.
# With debug information ccache would also key on the build folder.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
# Room for a sanitized build and its older objects.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
# Optimised like a user build (-O2 -g), with the sanitizers on top. The areas
# are shared libraries here, so the test programs do not each carry a copy.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELM_SANITIZE=ON -DKELM_BUILD_TESTS=ON \
    -DKELM_SHARED_LIBS=ON >/dev/null
cmake --build "$build" -j "$jobs"

# Leak detection is off: Qt keeps process-wide caches (fonts, plugins,
# meta-types, thread data) that it never frees and LeakSanitizer reports them.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen

cd "$build"
ctest --output-on-failure -j "$jobs" "$@"
