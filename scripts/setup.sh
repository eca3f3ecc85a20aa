#!/usr/bin/env bash
# Installs every Debian 12 package the project needs to build, run, test, fuzz and benchmark, and to make and
# check its Debian package; `--package` adds lintian (scripts/package.sh).
# Idempotent and quiet: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
    g++ cmake ninja-build pkg-config ccache make
    qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-svg-dev qt6-l10n-tools libqt6sql6-sqlite
    libhidapi-dev libudev-dev libssl-dev zlib1g-dev openssl
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-14 libclang-rt-14-dev
    xvfb xauth
    dpkg-dev file librsvg2-bin desktop-file-utils appstream
)
if [ "${1:-}" = "--package" ]; then
    PACKAGES+=(lintian)
fi

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "setup: done"
