#!/usr/bin/env bash
# Sets up, builds the program (release) and starts it on the built-in demo module.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQRL_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    # No screen to show a window on: do the same with the command-line tool instead of failing.
    echo "run-demo: no display found (DISPLAY and WAYLAND_DISPLAY are empty), so the window cannot be shown." >&2
    echo "run-demo: reading the demo module with qrl-tool instead and printing its configuration." >&2
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    build/release/bin/qrl-tool read --demo -o "$tmp/demo.mpf"
    build/release/bin/qrl-tool config show "$tmp/demo.mpf"
    exit 0
fi
exec build/release/bin/qrl-loader --demo "$@"
