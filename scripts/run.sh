#!/usr/bin/env bash
# Builds Kelmworks, Kelmremote and the Pellory and Tarnwick plug-ins, then
# starts Kelmworks. Without a display it runs the program on a virtual screen
# (xvfb-run). Prints where the program writes its log.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build=${KELM_BUILD_DIR:-build}
bash scripts/build.sh "$build" -DKELM_BUILD_TESTS=OFF -DKELM_BUILD_BENCHMARKS=OFF

program="$build/src/main/Kelmworks"
logs="${XDG_DATA_HOME:-$HOME/.local/share}/Kelmworks/Logs"
echo "Kelmworks writes its log to $logs (one Log_<date-time>.log file per run)."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Kelmworks under xvfb-run on a virtual screen (1280x1024)."
    echo "Nothing appears on this machine; stop it with Ctrl+C."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$program"
fi
exec "$program"
