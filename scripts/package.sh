#!/usr/bin/env bash
# Builds the Debian package: a Release build with Debian's hardening flags in build/package, `cpack -G DEB`,
# then the layout check of tests/package/check_package.sh and lintian (errors fail). Prints the package last.
# Install it with `sudo apt install ./build/package/qrl-loader_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --package

BUILD=${QRL_PACKAGE_BUILD_DIR:-build/package}
JOBS=${QRL_JOBS:-$(nproc)}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# The flags of a Debian package build, without debug information (the package's programs are stripped).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_STRIP=-g DEB_CXXFLAGS_MAINT_STRIP=-g
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQRL_TESTS=OFF -DQRL_BENCH=OFF -DQRL_FUZZ=OFF -DQRL_SANITIZE=OFF \
    -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$BUILD" -j "$JOBS"

rm -f "$BUILD"/qrl-loader_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
deb=$(ls "$BUILD"/qrl-loader_*.deb)
tests/package/check_package.sh "$deb"
lintian --fail-on error "$deb"
echo "$deb"
