#!/usr/bin/env bash
# Configures and builds the one build of Kelmworks that users run and the
# tests test: shared area libraries, RelWithDebInfo (-O2 -g1), Ninja, ccache
# when present.
#
#   bash scripts/build.sh <build folder> [cmake options ...]
#
# scripts/run.sh passes -DKELM_BUILD_TESTS=OFF -DKELM_BUILD_BENCHMARKS=OFF;
# scripts/test.sh builds everything. Nothing else differs between the two.
# KELM_BUILD_JOBS sets the parallel jobs (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1"
shift

# ccache keys on paths below the checkout, so another clone reuses the cache.
# With debug information ccache would also key on the build folder.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-10G}

# Configured again only when the options differ from the last configure's:
# Ninja itself re-runs CMake when a CMakeLists.txt or a globbed folder changes.
options="-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $*"
if [ ! -f "$build/build.ninja" ] || [ "$(cat "$build/.kelm-configure-options" 2>/dev/null)" != "$options" ]; then
    rm -f "$build/.kelm-configure-options"
    cmake -G Ninja -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    printf '%s\n' "$options" > "$build/.kelm-configure-options"
fi
cmake --build "$build" -j "${KELM_BUILD_JOBS:-$(nproc)}"
# The headers Qt generates from changed forms are not outputs Ninja tracks, so
# the sources that include them are compiled only by a second pass (a no-op
# when nothing is left).
cmake --build "$build" -j "${KELM_BUILD_JOBS:-$(nproc)}"
