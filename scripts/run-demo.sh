#!/usr/bin/env bash
# Sets up, builds the program (release) and starts it on the built-in demo module.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQRL_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "run-demo: no display found; starting the program on a virtual X display (xvfb-run)." >&2
    exec xvfb-run -a build/release/bin/qrl-loader --demo "$@"
fi
exec build/release/bin/qrl-loader --demo "$@"
