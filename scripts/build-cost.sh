#!/usr/bin/env bash
# Measures a cold build (no ccache) of the two scripts' configurations:
#   run   scripts/run.sh's build, up to the program (tests and benchmarks off)
#   test  scripts/test.sh's build with the tests and benchmarks, and the test run
#         (at twice the cores, as scripts/test.sh runs it)
#   ci    the whole of .ci/run in a fresh clone of HEAD: package check, the
#         build and suite, and the sanitized part (scripts/test-sanitized.sh),
#         whose own share it prints as well
# For each it prints the CPU time (user + sys of every process) and the wall
# time, then the slowest 15 compile steps and the slowest 10 link steps.
#
#   bash scripts/build-cost.sh [--cores N] [run] [test] [ci]
#
# --cores N pins the build to the first N cores (taskset) and runs N jobs;
# by default every core of the machine is used. Not a test: it prints figures.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

cores=$(nproc)
pin=()
which=()
while [ $# -gt 0 ]; do
    case "$1" in
        --cores) cores="$2"; pin=(taskset -c "0-$(($2 - 1))"); shift 2 ;;
        run|test|ci) which+=("$1"); shift ;;
        *) echo "usage: $0 [--cores N] [run] [test] [ci]" >&2; exit 2 ;;
    esac
done
[ ${#which[@]} -eq 0 ] && which=(run test)
minsec() { echo "$(($1 / 60)) min $(($1 % 60)) s"; }

bash scripts/deps.sh
out="${KELM_COST_DIR:-$root/build-cost}"
mkdir -p "$out"

# Runs a command and writes "<wall s> <cpu s>" of it and all its children
# to the file named first.
measure() {
    local result="$1" tf
    shift
    tf=$(mktemp)
    /usr/bin/time -f '%e %U %S' -o "$tf" "$@" > "$out/last.log" 2>&1 || {
        tail -n 40 "$out/last.log" >&2
        echo "failed: $*; the whole output is in $out/last.log" >&2
        return 1
    }
    awk '{printf "%.0f %.0f\n", $1, $2 + $3}' "$tf" > "$result"
    rm -f "$tf"
}

slowest() {
    local log="$1/.ninja_log"
    echo "  slowest compile steps (s):"
    awk -F'\t' 'NR > 1 && $4 ~ /\.o$/ {printf "    %6.1f  %s\n", ($2 - $1) / 1000, $4}' "$log" | sort -rn | head -15
    echo "  slowest link steps (s):"
    awk -F'\t' 'NR > 1 && $4 !~ /(\.o|timestamp)$/ && $4 !~ /^\// && ($4 ~ /\.so$/ || $4 !~ /\./) {printf "    %6.1f  %s\n", ($2 - $1) / 1000, $4}' "$log" \
        | sort -rn | head -10
}

export CCACHE_DISABLE=1
for w in "${which[@]}"; do
    build="$out/$w"
    if [ "$w" = ci ]; then
        rm -rf "$build"
        git clone -q "$root" "$build"
        [ -d "$root/../shared" ] && [ ! -e "$out/shared" ] && ln -s "$root/../shared" "$out/shared"
        (cd "$build" && export CI=true KELM_BUILD_JOBS="$cores" \
            && measure "$out/ci.total" "${pin[@]}" bash .ci/run)
        read -r wall cpu < "$out/ci.total"
        echo "ci run, $cores cores: wall $(minsec "$wall"), CPU $(minsec "$cpu")"
        grep -E '^Sanitized part:' "$out/last.log" || true
        grep -E 'tests passed|tests failed|Total Test time' "$out/last.log" || true
        continue
    fi
    rm -rf "$build"
    if [ "$w" = run ]; then
        args=(-DKELM_BUILD_TESTS=OFF -DKELM_BUILD_BENCHMARKS=OFF)
    else
        args=(-DKELM_BUILD_TESTS=ON -DKELM_BUILD_BENCHMARKS=ON)
    fi
    KELM_BUILD_JOBS="$cores" measure "$out/$w.build" "${pin[@]}" bash scripts/build.sh "$build" "${args[@]}"
    read -r wall cpu < "$out/$w.build"
    echo "$w build, $cores cores: wall $((wall / 60)) min $((wall % 60)) s, CPU $((cpu / 60)) min $((cpu % 60)) s"
    if [ "$w" = test ]; then
        (cd "$build" && QT_QPA_PLATFORM=offscreen measure "$out/$w.ctest" "${pin[@]}" ctest -j "$((2 * cores))" --output-on-failure)
        read -r twall tcpu < "$out/$w.ctest"
        echo "test run, $cores cores: wall $((twall / 60)) min $((twall % 60)) s, CPU $((tcpu / 60)) min $((tcpu % 60)) s"
        wall=$((wall + twall))
        cpu=$((cpu + tcpu))
        echo "test total (build and tests): wall $((wall / 60)) min $((wall % 60)) s, CPU $((cpu / 60)) min $((cpu % 60)) s"
    fi
    slowest "$build"
done
