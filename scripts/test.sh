#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer instrumentation
# (clang 14), with compiler warnings as errors, and runs the whole suite with ctest: unit, GUI and
# end-to-end tests, every fuzz target for a few seconds on its seed corpus, and the Debian package made from this
# build (packed with cpack, unpacked and checked). Ends with ctest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

BUILD=${QRL_TEST_BUILD_DIR:-build/test}
JOBS=${QRL_JOBS:-$(nproc)}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake -S . -B "$BUILD" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g" \
    -DQRL_SANITIZE=ON -DQRL_FUZZ=ON -DQRL_TESTS=ON -DQRL_BENCH=ON -DQRL_WERROR=ON -DQRL_PACKAGE_TEST=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
cd "$BUILD"
# One run for everything, so that ctest's summary is the last thing printed.
exec ctest -j "$JOBS" --timeout 900 --output-on-failure
