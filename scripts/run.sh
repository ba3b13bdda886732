#!/usr/bin/env bash
# Builds Kelmworks and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build=${KELM_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELM_BUILD_TESTS=OFF -DKELM_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

program="$build/src/app/Kelmworks"
if [ -x "$program" ]; then
    exec "$program"
fi
echo "Built every library in $build; the Kelmworks program itself is not part of this build yet."
