#!/usr/bin/env bash
# Fuzzes the parsers of outside input with AddressSanitizer and UndefinedBehaviorSanitizer (clang 14,
# libFuzzer), N minutes per target, on the corpus kept in fuzz/corpus/NAME. Inputs that reach new code are
# merged into that corpus afterwards (libFuzzer's -merge keeps only the ones that add coverage), so the corpus
# grows with the project; commit it. A crash, leak or sanitizer report is kept in fuzz/findings/ and makes
# the script fail. Ends with a table: executions, coverage (edges), corpus files and findings per target.
#
#   scripts/fuzz.sh [--minutes N] [--jobs J] [TARGET...]     TARGET: a name of fuzz/fuzz_NAME.cpp (default all)
set -euo pipefail
cd "$(dirname "$0")/.."

MINUTES=1
JOBS=1
TARGETS=()
while [[ $# -gt 0 ]]; do
    case "$1" in
    --minutes) MINUTES=${2:?--minutes needs a number}; shift 2 ;;
    --jobs) JOBS=${2:?--jobs needs a number}; shift 2 ;;
    -h | --help) sed -n '2,9p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) TARGETS+=("$1"); shift ;;
    esac
done
[[ "$MINUTES" =~ ^[0-9]+$ && "$MINUTES" -gt 0 ]] || { echo "fuzz.sh: --minutes takes a whole number of minutes" >&2; exit 2; }
if [[ ${#TARGETS[@]} -eq 0 ]]; then
    for f in fuzz/fuzz_*.cpp; do
        n=${f#fuzz/fuzz_}
        TARGETS+=("${n%.cpp}")
    done
fi
for t in "${TARGETS[@]}"; do
    [[ -f "fuzz/fuzz_$t.cpp" ]] || { echo "fuzz.sh: no fuzz target '$t' (fuzz/fuzz_$t.cpp)" >&2; exit 2; }
done

scripts/setup.sh
BUILD=${QRL_FUZZ_BUILD_DIR:-build/test}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
cmake -S . -B "$BUILD" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g" \
    -DQRL_SANITIZE=ON -DQRL_FUZZ=ON -DQRL_WERROR=ON >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target "${TARGETS[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p fuzz/findings

# One target: fuzz into a scratch folder, then merge what adds coverage into the kept corpus.
fuzz_one() {
    local t=$1 corpus="fuzz/corpus/$1" fresh="$WORK/$1" log="$WORK/$1.log"
    mkdir -p "$corpus" "$fresh"
    local status=0
    "$BUILD/fuzz/fuzz_$t" -max_total_time=$((MINUTES * 60)) -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="fuzz/findings/$t-" "$fresh" "$corpus" >"$log" 2>&1 || status=$?
    "$BUILD/fuzz/fuzz_$t" -merge=1 "$corpus" "$fresh" >>"$WORK/$t.merge.log" 2>&1 || true
    local execs cov files findings
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    files=$(find "$corpus" -type f | wc -l)
    findings=$(find fuzz/findings -name "$t-*" -type f | wc -l)
    printf '%-22s %14s %8s %8s %9s\n' "$t" "${execs:-?}" "${cov:-?}" "$files" "$findings" >"$WORK/$t.row"
    if [[ $status -ne 0 ]]; then
        echo "fuzz.sh: $t stopped with status $status; its log:" >&2
        tail -40 "$log" >&2
    fi
}

running=0
for t in "${TARGETS[@]}"; do
    fuzz_one "$t" &
    running=$((running + 1))
    if [[ $running -ge $JOBS ]]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait

printf '%-22s %14s %8s %8s %9s\n' target executions coverage corpus findings
total=0
for t in "${TARGETS[@]}"; do
    cat "$WORK/$t.row"
    total=$((total + $(find fuzz/findings -name "$t-*" -type f | wc -l)))
done
echo "fuzzed ${#TARGETS[@]} targets for $MINUTES min each: $total findings"
[[ $total -eq 0 ]]
